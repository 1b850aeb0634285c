/*
 * Drives the browse grid and reports on it for scripts, reaching it through a controller that is
 * looked up again at each call. Actions do nothing and queries return false or an empty string
 * when a link in that chain is null. Preview and catalogue queries go to services that can also be
 * null, and objects obtained from them as copies are released before the method returns.
 */
#include "BRTestingUtils.h"

#include "BRController.h"
#include "BRGridController.h"
#include "BRGridView.h"
#include "BRModelAdaptor.h"
#include "BRPlugin.h"
#include "BRPreview.h"
#include "KLImageCachePurgeCmd.h"
#include "KLSourcesModel.h"

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>

#include <QKeyEvent>
#include <QScrollBar>

BRTestingUtils::BRTestingUtils(const KLAppContext& context, BRPlugin* plugin, QObject* parent, BRController* controller)
    : QObject(parent), mContext(context), mPlugin(plugin), mController(controller) {}

BRController* BRTestingUtils::controller() const {
  // The explicit controller wins. Both members are QPointers, so one whose object was destroyed
  // reads as null and the lookup falls through to the plug-in, then to null.
  if (mController != nullptr) return mController;
  return mPlugin != nullptr ? mPlugin->controller() : nullptr;
}

void BRTestingUtils::startTimer() { mTimer.start(); }

// An unstarted QElapsedTimer is invalid and its elapsed time undefined, hence the test; -1 cannot
// be confused with a real 0 ms.
qint64 BRTestingUtils::timeElapsed() const { return mTimer.isValid() ? mTimer.elapsed() : -1; }

void BRTestingUtils::useDiskCache(bool use) {
  if (BRController* c = controller()) c->setDiskCacheEnabled(use);
}

void BRTestingUtils::emptyDiskCache() {
  BRController* c = controller();
  // A cache that exists but is switched off counts as none, so nothing is purged while the disk
  // cache is disabled.
  ZRImageCache* cache = c != nullptr && c->diskCaches()->isDiskCacheEnabled() ? c->diskCaches()->fastBrowseCache() : nullptr;
  if (cache == nullptr) return;
  KLImageCachePurgeCmd command(mContext.progress());
  command.setTitle(QCoreApplication::translate("BRTestingUtils", "Clearing the Browse Cache..."));
  command.setCache(cache);
  const int32_t result = command.purge(false, mContext.dialogParent());
  // A failure is only logged; the calling script gets no result to check.
  if (result != 0) ZRLogUTF8("BRTestingUtils: the browse disk cache could not be emptied (%d)\n", result);
}

void BRTestingUtils::selectFirstPhoto() {
  BRController* c = controller();
  BRGridController* grid = c != nullptr ? c->gridController() : nullptr;
  if (grid == nullptr) return;
  const ZRExploreKey key = grid->firstPhotoKey();
  // Without a valid first key the selection stays as it was.
  if (key.isValid()) grid->setBrowserItemSelectedByKey(key, kZRSelectionStateSelected);
}

void BRTestingUtils::sendKey(int key) {
  BRController* c = controller();
  BRGridController* grid = c != nullptr ? c->gridController() : nullptr;
  if (grid == nullptr) return;
  // The event lives on the stack and goes straight to the grid's handler, bypassing Qt's event
  // queue, so it is handled before this returns. It is a single press, with no auto-repeat and no
  // matching release.
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1);
  grid->keyPressed(&event);
}

void BRTestingUtils::pageDown() { sendKey(Qt::Key_PageDown); }
void BRTestingUtils::pageUp() { sendKey(Qt::Key_PageUp); }

namespace {
QScrollBar* gridScrollBar(BRController* c) {
  BRPreview* preview = c != nullptr ? c->browsePreview() : nullptr;
  BRGridView* view = preview != nullptr ? preview->gridView() : nullptr;
  return view != nullptr ? view->verticalScrollBar() : nullptr;
}
}  // namespace

bool BRTestingUtils::gridViewAtTop() const {
  QScrollBar* bar = gridScrollBar(controller());
  // With a range of 0 to 1200, value 0 is the top and value 1200 the end. When everything fits,
  // the range is 0 to 0 and both queries answer true; without a scroll bar both answer false.
  return bar != nullptr && bar->value() <= bar->minimum();
}

bool BRTestingUtils::gridViewAtEnd() const {
  QScrollBar* bar = gridScrollBar(controller());
  return bar != nullptr && bar->value() >= bar->maximum();
}

