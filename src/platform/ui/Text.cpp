#include "platform/ui/Text.h"

#include "platform/content/FieldTraits.h"

// Dark grey, as a component engine's new text is, so an unstyled text shows on a light panel.
Text::Text() { color = glm::vec4(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f); }

void Text::Reflect(FieldTableBuilder<Text>& fields) {
    fields.Field("text", &Text::text)
        .Field("color", &Text::color)
        .Field("raycastTarget", &Text::raycastTarget)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("bold", &Text::bold)
        .Field("font", &Text::font)
        .Field("outline", &Text::outline);
}
