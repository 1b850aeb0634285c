// The dictionary form of a bug model's parameters (presets and undo records). Reading
// never fails: a missing key, a value of another type, a value that is not a finite
// number and an unknown shape give the default; numbers out of range are held inside.
#pragma once

#include "BugModelParams.h"

#include <CoreFoundation/CFDictionary.h>

namespace zrimaging {

// +1; null without memory.
CFDictionaryRef CreateBugModelDictionary(const BugModelParams& params);
BugModelParams ReadBugModelDictionary(CFDictionaryRef dictionary);

}  // namespace zrimaging
