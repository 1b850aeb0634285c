// KLPresetProcessor: renders a photo with a preset (or a photo's own settings) applied,
// without any view, for the settings service (ZRNDService::applySync): the main window
// hands one to the service when it starts it, and the service owns it from then on.
//
// Each request gets its own scratch stack controller of the editing module, loaded from
// the request's picture or raw data, the photo's settings first and the preset on top, and
// rendered on the processor. The three render options of the request are forwarded: the
// first becomes the controller's lens-correction default, the second chooses render mode
// 2 (else 1; both run the same engine), the third becomes the controller's clone flag.
//
// No state: the service may call it from any of its threads, several at once.
#pragma once

#include <ZRQtNd/IZRNDServicePresetProcessor.h>

#include <stdint.h>

class PCRenderImage;

class KLPresetProcessor : public IZRNDServicePresetProcessor {
 public:
  // Result codes of their own.
  enum : int32_t { kNoRectErr = 1072 };

  KLPresetProcessor() = default;
  ~KLPresetProcessor() override = default;

  // +1 in `result`: the photo of the request with its settings, 8 bits per channel when
  // the request asks for 8 and the render has 16, else as rendered. Any exception that
  // escapes the work answers 1006.
  int32_t apply(ZRNDApplyParams* params, __ZRImage*& result) override;
  int32_t applyImpl(ZRNDApplyParams* params, __ZRImage*& result);
  // +1 in `render`: the render of the request's stack. 1005 for no request or a preset
  // without archive; 1072 when the photo has no rectangle at 100 % (none given and no raw
  // data to take it from); 1001 for an exception inside the stack; codes of each step.
  int32_t createRenderImage(ZRNDApplyParams* params, PCRenderImage*& render);
};
