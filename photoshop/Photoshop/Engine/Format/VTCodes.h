// Result codes of the engine's Photoshop code that are four-character values.
#pragma once

#include <PSHostAPI/PITypes.h>

#include <stdint.h>

constexpr int32_t kVTParamErr = static_cast<int32_t>(PSFourCC("PARM"));
constexpr int32_t kVTMemErr = static_cast<int32_t>(PSFourCC("MEM!"));
constexpr int32_t kVTUnsupportedMode = 4024;
constexpr int32_t kVTDocumentHasLayers = 4051;
constexpr int32_t kVTNotKWAV = -30500;
constexpr int32_t kVTUnsupportedColorFormat = -30501;
constexpr int32_t kVTCancelled = -128;

// Four-character ids as 32-bit numbers, most significant byte first.
constexpr uint32_t kVTResourcesID = PSFourCC("8BIM");
constexpr uint32_t kVTProfileID = PSFourCC("iCCp");
constexpr uint32_t kVTResolutionID = PSFourCC("vt2#");
constexpr uint32_t kVTOldResolutionID = PSFourCC("vt40");

// 16.16 fixed point.
inline double VTFixedToDouble(int32_t value) { return value / 65536.0; }
inline int32_t VTDoubleToFixed(double value) { return static_cast<int32_t>(value * 65536.0); }
