// Turning the photo open in Develop (Photo > Rotate 90 Degrees CW): its catalogue record
// takes the new orientation and the exchanged size, so browse and every later open agree;
// Edit > Undo turns the record back.
#include "FilmstripSupport.h"
#include "WindowTest.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "TripFixture.h"

#include <ZRAppKit/ZRWelcomeWindow.h>
#include <ZRQtCore/ZRExploreMetadataProperties.h>
#include <ZRQtCore/ZRExplorePhoto.h>
#include <ZRQtCore/ZRExploreService.h>
#include <ZRQtCore/ZRQtPath.h>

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

class RotateInDevelopWindow : public WindowTest {};

TEST_F(RotateInDevelopWindow, TheTurnedPhotosCatalogueRecordFollowsAndUndoTurnsItBack) {
  const QString pictures = homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(triptest::MakeTrip(pictures));
  const QString trip = pictures + QStringLiteral("/Trip");
  const QString photoPath = trip + QStringLiteral("/IMG_2.jpg");
  chooseFolder(trip);
  ASSERT_TRUE(launch({trip}));
  if (waitUntil([] { return find<ZRWelcomeWindow>([](ZRWelcomeWindow* w) { return w->isVisible(); }) != nullptr; },
                5000)) {
    auto* welcome = find<ZRWelcomeWindow>([](ZRWelcomeWindow* w) { return w->isVisible(); });
    if (QAbstractButton* close = button(QStringLiteral("Close"), welcome)) click(close);
  }
  ASSERT_TRUE(waitUntil([] { return photoCell(QStringLiteral("IMG_2.jpg")).found(); }, 60000));
  const Geometry upright{1, 60, 40};
  ASSERT_TRUE(waitUntil([&] { return catalogueGeometry(photoPath) == upright; }, 20000))
      << catalogueGeometry(photoPath);

  const Cell cell = photoCell(QStringLiteral("IMG_2.jpg"));
  click(cell.widget, cell.at);
  QAbstractButton* develop = button(QStringLiteral("DEVELOP"));
  ASSERT_NE(nullptr, develop);
  click(develop);
  ASSERT_TRUE(waitUntil([] {
    KLDoc* doc = KLDocMgr::sharedInstance()->current();
    return doc != nullptr && QFileInfo(doc->docPath()).fileName() == QStringLiteral("IMG_2.jpg") &&
           exposureField() != nullptr;
  }, 60000));
  settle(1000);
  shot(QStringLiteral("develop"));

  ASSERT_TRUE(menu({QStringLiteral("Photo"), QStringLiteral("Rotate 90 Degrees CW")}));
  const Geometry turned{6, 40, 60};
  EXPECT_TRUE(waitUntil([&] { return catalogueGeometry(photoPath) == turned; }, 20000))
      << catalogueGeometry(photoPath);
  shot(QStringLiteral("turned"));

  // Edit > Undo, whatever step the entry names after its "Undo".
  ASSERT_TRUE(chooseUndo());
  EXPECT_TRUE(waitUntil([&] { return catalogueGeometry(photoPath) == upright; }, 20000))
      << catalogueGeometry(photoPath);
  settle(1000);
  shot(QStringLiteral("undone"));
  EXPECT_TRUE(quit());
}

}  // namespace
