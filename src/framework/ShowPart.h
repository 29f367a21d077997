#pragma once
// Shows or hides the object a part of a customer, station or gate sits on; content may leave an
// optional part out, and then there is nothing to do.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

inline void ShowPart(Component* part, bool shown) {
    if (part) part->gameObject()->SetActive(shown);
}
