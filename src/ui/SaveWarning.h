#pragma once
// The notice that tells the player, once a run, that progress cannot be saved (the disk is full
// or read-only, or no saved data could be opened): play goes on, but a restart would lose it.

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class GameObject;
template <class C>
class FieldTableBuilder;

class SaveWarning final : public Behaviour {
public:
    Ref<GameObject> notice;  // hidden until it is needed
    float showSeconds = 5;   // game time the notice stays

    static void Reflect(FieldTableBuilder<SaveWarning>& fields);

    // Watches the settings store every frame until the notice has been shown.
    void Update() override;

private:
    Routine Show();

    bool shown = false;
};
