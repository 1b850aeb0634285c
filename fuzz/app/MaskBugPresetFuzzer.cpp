// Mask bug preset files as the mask bug tools read them from the common folder: any bytes
// in the place of a factory preset load into a bug model whose values stay in range, and
// the model matches, draws and stamps without fault.
#include "FuzzHome.h"
#include "KLMaskBugPresets.h"

#include <ZRImaging/ZRPreviewBugModel.h>
#include <ZRImaging/ZRPreviewMask.h>

#include <ZRCore/ZRImage.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cmath>
#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString root = fuzzHome() + QStringLiteral("/common");
  static const bool made = QDir().mkpath(root + QStringLiteral("/MaskBug/FactoryPresets"));
  if (!made) return 0;
  {
    QFile file(root + QStringLiteral("/MaskBug/FactoryPresets/Vignette.maskbug"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  KLMaskBugPresets presets(root, root + QStringLiteral("/stamped"));
  __ZRPreviewBugModel* model = ZRPreviewBugModelCreate();
  if (model == nullptr) return 0;
  presets.LoadMaskBugPreset(1, model);
  const float opacity = ZRPreviewBugModelGetMaskOpacityPercent(model);
  const float feather = ZRPreviewBugModelGetFeatherAmountPercent(model);
  const ZRPointF centre = ZRPreviewBugModelGetBugCenterRI(model);
  if (!(opacity >= 0.0f && opacity <= 1.0f) || !(feather >= 0.0f && feather <= 1.0f) || !std::isfinite(centre.x) ||
      !std::isfinite(centre.y) || !std::isfinite(ZRPreviewBugModelGetRotationAngle(model)))
    __builtin_trap();
  presets.MaskBugPresetFromBugModel(model);
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams2(ZRRect{0, 0, 24, 16}, 8, 1, kZRColorSpaceGray, 0, kZRImageDataSourceTiled, &image) == 0) {
    ZRPreviewMaskFillMaskImage(image, false, 1.0f);
    ZRPreviewBugModelApplyToImage(model, image);
    ZRImageRelease(image);
  }
  presets.StampPreset(model);
  ZRPreviewBugModelRelease(model);
  return 0;
}
