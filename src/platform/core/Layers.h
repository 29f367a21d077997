#pragma once
// Layer names and numbers shared by content, ray casts and the navigation's obstacle rule.

#include <initializer_list>
#include <string>
#include <string_view>

namespace Layers {
constexpr int Default = 0;
constexpr int UI = 5;
constexpr int Wall = 8;
constexpr int Count = 32;

// -1 for a name that is not a layer.
int FromName(std::string_view name);
// The name, or the number as text for an unnamed layer.
std::string Name(int layer);
// A bit mask of the named layers; unknown names are ignored.
unsigned Mask(std::initializer_list<std::string_view> names);
}  // namespace Layers
