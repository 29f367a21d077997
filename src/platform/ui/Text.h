#pragma once
// A UI text element: the string it shows.

#include <string>

#include "platform/Component.h"

template <class C>
class FieldTableBuilder;

class Text : public Component {
public:
    std::string text;

    static void Reflect(FieldTableBuilder<Text>& fields);
};
