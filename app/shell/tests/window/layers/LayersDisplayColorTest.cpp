// The Layers view shows a photo's colours on the monitor: its pixels go from the document's
// profile to the profile the X server publishes for the screen. A chart of patches in sRGB,
// sent from browse to Layers (a 16-bit Adobe RGB copy) or opened in Layers as it is (in its
// own sRGB profile), is read back from the screen on a display publishing sRGB and on one publishing a
// wide-gamut (P3) profile, and each patch is compared with Little CMS's own conversion of
// it to that display's profile; so is the print dialog's preview of the sent copy. (Layers
// takes RGB photos only: a grey one is refused.)
#include "FilmstripSupport.h"
#include "LayersWindowSupport.h"
#include "WindowTest.h"

#include "IccProfileBytes.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "KLPrintPreviewScene.h"
#include "KLPrintSettingsDialog.h"
#include "XRootProperty.h"
#include "XvfbServer.h"

#include <lcms2.h>
#include <tiffio.h>

#include <QDir>
#include <QGraphicsView>
#include <ZRDocument/ZRDoc.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using wintest::WindowTest;

QByteArray bytesOf(const std::vector<uint8_t>& icc) {
  return QByteArray(reinterpret_cast<const char*>(icc.data()), static_cast<int>(icc.size()));
}

QByteArray srgbProfile() { return bytesOf(zrtest::SRGBProfileBytes()); }
QByteArray p3Profile() { return bytesOf(zrtest::DisplayP3ProfileBytes()); }

struct Patch {
  const char* name;
  uint8_t value[3];  // in the photo's profile
};

// The chart: a 2 x 2 grid of patches, the sRGB green first.
const std::vector<Patch> kColorChart = {
    {"green", {40, 170, 61}}, {"red", {200, 60, 50}}, {"blue", {40, 70, 190}}, {"grey", {128, 128, 128}}};

constexpr int kPatchWidth = 300;
constexpr int kPatchHeight = 200;

// Writes the chart as an 8-bit RGB TIFF with the ICC profile, with libtiff itself rather
// than the program's writer.
bool writeChart(const QString& path, const std::vector<Patch>& patches, const QByteArray& icc) {
  TIFF* tiff = TIFFOpen(path.toUtf8().constData(), "w");
  if (tiff == nullptr) return false;
  const int width = 2 * kPatchWidth, height = 2 * kPatchHeight, samples = 3;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
  TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(icc.size()), icc.constData());
  std::vector<uint8_t> row(static_cast<size_t>(width) * samples);
  bool ok = true;
  for (int y = 0; y < height && ok; ++y) {
    for (int x = 0; x < width; ++x) {
      const Patch& patch = patches[static_cast<size_t>((y / kPatchHeight) * 2 + x / kPatchWidth)];
      for (int c = 0; c < samples; ++c) row[static_cast<size_t>(x) * samples + c] = patch.value[c];
    }
    ok = TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) >= 0;
  }
  TIFFClose(tiff);
  return ok;
}

// The centre of patch `index` in document pixels.
QPointF patchCentre(size_t index) {
  return QPointF((static_cast<int>(index) % 2) * kPatchWidth + kPatchWidth / 2.0,
                 (static_cast<int>(index) / 2) * kPatchHeight + kPatchHeight / 2.0);
}

// The mean colour of a square of the screen's image around a point of its own.
QColor meanAround(const QImage& shown, QPoint at, int radius = 4) {
  double sum[3] = {0, 0, 0};
  int count = 0;
  for (int y = at.y() - radius; y <= at.y() + radius; ++y)
    for (int x = at.x() - radius; x <= at.x() + radius; ++x) {
      if (!shown.rect().contains(x, y)) continue;
      const QRgb p = shown.pixel(x, y);
      sum[0] += qRed(p);
      sum[1] += qGreen(p);
      sum[2] += qBlue(p);
      ++count;
    }
  if (count == 0) return {};
  return QColor(int(std::lround(sum[0] / count)), int(std::lround(sum[1] / count)), int(std::lround(sum[2] / count)));
}

