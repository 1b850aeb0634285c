/*
 * Turns the location in view into a row of named crumbs on the options bar. The location builders
 * empty the row and fill it again, reading the folder or album through the explore service and
 * passing names and keys to addJumpItemSlot. Folders go through crumbPaths first, which splits the
 * path into growing prefixes so that each crumb can get a key of its own. The detail and compare
 * builders only append, so they have to run after the location's crumbs are in place. The bar may
 * be gone before this object, so it is checked before use.
 */
#include "BRBreadcrumbMgr.h"

#include "BRController.h"
#include "KLUtils.h"

#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtLocale.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelBrowseOptionsBar.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// The controller is also the QObject parent and deletes this object with itself.
BRBreadcrumbMgr::BRBreadcrumbMgr(const BRServices& services, BRController* controller, MavrelBrowseOptionsBar* bar)
    : QObject(controller), mServices(services), mController(controller), mBar(bar) {}

void BRBreadcrumbMgr::reset() {
  if (mBar != nullptr) mBar->reset();
}

void BRBreadcrumbMgr::backOne() {
  if (mBar != nullptr) mBar->back();
}

void BRBreadcrumbMgr::updateDetailViewTitle(const QString& title) {
  if (mBar != nullptr) mBar->appendText(title);
}

void BRBreadcrumbMgr::updateCompareViewTitle(const QString& title) {
  if (mBar != nullptr) mBar->appendText(title);
}

void BRBreadcrumbMgr::addJumpItemSlot(bool clearFirst, const ZRExploreKey& key, QString name) {
  if (mBar == nullptr) return;
  if (clearFirst) mBar->reset();
  // The row has been cleared by now if that was asked for, so an empty name with clearFirst leaves
  // an empty row.
  if (name.isEmpty()) return;
  QString oneDrive;
  // The old folder name is replaced only when a OneDrive path is really found; an ordinary folder
  // called SkyDrive elsewhere keeps its name.
  if (name == QLatin1String("SkyDrive") && KLUtils::getOneDrivePath(oneDrive) && !oneDrive.isEmpty())
    name = QStringLiteral("OneDrive");
  mBar->addBreadcrumb(name, key);
}

void BRBreadcrumbMgr::buildBreadcrumbs(BRViewStrategyType type, const ZRExploreKey& key) {
  switch (type) {
    case kBRViewStrategyAlbum: buildAlbumBreadcrumbs(key); break;
    case kBRViewStrategyFolder: buildFolderBreadcrumbs(key); break;
    case kBRViewStrategySearch: buildSearchBreadcrumbs(key); break;
    // Types without crumbs leave the row as it was; it is not cleared.
    default: break;
  }
}

QList<QPair<QString, QString>> BRBreadcrumbMgr::crumbPaths(const QString& path, const QString& volumeRoot) {
  QList<QPair<QString, QString>> crumbs;
  // Cleaning removes doubled and trailing slashes and resolves "..", so the comparison with the
  // root and the split work on plain components. A relative path gives no crumbs.
  const QString clean = QDir::cleanPath(path);
  if (!clean.startsWith(QLatin1Char('/'))) return crumbs;
  const QString root = volumeRoot.isEmpty() ? QString() : QDir::cleanPath(volumeRoot);
  QString accumulated;
  QString rest;
  // A volume mounted below the root starts the row with its mount point, compared by
  // whole components ("/media/card" does not hold "/media/cardreader").
  if (!root.isEmpty() && root != QLatin1String("/") &&
      (clean == root || clean.startsWith(root + QLatin1Char('/')))) {
    accumulated = root;
    crumbs.append({root, QFileInfo(root).fileName()});
    rest = clean.mid(root.size());
  } else {
    accumulated = QStringLiteral("/");
    crumbs.append({accumulated, accumulated});
    rest = clean.mid(1);
  }
  // With root "/media/card", the path "/media/card/trip/a.jpg" gives "card", "trip" and "a.jpg",
  // the second with the path "/media/card/trip". Without a volume root, "/photos/x" gives "/",
  // "photos" and "x".
  for (const QString& component : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    // The accumulated path is "/" at the start of a root row; adding another slash there would
    // make "//photos".
    if (!accumulated.endsWith(QLatin1Char('/'))) accumulated += QLatin1Char('/');
    accumulated += component;
    crumbs.append({accumulated, component});
  }
  return crumbs;
}

