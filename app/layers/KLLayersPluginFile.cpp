// The Layers module's file commands: new, open, add as layers, the recent files, close,
// save, revert and print. Opening goes through the document manager for this module.
#include "KLLayersPlugin.h"

#include "KLBatchParams.h"
#include "KLBatchRunner.h"
#include "KLDoc.h"
#include "KLDocEditOptions.h"
#include "KLDocMgr.h"
#include "KLDocWindow.h"
#include "KLNewFileDialog.h"
#include "KLOpenInfo.h"
#include "KLSettings.h"
#include "SupportedImageTypes.h"

#include <HBX/HBXAssetMgr.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRWidgets/MavrelCommonObjectModel.h>
#include <ZRWidgets/MavrelLayersBrowser.h>
#include <ZRWidgets/MavrelLayersBrowserController.h>

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>

namespace {

KLLayersPlugin::FileChooser& fileChooser() {
  static KLLayersPlugin::FileChooser chooser;
  return chooser;
}

KLLayersPlugin::BatchRunner& batchRunner() {
  static KLLayersPlugin::BatchRunner runner;
  return runner;
}

// The document refresh after a new document (the document's flags, passed unchanged).
constexpr uint32_t kNewDocRefresh = 4;

}  // namespace

void KLLayersPlugin::setFileChooser(const FileChooser& chooser) { fileChooser() = chooser; }

void KLLayersPlugin::setBatchRunner(const BatchRunner& runner) { batchRunner() = runner; }

QStringList KLLayersPlugin::choosePhotos() {
  QWidget* parent = host() != nullptr ? host()->hostWindow() : nullptr;
  const QString title = tr("Open Photos");
  const QString folder = KLSettings::lastOpenedDir();
  const QString filter = SupportedImageTypes::filterString();
  if (fileChooser()) return fileChooser()(parent, title, folder, filter);
  return QFileDialog::getOpenFileNames(parent, title, folder, filter);
}

void KLLayersPlugin::openPaths(const QStringList& paths, int32_t editAction, bool mayAsk) {
  if (paths.isEmpty()) return;
  KLOpenInfo request;
  request.mPhotoPaths = paths;
  request.mPluginID = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDKestinLayers);
  // A photo opened here belongs here: a module run on it (Resize's Done) comes back to
  // Layers, as for the photos that were open when Layers was entered.
  request.mHomePluginID = request.mPluginID;
  if (editAction >= 0) {
    request.setActionNoUI(editAction);
    // A file the user picks may still be added as a layer of the open document instead.
    request.mShowDialog = mayAsk;
  }
  mContext.docMgr().loadDocs(request);
  validateAllMenus();
}

void KLLayersPlugin::OnNewMenuSlot() {
  KLNewFileDialog dialog(mContext, host() != nullptr ? host()->hostWindow() : nullptr);
  if (dialog.exec() != QDialog::Accepted) return;
  KLDocMgr* docs = &mContext.docMgr();
  if (dialog.getDoc() != nullptr) {
    KLDocEditOptions options;
    options.mAction = kKLDocEditOriginal;
    options.mHomePluginID = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDKestinLayers);
    if (docs->handleDocOpened(dialog.getDoc(), true, options, kHBXPreviewerOld, false) == 0) {
      if (KLDoc* doc = docs->current()) {
        doc->zoomFit();
        doc->refresh(kNewDocRefresh);
      }
    }
  }
  validateAllMenus();
}

// A file the user picks here is the one edited and saved: only photos sent in from another
// module become copies with their settings applied.
void KLLayersPlugin::OnOpenMenuSlot() { openPaths(choosePhotos(), kKLDocEditOriginal, true); }

void KLLayersPlugin::OnOpenAsLayersMenuSlot() { openPaths(choosePhotos(), kKLDocEditAsLayer); }

