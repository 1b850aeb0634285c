#pragma once
// Bounds on what a KWAV file may declare. Panels of this codec are at most a few hundred
// coefficients wide; a side beyond this bound is damaged data.
#include <cstdint>

constexpr uint32_t kMaxPanelSide = 1u << 16;
constexpr uint32_t kNoColorTableIndex = 0xFFFFFFFF;
