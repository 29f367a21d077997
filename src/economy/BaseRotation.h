#pragma once
// Turns its object steadily about one of its own axes (spinning money on unlock pads).

#include <glm/glm.hpp>
#include <span>

#include "platform/content/EnumEntry.h"
#include "platform/core/Behaviour.h"

template <class C>
class FieldTableBuilder;

class BaseRotation final : public Behaviour {
public:
    enum class DirectionEnum { X = 0, Y = 1, Z = 2 };
    friend std::span<const EnumEntry> EnumEntries(DirectionEnum);

    DirectionEnum direction = DirectionEnum::Y;
    bool stop = false;
    float speed = 100;  // degrees per second

    static void Reflect(FieldTableBuilder<BaseRotation>& fields);

    // Chooses the axis once; X turns about the negative X axis.
    void Start() override;
    void FixedUpdate() override;

private:
    glm::vec3 vDir{0, 1, 0};
};
