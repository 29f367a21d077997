#pragma once
// A UI text element on a canvas: the string it shows and how it is set.

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/TextStyle.h"

template <class C>
class FieldTableBuilder;

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    TextFont font = TextFont::Default;
    TextOutline outline;  // width in canvas units

    Text();

    static void Reflect(FieldTableBuilder<Text>& fields);
};
