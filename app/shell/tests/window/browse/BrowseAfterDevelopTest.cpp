// Browse's Photo view right after Develop's Done: the photo taken into Develop from the
// Photo view and brightened there comes back as bright as Develop drew it, not brighter,
// at once and still a while later, and the same after the grid and back.
#include "BrowseWindowSupport.h"
#include "DevelopSupport.h"
#include "PhotoViewSupport.h"

namespace {

using wintest::WindowTest;

// One photo edited in Develop from the Photo view and brought back by Done.
struct Edit {
  const char* photo;
  const char* exposure;
  bool actualPixels;  // the Photo view at 100 % when Develop is asked for
};

class BrowseAfterDevelop : public WindowTest {
 protected:
  // The mean colour of the middle quarter of the picture a view draws.
  static QColor middleOf(ZRCoreView* view) {
    if (view == nullptr) return QColor();
    const QImage shown = wintest::screenOf(view);
    const QRect drawn = wintest::drawnPicture(shown, view->backgroundColor().rgb());
    if (drawn.width() < 8 || drawn.height() < 8) return QColor();
    const QRect middle(drawn.center() - QPoint(drawn.width() / 4, drawn.height() / 4), drawn.size() / 2);
    int64_t r = 0, g = 0, b = 0, n = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
      for (int x = middle.left(); x <= middle.right(); ++x) {
        const QRgb p = shown.pixel(x, y);
        r += qRed(p);
        g += qGreen(p);
        b += qBlue(p);
        ++n;
      }
    return QColor(int(r / n), int(g / n), int(b / n));
  }
  static bool near(QColor a, QColor b) {
    return a.isValid() && b.isValid() && std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
           std::abs(a.blue() - b.blue()) <= 12;
  }
  // Each photo in turn: the Photo view, Develop from it, the exposure typed, Done; what the
  // Photo view draws then, later and after the grid and back, against what Develop drew.
  void editEachThenDone(const std::vector<Edit>& cases);
  static std::string text(QColor c) {
    return c.isValid() ? QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()).toStdString() : "none";
  }
};

void BrowseAfterDevelop::editEachThenDone(const std::vector<Edit>& cases) {
  ASSERT_TRUE(devtest::prepareTrip());
  // A dark olive photo larger than the view, whose brightened colour stays short of white.
  ASSERT_TRUE(wintest::makePhoto(devtest::tripFolder(), wintest::PhotoSpec(QStringLiteral("Olive.jpg"),
                                                                            QStringLiteral("rgb(70,62,24)"), {}, 1600, 1000)));
  ASSERT_TRUE(launch(devtest::tripArguments()));
  ASSERT_TRUE(devtest::waitForCell(QStringLiteral("Olive.jpg")));
  devtest::closeWelcome();
  for (const auto& c : cases) {
    const QString photo = QString::fromLatin1(c.photo);
    SCOPED_TRACE(c.photo);
    if (wintest::browse()->isDetailView()) wintest::click(wintest::button(QStringLiteral("Thumbnails")));
    ASSERT_TRUE(wintest::showInPhotoView(photo));
    if (c.actualPixels) {
      ASSERT_TRUE(wintest::menu({QStringLiteral("View"), QStringLiteral("Actual Pixels")}));
      ASSERT_TRUE(wintest::waitUntil([] { return wintest::shownZoomPercent() == 100; }));
    }
    QColor asShot;
    ASSERT_TRUE(wintest::waitUntil([&] { return (asShot = middleOf(wintest::shownCoreView())).isValid(); }));
    wintest::settle(1500);
    asShot = middleOf(wintest::shownCoreView());
    shot(photo + QStringLiteral("-before"));

    // Into Develop from the Photo view, as its module button takes the photo shown.
    wintest::click(devtest::moduleButton(QStringLiteral("Develop")));
    ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Develop"))->isChecked() &&
                                               devtest::control(QStringLiteral("exposureSlider")) != nullptr; }, 30000));
    devtest::waitForPicture();
    wintest::typeInto(devtest::editOf(QStringLiteral("exposureSlider")), QString::fromLatin1(c.exposure));
    QColor developed;
    const bool changed = wintest::waitUntil([&] {
      developed = middleOf(devtest::editingView());
      return developed.isValid() && !near(developed, asShot);
    });
    wintest::settle(1500);
    developed = middleOf(devtest::editingView());
    shot(photo + QStringLiteral("-develop"));
    ASSERT_TRUE(changed) << "Develop still draws " << text(developed);

    QAbstractButton* done = wintest::button(QStringLiteral("Done"));
    ASSERT_NE(nullptr, done);
    wintest::click(done);
    ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }));
    ASSERT_TRUE(wintest::waitUntil([] { return wintest::browse()->isDetailView(); }, 10000));
    QColor back;
    EXPECT_TRUE(wintest::waitUntil([&] { return near(back = middleOf(wintest::shownCoreView()), developed); }, 10000))
        << "Develop drew " << text(developed) << ", the Photo view after Done " << text(back);
    shot(photo + QStringLiteral("-after-done"));
    wintest::settle(8000);
    back = middleOf(wintest::shownCoreView());
    EXPECT_TRUE(near(back, developed)) << "Develop drew " << text(developed) << ", the Photo view 8 s later " << text(back);
    shot(photo + QStringLiteral("-after-done-later"));

    wintest::click(wintest::button(QStringLiteral("Thumbnails")));
    ASSERT_TRUE(wintest::showInPhotoView(photo));
    EXPECT_TRUE(wintest::waitUntil([&] { return near(back = middleOf(wintest::shownCoreView()), developed); }, 10000))
        << "Develop drew " << text(developed) << ", the Photo view again " << text(back);
    shot(photo + QStringLiteral("-again"));
  }
  EXPECT_TRUE(quit());
}

TEST_F(BrowseAfterDevelop, ThePhotoViewShowsTheEditAsDevelopDrewItRightAfterDone) {
  // A first edit, then a second one over the settings the first left; at fit and at 100 %.
  editEachThenDone({{"Olive.jpg", "1.00", false}, {"Olive.jpg", "2.00", false}, {"Frame.dng", "1.00", false},
                    {"Frame.dng", "-1.00", false}, {"IMG_10.jpg", "1.00", true}, {"Olive.jpg", "-1.00", true}});
}

// Still open: the Trip's small IMG_2.jpg (60 x 40) edited after the DNG's two edits comes
// back from Done, in about half the runs, with its colours pushed further than Develop
// draws them ((0, 152, 255) for Develop's (84, 141, 255)), and stays so after Thumbnails and
// Photo. The picture is the preview service's render of the settings for a photo answered
// without a decode, drawn as plain sRGB; the render's colour conversion is the suspect.
TEST_F(BrowseAfterDevelop, DISABLED_ASmallPhotoAfterTheDngsEditsComesBackAsDevelopDrewIt) {
  editEachThenDone({{"Frame.dng", "1.00", false}, {"Frame.dng", "-1.00", false}, {"IMG_2.jpg", "1.00", false}});
}

}  // namespace
