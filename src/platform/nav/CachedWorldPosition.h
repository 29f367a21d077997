#pragma once
// A transform's position in the world, worked out again only when it or one of its ancestors was
// moved since: the crowd reads every body's position at every physics step, and most of them
// stand, under parents that never move (a customer under its pool's container).

#include <cstdint>
#include <glm/glm.hpp>

class Transform;

class CachedWorldPosition {
public:
    glm::vec3 Of(const Transform& t);

private:
    // The newest placement stamp up the chain of `t`'s ancestors: a move of any of them (or a
    // change of the chain) gives one of them a stamp newer than every earlier one.
    static uint64_t AncestorsStamp(const Transform& t);

    const Transform* parent = nullptr;
    uint64_t parentStamp = 0;
    glm::mat4 parentToWorld{1.0f};
    uint64_t ownVersion = 0;
    glm::vec3 position{0.0f};
    bool known = false;
};
