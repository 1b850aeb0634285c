// The monitor profile in the running program: the editing view draws the photo through the
// profile the X server publishes for the screen, as a colour manager sets it, and through
// sRGB when it publishes none. Two starts on one home: the first on a display without a
// profile, the second on a display that publishes a linear (gamma 1) profile, under which
// the same grey is shown darker.
#include "ExportRoadSupport.h"

#include "XRootProperty.h"
#include "XvfbServer.h"

#include <lcms2.h>

#include <QFile>

#include <memory>

namespace {

using wintest::WindowTest;

class MonitorProfileWindow : public WindowTest {};

// An RGB profile with the sRGB primaries and white and a linear tone curve: a display whose
// values are light itself.
QByteArray linearProfile() {
  const cmsCIExyY white = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  cmsToneCurve* curves[3] = {linear, linear, linear};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(linear);
  QByteArray bytes;
  cmsUInt32Number size = 0;
  if (profile != nullptr && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
    bytes.resize(static_cast<int>(size));
    cmsSaveProfileToMem(profile, bytes.data(), &size);
  }
  if (profile != nullptr) cmsCloseProfile(profile);
  return bytes;
}

// Publishes the bytes as the root window's "_ICC_PROFILE", as a colour manager does.
bool publish(const std::string& display, const QByteArray& bytes) {
  return zrtest::PublishRootProperty(display, "_ICC_PROFILE", 8, std::vector<uint8_t>(bytes.cbegin(), bytes.cend()));
}

// The editing view (the largest core view shown).
QWidget* editingView() {
  QWidget* best = nullptr;
  wintest::find<QWidget>([&](QWidget* widget) {
    if (!widget->inherits("ZRCoreView")) return false;
    if (best == nullptr || widget->width() * widget->height() > best->width() * best->height()) best = widget;
    return false;
  });
  return best;
}

// Where the view draws the photo: the pixels that differ from its background (its
// corner), as a rectangle.
QRect photoRect(const QImage& shown) {
  if (shown.isNull()) return {};
  const QRgb background = shown.pixel(1, 1);
  QRect found;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb p = shown.pixel(x, y);
      if (std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
              std::abs(qBlue(p) - qBlue(background)) > 12)
        found |= QRect(x, y, 1, 1);
    }
  return found;
}

}  // namespace

TEST_F(MonitorProfileWindow, TheEditingViewDrawsThroughTheDisplaysPublishedProfile) {
  const QString measured = wintest::homePath(QStringLiteral("without-a-profile"));
  std::unique_ptr<zrtest::XvfbServer> server;
  if (phase() == 1) {
    ASSERT_TRUE(exportroad::prepareTrip());
  } else {
    // A display of the test's own that publishes the linear profile before the start.
    server = std::make_unique<zrtest::XvfbServer>("1600x1000x24", true);
    const std::string display = server->Start();
    ASSERT_FALSE(display.empty());
    ASSERT_TRUE(publish(display, linearProfile()));
    qputenv("ZR_TEST_DISPLAY", QByteArray::fromStdString(display));
  }
  exportroad::answerFolderChooser(exportroad::tripFolder());
  ASSERT_TRUE(launch({exportroad::tripFolder()}));
  exportroad::closeWelcome();
  ASSERT_TRUE(exportroad::selectCells({QStringLiteral("Frame.dng")}));
  MavrelModuleButton* develop = exportroad::moduleButton(QStringLiteral("Develop"));
  ASSERT_NE(nullptr, develop);
  wintest::click(develop);
  ASSERT_TRUE(wintest::waitUntil([] { return exportroad::exposureField() != nullptr && editingView() != nullptr; }, 60000));
  wintest::settle(1500);
  const QImage shown = wintest::screenOf(editingView());
  shot(phase() == 1 ? QStringLiteral("without-a-profile") : QStringLiteral("linear-display"));

  if (phase() == 1) {
    // The photo as the view draws it through sRGB, and where: the second start measures
    // the same place.
    const QRect where = photoRect(shown);
    ASSERT_FALSE(where.isEmpty()) << "the view shows no photo";
    QFile file(measured);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(where.x())
                   .arg(where.y())
                   .arg(where.width())
                   .arg(where.height())
                   .arg(wintest::meanLuminance(shown, where))
                   .toUtf8());
    file.close();
    ASSERT_TRUE(quit());
    EXPECT_TRUE(runNextPhase());
    return;
  }
  QFile file(measured);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList values = QString::fromUtf8(file.readAll()).split(QLatin1Char(' '));
  ASSERT_EQ(5, values.size());
  const QRect where(values[0].toInt(), values[1].toInt(), values[2].toInt(), values[3].toInt());
  const double throughSRGB = values[4].toDouble();
  const double throughLinear = wintest::meanLuminance(shown, where);
  // Light values shown as they are: the photo's grey comes out clearly darker than through
  // sRGB (its saturated red and green stay as they are).
  EXPECT_LT(throughLinear, throughSRGB - 15) << "sRGB display " << throughSRGB << ", linear display " << throughLinear;
  // The program ends before its display does.
  EXPECT_TRUE(quit());
}
