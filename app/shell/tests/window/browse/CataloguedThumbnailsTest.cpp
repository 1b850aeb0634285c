// Thumbnails of catalogued folders as a user meets them: a folder catalogued with the
// folders pane's "+" and opened from the pane draws its photos' pictures, again after a
// restart, and a photo another program writes into it gets its picture too. The cells are
// read off the screen, so a grey placeholder that never turns into the photo fails.
#include "BrowseGridSupport.h"
#include "BrowseWindowSupport.h"

#include <QColor>
#include <QFile>

#include <cstdlib>

namespace {

using wintest::WindowTest;

// The mean colour of the middle third of the cell's picture as the screen shows it; invalid
// while the grid does not show the cell.
QColor cellColour(const QString& name) {
  BRGridView* view = wintest::gridView();
  const QRect picture = wintest::gridCellPicture(name);
  if (view == nullptr || picture.width() < 6 || picture.height() < 6) return QColor();
  const QImage screen = wintest::screenOf(view->viewport());
  const QRect middle(picture.x() + picture.width() / 3, picture.y() + picture.height() / 3, picture.width() / 3,
                     picture.height() / 3);
  long red = 0, green = 0, blue = 0, count = 0;
  for (int y = middle.top(); y <= middle.bottom(); ++y)
    for (int x = middle.left(); x <= middle.right(); ++x) {
      if (!screen.rect().contains(x, y)) continue;
      const QRgb pixel = screen.pixel(x, y);
      red += qRed(pixel);
      green += qGreen(pixel);
      blue += qBlue(pixel);
      ++count;
    }
  if (count == 0) return QColor();
  return QColor(int(red / count), int(green / count), int(blue / count));
}

// Whether the cell shows the photo's own flat colour (one of pure red, green or blue), not
// the grey of a picture still missing.
bool showsColour(const QString& name, Qt::GlobalColor expected) {
  const QColor seen = cellColour(name);
  if (!seen.isValid()) return false;
  const QColor want(expected);
  return std::abs(seen.red() - want.red()) < 60 && std::abs(seen.green() - want.green()) < 60 &&
         std::abs(seen.blue() - want.blue()) < 60;
}

std::string described(const QStringList& names) {
  QStringList parts;
  for (const QString& name : names) parts << name + QLatin1Char('=') + cellColour(name).name();
  return parts.join(' ').toStdString();
}

class CataloguedThumbnails : public WindowTest {
 protected:
  struct Photo {
    QString name;
    QString colourName;
    Qt::GlobalColor colour;
  };
  static QList<Photo> photos() {
    return {{QStringLiteral("Red.jpg"), QStringLiteral("red"), Qt::red},
            {QStringLiteral("Green.jpg"), QStringLiteral("lime"), Qt::green},
            {QStringLiteral("Blue.jpg"), QStringLiteral("blue"), Qt::blue}};
  }
  static QString trip() { return wintest::homePath(QStringLiteral("Pictures/Trip")); }
  static QStringList names(const QList<Photo>& list) {
    QStringList all;
    for (const Photo& photo : list) all << photo.name;
    return all;
  }
  static bool allShowTheirColours(const QList<Photo>& list, int milliseconds = 30000) {
    return wintest::waitUntil([&] {
      for (const Photo& photo : list)
        if (!showsColour(photo.name, photo.colour)) return false;
      return true;
    }, milliseconds);
  }
};

TEST_F(CataloguedThumbnails, ANewlyCataloguedFolderDrawsItsThumbnailsAlsoAfterARestart) {
  if (phase() == 2) {
    // The program opens on the folder it showed last; its pictures come from the caches.
    ASSERT_TRUE(launch());
    wintest::closeWelcome();
    ASSERT_TRUE(wintest::waitUntil([] { return wintest::gridShows(trip(), 3); })) << wintest::gridNames().join(' ').toStdString();
    EXPECT_TRUE(allShowTheirColours(photos())) << described(names(photos()));
    shot(QStringLiteral("restarted"));

    // A photo another program writes into the catalogued folder while it is shown.
    const Photo added{QStringLiteral("Written.jpg"), QStringLiteral("blue"), Qt::blue};
    const QString elsewhere = wintest::homePath(QStringLiteral("Elsewhere"));
    ASSERT_TRUE(wintest::makePhoto(elsewhere, wintest::PhotoSpec(added.name, added.colourName, {}, 1200, 800)));
    ASSERT_TRUE(QFile::rename(elsewhere + QLatin1Char('/') + added.name, trip() + QLatin1Char('/') + added.name));
    ASSERT_TRUE(wintest::waitUntil([] { return wintest::gridShows(trip(), 4); })) << wintest::gridNames().join(' ').toStdString();
    EXPECT_TRUE(allShowTheirColours({added})) << described({added.name});
    shot(QStringLiteral("written-by-another-program"));
    EXPECT_TRUE(quit());
    return;
  }
  // Another folder is shown first, so Trip is met for the first time once it is catalogued.
  const QString shown = wintest::homePath(QStringLiteral("Pictures/Shown"));
  ASSERT_TRUE(wintest::makePhotos(shown, {wintest::PhotoSpec(QStringLiteral("Grey.jpg"))}));
  QList<wintest::PhotoSpec> specs;
  for (const Photo& photo : photos()) specs << wintest::PhotoSpec(photo.name, photo.colourName, {}, 1200, 800);
  ASSERT_TRUE(wintest::makePhotos(trip(), specs));
  wintest::answerFirstBrowseQuestion(shown);
  ASSERT_TRUE(launch({shown}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(shown, 1); }));

  ASSERT_TRUE(wintest::catalogueWithAddButton(trip()));
  ASSERT_TRUE(wintest::clickFoldersRow(QStringLiteral("Trip")));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::gridShows(trip(), 3); })) << wintest::gridNames().join(' ').toStdString();
  EXPECT_TRUE(allShowTheirColours(photos())) << described(names(photos()));
  shot(QStringLiteral("catalogued"));
  ASSERT_TRUE(quit());
  EXPECT_TRUE(runNextPhase());
}

}  // namespace
