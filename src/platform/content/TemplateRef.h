#pragma once
// A field that names another template (a level, a pooled customer) and is resolved at load.

struct Template;

class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(const Template* target) : target(target) {}
    const Template* get() const { return target; }
    const Template* operator->() const { return target; }
    const Template& operator*() const { return *target; }
    explicit operator bool() const { return target != nullptr; }
    friend bool operator==(const TemplateRef& a, const TemplateRef& b) {
        return a.target == b.target;
    }

private:
    const Template* target = nullptr;
};
