#pragma once
// A text standing in the 3D world (a price above a customer), drawn where its object is.

#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/TextStyle.h"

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
    TextFont font = TextFont::Default;
    TextOutline outline;  // width in font units

    static constexpr float kOwnFontSize = 10;  // font units, when fontSize is 0

    static void Reflect(FieldTableBuilder<Text3D>& fields);

    float drawnFontSize() const {
        return fontSize > 0 ? static_cast<float>(fontSize) : kOwnFontSize;
    }
};
