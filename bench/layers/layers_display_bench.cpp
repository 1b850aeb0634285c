// Drawing a 24-megapixel photo at Fit in the Layers view, as it is drawn without a colour
// conversion and as it is drawn through the display conversion (from the document's Adobe
// RGB to the monitor's sRGB), in one run. The document is what a photo sent to Layers
// becomes: one 16-bit Adobe RGB layer of 6000 x 4000, loaded into a Layers document whose
// layers feed the preview model. The view is 1600 x 1000 at Fit; its level images are made
// before the timing, as they are once the document has been shown.
//
// Two draws of each kind: a first draw (a fresh view, every tile of the level composited
// and, when managed, converted) and a redraw (the same view again: its tiles are cached).
// Each round times the four in turn.
//   layers_display_bench [--rounds N] [folder]   (default: 5 rounds, $TMPDIR or /tmp)
#include "BenchAppStart.h"
#include "AppServicesForTests.h"
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "BenchPhoto.h"
#include "BenchSupport.h"

#include "KLDoc.h"
#include "KLSettings.h"

#include <ZRImaging/ZRPreviewModel.h>
#include <ZRImaging/ZRPreviewView.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProduct.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <QApplication>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr ZRSize kViewport{1600, 1000};

// +1: the photo as Layers has it: one 16-bit RGB layer in Adobe RGB.
__ZRDoc* MakeDoc() {
  __ZRDoc* doc = ZRDocCreateWithParams(ZRRect{0, 0, kWidth, kHeight}, kZRColorSpaceRGB, 16, 3, 0, 300, 300);
  ZRDocSetOriginalDepth(doc, 16);
  __ZRLayer* layer = ZRDocAddLayerParams(doc, CFSTR("Background"), ZRRect{0, 0, kWidth, kHeight}, true, 1, 0, 0);
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams2(ZRRect{0, 0, kWidth, kHeight}, 16, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled,
                               &image) != 0)
    return nullptr;
  const QImage photo = bench::PhotoLikeImage(kWidth, kHeight, 7).convertToFormat(QImage::Format_RGB888);
  std::vector<uint16_t> row(static_cast<size_t>(kWidth) * 3);
  for (int32_t y = 0; y < kHeight; ++y) {
    const uchar* line = photo.constScanLine(y);
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint16_t>(line[i] * 257 + (i * 7 + y) % 200);
    ZRImageWrite(image, ZRRect{0, y, kWidth, 1}, 0, -1, row.data(), 0);
  }
  ZRLayerSetImage(layer, image);
  ZRImageRelease(image);
  if (__ZRColorProfile* adobe = ZRColorProfileCreateStandard(kZRColorProfileAdobeRGB1998)) {
    ZRDocSetColorProfile(doc, adobe);
    ZRColorProfileRelease(adobe);
  }
  return doc;
}

// +1: a view of the model at Fit in the viewport.
__ZRPreviewView* MakeView(__ZRPreviewModel* model) {
  __ZRPreviewView* view = ZRPreviewViewCreate(model);
  ZRPreviewViewSetViewportSize(view, kViewport);
  ZRPreviewViewSetCanvasSize(view, ZRSize{kWidth, kHeight});
  ZRPreviewViewSetZoomStop(view, kZRPreviewZoomFit);
  return view;
}

// One drawing of the viewport, as the Layers widget paints it; 0 or the failure.
int32_t Draw(__ZRPreviewView* view) {
  __ZRImage* shown = nullptr;
  const int32_t result = ZRPreviewViewCreateViewportImage(view, &shown);
  if (shown != nullptr) ZRImageRelease(shown);
  return result;
}

}  // namespace

const char kUsage[] = R"(Usage: layers_display_bench [--rounds N] [folder]

