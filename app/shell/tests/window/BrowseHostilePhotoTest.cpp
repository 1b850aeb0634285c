// A JPEG of a few hundred bytes that declares 20000 x 20000 and closes its scan after ten
// bytes with a real end of image, met in Browse as a user meets it: its thumbnail in the
// grid, the Photo view at Fit and at Actual Pixels. The program's resident memory grows by
// far less than the 1.2 GB its declared picture would take, and the grid's other photo
// still shows.
#include "BrowseWindowSupport.h"
#include "JPEGFixtures.h"
#include "PeakMemory.h"

#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using wintest::WindowTest;

class BrowseHostilePhoto : public WindowTest {};

TEST_F(BrowseHostilePhoto, AJPEGThatDeclaresMoreThanItsBytesHoldTakesNoMoreThanItsStrip) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Hostile"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(wintest::makePhotos(folder, {wintest::PhotoSpec(QStringLiteral("A.jpg"), QStringLiteral("yellow"), {}, 400, 300)}));
  QImage tile(16, 16, QImage::Format_RGB32);
  tile.fill(QColor(120, 90, 60));
  const QString small = wintest::homePath(QStringLiteral("small.jpg"));
  ASSERT_TRUE(tile.save(small, "JPEG"));
  QFile in(small);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray read = in.readAll();
  in.close();
  const std::vector<uint8_t> bytes = zrtest::jpeg::ScanCutBefore(
      zrtest::jpeg::Declaring(std::vector<uint8_t>(read.begin(), read.end()), 20000, 20000), 10, {0xFF, 0xD9});
  QFile out(folder + QStringLiteral("/Bomb.jpg"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  ASSERT_EQ(static_cast<qint64>(bytes.size()), out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())));
  out.close();

  // The peak starts again from what the test's process holds before the program starts.
  const bool reset = zrtest::RestartPeakMemory();
  const long before = zrtest::StatusKilobytes("VmRSS");
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 2); })) << wintest::gridNames().join(' ').toStdString();
  wintest::settle(2000);
  shot(QStringLiteral("grid"));
  ASSERT_TRUE(wintest::showInPhotoView(QStringLiteral("Bomb.jpg")));
  ASSERT_TRUE(wintest::waitUntil([&] {
    ZRCoreView* view = wintest::shownPictureView();
    return view != nullptr && view->isVisible();
  }));
  wintest::settle(2000);
  shot(QStringLiteral("photo-view-fit"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("View"), QStringLiteral("Actual Pixels")}));
  wintest::settle(3000);
  shot(QStringLiteral("photo-view-actual-pixels"));
  const long grown = zrtest::StatusKilobytes("VmHWM") - before;
  if (!reset || before < 0) GTEST_SKIP() << "the process's peak memory cannot be started again here";
  EXPECT_LT(grown, 512L * 1024) << "kB more at the peak";
}

}  // namespace
