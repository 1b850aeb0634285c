/*
 * Builds the source rows at the top of the folders tree and answers the tree's questions about
 * them. A constructor for a row with a folder sets name, path and icon, then registers the folder
 * through keepAccess. Selecting a favorite or cloud row tests that its folder exists; if it
 * doesn't, the row hands itself to the model through fireResolvePath, and doResolvePath holds the
 * dialogue that locates it. The rows reach the model through one singleton pointer, which may be
 * null, so its uses are guarded. Catalogue progress feeds both the badge and the tooltip of a
 * favorite.
 */
#include "BRFoldersPaneModelSourceRoots.h"

#include "BRFoldersPaneLog.h"
#include "BRFoldersPaneModel.h"
#include "BRFoldersPublishHooks.h"

#include <ZRQtBase/ZRBookmarkManager.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QCoreApplication>

namespace {

// May return null, so callers test the pointer before use; without a model the rows still answer,
// but report and signal nothing.
BRFoldersPaneModel* model() { return BRFoldersPaneModel::mFoldersPaneModelSingleton; }

// The same pixmap is registered for Normal and Selected, because Qt would otherwise derive a
// tinted one for a selected row.
QIcon iconFrom(const QString& resource) {
  QIcon icon;
  const QPixmap pixmap = ZRWidgetsLoadPixmap(resource);
  icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
  icon.addPixmap(pixmap, QIcon::Selected, QIcon::Off);
  return icon;
}

// Keeps access to a source's folder for the run (a sandbox's bookmark; on Linux every
// folder is accessible, so this only records the path).
void keepAccess(ZRBookmarkManager& bookmarks, const ZRQtPath& path) {
  // An empty path is normal here: a cloud service not yet located, or a volume row built from a
  // null source.
  if (path.isEmpty()) return;
  ZRQtPathUtils::loadSecurityToken(path);
  bookmarks.addBookmark(path, false);
  bookmarks.checkOutPath(path);
}

}  // namespace

// ---- Catalogued folder ------------------------------------------------------------------------------------

const QString BRFoldersPaneModelRootFavorite::kNamePrefix = QStringLiteral(":Favorite_");

// The base class gets an empty name because mName is built here from the prefix and the path:
// "/data/pics" gives ":Favorite_/data/pics". Two favorites whose folders share a file name thus
// start with different names, while the user sees mDisplayName.
BRFoldersPaneModelRootFavorite::BRFoldersPaneModelRootFavorite(BRFoldersPaneModelNode* parent, const ZRQtPath& path,
                                                               const QString& displayName)
    : BRFoldersPaneModelNode(parent, QString()), mDisplayName(displayName) {
  mRootKind = kBRFoldersNodeFavorite;
  mName = kNamePrefix + path.text();
  setPath(path);
  mFavoriteIcon = iconFrom(QStringLiteral(":/ZRWidgets/Browse/BrowseSmallFavorite.png"));
  mIcon = mFavoriteIcon;
  keepAccess(mServices->bookmarks(), path);
  setupPublishing();
}

bool BRFoldersPaneModelRootFavorite::isNodeBeingCataloged() const {
  BRFoldersPaneModel* m = model();
  return m != nullptr && m->isRootPathBeingCataloged(mPath);
}

// Returns true only if the folder exists now. Otherwise the selection is refused and the model is
// asked to start the locating step, with the row left unchanged.
bool BRFoldersPaneModelRootFavorite::nodeSelected(QWidget* parent) {
  if (mPath.exists()) {
    // Goes back to the icon kept at construction, so that any other icon set on the row does not
    // outlast the folder's return.
    mIcon = mFavoriteIcon;
    return true;
  }
  if (BRFoldersPaneModel* m = model()) m->fireResolvePath(this, parent);
  return false;
}

