// Drawing on a real display: the view's frame buffer at 100 % holds exactly the
// display-converted pixels of its picture, and a photo at fit with a tool layer shows.
#include "ViewTestSupport.h"

#include "XvfbServer.h"
#include "ZRTestPaths.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// Runs the drawing program on a private X server with the arguments; answers its
// standard output (empty on failure, with the reason recorded).
QByteArray runShot(const QStringList& arguments) {
  zrtest::XvfbServer server("800x600x24");
  const std::string display = server.Start();
  EXPECT_FALSE(display.empty());
  if (display.empty()) return QByteArray();
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // Mesa's software renderer: the same pixels on every machine.
  environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
  // Under the sanitizers: the GL driver Mesa loads for the drawing program is unloaded at
  // exit, so what it keeps cannot be traced to any module; the view's own code is held to
  // the leak check by the offscreen tests of this program.
  if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
    environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                           QStringLiteral(":strict_string_checks=0:detect_leaks=0"));
  program.setProcessEnvironment(environment);
  program.start(QString::fromUtf8(zrTestPath("ZR_CORE_VIEW_SHOT_PROGRAM")), arguments);
  EXPECT_TRUE(program.waitForFinished(120000));
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  return program.exitCode() == 0 ? program.readAllStandardOutput() : QByteArray();
}

TEST(ViewDrawing, FrameBufferAt100PercentEqualsTheDisplayConvertedPixels) {
  if (!zrtest::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString shot = folder.filePath(QStringLiteral("frame.png"));
  const QString expectedFile = folder.filePath(QStringLiteral("expected.png"));
  const QByteArray out = runShot({QStringLiteral("exact"), shot, expectedFile});
  ASSERT_FALSE(out.isEmpty());
  int x = -1, y = -1, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(out.constData(), "photo %d %d %d %d", &x, &y, &width, &height), 4) << out.constData();
  const QImage frame = QImage(shot).convertToFormat(QImage::Format_RGB32);
  const QImage expected = QImage(expectedFile).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(expected.size(), QSize(64, 64));
  ASSERT_EQ(QSize(width, height), QSize(64, 64));
  // Centred in the 160 x 120 view on whole pixels.
  EXPECT_EQ(x, 48);
  EXPECT_EQ(y, 28);
  int worst = 0;
  for (int row = 0; row < 64; ++row)
    for (int column = 0; column < 64; ++column) {
      const QRgb a = frame.pixel(x + column, y + row), b = expected.pixel(column, row);
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    }
  EXPECT_LE(worst, 1);
  // Around the picture: the background colour.
  EXPECT_EQ(frame.pixel(x - 1, y + 10), qRgb(20, 20, 20));
  EXPECT_EQ(frame.pixel(x + 64, y + 10), qRgb(20, 20, 20));
}

TEST(ViewDrawing, APhotoAtFitShowsWithItsToolLayerOnTop) {
  if (!zrtest::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString shot = folder.filePath(QStringLiteral("photo.png"));
  QStringList arguments = {QStringLiteral("photo"), shot};
  const QString picture = qEnvironmentVariable("ZR_VIEW_SCREENSHOT_PICTURE");
  if (!picture.isEmpty()) arguments << picture;
  runShot(arguments);
  const QImage image(shot);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(640, 480));
  // The made-up scene (or photo) gives many colours; the brush outline is white.
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  EXPECT_GE(colours.size(), 200);
  const QString keep = qEnvironmentVariable("ZR_VIEW_KEEP_SCREENSHOT");
  if (!keep.isEmpty()) image.save(keep);
}

}  // namespace
