// Makes the filters that run after scaling: sharpening (kind 0) and film grain (kind 1),
// for 1-, 2- or 4-byte samples. Each is new and belongs to the caller (NonStatic() true).
#pragma once

#include "ScaleCopierTypes.h"

#include <ResizeEngine/ImageCopier.h>

class FilterCopierFactory {
 public:
  // The filter, or null for another kind or width (or when it cannot be allocated).
  static ImageCopier* Create(EFilterCopierType kind, unsigned short elementBytes);
};