// Each early return leaves path and names as they were. They change only after the user has picked
// a folder that the model accepts.
void BRFoldersPaneModelRootFavorite::doResolvePath(QWidget* parent) {
  if (mServices->progress().progressRunning()) return;
  // With the volume offline the folder cannot be judged missing, so the user is asked to reconnect
  // it and is offered neither locating nor removal.
  if (!ZRQtPathUtils::isVolumeOnline(mPath)) {
    MavrelMessageBox::information(
        parent, QCoreApplication::translate("BRFoldersPaneModelRootFavorite", "Connect Favorite %1").arg(mDisplayName),
        QCoreApplication::translate("BRFoldersPaneModelRootFavorite", "Reconnect volume %1 to use this Favorite.")
            .arg(mDisplayName));
    return;
  }
  // The folder may have come back since the row was selected; then there is nothing to ask.
  if (mPath.exists()) return;
  BRFoldersPaneModel* m = model();
  if (m == nullptr) return;
  const BRFoldersPaneModel::FavoriteSourceAnswer answer = m->chooseFavoriteSource(parent, mPath, mDisplayName);
  if (!answer.accepted) {
    BR_FOLDERS_TRACE(1, QStringLiteral("User clicked cancel."));
    return;
  }
  if (answer.deletePressed) {
    BR_FOLDERS_TRACE(1, QStringLiteral("User clicked remove."));
    // Only announces the removal; this method does not take the row out of the tree itself.
    emit m->deleteFavoriteSignal(mPath);
    return;
  }
  BR_FOLDERS_TRACE(1, QStringLiteral("User clicked locate."));
  // Copied before setPath overwrites mPath, since the rename signal at the end must carry both the
  // old and the new path.
  const ZRQtPath oldPath = mPath;
  ZRQtPath folder(answer.folder.text(), true);
  folder.determineVolumeID();
  if (folder.isEmpty() || !m->isValidFavoritePath(parent, folder, false)) return;
  setPath(folder);
  mName = folder.filename();
  mDisplayName = KLSourcesModel::favoriteSourcePrettyName(folder);
  emit m->renameFavoriteSignal(oldPath, folder);
}

QString BRFoldersPaneModelRootFavorite::toolTip() const {
  if (!mPath.exists()) return QStringLiteral("Click to locate your %1 folder.").arg(mPath.text());
  if (mPublished) {
    const BRFoldersPublishHooks& hooks = BRFoldersPublishHooks::hooks();
    return hooks.publishText ? hooks.publishText() : QString();
  }
  float percent = 0.0f;
  calcTotalProgress(percent);
  return QCoreApplication::translate("BRFoldersPaneModelRootFavorite", "%1% Done")
      .arg(static_cast<double>(percent), 0, 'f', 1);
}

bool BRFoldersPaneModelRootFavorite::calcTotalProgress(float& percent) const {
  ZRExploreService* service = mServices->explore();
  // Without the catalogue service the folder counts as finished: 100 also passes the test below,
  // so its progress entries are dropped. The limit itself does not pass: 99.0 keeps the entries,
  // 99.5 drops them.
  percent = service != nullptr ? static_cast<float>(service->getWatchedFolderScanProgress(mPath)) : 100.0f;
  if (percent > 99.0f) {
    // A const question that tidies the model: the folder's entries are done with.
    if (BRFoldersPaneModel* m = model()) m->removeCatalogedFolderProgress(mPath);
  }
  return true;
}

int BRFoldersPaneModelRootFavorite::calcFavoriteCatalogingBadge() const {
  // Tested first, so a folder that is not being catalogued gets badge 0 without a progress query
  // and its side effect on the model.
  if (!isNodeBeingCataloged()) return 0;
  float percent = 0.0f;
  calcTotalProgress(percent);
  return _calcFavoriteCatalogingBadge(percent);
}

void BRFoldersPaneModelRootFavorite::updateUi() {
  if (scannedRecently()) return;
  // Only a favorite that is a whole volume has its label read again; a plain folder keeps the name
  // it was given.
  if (ZRQtPathUtils::isVolume(mPath)) mDisplayName = ZRQtPathUtils::getPrettyVolumeName(mPath, false);
  BRFoldersPaneModel* m = model();
  if (m == nullptr) return;
  // Keeps the model's list of missing favorites in step with the disk in both directions, so a
  // folder that returns is also taken off it.
  if (mPath.exists())
    m->removeMissingFavorite(mPath);
  else
    m->addMissingFavorite(mPath);
}

// ---- Volume -------------------------------------------------------------------------------------------------------