void BRBreadcrumbMgr::buildFolderBreadcrumbs(const ZRExploreKey& key) {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr || mBar == nullptr) return;
  ZRExploreBaseItem* item = nullptr;
  // The read comes before the reset, so a folder that cannot be read leaves the previous row
  // standing.
  if (service->readCopy(key, kExploreReadItemOnly, item) != 0 || item == nullptr) {
    if (item != nullptr) item->Release();
    return;
  }
  // The path is copied out before the item is released, since the item may not outlive that call.
  const ZRQtPath itemPath = item->path();
  item->Release();
  // Cleaned the same way as in crumbPaths, so that the last accumulated path compares equal to it
  // below.
  const QString shown = QDir::cleanPath(itemPath.text());
  const bool showsDesktop = ZRQtPathUtils::isDesktopPath(shown);
  const bool showsPictures = ZRQtPathUtils::isPicturesPath(shown);
  const QFileInfo shownInfo(shown);
  const bool shownIsFile = !itemPath.isFolder() && shownInfo.isFile();
  mBar->reset();
  for (const auto& [accumulated, component] : crumbPaths(shown, itemPath.fullVolume().text())) {
    if (component.isEmpty()) continue;
    ZRExploreKey crumbKey;
    service->keyFromPath(ZRQtPath(accumulated, true), crumbKey);
    QString name = component;
    if (component == QLatin1String("Desktop") && showsDesktop) {
      name = ZRQtLocale::getLocalizedDirectoryLabel(QStandardPaths::DesktopLocation);
    } else if (component == QLatin1String("Pictures") && showsPictures) {
      name = ZRQtLocale::getLocalizedDirectoryLabel(QStandardPaths::PicturesLocation);
    } else if (shownIsFile && accumulated == shown) {
      name = QStringLiteral("%1.%2").arg(shownInfo.completeBaseName(), shownInfo.suffix());
    }
    // The root volume's crumb shows the volume's name, as the other volumes do.
    if (accumulated == QLatin1String("/")) {
      const QString pretty = ZRQtPathUtils::getPrettyVolumeName(ZRQtPath(accumulated, true), false);
      if (!pretty.isEmpty()) name = pretty;
    }
    // addJumpItemSlot drops empty names, so a missing label falls back to the component; otherwise
    // the row would have a gap.
    if (name.isEmpty()) name = component;
    addJumpItemSlot(false, crumbKey, name);
  }
}

void BRBreadcrumbMgr::buildAlbumBreadcrumbs(const ZRExploreKey& key) {
  if (mBar == nullptr) return;
  // Cleared before the read, unlike for folders: an album that cannot be read leaves an empty row.
  mBar->reset();
  ZRExploreService* service = mServices.explore();
  ZRExploreAlbum* album = nullptr;
  if (service != nullptr && service->readAlbumCopy(key, album) == 0 && album != nullptr)
    addJumpItemSlot(false, key, album->name());
  if (album != nullptr) album->Release();
}

void BRBreadcrumbMgr::buildSearchBreadcrumbs(const ZRExploreKey&) {
  if (mBar == nullptr) return;
  mBar->reset();
  addJumpItemSlot(false, ZRExploreKey(), tr("Search Results"));
}

void BRBreadcrumbMgr::buildSmartAlbumBreadcrumbs(const QString& name) {
  if (mBar == nullptr) return;
  mBar->reset();
  addJumpItemSlot(false, ZRExploreKey(), name);
}

void BRBreadcrumbMgr::buildViewComponent(const ViewFunc& func) {
  if (!func || mBar == nullptr) return;
  ZRExploreKey key;
  QString title;
  // The function fills in key and title and returns false when its view does not show; then
  // nothing is appended.
  if (!func(key, title)) return;
  ZRExploreService* service = mServices.explore();
  if (key.isValid() && service != nullptr) {
    ZRExploreBaseItem* item = nullptr;
    // Only a photo gets a crumb with its name. For other items, or when the read fails, just the
    // title below is added.
    if (service->readCopy(key, kExploreReadItemOnly, item) == 0 && item != nullptr &&
        item->type() == kExploreItemTypePhoto)
      addJumpItemSlot(false, ZRExploreKey(), item->name());
    if (item != nullptr) item->Release();
  }
  mBar->appendText(title);
}

void BRBreadcrumbMgr::buildDetailViewComponent() { buildViewComponent(mDetailFunc); }

void BRBreadcrumbMgr::buildCompareViewComponent() { buildViewComponent(mCompareFunc); }
