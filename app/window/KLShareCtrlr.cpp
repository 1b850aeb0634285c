#include "KLShareCtrlr.h"

#include "BRPlugin.h"
#include "KLDocMgr.h"
#include "KLEmitter.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "KLShareImage.h"
#include "KLShareJob.h"

#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXShareManager.h>
#include <HBX/HBXShareService.h>

#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgress.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

KLShareCtrlr::KLShareCtrlr(QWidget* window, const KLAppContext& context, QWidget* moduleFrame,
                           std::function<KLPluginMgr*()> pluginMgr, HBXShareManager* shares)
    : mWindow(window), mContext(context), mPluginMgr(std::move(pluginMgr)), mShares(shares) {
  // Without its folder a share fails picture by picture and says so; the window still runs.
  KLShareImage::prepareShareTempFolder();
  mShareMenu = new QMenu(window);
  mShareMenu->setObjectName(QStringLiteral("ShareMenu"));
  mShareButton = new QToolButton(moduleFrame);
  mShareButton->setObjectName(QStringLiteral("ShareButton"));
  mShareButton->setText(tr("Share"));
  mShareButton->setToolTip(tr("Sharing..."));
  mShareButton->setPopupMode(QToolButton::InstantPopup);
  mShareButton->setMenu(mShareMenu);
  if (auto* layout = qobject_cast<QVBoxLayout*>(moduleFrame->layout())) layout->addWidget(mShareButton, 0, Qt::AlignHCenter);
  mShareCleanupTimer = new QTimer(this);
  mShareCleanupTimer->setSingleShot(true);
  mShareCleanupTimer->setInterval(kShareCleanupDelay);
  connect(mShareCleanupTimer, &QTimer::timeout, this, [this] { mShareJob.reset(); });
  connect(mShareMenu, &QMenu::aboutToShow, this, &KLShareCtrlr::onMenuAboutToShow);
  connect(mShareMenu, &QMenu::triggered, this, &KLShareCtrlr::onMenuTriggered);
  KLEmitter* hub = KLEmitter::getSharedInstance();
  connect(hub, &KLEmitter::imagesReady, this, &KLShareCtrlr::onImagesReady);
  connect(hub, &KLEmitter::browseSelectionChanged, this, &KLShareCtrlr::updateButton);
  connect(mShares, &HBXShareManager::shareServiceSuccess, this, &KLShareCtrlr::onFinished);
  connect(mShares, &HBXShareManager::shareServicePicked, this, &KLShareCtrlr::onFinished);
  connect(mShares, &HBXShareManager::shareServiceFailure, this, &KLShareCtrlr::onFailed);
  connect(mShares, &HBXShareManager::servicesChanged, this, &KLShareCtrlr::updateButton);
  updateButton();
}

KLShareCtrlr::~KLShareCtrlr() {
  mShareCleanupTimer->stop();
  if (mSharing) mContext.progress().setDelay(mSavedProgressDelay);
  mShareJob.reset();
}

int KLShareCtrlr::getShareJobActiveContent() {
  KLPluginMgr* manager = mPluginMgr();
  KLPlugin* current = manager != nullptr ? manager->currentPlugin() : nullptr;
  if (current == nullptr) return 0;
  if (current->isBrowseOrBrowseLite()) {
    QList<ZRQtPath> paths;
    if (BRPlugin* browse = BRPlugin::existingInstance()) browse->selectedPaths(paths);
    return static_cast<int>(paths.size());
  }
  if (current->isLayers()) return mContext.docMgr().current() != nullptr ? 1 : 0;
  return 1;
}

void KLShareCtrlr::createShareJobActiveContent(KLShareJob* job) {
  KLPluginMgr* manager = mPluginMgr();
  KLPlugin* current = manager != nullptr ? manager->currentPlugin() : nullptr;
  if (job == nullptr || current == nullptr) return;
  if (current->isBrowseOrBrowseLite()) {
    QList<ZRQtPath> paths;
    if (BRPlugin* browse = BRPlugin::existingInstance()) browse->selectedPaths(paths);
    for (const ZRQtPath& path : paths) job->addImageSource(path);
  } else if (current->isLayers()) {
    if (KLDoc* doc = mContext.docMgr().current()) job->addImageSource(doc);
  } else if (current->instance() != nullptr) {
    job->addImageSource(current->instance());
  }
}

