#pragma once
// A bobbing, turning arrow over the spot the player should go to next, with a tip on the UI (the
// MsgTips on the same object). It shows only while its object key holds 1, which a progress step
// stores when it reveals the arrow; a "Player" collider reaching it stores 0 and it stays hidden.

#include <span>
#include <string>

#include "platform/content/EnumEntry.h"
#include "platform/core/Behaviour.h"

class GameObject;
template <class C>
class FieldTableBuilder;

class ArrowMark final : public Behaviour {
public:
    enum class IsEnable { No = 0, Yes = 1 };
    friend std::span<const EnumEntry> EnumEntries(IsEnable);

    IsEnable isEnable = IsEnable::Yes;  // read by no code of the game
    float moveSpeed = 1;                // seconds for one bob
    float rotateSpeed = 10;             // degrees per second

    static void Reflect(FieldTableBuilder<ArrowMark>& fields);

    // Bobs the world height to 1.5 and back, without end.
    void Start() override;
    // Shows arrow and tip while the key holds 1; hides both otherwise.
    void OnEnable() override;
    void OnDisable() override;  // hides the tip
    void Update() override;     // turns about the local up axis
    void OnTriggerEnter(Collider* other) override;

private:
    GameObject* Tip() const;
    std::string Key() const;
};
