// The kit's art under the resource paths the application names, its fonts, and one look
// at a real screen: a panel on a private X server, grabbed and checked for content.
#include "ZRTestPaths.h"
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/ZRWidgetsImages.h>
#include <ZRWidgets/ZRWidgetsStyle.h>
#include <ZRWidgets/ZRTheme.h>

#include "support/ScreenshotPanel.h"
#include "support/WidgetsTestSupport.h"
#include "QtTestPrinters.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace {

class ArtTest : public ::testing::Test {
 protected:
  void SetUp() override { widgetstest::App(); }
};

TEST_F(ArtTest, ThePathsTheApplicationNamesHoldPictures) {
  const char* const paths[] = {
      ":/ZRWidgets/Save.png",
      ":/ZRWidgets/MavrelImageUnavailable",
      ":/ZRWidgets/Cursors/crosshairs_cursor.png",
      ":/ZRWidgets/Cursors/eyedropper_cursor.png",
      ":/ZRWidgets/Cursors/TOBMouseOverCursor.png",
      ":/ZRWidgets/PresetButtons/More.png",
      ":/ZRWidgets/PresetButtons/BW/BWFilterRed.png",
      ":/ZRWidgets/OverallSettings/AddButtonEffects.png",
      ":/ZRWidgets/ToolButtons/TargetColorTool.png",
      ":/ZRWidgets/ToolButtons/DisclosureOpenSmall.png",
      ":/ZRWidgets/Browse/BrowseSpinner_3.png",
      ":/ZRWidgets/Browse/CatalogingProgress_7.png",
      ":/ZRWidgets/Browse/Badges/BrowseThumbStarOnDark.png",
  };
  for (const char* path : paths) {
    const QImage image = ZRWidgetsLoadImage(QString::fromLatin1(path));
    ASSERT_FALSE(image.isNull()) << path;
    // Drawn, not empty: at least two different pixel values.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 2; ++y)
      for (int x = 0; x < image.width() && colours.size() < 2; ++x) colours.insert(image.pixel(x, y));
    EXPECT_GE(colours.size(), 2) << path << " is blank";
  }
  EXPECT_TRUE(ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/NoSuchPicture.png")).isNull());
  EXPECT_FALSE(ZRWidgetsGetStyleSheet(QStringLiteral(":/ZRWidgets/StyleSheets/MavrelLineEditBorder.stylesheet"))
                   .contains(QStringLiteral("THEME_")))
      << "read without theming, so it must carry its colours itself";
  EXPECT_TRUE(ZRWidgetsGetStyleSheet(QStringLiteral(":/ZRWidgets/StyleSheets/MavrelTreeView.stylesheet"))
                  .contains(QStringLiteral("QTreeView")));
}

TEST_F(ArtTest, TheFormsFamiliesResolveToFreeFonts) {
  const QFontInfo standard(MavrelFont::kFont);
  const QFontInfo condensed(MavrelFont::kOswaldFont);
  // The free faces when their packages are installed, else the DejaVu fall-backs.
  EXPECT_TRUE(standard.family() == QStringLiteral("Open Sans") || standard.family() == QStringLiteral("DejaVu Sans"))
      << standard.family().toStdString();
  EXPECT_TRUE(condensed.family() == QStringLiteral("Roboto Condensed") ||
              condensed.family().startsWith(QStringLiteral("DejaVu Sans")))
      << condensed.family().toStdString();
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Proxima Nova"), 11)).family(), standard.family());
}

// Runs the screenshot program on a private X server with the arguments after the output
// file, and answers the picture it wrote (null on failure, with the reason recorded).
QImage Shoot(const QStringList& arguments) {
  zrtest::XvfbServer server("640x480x24");
  const std::string display = server.Start();
  EXPECT_FALSE(display.empty());
  if (display.empty()) return QImage();
  QTemporaryDir folder;
  EXPECT_TRUE(folder.isValid());
  const QString shot = folder.filePath(QStringLiteral("shot.png"));
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // Under AddressSanitizer: the keyboard-map library of the X platform reads strings with
  // strndup bounds past their end, which the strict string check reports although the
  // strings are terminated; and Qt unloads the X platform plug-in at exit while its
  // allocations are still held, so the leak check can no longer trace them to a root (as
  // with the offscreen plug-in the tests suppress). The program keeps every other check.
  if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
    environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                           QStringLiteral(":strict_string_checks=0:detect_leaks=0"));
  program.setProcessEnvironment(environment);
  program.start(QString::fromUtf8(zrTestPath("ZR_WIDGETS_SCREENSHOT_PROGRAM")), QStringList{shot} + arguments);
  EXPECT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  return QImage(shot);
}

TEST_F(ArtTest, APanelOnARealScreenIsNotBlank) {
  if (!zrtest::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
  const QImage image = Shoot({});
  ASSERT_FALSE(image.isNull());
  EXPECT_GE(image.width(), 200);
  // Not blank: the panel's background, its text and its controls give many colours, and
  // the light text shows against the dark background.
  QSet<QRgb> colours;
  int light = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      colours.insert(pixel);
      if (qGray(pixel) > 160) ++light;
    }
  EXPECT_GE(colours.size(), 20);
  EXPECT_GT(light, 50);
  const QString keep = qEnvironmentVariable("ZR_WIDGETS_KEEP_SCREENSHOT");
  if (!keep.isEmpty()) image.save(keep);
}

TEST_F(ArtTest, APopulatedGridOnARealScreenShowsItsThumbnailsAndSelection) {
  if (!zrtest::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
  const QImage image = Shoot({QStringLiteral("grid")});
  ASSERT_FALSE(image.isNull());
  EXPECT_GE(image.width(), 500);
  // The thumbnails are the fake photos' own colours (hues 47 degrees apart); the selection
  // shows the accent colour. Count the pixels near each.
  auto near = [](QRgb pixel, const QColor& colour) {
    return std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green()) +
               std::abs(qBlue(pixel) - colour.blue()) < 30;
  };
  const QColor accent = ZRTheme::ACCENT_COLOR;
  int thumbnails = 0;
  int selection = 0;
  QSet<int> hues;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      const QColor colour(pixel);
      if (colour.hsvSaturation() > 130 && colour.value() > 190) {
        ++thumbnails;
        hues.insert(colour.hsvHue() / 10);
      }
      if (near(pixel, accent)) ++selection;
    }
  EXPECT_GT(thumbnails, 20000) << "the photos' pictures fill their cells";
  EXPECT_GE(hues.size(), 8) << "each photo has its own colour";
  EXPECT_GT(selection, 200) << "the current item's frame";
  const QString keep = qEnvironmentVariable("ZR_WIDGETS_KEEP_GRID_SCREENSHOT");
  if (!keep.isEmpty()) image.save(keep);
}

}  // namespace
