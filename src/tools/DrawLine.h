#pragma once
// Marks a point object of a level (a fence corner); the marker is drawn only by editing tools.

#include "platform/core/Behaviour.h"

template <class C>
class FieldTableBuilder;

class DrawLine final : public Behaviour {
public:
    float size = 0.1f;  // radius of the marker sphere

    static void Reflect(FieldTableBuilder<DrawLine>& fields);
};
