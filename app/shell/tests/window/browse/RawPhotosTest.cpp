// A camera raw photo in the program scripts/run builds: the Trip folder's DNG gets its
// thumbnail in the grid (not the picture of an unavailable photo) and opens in the Photo
// view. Its frame is saturated red and green above and a neutral grey below.
#include "BrowseGridSupport.h"
#include "PhotoViewSupport.h"
#include "TripFixture.h"
#include "WindowTest.h"

namespace {

using wintest::WindowTest;

class RawPhotos : public WindowTest {
 protected:
  // Pixels of `image` in `area` that are saturated red or green (the frame's upper half).
  static int saturated(const QImage& image, QRect area) {
    int count = 0;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb p = image.pixel(x, y);
        if ((qRed(p) > 180 && qGreen(p) < 90) || (qGreen(p) > 180 && qRed(p) < 90)) ++count;
      }
    return count;
  }
  // Pixels of `image` in `area` that are a neutral mid grey (the frame's lower half).
  static int neutralGrey(const QImage& image, QRect area) {
    int count = 0;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb p = image.pixel(x, y);
        const int low = std::min({qRed(p), qGreen(p), qBlue(p)}), high = std::max({qRed(p), qGreen(p), qBlue(p)});
        if (high - low <= 16 && low >= 40 && high <= 230) ++count;
      }
    return count;
  }
};

TEST_F(RawPhotos, TheTripDngShowsItsThumbnailAndOpensInThePhotoView) {
  const QString pictures = wintest::homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(triptest::MakeTrip(pictures));
  ASSERT_TRUE(launch({pictures + QStringLiteral("/Trip")}));
  wintest::closeWelcomePage();
  const QString dng = QStringLiteral("Frame.dng");
  int thumbnailColour = 0;
  EXPECT_TRUE(wintest::waitUntil([&] {
    const QRect cell = wintest::gridCellPicture(dng);
    if (cell.isEmpty()) return false;
    thumbnailColour = saturated(wintest::screenOf(wintest::gridView()->viewport()), cell);
    return thumbnailColour > 20;
  })) << "the DNG's cell shows " << thumbnailColour << " red or green pixels";
  shot(QStringLiteral("grid"));

  ASSERT_TRUE(wintest::openFromGrid(dng));
  QRect drawn;
  int upper = 0, lower = 0;
  const bool shown = wintest::waitUntil([&] {
    ZRCoreView* view = wintest::shownCoreView();
    if (view == nullptr) return false;
    const QImage image = wintest::screenOf(view);
    drawn = wintest::drawnPicture(image, view->backgroundColor().rgb());
    if (drawn.height() < 8) return false;
    const QRect top(drawn.left(), drawn.top(), drawn.width(), drawn.height() / 2 - 1);
    const QRect bottom(drawn.left(), drawn.top() + drawn.height() / 2 + 1, drawn.width(), drawn.height() / 2 - 1);
    upper = saturated(image, top);
    lower = neutralGrey(image, bottom);
    return upper > top.width() * top.height() / 2 && lower > bottom.width() * bottom.height() / 2;
  });
  shot(QStringLiteral("photo-view"));
  EXPECT_TRUE(shown) << "drawn " << drawn.width() << " x " << drawn.height() << ", " << upper << " red or green above, "
                     << lower << " grey below";
  for (const QString& message : wintest::messagesShown()) ADD_FAILURE() << "a message: " << message.toStdString();
  EXPECT_TRUE(quit());
}

}  // namespace
