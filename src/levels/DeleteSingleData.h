#pragma once
// Marks a revealable object whose saved keys, its object key and (for an unlock point or the
// gate) its remaining cost, are deleted when its level is left.

#include "platform/core/Behaviour.h"

class DeleteSingleData final : public Behaviour {
public:
    void DeleteData();
};
