/*
 * Translates between layer names and numbers by scanning one small constant table, and builds bit
 * masks on top of the name lookup.
 */
#include "platform/core/Layers.h"

#include <array>
#include <utility>

namespace {
// The numbers need not be contiguous: 6 and 7 have no entry, so Name(6) gives "6".
constexpr std::array<std::pair<std::string_view, int>, 7> kLayers{{
    {"Default", 0},
    {"TransparentFX", 1},
    {"Ignore Raycast", 2},
    {"Ground", 3},
    {"Water", 4},
    {"UI", 5},
    {"Wall", 8},
}};
}  // namespace

namespace Layers {

int FromName(std::string_view name) {
    for (const auto& [layerName, number] : kLayers)
        if (layerName == name) return number;
    return -1;
}

std::string Name(int layer) {
    for (const auto& [layerName, number] : kLayers)
        if (number == layer) return std::string(layerName);
    return std::to_string(layer);
}

unsigned Mask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    // {"Ground", "Wall"} sets bits 3 and 8, giving 8 + 256 = 264.
    for (std::string_view name : names)
        if (int layer = FromName(name); layer >= 0) mask |= 1u << layer;
    return mask;
}

}  // namespace Layers
