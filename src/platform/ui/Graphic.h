#pragma once
// Something a canvas draws (an image or a text): its colour, and whether it catches the pointer.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};      // RGBA, 0 to 1
    bool raycastTarget = true;  // the UI hit test finds it and it blocks what lies below

    // The nearest canvas at or above its object, or null.
    Canvas* canvas() const;
    RectTransform* rectTransform() const;
};
