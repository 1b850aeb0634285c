// ZRCoreStackCreateImageParams: what an image request of the stack asks for: the
// magnification (1 for full size), the name under which the base image is taken, the
// image type and the model id. Filters take parameters in full-size pixels; the complete
// scale factor turns them into render pixels.
#pragma once

#include <QString>

struct ZRCoreStackCreateImageParams {
  float magnification = 1.0f;
  QString name;
  QString imageType;
  QString modelID;

  float completeScaleFactor() const { return magnification; }
};
