#pragma once
// One of a customer's four looks: its two hair styles (one before the service, the other after)
// sharing one colour drawn from a list.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class GameObject;
template <class C>
class FieldTableBuilder;

class Customer final : public Behaviour {
public:
    Ref<GameObject> Hair_01;
    Ref<GameObject> Hair_02;
    std::vector<glm::vec4> colorList;  // at least one colour

    static void Reflect(FieldTableBuilder<Customer>& fields);

    // Keeps one hair style at random and colours both.
    void Start() override;

    void RandomColor();
    // The colour of the hair style that shows; black when neither does.
    glm::vec4 ReturnColor() const;
    void ShowCompletedHair();
};
