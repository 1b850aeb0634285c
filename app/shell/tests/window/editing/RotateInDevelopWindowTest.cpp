// Turning the photo open in Develop (Photo > Rotate 90 Degrees CW): the view shows the photo
// turned at once, and its catalogue record takes the new orientation and the exchanged
// size, so browse and every later open agree; Edit > Undo turns both back.
#include "DevelopSupport.h"
#include "KLAppServices.h"
#include "FilmstripSupport.h"
#include "WindowTest.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "TripFixture.h"

#include <ZRAppKit/ZRWelcomeWindow.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QAbstractButton>
#include <QMenu>
#include <QFileInfo>

namespace {

using namespace wintest;

// What the catalogue holds of a photo's geometry.
struct Geometry {
  int32_t orientation = -1;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const Geometry& other) const {
    return orientation == other.orientation && width == other.width && height == other.height;
  }
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
  return out << "orientation " << g.orientation << ", " << g.width << " x " << g.height;
}

Geometry catalogueGeometry(const QString& path) {
  Geometry geometry;
  ZRExploreService* catalogue = ZRExploreService::sharedInstance();
  if (catalogue == nullptr) return geometry;
  ZRExplorePhoto* photo = nullptr;
  if (catalogue->readPhotoCopy(path, photo, nullptr) != 0 || photo == nullptr) return geometry;
  if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
    geometry = Geometry{properties->orientation(), properties->width(), properties->height()};
    properties->Release();
  }
  photo->Release();
  return geometry;
}

// Opens the Edit menu from the menu bar and clicks its Undo entry, whatever step the entry
// names after its "Undo" once the menu shows.
bool chooseUndo() {
  if (!menu({QStringLiteral("Edit")})) return false;
  QMenu* shown = openMenu();
  if (shown == nullptr) return false;
  QStringList seen;
  for (QAction* entry : shown->actions()) {
    const QString text = entry->text().remove(QLatin1Char('&'));
    if (text.startsWith(QStringLiteral("Undo"))) return chooseFromMenu(shown, text);
    seen << text;
  }
  ADD_FAILURE() << "no Undo entry among: " << seen.join(QStringLiteral(", ")).toStdString();
  return false;
}

// The shape of the photo as the editing view draws it, once it is `wide` (or tall); the
// last rectangle seen.
QRect waitForShape(bool wide) {
  QRect drawn;
  waitUntil(
      [&] {
        ZRCoreView* view = devtest::editingView();
        drawn = view != nullptr ? devtest::drawnPictureRect(screenOf(view)) : QRect();
        return !drawn.isEmpty() && (drawn.width() > drawn.height()) == wide;
      },
      20000);
  return drawn;
}

// The pixel size the info pane in view shows for the photo of that name ("60x40"), or
// empty while no pane in view names it.
QString shownDimensions(const QString& name) {
  const auto valueOf = [](MavrelInfoNavigator* pane, MavrelInfoNavigator::Field field) {
    auto* label = pane->valueLabel(field);
    return label != nullptr ? label->text() : QString();
  };
  MavrelInfoNavigator* pane = find<MavrelInfoNavigator>([&](MavrelInfoNavigator* candidate) {
    return candidate->isVisible() && valueOf(candidate, MavrelInfoNavigator::kFileName) == name;
  });
  return pane != nullptr ? valueOf(pane, MavrelInfoNavigator::kDimensions).section(QLatin1Char(' '), 0, 0) : QString();
}

std::string describe(const QRect& r) {
  return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at " + std::to_string(r.x()) + ", " +
         std::to_string(r.y());
}

class RotateInDevelopWindow : public WindowTest {};

