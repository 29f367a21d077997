#pragma once
// Where a pool keeps its copies: in the world, on the world-space canvas, or on the screen.

#include <span>

#include "platform/content/EnumEntry.h"

enum class PoolType { Obj = 0, UI = 1, ScreenUI = 2 };

std::span<const EnumEntry> EnumEntries(PoolType);
