// A JPEG of a few hundred bytes that declares 20000 x 20000 and closes its scan after ten
// bytes with a real end of image (Huffman- or arithmetic-coded), met in Browse as a user meets it: its thumbnail in the
// grid, the Photo view at Fit and at Actual Pixels. The program's resident memory grows by
// far less than the 1.2 GB its declared picture would take, and the grid's other photo
// still shows.
#include "BrowseWindowSupport.h"
#include "JPEGFixtures.h"
#include "PeakMemory.h"
#include "RunProgram.h"

#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using wintest::WindowTest;

class BrowseHostilePhoto : public WindowTest {
 protected:
  // `mostKilobytes`: how much more the program may hold at its peak.
  void browseTheBomb(bool arithmetic, long mostKilobytes);
};

// The bomb: 16 x 16 pixels of one colour, Huffman-coded as Qt writes it or arithmetic-coded
// as cjpeg -arithmetic does, declaring 20000 x 20000, its scan closed after ten bytes with a
// real end of image.
void BrowseHostilePhoto::browseTheBomb(bool arithmetic, long mostKilobytes) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Hostile"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(wintest::makePhotos(folder, {wintest::PhotoSpec(QStringLiteral("A.jpg"), QStringLiteral("yellow"), {}, 400, 300)}));
  QImage tile(16, 16, QImage::Format_RGB32);
  tile.fill(QColor(120, 90, 60));
  const QString small = wintest::homePath(QStringLiteral("small.jpg"));
  if (arithmetic) {
    const QString picture = wintest::homePath(QStringLiteral("small.ppm"));
    ASSERT_TRUE(tile.save(picture, "PPM"));
    ASSERT_EQ(0, zrtest::RunProgram({"/usr/bin/cjpeg", "-arithmetic", "-outfile", small.toStdString(), picture.toStdString()}));
  } else {
    ASSERT_TRUE(tile.save(small, "JPEG"));
  }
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
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer keeps freed blocks aside (up to 256 MB) before it hands them out
  // again, and pads every block: what the program freed still counts in the peak there.
  mostKilobytes += 256L * 1024;
#endif
  EXPECT_LT(grown, mostKilobytes) << "kB more at the peak";
}

TEST_F(BrowseHostilePhoto, AJPEGThatDeclaresMoreThanItsBytesHoldTakesNoMoreThanItsStrip) { browseTheBomb(false, 512L * 1024); }

// The same bomb arithmetic-coded: held to the 1 Mi blocks its bytes may hold, a strip of
// 20000 x 2240 pixels (134 MB a copy of its picture, where the whole would take 1.2 GB).
TEST_F(BrowseHostilePhoto, AnArithmeticCodedJPEGThatDeclaresMoreThanItsBytesHoldTakesNoMoreThanItsStrip) {
  browseTheBomb(true, 768L * 1024);
}

}  // namespace
