#pragma once
// The plate above a men's or a women's chair with the icon of the customers' bubbles, so the
// two chairs tell apart at a glance; the stylists and the wash have their own label instead.

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/CameraFacing.h"

class Barber_Pos;
template <class C>
class FieldTableBuilder;

class StationSign final : public Behaviour {
public:
    Ref<GameObject> man;
    Ref<GameObject> woman;

    static void Reflect(FieldTableBuilder<StationSign>& fields);

    // Shows the icon of each of the two kinds its station (the parent) offers; with neither,
    // hides itself.
    void Start() override;
    // Faces the way the main camera looks.
    void Update() override;

private:
    CameraFacing facing;
};