TEST_F(RotateInDevelopWindow, TheViewAndTheCatalogueRecordShowThePhotoTurnedAndUndoTurnsThemBack) {
  const QString pictures = homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(triptest::MakeTrip(pictures));
  const QString trip = pictures + QStringLiteral("/Trip");
  // A photo smaller than the view, one the view fits and a raw photo: each keeps its
  // proportions.
  ASSERT_TRUE(devtest::writeJpeg(QStringLiteral("Wide.jpg"), QSize(1500, 1000)));
  ASSERT_TRUE(devtest::provideCameraFiles());
  chooseFolder(trip);
  ASSERT_TRUE(launch({trip}));
  if (waitUntil([] { return find<ZRWelcomeWindow>([](ZRWelcomeWindow* w) { return w->isVisible(); }) != nullptr; },
                5000)) {
    auto* welcome = find<ZRWelcomeWindow>([](ZRWelcomeWindow* w) { return w->isVisible(); });
    if (QAbstractButton* close = button(QStringLiteral("Close"), welcome)) click(close);
  }
  const struct {
    const char* name;
    int width;
    int height;
  } kPhotos[] = {{"IMG_2.jpg", 60, 40}, {"Wide.jpg", 1500, 1000}, {"Frame.dng", 64, 48}};
  for (const auto& photo : kPhotos) {
    const QString name = QString::fromLatin1(photo.name);
    SCOPED_TRACE(photo.name);
    const QString photoPath = trip + QLatin1Char('/') + name;
    if (QAbstractButton* browse = button(QStringLiteral("BROWSE")); browse != nullptr && !browse->isChecked())
      click(browse);
    ASSERT_TRUE(waitUntil([&] { return photoCell(name).found(); }, 60000));
    // Upright: orientation 1, or 0 for a photo that names none.
    const auto upright = [&] {
      Geometry now = catalogueGeometry(photoPath);
      if (now.orientation == 0) now.orientation = 1;
      return now == Geometry{1, photo.width, photo.height};
    };
    ASSERT_TRUE(waitUntil(upright, 20000))
        << catalogueGeometry(photoPath);

    const Cell cell = photoCell(name);
    click(cell.widget, cell.at);
    QAbstractButton* develop = button(QStringLiteral("DEVELOP"));
    ASSERT_NE(nullptr, develop);
    click(develop);
    ASSERT_TRUE(waitUntil([&] {
      KLDoc* doc = wintest::services().docMgr().current();
      return doc != nullptr && QFileInfo(doc->docPath()).fileName() == name && exposureField() != nullptr;
    }, 60000));
    settle(1000);
    const QString step = QFileInfo(name).baseName();
    shot(step + QStringLiteral("-develop"));
    const QRect before = waitForShape(true);
    ASSERT_GT(before.width(), before.height()) << describe(before);
    const QString uprightSize = QStringLiteral("%1x%2").arg(photo.width).arg(photo.height);
    const QString turnedSize = QStringLiteral("%1x%2").arg(photo.height).arg(photo.width);
    EXPECT_TRUE(waitUntil([&] { return shownDimensions(name) == uprightSize; }, 20000)) << shownDimensions(name).toStdString();

    ASSERT_TRUE(menu({QStringLiteral("Photo"), QStringLiteral("Rotate 90 Degrees CW")}));
    const Geometry turned{6, photo.height, photo.width};
    EXPECT_TRUE(waitUntil([&] { return catalogueGeometry(photoPath) == turned; }, 20000))
        << catalogueGeometry(photoPath);
    const QRect turnedShape = waitForShape(false);
    shot(step + QStringLiteral("-turned"));
    // Drawn whole, in the turned photo's proportions, inside the view.
    EXPECT_NEAR(double(photo.width) / photo.height, double(turnedShape.height()) / turnedShape.width(), 0.06)
        << "the view shows the photo turned: " << describe(turnedShape);
    // The info pane gives the turned size along with the view.
    EXPECT_TRUE(waitUntil([&] { return shownDimensions(name) == turnedSize; }, 20000))
        << shownDimensions(name).toStdString();
    const QSize view = devtest::editingView()->size();
    EXPECT_LE(turnedShape.height(), view.height()) << describe(turnedShape);
    EXPECT_LE(turnedShape.width(), view.width()) << describe(turnedShape);

    // Edit > Undo, whatever step the entry names after its "Undo".
    ASSERT_TRUE(chooseUndo());
    EXPECT_TRUE(waitUntil(upright, 20000))
        << catalogueGeometry(photoPath);
    const QRect undoneShape = waitForShape(true);
    settle(1000);
    shot(step + QStringLiteral("-undone"));
    EXPECT_NEAR(double(photo.width) / photo.height, double(undoneShape.width()) / undoneShape.height(), 0.06)
        << "undo shows the photo upright again: " << describe(undoneShape);
    EXPECT_TRUE(waitUntil([&] { return shownDimensions(name) == uprightSize; }, 20000)) << shownDimensions(name).toStdString();
  }
  EXPECT_TRUE(quit());
}

}  // namespace