Drawing a 24-megapixel photo (one 16-bit Adobe RGB layer of 6000 x 4000 in a Layers
document) at Fit in a 1600 x 1000 Layers view, without a colour conversion (as it was drawn
before the view converted to the monitor's profile) and through the display conversion to
an sRGB monitor, in one run. Each round times, in turn, a first draw of each (a fresh view:
every tile of the level composited, and converted when managed) and a redraw of each (the
tiles cached), and prints each one's time and the round's managed / unconverted ratios;
then the best and median ratio, with the load average. Bar: the managed draw at most 1.2
times the unconverted one (best ratio), for the first draw and for the redraw. The
program's settings and profiles go below `folder` (default $TMPDIR or /tmp).
  --rounds N   rounds (default 5)
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  int rounds = 5;
  const char* folderArgument = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else folderArgument = argv[i];
  }
  const QString base = QString::fromStdString(bench::WorkFolder(folderArgument, "layers_display_bench"));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (!bench::StartColorProfiles()) {
    std::printf("the colour profiles did not start\n");
    return 1;
  }
  KLSettings::sharedInstance();

  __ZRDoc* native = MakeDoc();
  if (native == nullptr || ZRDocGetColorProfile(native) == nullptr) {
    std::printf("the photo could not be made\n");
    return 1;
  }
  __ZRPreviewModel* model = ZRPreviewModelCreate();
  auto* doc = new KLDoc(apptest::context());
  doc->bindPreviewModel(model);
  int32_t failure = doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false);
  __ZRColorProfile* profile = doc->colorProfile();
  if (failure != 0 || profile == nullptr) {
    std::printf("the Layers document could not be loaded: %d\n", failure);
    return 1;
  }
  // The level images the view reads, made once as the document's first showing makes them.
  {
    __ZRPreviewView* first = MakeView(model);
    failure = Draw(first);
    ZRPreviewViewRelease(first);
  }
  __ZRPreviewView* fresh = nullptr;
  __ZRPreviewView* kept[2] = {MakeView(model), MakeView(model)};
  const auto unconverted = [&] { ZRPreviewModelSetColorProfile(model, nullptr); };
  const auto managed = [&] { ZRPreviewModelSetColorProfile(model, profile); };
  const auto firstDraw = [&](const std::function<void()>& profileFor) {
    return bench::Contender{[&] {
                              if (const int32_t result = Draw(fresh); result != 0) failure = result;
                            },
                            [&, profileFor] {
                              profileFor();
                              fresh = MakeView(model);
                            },
                            [&] {
                              ZRPreviewViewRelease(fresh);
                              fresh = nullptr;
                            }};
  };
  const auto redraw = [&](int which, const std::function<void()>& profileFor) {
    return bench::Contender{[&, which] {
                              if (const int32_t result = Draw(kept[which]); result != 0) failure = result;
                            },
                            [&, which, profileFor] {
                              // Setting the profile touches the model; the untimed draw
                              // fills the view's cache again, as the screen's last
                              // drawing has.
                              profileFor();
                              Draw(kept[which]);
                            },
                            {},
                            10};
  };
  std::printf("load average %.1f at the start\n", bench::LoadAverage());
  const bench::InTurn times = bench::TimeInTurn(
      rounds, {firstDraw(unconverted), firstDraw(managed), redraw(0, unconverted), redraw(1, managed)});
  for (__ZRPreviewView* view : kept) ZRPreviewViewRelease(view);
  doc->Release();
  ZRPreviewModelRelease(model);
  ZRDocRelease(native);
  if (failure != 0) {
    std::printf("a draw failed: %d\n", failure);
    return 1;
  }
  std::printf("first draw at Fit, %d x %d 16-bit Adobe RGB into %d x %d: unconverted best %.4f s, managed best %.4f s\n",
              kWidth, kHeight, kViewport.width, kViewport.height, times.best(0), times.best(1));
  std::printf("redraw: unconverted best %.4f s, managed best %.4f s\n", times.best(2), times.best(3));
  const bench::Alternated first = times.versus(1, 0);
  first.print("first draw managed / unconverted");
  const bench::Alternated again = times.versus(3, 2);
  again.print("redraw managed / unconverted");
  const bool met = first.bestRatio() <= 1.2 && again.bestRatio() <= 1.2;
  std::printf("managed / unconverted at most 1.2 (best ratio, first draw and redraw): %s; load average %.1f at the end\n",
              met ? "met" : "NOT met", bench::LoadAverage());
  return met ? 0 : 2;
}
