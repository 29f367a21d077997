#pragma once
// Base of every engine object (scene objects and components). Each object owns a small life
// token that handles share, so a handle to a destroyed object tests as empty instead of dangling.

#include <cstdint>

struct LifeToken {
    bool alive = true;
    uint32_t holders = 1;  // the object itself plus every Ref that points at it

    void Retain() { ++holders; }
    void Release() {
        if (--holders == 0) delete this;
    }
};

class Object {
public:
    Object() : token(new LifeToken) {}
    virtual ~Object() {
        token->alive = false;
        token->Release();
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    LifeToken* Token() const { return token; }

private:
    LifeToken* token;
};
