// The fixed tables the metadata interface answers from: corrections of the camera and
// lens names cameras write, and the colours of the label names.
//
// Constant; any thread may read them.
#pragma once

#include <CoreFoundation/CFString.h>

#include <stddef.h>

namespace metatables {

struct CameraCorrection {
  const char* model;           // as cameras write it (compared without regard to case)
  const char* correctedMake;   // null: the make needs no correction
  const char* correctedModel;
};

struct LensCorrection {
  const char* lens;
  const char* correctedLens;
};

struct LabelColor {
  const char* name;  // compared without regard to case
  float red, green, blue, alpha;
};

// The row whose name equals the string (borrowed) without regard to case, or null.
const CameraCorrection* FindCamera(CFStringRef model);
const LensCorrection* FindLens(CFStringRef lens);
const LabelColor* FindLabel(CFStringRef name);

}  // namespace metatables
