// The stored results of a photo's edits (retouch strokes, refined masks) live in files
// beside its settings. Resetting the photo's settings in Browse keeps them, so Undo could
// bring the settings back whole; the next settings stored for the photo, from Develop,
// no longer use them, and their file is deleted.
#include "ContextMenuSupport.h"
#include "KLAppServices.h"
#include "FilmstripSupport.h"
#include "WindowTest.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "TripFixture.h"

#include <ZRAppKit/ZRWelcomeWindow.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCachedItem.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/CBaseProductConstants.h>

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace {

using namespace wintest;

// As an earlier session leaves a photo: settings whose vignette keeps a stored result
// under `key`, and that result's file.
bool seedSettingsWithStoredResult(const QString& guid, const QString& key) {
  auto* stack = new PCStackCtrlr();
  stack->setOrigImageRectAt100(ZRRectF{0, 0, 60, 40});
  bool ok = stack->configure() == 0;
  ZRCoreStackGroup* effects = nullptr;
  ZRCoreStackBundle* bundle = nullptr;
  ok = ok && stack->makeGroup(PCModel::kGroupEffects, effects) == 0;
  ok = ok && ZRCoreStackCtrlr::createBundleInstance(
                 ZRCoreStackCtrlr::bundleInfoWithClassID(PCModel::kGroupEffects, PCModel::kBundleVignette), bundle) == 0;
  ok = ok && stack->insertBundleAtIndex(effects, -1, bundle) == 0;
  auto* item = new ZRCoreStackCachedItem(key);
  if (ok) bundle->setCachedItem(item);
  ok = ok && item->save(guid, QByteArray("stored pixels")) == 0;
  item->Release();
  if (bundle) bundle->Release();
  CFDataRef archive = nullptr;
  ok = ok && stack->createArchive(nullptr, archive) == 0;
  stack->Release();
  if (!ok) return false;
  auto* record = new ZRNDPresetWrapper();
  record->setUsage(kZRNDUsagePhotoSettings);
  record->setData(archive);
  CFRelease(archive);
  const QString type = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDProcess);
  ok = ZRNDService::sharedInstance()->setSettingForPhoto(guid, type, record, false, QString()) == 0;
  record->Release();
  return ok;
}

class SettingsCacheWindow : public WindowTest {};

TEST_F(SettingsCacheWindow, AResetPhotosStoredResultsGoWithTheNextSettingsStored) {
  const QString pictures = homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(triptest::MakeTrip(pictures));
  const QString trip = pictures + QStringLiteral("/Trip");
  chooseFolder(trip);
  ASSERT_TRUE(launch({trip}));
  if (waitUntil([] { return find<ZRWelcomeWindow>([](ZRWelcomeWindow* w) { return w->isVisible(); }) != nullptr; },
                5000)) {
    auto* welcome = find<ZRWelcomeWindow>([](ZRWelcomeWindow* w) { return w->isVisible(); });
    if (QAbstractButton* close = button(QStringLiteral("Close"), welcome)) click(close);
  }
  ASSERT_TRUE(waitUntil([] { return photoCell(QStringLiteral("IMG_2.jpg")).found(); }, 60000));
  QString guid;
  ASSERT_TRUE(waitUntil([&] {
    ZRExploreService* catalogue = ZRExploreService::sharedInstance();
    return catalogue && catalogue->guidFromPath(ZRQtPath(trip + QStringLiteral("/IMG_2.jpg"), false), guid) == 0 &&
           !guid.isEmpty();
  }, 20000));
  const QString key = QStringLiteral("erase-stroke-1");
  ASSERT_TRUE(seedSettingsWithStoredResult(guid, key));
  const QString file = ZRCoreStackCachedItem::filePath(guid, key);
  ASSERT_TRUE(QFile::exists(file));
  shot(QStringLiteral("grid"));

  // The cell's menu: Reset Settings. Undo could bring the settings back, so the file stays.
  const Cell cell = photoCell(QStringLiteral("IMG_2.jpg"));
  click(cell.widget, cell.at);
  settle(1000);  // past the double-click time: a second click would open the photo
  ASSERT_TRUE(chooseFromContextMenu(cell.widget, cell.at, QStringLiteral("Reset Settings")));
  settle(1000);
  EXPECT_TRUE(QFile::exists(file)) << "kept while Undo could bring the settings back";
  shot(QStringLiteral("reset"));

  // Develop, an edit, back to Browse: the photo's new settings are stored without the stroke.
  // The photo is still the one chosen.
  QAbstractButton* develop = button(QStringLiteral("DEVELOP"));
  ASSERT_NE(nullptr, develop);
  click(develop);
  ASSERT_TRUE(waitUntil([] {
    KLDoc* doc = wintest::services().docMgr().current();
    return doc != nullptr && QFileInfo(doc->docPath()).fileName() == QStringLiteral("IMG_2.jpg") &&
           exposureField() != nullptr;
  }, 60000));
  QLineEdit* field = exposureField();
  ASSERT_NE(nullptr, field);
  typeInto(field, QStringLiteral("1.00"));
  settle(1000);
  shot(QStringLiteral("edited"));
  QAbstractButton* browse = button(QStringLiteral("BROWSE"));
  ASSERT_NE(nullptr, browse);
  click(browse);
  EXPECT_TRUE(waitUntil([&] { return !QFile::exists(file); }, 20000)) << "the stroke's stored result is gone";
  settle(500);
  shot(QStringLiteral("back-in-browse"));
  EXPECT_TRUE(quit());
}

}  // namespace
