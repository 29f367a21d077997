#pragma once
// A pointer that swings to and fro over an arc and reads which of three grades it points at.

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class Transform;
template <class C>
class FieldTableBuilder;

class TurnTable final : public Behaviour {
public:
    float speed = 0;  // multiplier of the 60 degrees per second swing
    Ref<Transform> pointer;
    static inline int num = 0;  // the grade last read: 3, 4 or 5

    static void Reflect(FieldTableBuilder<TurnTable>& fields);

    void OnEnable() override;  // starts the swing
    // Swings the pointer's local yaw between 115 and 247 degrees.
    void Update() override;

    // Reads the pointer's grade into num; a yaw outside the arc leaves num as it was.
    void ChangeNumGrade();
    static int Num() { return num; }

private:
    float PointerYaw() const;  // local, in [0, 360)

    bool rotate = false;
    glm::vec3 rot{0, 60, 0};  // degrees per second about the pointer's own axes
};
