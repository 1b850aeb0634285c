// The detail and compare views on a real display: at 100 % the detail view shows the
// file's own pixels, and four compared photos lie in two rows of two.
#include "AppTestSupport.h"

#include "XvfbServer.h"
#include "ZRTestPaths.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

// Runs the view program on a private X server; its standard output (empty on failure).
QByteArray runShot(const QStringList& arguments) {
  // The server has to stay in scope until the program has finished drawing on its display.
  zrtest::XvfbServer server("1024x768x24");
  const std::string display = server.Start();
  EXPECT_FALSE(display.empty());
  // The ASSERT macros need a function returning void, so this one records the failure and returns
  // by hand; callers stop on the empty result.
  if (display.empty()) return QByteArray();
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
  // Names the X11 plugin outright, so a platform set for the test run itself, such as offscreen,
  // is not inherited.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // Mesa then renders on the processor, so no graphics hardware is needed.
  environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
  // The program's own settings and caches, apart from the test's.
  const QString home = QDir::tempPath() + QStringLiteral("/browse_view_shot_%1").arg(QCoreApplication::applicationPid());
  // The process id in the folder name keeps test processes running side by side apart. "data", for
  // example, becomes XDG_DATA_HOME and points at the data folder under home.
  for (const char* sub : {"data", "config", "cache"}) {
    QDir().mkpath(home + QLatin1Char('/') + QLatin1String(sub));
    environment.insert(QStringLiteral("XDG_%1_HOME").arg(QString::fromLatin1(sub).toUpper()), home + QLatin1Char('/') + QLatin1String(sub));
  }
  // Appended, not replaced, so the options already set stay in force; where the same option occurs
  // twice, the later one wins.
  if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
    environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                           QStringLiteral(":strict_string_checks=0:detect_leaks=0"));
  program.setProcessEnvironment(environment);
  program.start(QString::fromUtf8(zrTestPath("ZR_BROWSE_VIEW_SHOT_PROGRAM")), arguments);
  EXPECT_TRUE(program.waitForFinished(180000));
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  QDir(home).removeRecursively();
  return program.exitCode() == 0 ? program.readAllStandardOutput() : QByteArray();
}

// A photo with detail everywhere: smooth ramps crossed by a fine pattern, so that a shift
// of one pixel or a resampling shows.
QImage Photo(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Across 1600 pixels this ramp rises one level about every six pixels, too slowly to reveal
      // a small shift; the blue pattern does that.
      const int r = (x * 255) / width;
      const int g = (y * 255) / height;
      // The product of sine and cosine stays within -1 and 1, so blue stays between 28 and 228 and
      // never clips.
      const int b = 128 + int(100 * std::sin(x * 0.21) * std::cos(y * 0.17));
      image.setPixel(x, y, qRgb(r, g, b));
    }
  return image;
}

