// The filmstrip under the editing view, in the real window: View > Filmstrip View shows it
// with the folder's photos, a click on another photo goes on with that photo in Develop,
// and the photo left keeps its edits (they are there again when the user comes back to it).
// In browse, the "Filmstrip" view mode shows the strip under the photo view.
#include "FilmstripSupport.h"
#include "KLAppServices.h"
#include "WindowTest.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLMainWindow.h"
#include "TripFixture.h"

#include <ZRAppKit/ZRWelcomeWindow.h>
#include <ZRWidgets/MavrelViewModeWidget.h>

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSet>

namespace {

using namespace wintest;

class FilmstripWindow : public WindowTest {
 protected:
  // The Trip photos in the home's Pictures folder, and the program started on that folder
  // (named on its command line), so browse shows it.
  bool startInTrip() {
    const QString pictures = homePath(QStringLiteral("Pictures"));
    if (!triptest::MakeTrip(pictures)) return false;
    mTrip = pictures + QStringLiteral("/Trip");
    // A first start may still ask for a folder to browse: the same one.
    chooseFolder(mTrip);
    if (!launch({mTrip})) return false;
    // The welcome page of a first start goes with its Close button.
    if (waitUntil([] { return find<ZRWelcomeWindow>([](ZRWelcomeWindow* w) { return w->isVisible(); }) != nullptr; },
                  5000)) {
      auto* welcome = find<ZRWelcomeWindow>([](ZRWelcomeWindow* w) { return w->isVisible(); });
      if (QAbstractButton* close = button(QStringLiteral("Close"), welcome)) click(close);
      waitUntil([welcome] { return !welcome->isVisible(); }, 5000);
    }
    const bool shown = waitUntil([] { return photoCell(QStringLiteral("IMG_2.jpg")).found(); }, 60000);
    if (!shown) shot(QStringLiteral("no-grid"));
    return shown;
  }
  static QString currentPhoto() {
    KLDoc* doc = wintest::services().docMgr().current();
    return doc != nullptr ? QFileInfo(doc->docPath()).fileName() : QString();
  }
  static QString exposureText() {
    QLineEdit* field = exposureField();
    return field != nullptr ? field->text() : QString();
  }
  // Clicks the photo's cell in the filmstrip and waits until Develop shows that photo.
  bool goToInFilmstrip(const QString& name) {
    const Cell cell = filmstripCell(name);
    if (!cell.found()) {
      ADD_FAILURE() << "no cell for " << name.toStdString() << " in the filmstrip";
      return false;
    }
    click(cell.widget, cell.at);
    return waitUntil([name] { return currentPhoto() == name && exposureField() != nullptr; }, 60000);
  }

