// IZRNDServicePresetProcessor: renders a photo with settings for the settings service
// (ZRNDService::applySync). The application installs one at start-up; the service owns it
// from then on and deletes it when it shuts down. The service calls it on the caller's
// thread, from several threads at once.
#pragma once

#include <ZRQtNd/ZRNDApplyParams.h>
#include <ZRQtNd/ZRQtNdExport.h>

#include <ZRCore/ZRImageTypes.h>

#include <stdint.h>

class ZRQTND_EXPORT IZRNDServicePresetProcessor {
 public:
  virtual ~IZRNDServicePresetProcessor();
  // The image of the request (+1 in `result`, null first). 0 or a code.
  virtual int32_t apply(ZRNDApplyParams* params, __ZRImage*& result) = 0;
};