TEST(browse_detail_Screen, AtActualPixelsTheViewShowsTheFilesOwnPixels) {
  if (!zrtest::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
  apptest::App();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString photo = folder.filePath(QStringLiteral("photos/photo.jpg"));
  // QImage::save does not create folders. The photos get a folder of their own, so the picture of
  // the view, saved one level up, is not among them.
  QDir().mkpath(folder.filePath(QStringLiteral("photos")));
  ASSERT_TRUE(Photo(1600, 1200).save(photo, "JPEG", 95));
  const QString shot = folder.filePath(QStringLiteral("detail.png"));
  const QByteArray out = runShot({QStringLiteral("detail"), folder.filePath(QStringLiteral("photos")), shot});
  ASSERT_FALSE(out.isEmpty());
  int width = 0, height = 0;
  ASSERT_EQ(2, std::sscanf(out.constData(), "view %d %d", &width, &height)) << out.constData();
  const QImage frame = QImage(shot).convertToFormat(QImage::Format_RGB32);
  // The reference is the decoded JPEG, not the generated image, so compression loss does not count
  // as a difference.
  const QImage decoded = QImage(photo).convertToFormat(QImage::Format_RGB32);
  // The pixel positions below are worked out from the printed size, so they hold only if the
  // picture has exactly that size.
  ASSERT_EQ(QSize(width, height), frame.size());
  // The view's centre shows the photo's centre, pixel for pixel.
  const int side = 200;
  const QPoint inView(width / 2 - side / 2, height / 2 - side / 2);
  // For the 1600 x 1200 photo the square starts at 700, 500.
  const QPoint inPhoto(decoded.width() / 2 - side / 2, decoded.height() / 2 - side / 2);
  double difference[3] = {0, 0, 0};
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const QRgb a = frame.pixel(inView.x() + x, inView.y() + y), b = decoded.pixel(inPhoto.x() + x, inPhoto.y() + y);
      difference[0] += std::abs(qRed(a) - qRed(b));
      difference[1] += std::abs(qGreen(a) - qGreen(b));
      difference[2] += std::abs(qBlue(a) - qBlue(b));
    }
  // Turns the sums into the mean difference per pixel, over 200 x 200 = 40000 samples.
  for (double& channel : difference) channel /= side * side;
  EXPECT_LT(difference[0], 2.0);
  EXPECT_LT(difference[1], 2.0);
  // Blue is the sensitive channel: a sideways shift of one pixel changes it by about 8 levels on
  // average, red by less than one. The limit of 2 leaves room for rounding only.
  EXPECT_LT(difference[2], 2.0);
  // The temporary folder goes with the test, so this is the way to keep the picture for a look. It
  // is also saved when the comparisons above have failed.
  if (const char* keep = std::getenv("ZR_BROWSE_DETAIL_SHOT")) frame.save(QString::fromLocal8Bit(keep));
}

TEST(browse_compare_Screen, FourPhotosLieInTwoRowsOfTwo) {
  if (!zrtest::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
  apptest::App();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QDir().mkpath(folder.filePath(QStringLiteral("photos")));
  // Four clearly different colours, so a photo in the wrong cell fails the colour check.
  const QRgb colours[4] = {qRgb(200, 40, 40), qRgb(40, 200, 40), qRgb(40, 40, 200), qRgb(220, 220, 40)};
  for (int i = 0; i < 4; ++i) {
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(colours[i]);
    ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("photos/p%1.jpg").arg(i)), "JPEG", 95));
  }
  const QString shot = folder.filePath(QStringLiteral("compare.png"));
  const QByteArray out = runShot({QStringLiteral("compare"), folder.filePath(QStringLiteral("photos")), shot});
  ASSERT_FALSE(out.isEmpty());
  const QList<QByteArray> lines = out.trimmed().split('\n');
  int columns = 0, rows = 0;
  ASSERT_EQ(2, std::sscanf(lines.value(0).constData(), "layout %d %d", &columns, &rows)) << out.constData();
  EXPECT_EQ(2, columns);
  EXPECT_EQ(2, rows);
  const QImage frame = QImage(shot).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(5, lines.size()) << out.constData();
  for (int i = 0; i < 4; ++i) {
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(4, std::sscanf(lines.at(i + 1).constData(), "frame %d %d %d %d", &x, &y, &w, &h));
    // Cells of a 2 x 2 grid, in reading order, each inset by 5 pixels.
    EXPECT_EQ((i % 2) * frame.width() / 2 + 5, x) << i;
    // The remainder gives the column and the quotient the row. In a picture of 800 x 600, photo 3
    // would start at 405, 305.
    EXPECT_EQ((i / 2) * frame.height() / 2 + 5, y) << i;
    // The cell shows its photo.
    const QRgb centre = frame.pixel(x + w / 2, y + h / 2);
    // The centre lies on the photo even if its 3:2 shape leaves margins in the cell. The tolerance
    // of 12 allows for JPEG colour error and is far below the gaps between the four colours.
    EXPECT_NEAR(qRed(colours[i]), qRed(centre), 12) << i;
    EXPECT_NEAR(qGreen(colours[i]), qGreen(centre), 12) << i;
    EXPECT_NEAR(qBlue(colours[i]), qBlue(centre), 12) << i;
  }
  if (const char* keep = std::getenv("ZR_BROWSE_COMPARE_SHOT")) frame.save(QString::fromLocal8Bit(keep));
}

}  // namespace
