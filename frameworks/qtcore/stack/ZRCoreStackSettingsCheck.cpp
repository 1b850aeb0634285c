// Which photo the loaded settings were made for, and whether they fit a given photo.
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackModel.h>

namespace {

// EXIF code 0 means the photo is shown as stored, as 1 does.
int32_t normalised(int32_t orientation) { return orientation == 0 ? 1 : orientation; }

}  // namespace

int32_t ZRCoreStackCtrlr::settingsOrientation() const { return normalised(model()->orientation()); }

ZRSize ZRCoreStackCtrlr::settingsDimension() const { return ZRSize{model()->photoWidth(), model()->photoHeight()}; }

bool ZRCoreStackCtrlr::settingsSanityCheck(int32_t orientation, int32_t width, int32_t height) const {
  const ZRSize size = settingsDimension();
  if (size.width <= 0 || size.height <= 0) return true;
  if (settingsOrientation() != normalised(orientation)) return false;
  return (size.width == width && size.height == height) || (size.width == height && size.height == width);
}

void ZRCoreStackCtrlr::setOriginalOrientation(int32_t orientation) { model()->setOrientation(normalised(orientation)); }