void KLShareCtrlr::onMenuAboutToShow() {
  // The services are asked with placeholders: the pictures are made only once one is chosen.
  const QList<QImage> items(QVector<QImage>(getShareJobActiveContent()).toList());
  mShareMenu->clear();
  for (const QList<HBXShareService*>& services : {mShares->getSystemServices(), mShares->getCustomServices()}) {
    for (HBXShareService* service : services) {
      if (!service->canShareWithItems(items)) continue;
      const QString name = service->shareServiceName();
      // The entry shows the name as it is ("A&B" is no shortcut) and finds the service by it.
      QAction* entry = mShareMenu->addAction(service->shareServiceImage(), QString(name).replace(QLatin1Char('&'),
                                                                                                 QStringLiteral("&&")));
      entry->setData(name);
    }
  }
}

void KLShareCtrlr::onMenuTriggered(QAction* action) {
  if (action == nullptr || mSharing) return;
  mShareCleanupTimer->stop();
  mShareJob.reset();
  HBXShareService* service = mShares->allocServiceByName(action->data().toString());
  if (service == nullptr) return;
  MavrelProgressMgr* progress = &mContext.progress();
  mSavedProgressDelay = progress->delay();
  progress->setDelay(0);
  mSharing = true;
  mShareHandedOver = false;
  updateButton();
  mShareJob = std::make_unique<KLShareJob>(mContext, mShares);
  mShareJob->startShare(service);
  service->Release();
  if (mShareJob->countImages() == 0) {
    // Nothing to share: no thread ran and nothing will report; the button comes back.
    finishShare();
    return;
  }
  if (mShareJob->progressBegun()) {
    mShareProgressOpen = true;
    // The manager makes its window when it shows, during the loop: a share cannot be
    // stopped halfway, so that window has no Cancel button.
    const QMetaObject::Connection hideCancel =
        connect(progress, &MavrelProgressMgr::windowShownSignal, this, [progress] {
          if (auto* shown = qobject_cast<MavrelProgress*>(progress->window())) shown->setShowCancelButton(false);
        });
    // The window stays up, modal, until the pictures are ready; the loop's caller closes it.
    progress->runProgress();
    disconnect(hideCancel);
    if (mShareProgressOpen) progress->endProgress();
    mShareProgressOpen = false;
  }
}

void KLShareCtrlr::onImagesReady() {
  if (!mSharing || mShareHandedOver || mShareJob == nullptr || !mShareJob->isDone()) return;
  mShareHandedOver = true;
  const QList<QUrl> urls = mShareJob->getImagesToShare();
  MavrelProgressMgr* progress = &mContext.progress();
  if (mShareProgressOpen) {
    progress->updateStageAndName(static_cast<int32_t>(urls.size()), tr("Finishing..."));
    progress->endStage();
    progress->endProgress();
  }
  // Only pictures that were written go to the service: a photo that failed was named to the
  // user and is left out.
  QList<QUrl> written;
  for (const QUrl& url : urls)
    if (!url.isEmpty()) written.append(url);
  HBXShareService* service = mShareJob->service();
  if (written.isEmpty() || service == nullptr) {
    finishShare();
    return;
  }
  service->shareWithItems(tr("#Corvanepics"), written);
}

void KLShareCtrlr::onFinished() {
  if (!mSharing) return;  // an outcome of no share of ours
  finishShare();
}

void KLShareCtrlr::onFailed(const QString& message) {
  if (!mSharing) return;
  finishShare();
  MavrelMessageBox::warning(mWindow, QString(), message);
}

void KLShareCtrlr::finishShare() {
  MavrelProgressMgr* progress = &mContext.progress();
  if (mShareProgressOpen) {
    progress->endStage();
    progress->endProgress();
  }
  progress->setDelay(mSavedProgressDelay);
  mSharing = false;
  mShareHandedOver = false;
  updateButton();
  mShareCleanupTimer->start();
}

void KLShareCtrlr::updateButton() {
  // The desktop offers no share service of its own: without a service the button goes.
  mShareButton->setVisible(mShares->hasServices());
  mShareButton->setEnabled(!mSharing && getShareJobActiveContent() > 0);
}