BRFoldersPaneModelRootVolume::BRFoldersPaneModelRootVolume(BRFoldersPaneModelNode* parent,
                                                           const KLSourcesModel::VolumeSource* source)
    : BRFoldersPaneModelNode(parent, source != nullptr ? source->mName : QString()) {
  // A null source gives a row with empty name and path instead of a crash; keepAccess then does
  // nothing.
  const ZRQtPath path = source != nullptr ? source->mPath : ZRQtPath();
  QString name = source != nullptr ? source->mName : QString();
  // Drops one trailing slash, but keeps the root's name: "/media/disk/" becomes "/media/disk",
  // while "/" stays and does not become empty.
  if (name.endsWith(QLatin1Char('/')) && name != QLatin1String("/")) name.chop(1);
  mPrettyName = ZRQtPathUtils::getPrettyVolumeName(path, false);
  mName = name;
  setPath(path);
  mIcon = iconFrom(QStringLiteral(":/ZRWidgets/Browse/BrowseDrive.png"));
  keepAccess(mServices->bookmarks(), path);
}

void BRFoldersPaneModelRootVolume::updateUi() {
  if (scannedRecently()) return;
  // Only other systems rename a mounted volume under a running program.
  countChildren();
}

// ---- Cloud service ---------------------------------------------------------------------------------------------------

BRFoldersPaneModelRootCloudService::BRFoldersPaneModelRootCloudService(BRFoldersPaneModelNode* parent,
                                                                       const QString& name, const QString& iconPath,
                                                                       const ZRQtPath& path)
    : BRFoldersPaneModelNode(parent, name) {
  // This name is also the key by which nodeSelected and doResolvePath find the service, so it must
  // stay the one KLSourcesModel knows.
  mName = name;
  setPath(path);
  mIcon = iconFrom(iconPath);
  keepAccess(mServices->bookmarks(), path);
}

// A service without a located folder has nothing to list, so the base class is not asked to count
// under an empty path.
int BRFoldersPaneModelRootCloudService::countChildren() {
  return mPath.isEmpty() ? 0 : BRFoldersPaneModelNode::countChildren();
}

void BRFoldersPaneModelRootCloudService::updateUi() {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModelRootCloudService::update()"));
}

// Judges the path held by the sources model, not this row's mPath. An unknown service is refused
// without starting the locating step.
bool BRFoldersPaneModelRootCloudService::nodeSelected(QWidget* parent) {
  KLSourcesModel::CloudSource* source = KLSourcesModel::getCloudService(mName);
  if (source == nullptr) return false;
  bool selected = true;
  if (source->mPath.isEmpty() || !source->mPath.exists()) {
    if (BRFoldersPaneModel* m = model()) m->fireResolvePath(this, parent);
    selected = false;
  }
  // Gives back the reference from getCloudService. The result is kept in a variable so that both
  // outcomes pass through here.
  source->Release();
  return selected;
}

// An empty answer means no folder was located: the row keeps its path and nothing is selected,
// though the sources are still refreshed. A located folder is stored even when there is no model
// to tell.
void BRFoldersPaneModelRootCloudService::doResolvePath(QWidget* parent) {
  const ZRQtPath located = KLSourcesModel::resolveCloudPath(mName, parent);
  BRFoldersPaneModel* m = model();
  if (!located.isEmpty()) setPath(located);
  if (m == nullptr) return;
  m->refreshSources();
  if (!located.isEmpty()) emit m->selectFolderFromModelSignal(m->index(this));
}

QString BRFoldersPaneModelRootCloudService::toolTip() const {
  const QString native = mPath.platformSpecificPath();
  if (!native.isEmpty()) return native;
  return QStringLiteral("Click to locate your %1 folder.").arg(mName);
}

// ---- Drop target ---------------------------------------------------------------------------------------------------

BRFoldersPaneModelDropTarget::BRFoldersPaneModelDropTarget(BRFoldersPaneModelNode* parent, const QString& text)
    : BRFoldersPaneModelNode(parent, text), mText(text) {
  mName = text;
  mIcon = QIcon();
  setPath(ZRQtPath());
}

QString BRFoldersPaneModelDropTarget::toolTip() const {
  return QCoreApplication::translate("BRFoldersPaneModelDropTarget", "Drag a folder here to catalog");
}