// Compares what the screen shows of each patch (around the point `where` gives for it)
// with Little CMS's conversion of the patch from the photo's profile to the display's: every
// patch within ΔE2000 2, and the table of all of them in the failure message.
void expectPatchesShown(const QImage& shown, const std::vector<Patch>& patches, const QByteArray& photoIcc,
                        const QByteArray& displayIcc, const std::function<QPoint(size_t)>& where, int radius = 4) {
  cmsHPROFILE photo = cmsOpenProfileFromMem(photoIcc.constData(), static_cast<cmsUInt32Number>(photoIcc.size()));
  cmsHPROFILE display = cmsOpenProfileFromMem(displayIcc.constData(), static_cast<cmsUInt32Number>(displayIcc.size()));
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  ASSERT_TRUE(photo && display && lab);
  cmsHTRANSFORM toDisplay =
      cmsCreateTransform(photo, TYPE_RGB_8, display, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsHTRANSFORM displayToLab =
      cmsCreateTransform(display, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  ASSERT_TRUE(toDisplay && displayToLab);
  std::ostringstream table;
  table << "patch: shown on the screen / Little CMS's display values, ΔE2000\n";
  double worst = 0;
  for (size_t i = 0; i < patches.size(); ++i) {
    uint8_t expected[3] = {0, 0, 0};
    cmsDoTransform(toDisplay, patches[i].value, expected, 1);
    const QColor got = meanAround(shown, where(i), radius);
    const uint8_t seen[3] = {uint8_t(got.red()), uint8_t(got.green()), uint8_t(got.blue())};
    cmsCIELab labSeen, labExpected;
    cmsDoTransform(displayToLab, seen, &labSeen, 1);
    cmsDoTransform(displayToLab, expected, &labExpected, 1);
    const double dE = cmsCIE2000DeltaE(&labSeen, &labExpected, 1, 1, 1);
    worst = std::max(worst, dE);
    table << "  " << patches[i].name << ": (" << int(seen[0]) << ", " << int(seen[1]) << ", " << int(seen[2])
          << ") / (" << int(expected[0]) << ", " << int(expected[1]) << ", " << int(expected[2]) << "), " << dE << "\n";
  }
  EXPECT_LE(worst, 2.0) << table.str();
  cmsDeleteTransform(toDisplay);
  cmsDeleteTransform(displayToLab);
  cmsCloseProfile(photo);
  cmsCloseProfile(display);
  cmsCloseProfile(lab);
}

class LayersDisplayColor : public WindowTest {
 protected:
  void TearDown() override {
    // The program ends before its display does.
    WindowTest::TearDown();
    mServer.reset();
  }

  // A display of the test's own that publishes `icc` as its "_ICC_PROFILE" before the
  // program starts, as a colour manager does; then the program on it, browsing `folder`
  // (given on its command line, or chosen as its first start asks).
  bool startOn(const QByteArray& icc, const QString& folder, bool onCommandLine) {
    mServer = std::make_unique<zrtest::XvfbServer>("1600x1000x24", true);
    const std::string display = mServer->Start();
    if (display.empty()) return false;
    if (!zrtest::PublishRootProperty(display, "_ICC_PROFILE", 8, std::vector<uint8_t>(icc.cbegin(), icc.cend())))
      return false;
    qputenv("ZR_TEST_DISPLAY", QByteArray::fromStdString(display));
    wintest::chooseFolder(folder);
    if (!launch(onCommandLine ? QStringList{folder} : QStringList{})) return false;
    layerswin::closeWelcome();
    return true;
  }

  // Selects the photo in the grid and presses the LAYERS module button, as a user sends a
  // photo to Layers; true once Layers shows the copy.
  static bool sendToLayers(const QString& name) {
    if (!wintest::waitUntil([name] { return wintest::photoCell(name).found(); }, 60000)) return false;
    const wintest::Cell cell = wintest::photoCell(name);
    wintest::click(cell.widget, cell.at);
    QAbstractButton* layers = wintest::button(QStringLiteral("LAYERS"));
    if (layers == nullptr) return false;
    wintest::click(layers);
    return wintest::waitUntil([] {
      KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
      return current != nullptr && current->isLayers() && KLPluginMgr::sharedInstance()->pendingEventCount() == 0 &&
             layerswin::currentDoc() != nullptr && layerswin::preview() != nullptr;
    }, 60000);
  }

  // The preview as the screen shows it once its drawing has settled: the middle of the
  // first patch no longer changes between two looks.
  static QImage settledPreview() {
    QImage shown;
    QColor before;
    wintest::waitUntil([&] {
      wintest::settle(700);
      shown = wintest::screenOf(layerswin::preview());
      const QColor now = meanAround(shown, layerswin::onScreen(patchCentre(0)));
      const bool same = now.isValid() && now == before;
      before = now;
      return same;
    }, 30000);
    return shown;
  }

  // The chart sent from browse (a 16-bit Adobe RGB copy) or opened in Layers as it is.
  void chartShowsOn(const QByteArray& displayIcc, bool sent, const QString& shotName) {
    const QString folder = wintest::homePath(QStringLiteral("Pictures/Chart"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray srgb = srgbProfile();
    const QString path = folder + QStringLiteral("/Chart.tif");
    ASSERT_TRUE(writeChart(path, kColorChart, srgb));
    if (sent) {
      ASSERT_TRUE(startOn(displayIcc, folder, true));
      ASSERT_TRUE(sendToLayers(QStringLiteral("Chart.tif")));
      // The copy Layers edits holds Adobe RGB numbers, not the photo's sRGB ones.
      ASSERT_EQ(folder + QStringLiteral("/Chart copy.psd"), layerswin::currentDoc()->docPath());
      ASSERT_EQ(16, ZRDocGetDepth(layerswin::currentDoc()->nativeDoc()));
    } else {
      ASSERT_TRUE(startOn(displayIcc, wintest::homePath(QStringLiteral("Pictures")), false));
      ASSERT_NE(nullptr, layerswin::openInLayers(path));
      // The photo itself, in the sRGB profile it came with (Layers works on it in 16 bits).
      ASSERT_EQ(path, layerswin::currentDoc()->docPath());
    }
    const QImage shown = settledPreview();
    shot(shotName);
    expectPatchesShown(shown, kColorChart, srgb, displayIcc,
                       [](size_t i) { return layerswin::onScreen(patchCentre(i)); });
    if (!sent) {
      EXPECT_TRUE(quit());
      return;
    }
    // The print dialog's preview of the same document, through the same conversion: its
    // patches where the preview places the photo on the paper.
    bool measured = false;
    wintest::whenModal([&](QWidget* modal) {
      auto* dialog = dynamic_cast<KLPrintSettingsDialog*>(modal);
      if (dialog == nullptr) return false;
      wintest::settle(1500);
      QGraphicsView* view = dialog->previewView();
      KLPrintPreviewScene* scene = dialog->previewScene();
      if (view != nullptr && scene != nullptr && !scene->imageRect().isEmpty()) {
        const QRectF photo = scene->imageRect();
        const QImage preview = wintest::screenOf(view->viewport());
        shot(shotName + QStringLiteral("-print-preview"));
        expectPatchesShown(preview, kColorChart, srgb, displayIcc, [&](size_t i) {
          const QPointF centre = patchCentre(i);
          return view->mapFromScene(photo.x() + centre.x() / (2 * kPatchWidth) * photo.width(),
                                    photo.y() + centre.y() / (2 * kPatchHeight) * photo.height());
        }, 2);
        measured = true;
      }
      if (QAbstractButton* cancel = wintest::button(QStringLiteral("Cancel"), dialog)) wintest::click(cancel);
      return true;
    });
    ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Print")}));
    ASSERT_TRUE(wintest::waitUntil([&] { return measured; }, 60000)) << "the print dialog showed no preview";
    wintest::settle(500);
    EXPECT_TRUE(quit());
  }

 private:
  std::unique_ptr<zrtest::XvfbServer> mServer;
};

TEST_F(LayersDisplayColor, ASentChartShowsItsColoursOnAnSrgbDisplay) {
  chartShowsOn(srgbProfile(), true, QStringLiteral("srgb-display"));
}

TEST_F(LayersDisplayColor, ASentChartShowsItsColoursOnAWideGamutDisplay) {
  chartShowsOn(p3Profile(), true, QStringLiteral("p3-display"));
}

TEST_F(LayersDisplayColor, AChartOpenedAsItIsShowsItsColoursOnAWideGamutDisplay) {
  chartShowsOn(p3Profile(), false, QStringLiteral("p3-display"));
}

}  // namespace
