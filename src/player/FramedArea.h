#pragma once
// A box, in its object's space, that the shop's camera keeps in view while the object is active:
// the level's floor, a station, a waiting slot, an unlock pad, the gate. The boxes of the things a
// player taps also stay in view while the camera shows something new (`inPans`); the floor's
// does not, so a pan may come closer than the whole shop.

#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Behaviour.h"

template <class C>
class FieldTableBuilder;

class FramedArea final : public Behaviour {
public:
    glm::vec3 center{0.0f};  // in the object's space
    glm::vec3 size{1.0f};
    bool inPans = true;

    ~FramedArea() override;
    static void Reflect(FieldTableBuilder<FramedArea>& fields);

    void OnEnable() override;
    void OnDisable() override;

    std::array<glm::vec3, 8> WorldCorners() const;

    // Every enabled area on an active object, in the order they were enabled. The camera reads
    // it each frame, so it is a list kept by the areas rather than a walk of the scene.
    static const std::vector<FramedArea*>& AllEnabled();
};