bool BRTestingUtils::detailViewAtTop() const { return false; }
bool BRTestingUtils::detailViewAtEnd() const { return false; }

bool BRTestingUtils::filesInGridViewHaveLQPreviews() const { return filesInGridViewHavePreviews(true, false); }
bool BRTestingUtils::filesInGridViewHaveHQPreviews() const { return filesInGridViewHavePreviews(false, true); }

bool BRTestingUtils::filesInGridViewHavePreviews(bool lowQuality, bool highQuality) const {
  BRController* c = controller();
  BRGridController* grid = c != nullptr ? c->gridController() : nullptr;
  if (grid == nullptr) return false;
  const QList<ZRExploreKey> keys = grid->visibleKeys();
  // This comes before the service check, so an empty grid answers true even while the previews are
  // stopped.
  if (keys.isEmpty()) return true;
  ZRPreviewSvc* service = mContext.previews();
  BRModelAdaptor* model = c->modelAdaptor();
  if (service == nullptr || model == nullptr) return false;
  for (const ZRExploreKey& key : keys) {
    const ZRQtPath path = model->getObjectPathByID(key);
    ZRPreviewSvcEntry* entry = path.isEmpty() ? nullptr : service->checkCacheCopy(path);
    if (entry == nullptr) continue;
    __ZRImage* any = nullptr;
    // The image is fetched only to learn whether one exists, so its reference is given back at
    // once and just the flag is kept.
    entry->getThumbnailCopy(any);
    const bool hasAny = any != nullptr;
    if (any != nullptr) ZRImageRelease(any);
    const bool hasHigh = entry->hasThumbnailHQ();
    // Both facts are read before the release, which lets the returns below leave without leaking
    // the entry.
    entry->Release();
    // Each flag adds one demand. With (true, false), an entry that has a thumbnail but no HQ one
    // passes; with (false, true) the same entry ends the loop with false.
    if (lowQuality && !hasAny) return false;
    if (highQuality && !hasHigh) return false;
  }
  return true;
}

bool BRTestingUtils::isFolderFavorited(const ZRQtPath& path) const {
  ZRExploreService* service = mContext.explore();
  if (service == nullptr || path.isEmpty()) return false;
  ZRExploreKey key;
  // A return of 0 means success here. The answer rests on the path resolving to a valid key and a
  // folder being readable under it; no list of favorites is consulted.
  if (service->keyFromPath(path, key) != 0 || !key.isValid()) return false;
  ZRExploreFolder* folder = nullptr;
  if (service->readFolderCopy(key, folder) != 0 || folder == nullptr) return false;
  folder->Release();
  return true;
}

QString BRTestingUtils::exploreInfoForKey(const ZRExploreKey& key) const {
  ZRExploreService* service = mContext.explore();
  if (service == nullptr || !key.isValid()) return QString();
  ZRExploreBaseItem* item = nullptr;
  if (service->readCopy(key, 0, item) != 0 || item == nullptr) return QString();
  // The text must be taken before the release, which may destroy the item; the QString remains
  // valid afterwards.
  const QString text = item->describe(true);
  item->Release();
  return text;
}

QString BRTestingUtils::exploreInfoForPath(const ZRQtPath& path) const {
  ZRExploreService* service = mContext.explore();
  if (service == nullptr || path.isEmpty()) return QString();
  ZRExploreKey key;
  // The key's validity is not tested here because exploreInfoForKey does that and returns an empty
  // string.
  if (service->keyFromPath(path, key) != 0) return QString();
  return exploreInfoForKey(key);
}

QString BRTestingUtils::exploreInfoForCurrentItem() const {
  // Without the detail view's iterator the current item is the grid's last selected one.
  BRController* c = controller();
  BRGridController* grid = c != nullptr ? c->gridController() : nullptr;
  return grid != nullptr ? exploreInfoForKey(grid->lastSelectedKey()) : QString();
}

void BRTestingUtils::addFavorite(const ZRQtPath& path) { KLSourcesModel::addFavorite(path); }

void BRTestingUtils::removeFavorite(const ZRQtPath& path) { KLSourcesModel::removeFavorite(path); }

bool BRTestingUtils::startedWithCorruptDb() const {
  ZRExploreService* service = mContext.explore();
  // False can also mean that the catalogue is stopped, since a null service gives the same answer.
  return service != nullptr && service->startedWithCorruptDatabase();
}
