// FTStackCtrlr: the adjustment stack of the filter tester: one group, the main group "P2",
// holding the filter chain; for a camera raw photo the chain starts with the raw decode
// stage, which cannot be deleted. The stack has no geometry of its own (no crop, rotation
// or scaling between the photo and its rendering) and offers no named images.
//
// Main thread. Reference counted.
#pragma once

#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>

#include <QString>

#include <stdint.h>

class ZRCoreImage;
class ZRCoreStackGroup;

class FTStackCtrlr : public ZRCoreStackCtrlr {
 public:
  FTStackCtrlr() = default;

  // The main group (lent), or null before the model is configured.
  ZRCoreStackGroup* mainGroup() const;
  // Makes the main group when it is missing and, for a raw photo, puts the raw decode
  // stage at its head when it has none: configuring twice adds neither again.
  int32_t configureModel() override;
  // The tester offers no named images: 1006 and null for every name.
  int32_t createNamedImage(const QString& name, const ZRCoreStackCreateImageParams& params, ZRCoreImage*& image);
  // The tester writes nothing into its photo: 0.
  int32_t applyImageToBaseImage(__ZRImage* image, bool reconfigure);

 protected:
  ~FTStackCtrlr() override;
};