  QString mTrip;
};

TEST_F(FilmstripWindow, TheFilmstripsNextPhotoKeepsThePreviousPhotosEdits) {
  ASSERT_TRUE(startInTrip());
  shot(QStringLiteral("grid"));
  const Cell photo = photoCell(QStringLiteral("IMG_2.jpg"));
  click(photo.widget, photo.at);
  QAbstractButton* develop = button(QStringLiteral("DEVELOP"));
  ASSERT_NE(nullptr, develop);
  click(develop);
  ASSERT_TRUE(waitUntil([] { return currentPhoto() == QStringLiteral("IMG_2.jpg") && exposureField() != nullptr; },
                        60000));
  EXPECT_EQ(nullptr, filmstrip()) << "the filmstrip shows only when asked for";

  // View > Filmstrip View: the strip shows the folder's photos under the photo, the one
  // being edited marked.
  ASSERT_TRUE(menu({QStringLiteral("View"), QStringLiteral("View Mode"), QStringLiteral("Filmstrip View")}));
  ASSERT_TRUE(waitUntil([] { return filmstrip() != nullptr; }, 10000));
  KLFilmstripView* strip = filmstrip();
  ASSERT_TRUE(waitUntil([strip] { return strip->count() >= 9; }, 10000)) << strip->count();
  QStringList names;
  for (int row = 0; row < strip->count(); ++row) names << strip->item(row)->text();
  for (const QString& name : triptest::TripFiles()) EXPECT_TRUE(names.contains(name)) << name.toStdString();
  ASSERT_NE(nullptr, strip->currentItem());
  EXPECT_EQ(QStringLiteral("IMG_2.jpg"), strip->currentItem()->text());
  // Its thumbnails are drawn: the strip is not one flat colour.
  ASSERT_TRUE(waitUntil([strip] {
    const QImage strip_ = screenOf(strip);
    int differing = 0;
    for (int x = 0; x < strip_.width(); x += 3) differing += strip_.pixel(x, strip_.height() / 2) != strip_.pixel(0, 0);
    return differing > 20;
  }, 20000));
  shot(QStringLiteral("filmstrip"));

  // An edit of this photo, then the next photo from the filmstrip: it opens with its own
  // (untouched) settings.
  QLineEdit* field = exposureField();
  ASSERT_NE(nullptr, field);
  typeInto(field, QStringLiteral("1.00"));
  ASSERT_TRUE(waitUntil([] { return exposureText().contains(QStringLiteral("1.00")); }, 10000)) << exposureText().toStdString();
  shot(QStringLiteral("edited"));
  ASSERT_TRUE(goToInFilmstrip(QStringLiteral("IMG_10.jpg")));
  ASSERT_TRUE(waitUntil([] { return !exposureText().contains(QStringLiteral("1.00")); }, 10000))
      << exposureText().toStdString();
  EXPECT_EQ(QStringLiteral("IMG_10.jpg"), filmstrip()->currentItem() ? filmstrip()->currentItem()->text() : QString());
  shot(QStringLiteral("next-photo"));

  // Back to the first photo: its edit is there.
  ASSERT_TRUE(goToInFilmstrip(QStringLiteral("IMG_2.jpg")));
  EXPECT_TRUE(waitUntil([] { return exposureText().contains(QStringLiteral("1.00")); }, 10000))
      << exposureText().toStdString();
  shot(QStringLiteral("back-to-the-first"));

  // A photo that cannot be opened leaves Develop on the photo it was on.
  const Cell broken = filmstripCell(QStringLiteral("Broken.jpg"));
  ASSERT_TRUE(broken.found());
  answerMessage(QStringLiteral("OK"));
  click(broken.widget, broken.at);
  settle(3000);
  EXPECT_TRUE(waitUntil([] { return currentPhoto() == QStringLiteral("IMG_2.jpg") && exposureField() != nullptr; },
                        30000));
  EXPECT_TRUE(exposureText().contains(QStringLiteral("1.00"))) << exposureText().toStdString();
  shot(QStringLiteral("after-the-broken-photo"));
  EXPECT_TRUE(quit());
}

// Browse's "Filmstrip" view mode shows the photo with the strip under it; "Photo" hides
// the strip again.
TEST_F(FilmstripWindow, BrowsesFilmstripViewModeShowsTheStrip) {
  ASSERT_TRUE(startInTrip());
  const Cell photo = photoCell(QStringLiteral("IMG_10.jpg"));
  click(photo.widget, photo.at);
  MavrelViewModeWidget* modes = window()->host()->viewModeWidget();
  ASSERT_NE(nullptr, modes);
  QAbstractButton* filmstripMode = button(QStringLiteral("Filmstrip"), modes);
  ASSERT_NE(nullptr, filmstripMode);
  click(filmstripMode);
  ASSERT_TRUE(waitUntil([] { return filmstrip() != nullptr; }, 10000));
  KLFilmstripView* strip = filmstrip();
  ASSERT_TRUE(waitUntil([strip] { return strip->currentItem() != nullptr; }, 10000));
  EXPECT_EQ(QStringLiteral("IMG_10.jpg"), strip->currentItem()->text());
  shot(QStringLiteral("filmstrip-mode"));

  // A click in the strip moves the photo view to that photo.
  const Cell other = filmstripCell(QStringLiteral("Portrait.jpg"));
  ASSERT_TRUE(other.found());
  click(other.widget, other.at);
  EXPECT_TRUE(waitUntil([strip] { return strip->currentItem() && strip->currentItem()->text() == QStringLiteral("Portrait.jpg"); },
                        10000));
  EXPECT_EQ(1, strip->selectedItems().size()) << "the photo chosen alone";
  shot(QStringLiteral("another-photo"));

  QAbstractButton* photoMode = button(QStringLiteral("Photo"), modes);
  ASSERT_NE(nullptr, photoMode);
  click(photoMode);
  EXPECT_TRUE(waitUntil([] { return filmstrip() == nullptr; }, 10000));
  shot(QStringLiteral("photo-mode"));
  EXPECT_TRUE(quit());
}


// A folder larger than the grid's first screen: under Develop the filmstrip shows the
// pictures of every photo, also of those the grid never laid out (the grid is inactive
// there and draws nothing).
TEST_F(FilmstripWindow, TheFilmstripDrawsPhotosTheGridNeverShowed) {
  const QString folder = homePath(QStringLiteral("Pictures/Many"));
  ASSERT_TRUE(QDir().mkpath(folder));
  constexpr int kPhotos = 80;
  for (int i = 0; i < kPhotos; ++i) {
    QImage image(240, 160, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, y, qRgb((x * 255 / 240 + i * 29) % 256, (y * 255 / 160 + i * 53) % 256, (x + y + i * 7) % 256));
    ASSERT_TRUE(image.save(folder + QStringLiteral("/Many_%1.jpg").arg(i, 2, 10, QLatin1Char('0')), "JPEG", 90));
  }
  chooseFolder(folder);
  ASSERT_TRUE(launch({folder}));
  if (waitUntil([] { return find<ZRWelcomeWindow>([](ZRWelcomeWindow* w) { return w->isVisible(); }) != nullptr; },
                5000)) {
    auto* welcome = find<ZRWelcomeWindow>([](ZRWelcomeWindow* w) { return w->isVisible(); });
    if (QAbstractButton* close = button(QStringLiteral("Close"), welcome)) click(close);
    waitUntil([welcome] { return !welcome->isVisible(); }, 5000);
  }
  ASSERT_TRUE(waitUntil([] { return photoCell(QStringLiteral("Many_00.jpg")).found(); }, 60000));
  // The last photos lie below the grid's first screen.
  EXPECT_FALSE(photoCell(QStringLiteral("Many_79.jpg")).found());
  const Cell first = photoCell(QStringLiteral("Many_00.jpg"));
  click(first.widget, first.at);
  QAbstractButton* develop = button(QStringLiteral("DEVELOP"));
  ASSERT_NE(nullptr, develop);
  click(develop);
  ASSERT_TRUE(waitUntil([] { return currentPhoto() == QStringLiteral("Many_00.jpg") && exposureField() != nullptr; },
                        60000));
  ASSERT_TRUE(menu({QStringLiteral("View"), QStringLiteral("View Mode"), QStringLiteral("Filmstrip View")}));
  ASSERT_TRUE(waitUntil([] { return filmstrip() != nullptr && filmstrip()->count() == kPhotos; }, 20000));
  KLFilmstripView* strip = filmstrip();
  // A cell shows its photo when it holds many colours; the waiting frame holds three.
  auto drawn = [strip](const QString& name) {
    const Cell cell = filmstripCell(name);
    if (!cell.found()) return false;
    const QImage seen = screenOf(strip);
    const QRect rect = strip->visualItemRect(strip->item(strip->row(strip->itemAt(cell.at))))
                           .translated(strip->viewport()->mapTo(strip, QPoint(0, 0)));
    QSet<QRgb> colours;
    for (int y = rect.top(); y < rect.top() + rect.height() * 2 / 3; y += 2)
      for (int x = rect.left(); x < rect.right(); x += 2)
        if (seen.rect().contains(x, y)) colours.insert(seen.pixel(x, y));
    return colours.size() > 40;
  };
  for (const QString& name : {QStringLiteral("Many_79.jpg"), QStringLiteral("Many_60.jpg"), QStringLiteral("Many_41.jpg")})
    EXPECT_TRUE(waitUntil([&] { return drawn(name); }, 30000)) << name.toStdString();
  shot(QStringLiteral("far-photos"));
  EXPECT_TRUE(quit());
}

}  // namespace
