// The preset data an export's resize and watermark steps carry (in a stored export job or
// an export preset, and as the batch step's data the modules read): read as resize and
// watermark presets, loaded into the resize step's panes, written back, and put through
// the placement and tile arithmetic, which must answer sane sizes whatever the data says.
#include "FuzzHome.h"
#include "AppServicesForTests.h"
#include "KLExportGalleryWrapPane.h"
#include "KLExportPhotoSizePane.h"
#include "KLExportResize.h"
#include "KLExportResizeUnits.h"
#include "KLExportSharpeningPane.h"
#include "KLExportTilingPane.h"
#include "KLResizePreset.h"
#include "KLWatermark.h"
#include "KLWatermarkPreset.h"

#include <CoreFoundation/CFData.h>

#include <QApplication>

#include <memory>

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzHome();
  static int argc = 1;
  static char name[] = "fuzz_app_export_step_presets";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  (void)app;
  static KLExportResize* step = [] {
    auto* made = new KLExportResize(KLExportServices{apptest::context()}, nullptr);
    made->getPhotoSizePane();
    made->getSharpeningPane();
    made->getTilingPane();
    made->getGalleryWrapPane();
    made->outputWidth = 3000;
    made->outputHeight = 2000;
    return made;
  }();
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));

  std::unique_ptr<KLResizePreset> resize(KLResizePreset::createFromXMLData(bytes));
  if (resize) {
    step->photoSizePane()->initializeWithPreset(resize.get());
    step->sharpeningPane()->initializeWithPreset(resize.get());
    step->tilingPane()->initializeWithPreset(resize.get());
    step->galleryWrapPane()->initializeWithPreset(resize.get());
    KLResizePreset written;
    step->photoSizePane()->getPreset(&written, false);
    step->photoSizePane()->getPreset(&written, true);
    step->sharpeningPane()->getPreset(&written);
    step->tilingPane()->getPreset(&written);
    step->galleryWrapPane()->getPreset(&written, false);
    if (step->tilingPane()->columns() < 1 || step->tilingPane()->rows() < 1) abort();
    if (KLExportResizeUnits::tileCount(3000, resize->getTilingWidth(), resize->getTilingOverlap()) < 1) abort();
    const QSize proxy = KLExportResizeUnits::previewProxySize(resize->getWidth(), resize->getHeight(), QSize(300, 200));
    if (!proxy.isEmpty() && (proxy.width() > 1024 || proxy.height() > 1024 || proxy.width() < 1)) abort();
    CFDataRef back = written.createXMLData();
    std::unique_ptr<KLResizePreset> again(KLResizePreset::createFromXMLData(back));
    if (back) CFRelease(back);
    if (!again) abort();
  }

  std::unique_ptr<KLWatermarkPreset> mark(KLWatermarkPreset::createFromXMLData(bytes));
  if (mark) {
    for (const ZRRect& target : {ZRRect{0, 0, 4000, 3000}, ZRRect{0, 0, 1, 1}}) {
      const ZRRect frame = KLWatermark::createWatermarkFrame(*mark, target, ZRRect{0, 0, 1000, 500});
      // At most the box of 100 % of the target, covered by a mark larger than the box.
      if (frame.width < 0 || frame.height < 0 || frame.width > 2 * target.width + 1000 || frame.height > 2 * target.height + 1000)
        abort();
      const ZRRect visible = ZRRectIntersect(frame, target);
      const ZRRect from = KLWatermark::visibleSourceRect(frame, visible, ZRRect{0, 0, 1000, 500});
      if (from.width < 0 || from.height < 0 || from.x < 0 || from.y < 0 || from.x + from.width > 1000 ||
          from.y + from.height > 500)
        abort();
    }
  }
  CFRelease(bytes);
  return 0;
}
