/*
 * Looks up a graphic's neighbours in the hierarchy; the canvas search starts at its own object and
 * ignores whether the canvas is enabled.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (Canvas* found = t->gameObject()->GetComponent<Canvas>()) return found;
    return nullptr;
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }
