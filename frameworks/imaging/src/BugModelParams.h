// The stored parameters of a bug model and the one table that defines them: the key each
// is stored under, its range and its default. Setters, the dictionary reader and writer,
// equality and the log dump all go through this table.
#pragma once

#include "ZRImaging/ZRPreviewBugModel.h"

#include <CoreFoundation/CFString.h>

#include <cstddef>

namespace zrimaging {

struct BugModelParams {
  ZRPreviewBugShape shape = kZRPreviewBugShapeLinear;
  bool inverted = false;
  float centerX = 0.5f;
  float centerY = 0.5f;
  float horzRadius = 0.35f;
  float vertExtent = 0.35f;
  float vertTopExtent = 0.25f;
  float vertBotExtent = 0.25f;
  float rotation = 0.0f;
  float opacity = 1.0f;
  float feather = 0.5f;
};

// One number of the parameters. An angle is brought into (-2 pi, 2 pi) by the remainder of
// a division by 2 pi instead of being clamped, so every angle keeps its direction.
struct BugFloatField {
  CFStringRef key;
  float BugModelParams::*member;
  float minimum;
  float maximum;
  bool angle;
};

// The numbers, in the order they are stored and dumped.
const BugFloatField* BugFloatFields(size_t& count);
// The field of a member (the setters' way into the table).
const BugFloatField& BugFloatFieldFor(float BugModelParams::*member);

// The keys of the shape, the inversion and the dictionary's version.
CFStringRef BugShapeKey();
CFStringRef BugInvertedKey();
CFStringRef BugVersionKey();
constexpr int32_t kBugModelDictionaryVersion = 1;

// A value inside the field's range; false for a value that is not a finite number.
bool HoldInRange(const BugFloatField& field, double value, float& held);
bool IsBugShape(ZRPreviewBugShape shape);
// Every number within 1e-5, the same shape and inversion.
bool BugModelParamsEqual(const BugModelParams& a, const BugModelParams& b);

}  // namespace zrimaging
