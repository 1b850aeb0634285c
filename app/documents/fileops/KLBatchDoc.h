// KLBatchDoc: a document given to a module's batch step: its module interface and its form
// (the 16-bit edit option and the bit depth), which picks the preset's recordings made on
// documents of that form.
#pragma once

#include <stdint.h>

class HBXDoc;

struct KLBatchDoc {
  HBXDoc* doc = nullptr;  // lent
  bool sixteenBitEdit = false;
  int32_t bitDepth = 8;
};
