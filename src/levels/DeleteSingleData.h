#pragma once
// Marks a revealable object whose object key is deleted when its level is left.

#include "platform/Behaviour.h"

class DeleteSingleData final : public Behaviour {
public:
    void DeleteData();
};
