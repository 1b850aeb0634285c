// A photo shown in Browse's Photo view at 100 % whose file changes on disk while it shows:
// written over in place with other pixels of the same size, with a picture of another
// size, and replaced by a file renamed over it. The view draws the new pixels, at the new
// size, as the grid and the Info pane do, without the user stepping away and back.
#include "BrowseGridSupport.h"
#include "BrowseWindowSupport.h"
#include "PhotoViewSupport.h"

#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QFile>
#include <QImage>

#include <cstdio>

namespace {

using wintest::WindowTest;

class BrowsePhotoFileChange : public WindowTest {
 protected:
  // The colour in the middle of the shown picture view.
  static QRgb middleOfView() {
    ZRCoreView* view = wintest::shownCoreView();
    if (view == nullptr) return 0;
    const QImage shown = wintest::screenOf(view);
    return shown.isNull() ? 0 : shown.pixel(shown.width() / 2, shown.height() / 2);
  }
  static bool near(QRgb a, QColor b) {
    return std::abs(qRed(a) - b.red()) <= 24 && std::abs(qGreen(a) - b.green()) <= 24 && std::abs(qBlue(a) - b.blue()) <= 24;
  }
  // The width the view draws its picture at.
  static int drawnWidth() {
    ZRCoreView* view = wintest::shownCoreView();
    if (view == nullptr) return -1;
    return wintest::drawnPicture(wintest::screenOf(view), view->backgroundColor().rgb()).width();
  }
  static QString infoDimensions() {
    auto* info = wintest::find<MavrelInfoNavigator>([](MavrelInfoNavigator* n) { return n->isVisible(); });
    MavrelLabel* label = info != nullptr ? info->valueLabel(MavrelInfoNavigator::kDimensions) : nullptr;
    return label != nullptr ? label->text() : QString();
  }
};

TEST_F(BrowsePhotoFileChange, ThePhotoViewAt100DrawsTheNewPixelsOfAFileChangedOnDisk) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Changing"));
  ASSERT_TRUE(wintest::makePhotos(folder, {wintest::PhotoSpec(QStringLiteral("Same.jpg"), QStringLiteral("red"), {}, 320, 240),
                                           wintest::PhotoSpec(QStringLiteral("Sized.jpg"), QStringLiteral("red"), {}, 320, 240),
                                           wintest::PhotoSpec(QStringLiteral("Renamed.jpg"), QStringLiteral("red"), {}, 320, 240)}));
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 3); })) << wintest::gridNames().join(' ').toStdString();
  wintest::settle(1500);

  enum class Change { InPlace, Renamed };
  const struct {
    const char* photo;
    Change change;
    QColor colour;
    QSize size;
  } cases[] = {
      {"Same.jpg", Change::InPlace, QColor(30, 60, 220), QSize(320, 240)},
      {"Sized.jpg", Change::InPlace, QColor(30, 200, 40), QSize(400, 160)},
      {"Renamed.jpg", Change::Renamed, QColor(240, 220, 30), QSize(200, 300)},
  };
  for (const auto& c : cases) {
    const QString name = QString::fromLatin1(c.photo);
    SCOPED_TRACE(c.photo);
    if (wintest::browse()->isDetailView()) wintest::click(wintest::button(QStringLiteral("Thumbnails")));
    ASSERT_TRUE(wintest::showInPhotoView(name));
    if (QAbstractButton* tab = wintest::button(QStringLiteral("Info"))) wintest::click(tab);
    ASSERT_TRUE(wintest::menu({QStringLiteral("View"), QStringLiteral("Actual Pixels")}));
    ASSERT_TRUE(wintest::waitUntil([] { return wintest::shownZoomPercent() == 100 && near(middleOfView(), QColor(255, 0, 0)); }))
        << "the photo is not shown red at 100 %: @" << wintest::shownZoomPercent() << "%";
    EXPECT_EQ(320, drawnWidth());
    shot(name + QStringLiteral("-before"));

    // The new file: written whole beside the photo's folder, then moved into place (a
    // rename over the photo), or written over the photo's own bytes.
    QImage picture(c.size, QImage::Format_RGB32);
    picture.fill(c.colour);
    const QString target = folder + QLatin1Char('/') + name;
    if (c.change == Change::Renamed) {
      const QString aside = wintest::homePath(QStringLiteral("aside.jpg"));
      ASSERT_TRUE(picture.save(aside, "JPEG", 95));
      ASSERT_EQ(0, std::rename(aside.toLocal8Bit().constData(), target.toLocal8Bit().constData()));
    } else {
      QFile file(target);
      ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
      ASSERT_TRUE(picture.save(&file, "JPEG", 95));
      file.close();
    }
    // What the file holds now, as another decoder reads it.
    const QImage written(target);
    ASSERT_EQ(c.size, written.size());
    const QColor expected = written.pixelColor(written.width() / 2, written.height() / 2);

    const QString dimensions = QStringLiteral("%1x%2").arg(c.size.width()).arg(c.size.height());
    EXPECT_TRUE(wintest::waitUntil([&] { return infoDimensions().startsWith(dimensions); }, 20000))
        << "the Info pane says " << infoDimensions().toStdString();
    const bool redrawn = wintest::waitUntil(
        [&] { return near(middleOfView(), expected) && drawnWidth() == c.size.width(); }, 20000);
    // The title names the zoom once the photo's own pixels show, a moment after the picture
    // is drawn from them.
    const bool titled = wintest::waitUntil([] { return wintest::shownZoomPercent() == 100; }, 10000);
    shot(name + QStringLiteral("-after"));
    EXPECT_TRUE(redrawn) << "the view shows " << std::hex << middleOfView() << std::dec << ", " << drawnWidth()
                         << " pixels wide, for a file of " << c.size.width() << " at @" << wintest::shownZoomPercent() << "%";
    EXPECT_TRUE(titled) << "the title says @" << wintest::shownZoomPercent() << "%";
    EXPECT_TRUE(near(middleOfView(), expected) && drawnWidth() == c.size.width())
        << "the view shows " << std::hex << middleOfView() << std::dec << ", " << drawnWidth() << " pixels wide, at 100 %";
  }
  EXPECT_TRUE(quit());
}

}  // namespace
