// Internal: what the filter classes share about their parameters: reading a parameter by
// its key text, the automatic values they hand back, and the frame a filter lays
// positions out on.
#pragma once

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtPixels/ZRCoreImage.h>

#include <ZRCore/ZRImageTypes.h>

#include <CoreFoundation/CFDictionary.h>

#include <QString>

#include <cmath>
#include <utility>
#include <vector>

namespace zrfilters {

// Reads a parameter by its key text.
float floatParam(const ZRCoreFilter& filter, const char* key);
int32_t intParam(const ZRCoreFilter& filter, const char* key);
bool boolParam(const ZRCoreFilter& filter, const char* key);
ZRVec3F vec3Param(const ZRCoreFilter& filter, const char* key);
ZRVec2F vec2Param(const ZRCoreFilter& filter, const char* key);
QString stringParam(const ZRCoreFilter& filter, const char* key);
float floatParamAt(const ZRCoreFilter& filter, const char* key, int32_t index);

// 1005 (logged) without input 0.
int32_t needInput0(const ZRCoreFilter& filter, ZRCoreImage*& out);

// +1: a dictionary of float values under the given keys, as applyInfo takes them.
CFDictionaryRef createFloatDictionary(const std::vector<std::pair<const char*, float>>& values);

// A value held to the range of the filter class's parameter (the table's limits), and
// NaN taken as the default, so automatic values always load.
float holdToParam(const char* filterClass, const char* key, float value);

// The frame positions and sizes are fractions of: the filter's reference rectangle (the
// whole photo, full-size) at its scale, or the input's extent when none was set.
struct Frame {
  double x = 0, y = 0, width = 1, height = 1;
  double diagonal() const { return std::sqrt(width * width + height * height); }
};
Frame renderFrame(const ZRCoreFilter& filter);

}  // namespace zrfilters
