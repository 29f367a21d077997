#pragma once
// The editor and state fields of one class, declared once: the same table loads content,
// validates it and dumps live state.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ContentError.h"

class Component;
class ContentLibrary;
class GameObject;
struct ShapeNode;

// Validation of one file's values, before anything is instantiated.
class CheckContext {
public:
    CheckContext(std::string file, const ContentLibrary& library, const ShapeNode* fileShape, bool fileIsScene,
                 std::vector<ContentError>& errors)
        : file(std::move(file)), library(library), fileShape(fileShape), fileIsScene(fileIsScene), errors(errors) {}

    void Error(const std::string& pointer, const std::string& message) { errors.push_back({file, pointer, message}); }
    // Reports a dangling path, or a target without a component that `accepts`.
    void CheckReference(const std::string& pointer, const std::string& path, const std::string& wanted,
                        bool (*accepts)(const Component*)) const;
    void CheckTemplateName(const std::string& pointer, const std::string& name) const;
    // Whether the template called `name` has a component that `accepts` on its root.
    bool TemplateRootHas(const std::string& name, bool (*accepts)(const Component*)) const;
    // Errors reported so far, so that a rule can run only on a value that passed its type check.
    size_t ErrorCount() const { return errors.size(); }

    std::string file;
    const ContentLibrary& library;

private:
    const ShapeNode* fileShape;  // null when the file's shape could not be built
    bool fileIsScene;
    std::vector<ContentError>& errors;
};

// Resolution of references while one file's objects are being instantiated.
class ApplyContext {
public:
    ApplyContext(std::string file, const ContentLibrary& library, std::vector<GameObject*> roots, bool fileIsScene)
        : file(std::move(file)), library(library), roots(std::move(roots)), fileIsScene(fileIsScene) {}

    // Template files: relative to the root ("." is the root). Scene files: from a root's name.
    GameObject* ResolvePath(const std::string& path) const;
    // The roots are known once the file's objects are built, before any field is applied.
    void SetRoots(std::vector<GameObject*> built) { roots = std::move(built); }

    std::string file;
    const ContentLibrary& library;

private:
    std::vector<GameObject*> roots;
    bool fileIsScene;
};

using FieldCheck = std::function<void(const Json&, CheckContext&, const std::string& pointer)>;

struct FieldInfo {
    std::string name;
    bool editor = true;     // false: state the game sets, dumped but never loaded
    bool required = false;  // must be written where its component is declared (an override may leave it out)
    FieldCheck check;       // the value's kind, then the field's own rules
    std::function<void(void* object, const Json&, ApplyContext&)> apply;
    std::function<Json(const void* object)> dump;
};

struct FieldTable {
    std::vector<FieldInfo> fields;

    const FieldInfo* Find(std::string_view name) const {
        for (const auto& f : fields)
            if (f.name == name) return &f;
        return nullptr;
    }
    // `whole`: the values declare the whole object (a component or a struct), not an override of
    // some of its fields, so every required field must be among them.
    void Check(const Json& values, CheckContext& context, const std::string& pointer,
               const std::vector<std::string>& reservedKeys, bool whole) const;
    void Apply(void* object, const Json& values, ApplyContext& context, const std::vector<std::string>& reservedKeys) const;
    Json Dump(const void* object) const;
};
