// HBXLensData: the lens a photo was taken with, as the document reads it from the photo's
// metadata (HBXDoc::lensData). A new record is empty with every number 0.
#pragma once

#include <ZRCore/ZRString.h>

struct HBXLensData {
  ZRString cameraMake;
  ZRString cameraModel;
  ZRString lensMaker;
  ZRString lensModel;
  float aperture = 0.0f;
  float focalLength = 0.0f;
  float focalLength35mm = 0.0f;
};
