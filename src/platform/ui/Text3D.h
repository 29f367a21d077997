#pragma once
// A text standing in the 3D world (a price above a customer), drawn where its object is.

#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/TextAnchor.h"

template <class C>
class FieldTableBuilder;

class Text3D final : public Component {
public:
    std::string text;
    glm::vec4 color{1.0f};
    // World units per font unit, scaled further by the object's Transform.
    float characterSize = 1;
    int fontSize = 0;                           // 0: the font's own size
    TextAnchor anchor = TextAnchor::UpperLeft;  // the point of the text at the object's origin
    bool bold = false;

    static void Reflect(FieldTableBuilder<Text3D>& fields);
};
