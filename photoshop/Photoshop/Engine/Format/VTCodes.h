// Result codes of the engine's Photoshop code that are four-character values.
#pragma once

#include <PSEngine/VTErrors.h>
#include <PSHostAPI/PITypes.h>

#include <stdint.h>

constexpr int32_t kVTParamErr = kVTErrBadParam;
constexpr int32_t kVTMemErr = kVTErrNoMemory;
constexpr int32_t kVTUnsupportedMode = kVTErrUnsupported;
constexpr int32_t kVTDocumentHasLayers = 4051;
constexpr int32_t kVTNotKWAV = -30500;
constexpr int32_t kVTUnsupportedColorFormat = -30501;
constexpr int32_t kVTCancelled = -128;

// Four-character ids as 32-bit numbers, most significant byte first.
constexpr uint32_t kVTResourcesID = PSFourCC("8BIM");
constexpr uint32_t kVTProfileID = PSFourCC("iCCp");
constexpr uint32_t kVTResolutionID = PSFourCC("vt2#");
constexpr uint32_t kVTOldResolutionID = PSFourCC("vt40");

#define VT_THROW(code) throw VTException(static_cast<int32_t>(code), __FILE__, __LINE__)