void KLLayersPlugin::fillRecentList() {
  if (mOpenRecentMenu == nullptr) return;
  mOpenRecentMenu->clear();
  QList<ZRQtPath> recent;
  mContext.settings().recentFiles(recent);
  int shown = 0;
  for (const ZRQtPath& entry : recent) {
    // Entries whose file has gone are not offered; the stored list keeps them.
    const QString path = entry.platformSpecificPath();
    if (!QFileInfo(path).isFile()) continue;
    QAction* action = mOpenRecentMenu->addAction(QFileInfo(path).fileName());
    action->setData(path);
    connect(action, &QAction::triggered, this, &KLLayersPlugin::recentFileOpen);
    ++shown;
  }
  QAction* clear = mOpenRecentMenu->addAction(tr("Clear List"));
  clear->setObjectName(QStringLiteral("actionClear_List"));
  clear->setEnabled(shown > 0);
  connect(clear, &QAction::triggered, this, &KLLayersPlugin::OnClearListSlot);
}

void KLLayersPlugin::recentFileOpen() {
  auto* action = qobject_cast<QAction*>(sender());
  if (action != nullptr) openPaths({action->data().toString()}, kKLDocEditOriginal, true);
}

void KLLayersPlugin::OnClearListSlot() { mContext.settings().clearRecentFiles(); }

void KLLayersPlugin::OnCloseSlot() {
  if (KLDocWindow* window = mContext.docMgr().window()) window->verifyWithUser();
}

void KLLayersPlugin::OnCloseAllSlot() { mContext.docMgr().closeAll(kKLCloseAsk); }

void KLLayersPlugin::OnSaveMenuSlot() {
  KLDocMgr* docs = &mContext.docMgr();
  if (KLDoc* doc = docs->current()) docs->save(doc);
}

void KLLayersPlugin::OnSaveAsMenuSlot() {
  KLDocMgr* docs = &mContext.docMgr();
  KLDoc* doc = docs->current();
  // A proxy document belongs to the host that handed it over: it is saved in place only.
  if (doc != nullptr && !doc->isProxyDoc()) docs->saveAs(doc);
}

void KLLayersPlugin::OnRevertToSavedMenuSlot() {
  KLDocMgr* docs = &mContext.docMgr();
  KLDoc* doc = docs->current();
  KLDocWindow* window = docs->window();
  if (doc == nullptr || window == nullptr || doc->isProxyDoc()) return;
  // Reverting closes the document without asking: only when its file is there to reopen,
  // or the user's work would go with nothing in its place.
  const QString path = doc->docPath();
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  window->DoClose();
  openPaths({path}, kKLDocEditOriginal);
}

void KLLayersPlugin::onExportSlot() {
  MavrelLayersBrowserController* controller = mMainBrowser != nullptr ? mMainBrowser->controller() : nullptr;
  QList<ZRQtPath> selection;
  if (controller != nullptr)
    for (const ZRExploreKey& key : controller->supportedSelection()) {
      const ZRQtPath path = controller->getObjectPathByKey(key);
      if (!path.isEmpty()) selection.append(path);
    }
  auto* params = new KLBatchParams();
  if (KLDoc* doc = mContext.docMgr().current()) {
    if (askToSaveToolChanges(true, false) == QMessageBox::Cancel) {
      params->Release();
      return;
    }
    params->sourceDoc = doc;
  } else if (!selection.isEmpty()) {
    params->files = selection;
  }
  // The export may write into the folder the browser shows: its watcher rests meanwhile
  // and is woken again whatever the export answers.
  MavrelCommonObjectModel* model = controller != nullptr ? controller->model() : nullptr;
  if (model != nullptr) model->setPauseFSWatcher(true);
  params->isExport = true;
  QWidget* parent = host() != nullptr ? host()->hostWindow() : nullptr;
  KLBatchRunner* installed = KLBatchRunner::installed();
  const int32_t result = batchRunner()              ? batchRunner()(*params, parent)
                         : installed != nullptr     ? installed->run(*params, parent)
                                                    : static_cast<int32_t>(kZRObjectNotObtainedErr);
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  if (model != nullptr) model->setPauseFSWatcher(false);
  params->Release();
}

void KLLayersPlugin::onPrint() {
  if (askToSaveToolChanges(true, false) == QMessageBox::Cancel) return;
  HBXPluginBase::onPrint();
}

void KLLayersPlugin::OnManageExtrasSlot() {
  if (host() == nullptr) return;
  if (HBXAssetMgr* assets = host()->sharedAssetMgr()) assets->manageAssets(host()->hostWindow());
}
