#include "BRFilmstripLeader.h"

#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "KLBrowseMetadataDelegate.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"

#include <ZRCore/ZRImage.h>
#include <ZRQtExplore/ZRExploreResultView.h>
#include <ZRQtBase/ZRQtDisplayPicture.h>
#include <ZRQtBase/ZRQtImageUtils.h>
#include <ZRWidgets/IFilmstripFollower.h>
#include <ZRWidgets/MavrelBrowserCache.h>

#include <QDir>
#include <QTimer>

BRFilmstripLeader::BRFilmstripLeader(const BRServices& services, BRModelAdaptor* model, BRGridController* grid)
    : mModel(model), mGrid(grid), mCatalogue(services.explore) {
  mCurrentPath = [docMgr = services.docMgr] {
    KLDoc* current = docMgr().current();
    return current != nullptr ? current->docPath() : QString();
  };
  // The current module goes on with the other photo in place of its own; the click that
  // chose it returns first, since the opening waits behind a progress window.
  // The grid's selection, which the filmstrip shows and browse finds again, follows the
  // photo the module shows then (the one chosen, or the one it stayed on).
  QPointer<BRGridController> leaderGrid(grid);
  mOpen = [docMgr = services.docMgr, pluginMgr = services.pluginMgr, leaderGrid](const QString& path) {
    QTimer::singleShot(0, &pluginMgr(), [docMgr, pluginMgr, path, leaderGrid] {
      KLPluginMgr* modules = &pluginMgr();
      if (modules->currentPlugin() == nullptr) return;
      // The manager logs what failed; the document manager has told the user.
      modules->openDoc(ZRQtPath(path, false));
      KLDoc* shown = docMgr().current();
      if (leaderGrid && shown != nullptr)
        leaderGrid->setBrowserItemsSelectedByPath(QStringList{shown->docPath()}, kZRSelectionStateMostSelected, true);
    });
  };
}

BRFilmstripLeader::~BRFilmstripLeader() {
  if (mDataset != nullptr) mDataset->Release();
}

void BRFilmstripLeader::setDatasetView(ZRExploreResultView* view) {
  if (view != nullptr) view->AddRef();
  if (mDataset != nullptr) mDataset->Release();
  mDataset = view;
  if (mFollower != nullptr) mFollower->datasetChanged();
}

QImage BRFilmstripLeader::image(const ZRExploreKey& key, const QSize& size, bool queueAlways, bool& available,
                                int32_t& serial) {
  available = false;
  serial = 0;
  if (mModel == nullptr) return QImage();
  mModel->setFilmstripSize(size);
  __ZRImage* picture = mModel->getPhotoImage(key, size, queueAlways, false, available, serial);
  if (picture == nullptr) return QImage();
  // The service's pictures carry their profile (none: sRGB); the strip shows them in the
  // display's profile.
  const QImage image = ZRQtDisplayPicture::fromImage(picture, nullptr);
  ZRImageRelease(picture);
  return image;
}

QString BRFilmstripLeader::label(const ZRExploreKey& key) { return mModel != nullptr ? mModel->labelForItem(key) : QString(); }
ZRExploreKey BRFilmstripLeader::parent(const ZRExploreKey& key) { return mModel != nullptr ? mModel->parent(key) : ZRExploreKey(); }
bool BRFilmstripLeader::isContainer(const ZRExploreKey& key) { return mModel != nullptr && mModel->isContainer(key); }
ZRQtPath BRFilmstripLeader::getObjectPathByID(const ZRExploreKey& key) {
  return mModel != nullptr ? mModel->getObjectPathByID(key) : ZRQtPath();
}
ZRExploreKey BRFilmstripLeader::getObjectIDByPath(const ZRQtPath& path) {
  return mModel != nullptr ? mModel->getObjectIDByPath(path) : ZRExploreKey();
}

int32_t BRFilmstripLeader::serial(const ZRExploreKey& key) { return mModel != nullptr ? mModel->serial(key) : 0; }

void BRFilmstripLeader::selectionChanged(const ZRExploreKey& key) {
  if (mGrid != nullptr && mGrid->isActive()) {
    // The photo chosen in the strip alone, announced once.
    mGrid->clearBrowserItemSelectionNoEmit();
    mGrid->setBrowserItemSelectedByKey(key, kZRSelectionStateMostSelected);
    return;
  }
  openDocFromFilmStrip(key);
}

void BRFilmstripLeader::doubleClick(const ZRExploreKey& key) {
  if (mGrid != nullptr && mGrid->isActive()) {
    mGrid->emitDoubleClick(key);
    return;
  }
  openDocFromFilmStrip(key);
}

MavrelBrowserItemEditHandler* BRFilmstripLeader::editHandler() { return mGrid != nullptr ? mGrid->editHandler() : nullptr; }

MavrelBrowserMetadataDelegate* BRFilmstripLeader::metadataDelegate() { return new KLBrowseMetadataDelegate(mCatalogue); }

void BRFilmstripLeader::setCacheHints(const QList<ZRExploreKey>& keys, bool shown) {
  if (mGrid == nullptr) return;
  if (MavrelBrowserCache* cache = mGrid->browserCache()) cache->setPurgeable(keys, !shown);
  mGrid->updateVisibleKeyCache();
}

void BRFilmstripLeader::openDocFromFilmStrip(const ZRExploreKey& key) {
  const ZRQtPath path = mGrid != nullptr ? mGrid->getObjectPathByKey(key) : ZRQtPath();
  if (path.isEmpty()) return;
  const QString current = mCurrentPath ? mCurrentPath() : QString();
  if (current.isEmpty()) return;
  if (QDir::cleanPath(current) == QDir::cleanPath(path.text())) return;
  if (mOpen) mOpen(path.text());
}
