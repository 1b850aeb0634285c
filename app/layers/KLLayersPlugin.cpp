/*
 * Runs the layers module inside its host: it describes the module, builds its long-lived objects,
 * and puts its pane, menus, tools and browser in place while the module is active. startup makes
 * the shortcut mappers and the mini browser, activate makes the pane and connects the signals, and
 * deactivate takes these connections and the visible parts away again but keeps the pane and
 * browser for the next run. Connections are held in two lists, one for the activation and one for
 * the current document, so each can be dropped on its own. onTargetDocChanged moves the tool
 * signals and toolbars from one document to the next, and the toolbar's commit and cancel act on
 * whichever geometry tool is current.
 */
#include "KLLayersPlugin.h"

#include "KLAppServiceProvider.h"

#include "KLHostConfig.h"

#include "KLBrowseMetadataDelegate.h"
#include "KLCOBPreviewListener.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLDocWindow.h"
#include "KLEmitter.h"
#include "KLFileOpServiceDelegateShared.h"
#include "KLLayer.h"
#include "KLLayersController.h"
#include "KLLayersEmitter.h"
#include "KLLayersPane.h"
#include "KLLayersTreeView.h"
#include "KLSettings.h"

#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXRunInfo.h>
#include <HBX/HBXToolCtrlrBase.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXTrimToolCtrlr.h>
#include <HBX/HBXUndoStack.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRWidgets/MavrelBrowserCache.h>
#include <ZRWidgets/MavrelLayersBrowser.h>
#include <ZRWidgets/MavrelPreviewWidget.h>

#include <QCoreApplication>
#include <QMenu>
#include <QSignalMapper>

namespace {

QString text(CFStringRef value) { return ZRQtStringUtils::createQStringFromCFStringRef(value); }

// The environment that shows the document tabs, where layered documents are edited.
const QString kDocumentsEnvironment = QStringLiteral("documents");

}  // namespace

// Set by the constructor and cleared by the destructor; sharedInstance() does not read it but asks
// the service provider.
KLLayersPlugin* KLLayersPlugin::sInstance = nullptr;

KLLayersPlugin* KLLayersPlugin::sharedInstance() { return &KLAppServiceProvider::process("layers module").layersPlugin(); }

// Group buttons 6: the left panel's folder and extras tabs.
KLLayersPlugin::KLLayersPlugin(const KLAppContext& context)
    : HBXPluginBase(6), mContext(context), mProductName(text(kZRProductKestinLayers)) { sInstance = this; }

KLLayersPlugin::~KLLayersPlugin() {
  // A newer instance may have taken the pointer over, and destroying an older one must not clear
  // it.
  if (sInstance == this) sInstance = nullptr;
  releaseBrowser();
  if (mMetadataDelegate != nullptr) mMetadataDelegate->Release();
  if (mFileOpDelegate != nullptr) mFileOpDelegate->Release();
  removeShortcuts();
  for (QMenu* menu : mMenus) delete menu;
  // The mappers are children of the host window, which may have deleted them already. The guarded
  // pointer then gives null, and deleting null does nothing.
  delete mLayerOpacityMapper.data();
  delete mBrushOpacityMapper.data();
  delete mPane;
}

// Takes the mini browser down with its cache and preview listener. Each pointer is cleared as it
// goes, so a second call finds nothing to do, and startup sees from the null browser that it has
// to build a new one.
void KLLayersPlugin::releaseBrowser() {
  // No service call may reach the listener or the delegate once they go.
  if (mBrowserInitialized) disconnectMainBrowser(mMainBrowser);
  mBrowserInitialized = false;
  if (mBrowserCache != nullptr) mBrowserCache->Release();
  mBrowserCache = nullptr;
  if (mMainBrowser != nullptr) {
    mMainBrowser->clearModels();
    // The browser goes at the next return to the event loop, so events being delivered to it now
    // can still finish.
    mMainBrowser->deleteLater();
    mMainBrowser = nullptr;
  }
  delete mPreviewListener;
  mPreviewListener = nullptr;
}

QString KLLayersPlugin::productName() { return mContext.hostConfig().productName(); }

int32_t KLLayersPlugin::info(HBXPluginInfo& info) {
  info.name = mProductName;
  info.buttonName = text(kZRModuleButtonNameLayers);
  info.pluginID = text(kZRHBXPluginIDKestinLayers);
  // The module's two document commands are the window's Save and Close buttons; it has no
  // apply buttons of its own.
  info.environment = kDocumentsEnvironment;
  // Layered documents stay open (the module is their home), and closing one leaves the
  // module active; files may be handed to it.
  info.loadsInAnyProduct = true;
  info.keepsDocumentsOpen = true;
  info.showSaveAndClose = true;
  info.staysActiveWhenDocumentCloses = true;
  info.acceptsFiles = true;
  // Its masking brushes paint the target layer's brush mask, which the document gets
  // ready whenever the target changes.
  info.allowsMaskBrushing = true;
  info.previewer = kHBXPreviewerOld;
  return 0;
}

// Can run more than once, as when the module is started for another main window, so what belongs
// to the earlier window is replaced. The base class's result is passed on, but the setup below is
// done whatever it is.
int32_t KLLayersPlugin::startup(HBXHost* host, HBXSettings* settings) {
  const int32_t result = HBXPluginBase::startup(host, settings);
  QWidget* window = host != nullptr ? host->hostWindow() : nullptr;
  // The digit shortcuts map to percentages: layer opacity, and with Alt the masking brush's.
  delete mLayerOpacityMapper.data();
  // The window owns the mapper; without a host there is no parent, and the destructor is what
  // deletes it.
  mLayerOpacityMapper = new QSignalMapper(window);
  connect(mLayerOpacityMapper.data(), &QSignalMapper::mappedInt, &mContext.emitter(),
          &KLEmitter::emitLayerOpacityChanged);
  delete mBrushOpacityMapper.data();
  mBrushOpacityMapper = new QSignalMapper(window);
  connect(mBrushOpacityMapper.data(), &QSignalMapper::mappedInt, &mContext.layersCtrlr(),
          &KLLayersController::updateMaskingBrushOpacity);
  // Made once and kept over later starts. It has to exist before the browser below, which is
  // handed it.
  if (mMetadataDelegate == nullptr) mMetadataDelegate = new KLBrowseMetadataDelegate(KLServiceAsk{mContext, &KLAppContext::explore});
  // Started again for another main window, the module meets the catalogue and preview
  // services that window started: the mini browser built on the earlier window's services
  // (shut down with it) would list no folder, so it is built anew on the running ones.
  if (mBrowserInitialized) releaseBrowser();
  // True on the first start, and again when the release just above has dropped the old browser.
  if (mMainBrowser == nullptr) {
    mMainBrowser = new MavrelLayersBrowser();
    mMainBrowser->setObjectName(QStringLiteral("LayersMiniBrowser"));
    mMainBrowser->setMetadataDelegate(mMetadataDelegate);
  }
  return result;
}

// Before the first activation there is no pane, and the list is empty.
QList<int> KLLayersPlugin::selectedLayers() const { return mPane != nullptr ? mPane->selectedRows() : QList<int>(); }

// ---- Activation --------------------------------------------------------------------------------------------

int32_t KLLayersPlugin::activate(HBXRunInfo& run) {
  HBXPluginBase::activate(run);
  // The pane is made on the first activation and reused afterwards; deactivate only takes it out
  // of the host, and the destructor deletes it.
  if (mPane == nullptr) mPane = new KLLayersPane(KLLayersServices{mContext}, host(), this);
  KLEmitter* hub = &mContext.emitter();
  KLLayersEmitter* layers = &mContext.layersEmitter();
  // Each connection is kept so that deactivate can undo it. Without that, a second activation
  // would run every slot twice for one signal. The document arrives as an untyped pointer, so the
  // cast is right only if the emitter was given a KLDoc pointer.
  mConnections << connect(hub, &KLEmitter::targetDocumentChanged, this,
                          [this](void* doc) { onTargetDocChanged(static_cast<KLDoc*>(doc)); })
               << connect(hub, &KLEmitter::docWillBeRemoved, this, &KLLayersPlugin::onDocWillBeRemoved)
               << connect(layers, &KLLayersEmitter::layersSelectionChanged, this, &KLLayersPlugin::OnLayerSelectionChanged)
               << connect(layers, &KLLayersEmitter::toolbarWidgetCommit, this, &KLLayersPlugin::onToolbarWidgetCommitted)
               << connect(layers, &KLLayersEmitter::toolbarWidgetCancel, this, &KLLayersPlugin::onToolbarWidgetCanceled)
               << connect(layers, &KLLayersEmitter::updateCropSceneSignal, this, &KLLayersPlugin::onCropSceneUpdated)
               << connect(hub, &KLEmitter::showToolbarCommitWidget, this, &KLLayersPlugin::validateEditMenu)
               << connect(hub, &KLEmitter::hideToolbarCommitWidget, this, &KLLayersPlugin::validateEditMenu)
               << connect(hub, &KLEmitter::updateEditMenu, this, &KLLayersPlugin::validateEditMenu);
  buildMenusIfNecessary();
  addShortcuts();
  addMenus();
  addPanes();
  if (mContext.docMgr().current() != nullptr) setPreviewConnectionState(true);
  // Needs the pane, so it comes after the pane is made, and it comes before onTargetDocChanged
  // below, which hands the controller its document.
  mContext.layersCtrlr().initialize(host(), host() != nullptr ? host()->toolManager() : nullptr, mPane);
  addTools();
  updateInfoPane();
  if (mMainBrowser != nullptr) {
    addBrowserToLeftGroupStack(mMainBrowser);
    // Both branches make the same calls in a different order: an initialised browser is opened
    // before it is connected, any other is connected first and opened last. The browser is added
    // to the left stack twice either way, so that call has to accept one it already holds.
    if (mMainBrowser->isInitDone()) {
      openBrowser();
      addBrowserToLeftGroupStack(mMainBrowser);
      initializeBrowser();
      connectMainBrowser(mMainBrowser);
    } else {
      addBrowserToLeftGroupStack(mMainBrowser);
      initializeBrowser();
      connectMainBrowser(mMainBrowser);
      openBrowser();
    }
    mMainBrowser->doShowMe();
  }
  mContext.settings().setLayersIsFirstLaunch(false);
  selectLeftGroupButton(leftGroupButtonSetting());
  mContext.docMgr().setHomePluginID(text(kZRHBXPluginIDKestinLayers));
  // The signal connected above reports only later changes, so the present document is passed in by
  // hand. With none open this disables the pane.
  onTargetDocChanged(mContext.docMgr().current());
  if (run.docMode == kHBXDocModeNormal) showWelcomeOnFirstLaunch();
  if (host() != nullptr) host()->trackFeature(kZRAnalyticsLayersModule);
  return 0;
}

int32_t KLLayersPlugin::deactivate(HBXRunInfo& run, HBXExitMode mode) {
  // An extra reference keeps the bookmark alive while the module shuts down, even if the setting
  // changes meanwhile; it is given back after the check-in below.
  ZRBookmark* lastFolder = mContext.settings().lastBrowsedPath();
  if (lastFolder != nullptr) lastFolder->AddRef();
  HBXPluginBase::deactivate(run, mode);
  setPreviewConnectionState(false);
  // Has to come before the controller is uninitialised, since the controller is asked which
  // document the toolbars are bound to.
  unbindToolBars(mContext.layersCtrlr().currentDoc());
  removeTools();
  removeMenus();
  removePanes();
  removeShortcuts();
  // The cache is emptied and its queue dropped, but the object stays for the next activation;
  // releaseBrowser() is what releases it.
  if (mBrowserCache != nullptr) {
    mBrowserCache->clear();
    mBrowserCache->clearQueue(true);
  }
  mContext.layersCtrlr().uninitialize();
  // The module's use of the last folder ends with its run.
  if (lastFolder != nullptr) {
    lastFolder->checkin();
    lastFolder->Release();
  }
  if (mMainBrowser != nullptr) removeBrowserFromLeftGroupStack(mMainBrowser);
  // The pan tool is stored as the last one used, whichever tool was current on leaving.
  mContext.settings().setLastSelectedTool(QStringLiteral("ButtonPanTool"));
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  mConnections.clear();
  for (const QMetaObject::Connection& connection : mDocConnections) disconnect(connection);
  mDocConnections.clear();
  // Only the connections go here. The flag stays set, so a later startup still knows that the
  // browser was built on earlier services and must be replaced.
  if (mBrowserInitialized) disconnectMainBrowser(mMainBrowser);
  normalizeVisibiltyFacets();
  return 0;
}

void KLLayersPlugin::addPanes() {
  if (host() == nullptr || mPane == nullptr) return;
  host()->setPanesSoloEnabled(false);
  host()->addPanel(mPane, true, true, true);
  // The pane opens folded or unfolded as the settings have it.
  mPane->setExpanded(mContext.settings().showLayersPane());
  mPane->activate();
}

void KLLayersPlugin::removePanes() {
  if (mPane == nullptr) return;
  // Reverses addPanes(): the pane is deactivated while it is still in the host, then removed.
  mPane->deactivate();
  if (host() != nullptr) host()->removePanel(mPane);
}

// The split views of this module may show layers apart; other modules see each layer as
// the file has it.
void KLLayersPlugin::normalizeVisibiltyFacets() {
  KLDocMgr* docs = &mContext.docMgr();
  // Goes through every open document, not just the current one, because another module may show
  // any of them next.
  for (int i = 0; i < docs->count(); ++i)
    if (KLDoc* doc = docs->docAtIndex(i)) doc->normalizeLayerVisibiltyFacets();
}

// ---- The current document --------------------------------------------------------------------------------

void KLLayersPlugin::onTargetDocChanged(KLDoc* doc) {
  // Moves the module from the controller's current document to this one, which may be null when
  // the last document closes.
  if (mPane != nullptr) mPane->setEnabled(doc != nullptr);
  KLLayersController* controller = &mContext.layersCtrlr();
  // The controller still names the old document here; once it has been told of the new one below,
  // the old one could no longer be found and released.
  if (KLDoc* old = controller->currentDoc(); old != nullptr && old != doc) {
    routeToolSignals(old, false);
    unbindToolBars(old);
  }
  // Done even if the same document comes again, or its undo signals would be connected twice.
  for (const QMetaObject::Connection& connection : mDocConnections) disconnect(connection);
  mDocConnections.clear();
  controller->onTargetDocChanged(doc);
  if (doc == nullptr) {
    validateAllMenus();
    return;
  }
  if (HBXUndoStack* stack = doc->undoStack()) {
    mDocConnections << connect(stack, &QUndoStack::canUndoChanged, this, &KLLayersPlugin::checkUndoEnabled)
                    << connect(stack, &QUndoStack::canRedoChanged, this, &KLLayersPlugin::checkRedoEnabled)
                    << connect(stack, &HBXUndoStack::undoCommandPushed, this, &KLLayersPlugin::onUndoCommandPushed);
  }
  routeToolSignals(doc, true);
  doc->clearFirstTargeting();
  bindToolBars(doc);
  initSelectedTool();
  HBXToolManager* tools = doc->toolManager();
  // Read after initSelectedTool(), which may have changed the tool. Without a tool manager the
  // name stays unknown, and the host is told that.
  HBXPreviewerToolName name = tools != nullptr ? tools->CurrentToolName() : kHBXPreviewerToolUnknown;
  // A tool that cannot work on a smart layer gives way to the hand tool.
  KLLayer* target = doc->GetTargetLayer();
  HBXToolCtrlrBase* tool = tools != nullptr ? tools->CurrentTool() : nullptr;
  if (target != nullptr && target->isSmart() && tool != nullptr && !tool->GetSupportsSmartObject()) {
    tools->SetCurrentTool(kHBXPreviewerToolPan, 0);
    // The name was read before the switch, so it has to follow, or the host would show the tool
    // that was just replaced.
    name = kHBXPreviewerToolPan;
  }
  if (host() != nullptr) host()->setCurrentTool(name);
  validateAllMenus();
}

void KLLayersPlugin::updateInfoPane() {
  auto* doc = host() != nullptr ? dynamic_cast<KLDoc*>(host()->targetDoc()) : nullptr;
  // The host that shows documents in tabs has their navigators.
  auto* window = host() != nullptr ? dynamic_cast<KLDocWindow*>(host()->hostWindow()) : nullptr;
  // Nothing is reloaded unless the host window is a KLDocWindow and the document has a tab in it;
  // a negative index means it has none.
  if (doc == nullptr || window == nullptr || window->tabIndexOfDoc(doc) < 0) return;
  window->reloadNavigatorInfo(doc);
}

// Called while the document can still be looked up by its ID. Its tool signals and toolbars are
// released first, while the controller still holds it as current; for any other document there is
// nothing to release.
void KLLayersPlugin::onDocWillBeRemoved(int docID) {
  KLLayersController* controller = &mContext.layersCtrlr();
  KLDoc* doc = mContext.docMgr().docWithID(docID);
  if (doc != nullptr && doc == controller->currentDoc()) {
    routeToolSignals(doc, false);
    unbindToolBars(doc);
  }
  controller->onDocWillBeRemoved();
}

void KLLayersPlugin::OnLayerSelectionChanged(QList<int> rows, bool selected) {
  validateFileMenu();
  validateLayerMenu();
  // The transform box follows the layer chosen while the transform tool is current.
  KLDoc* doc = mContext.docMgr().current();
  HBXToolManager* tools = doc != nullptr ? doc->toolManager() : nullptr;
  // With several rows the last in the list counts, so rows 4 and 2, in that order, put the box on
  // row 2. An empty list falls back to row 0, and a deselection leaves the box where it is.
  if (selected && tools != nullptr && tools->CurrentToolName() == kHBXPreviewerToolTransform)
    doc->layerTransforms().SetTransformToolForLayer(doc->GetLayer(rows.isEmpty() ? 0 : rows.last()));
  if (mPane != nullptr) mPane->onSelectionChanged(rows, selected);
  mContext.layersCtrlr().OnLayerSelectionChanged(rows, selected);
}

// ---- Apply and Cancel of the geometry tools ----------------------------------------------------------

void KLLayersPlugin::onCropSceneUpdated(ZRPreviewScene scene) {
  // The commit bar shows only while the crop rectangle has an area: 200 by 100 shows it, 0 by 100
  // hides it.
  KLEmitter* hub = &mContext.emitter();
  if (scene.rect.width > 0 && scene.rect.height > 0) hub->emitShowToolbarCommitWidget();
  else hub->emitHideToolbarCommitWidget();
}

// The scene passed in is not used; the commit takes what it needs from the current tool.
void KLLayersPlugin::OnCropSceneChanged(ZRPreviewScene) { onToolbarWidgetCommitted(); }

// Applies the pending change of the current geometry tool. False means that there was no document
// or tool manager, or that the user declined to burn in the masks, in which case nothing has been
// changed. True is also returned when the current tool is none of the three and there was nothing
// to apply.
bool KLLayersPlugin::onToolbarWidgetCommitted() {
  KLDoc* doc = mContext.docMgr().current();
  HBXToolManager* tools = doc != nullptr ? doc->toolManager() : nullptr;
  if (tools == nullptr) return false;
  const HBXPreviewerToolName name = tools->CurrentToolName();
  // A four-character code tells the prompt which change is coming; for any other tool the value is
  // 0 and no prompt is shown.
  const HBXBurnBugMaskReason reason = name == kHBXPreviewerToolCrop        ? HBXFourCC("BBMc")
                                      : name == kHBXPreviewerToolTransform ? HBXFourCC("BBMx")
                                      : name == kHBXPreviewerToolTrim      ? HBXFourCC("BBMt")
                                                                           : 0;
  // The bug masks are burnt in before the geometry changes, when the user agrees.
  if (reason != 0 && !doc->burnBugMasksPrompt(reason)) return false;
  if (name == kHBXPreviewerToolTransform) {
    doc->saver().SaveTransformChanges(nullptr);
  } else if (name == kHBXPreviewerToolTrim) {
    // The trim applies to the rows selected in the pane, so it needs both the tool and the pane.
    if (auto* trim = dynamic_cast<HBXTrimToolCtrlr*>(tools->CurrentTool()); trim != nullptr && mPane != nullptr)
      doc->canvas().TrimLayers(mPane->selectedRows(), trim->GetTrimScene());
  } else if (name == kHBXPreviewerToolCrop) {
    if (auto* crop = dynamic_cast<HBXCropToolCtrlr*>(tools->CurrentTool())) {
      // The crop is applied before the preview is refreshed, so that the preview shows the result.
      crop->ApplyCrop();
      if (MavrelPreviewWidget* widget = doc->previewWidget()) widget->refreshAndNotifyImagingSceneChanged();
      crop->SetSavedUserPreset();
    }
  }
  // Gives the keyboard focus to the main window once the tool's change is done.
  if (host() != nullptr && host()->hostWindow() != nullptr) host()->hostWindow()->setFocus(Qt::OtherFocusReason);
  return true;
}

// Drops the pending change of the current geometry tool and leaves that tool selected.
void KLLayersPlugin::onToolbarWidgetCanceled() {
  KLDoc* doc = mContext.docMgr().current();
  HBXToolManager* tools = doc != nullptr ? doc->toolManager() : nullptr;
  if (tools != nullptr) {
    const HBXPreviewerToolName name = tools->CurrentToolName();
    if (name == kHBXPreviewerToolTrim) {
      if (auto* trim = dynamic_cast<HBXTrimToolCtrlr*>(tools->CurrentTool())) {
        // The braces set every field to zero, and a magnification of zero would shrink the picture
        // to nothing, so both are set to 1. The result is a scene without offset or scaling, which
        // undoes the pending trim.
        ZRPreviewScene identity{};
        identity.magX = identity.magY = 1.0f;
        trim->SetTrimScene(identity);
        if (MavrelPreviewWidget* widget = doc->previewWidget()) widget->refreshAndNotifyImagingSceneChanged();
      }
    } else if (name == kHBXPreviewerToolTransform) {
      doc->layerTransforms().ResetTransformChanges();
    } else if (name == kHBXPreviewerToolCrop || name == kHBXPreviewerToolCrop2) {
      // Escape or the bar's Cancel: the crop rectangle goes back to the whole picture.
      if (auto* crop = dynamic_cast<HBXCropToolCtrlr*>(tools->CurrentTool())) crop->ResetState();
      // Both crop tools are reset above, but the preview is refreshed from here only for the first
      // of them.
      if (MavrelPreviewWidget* widget = doc->previewWidget(); widget != nullptr && name == kHBXPreviewerToolCrop)
        widget->refreshAndNotifyImagingSceneChanged();
    }
  }
  // Sent even when there is no document or no geometry tool, so the bar does not stay up with
  // nothing behind it.
  mContext.emitter().emitHideToolbarCommitWidget();
}

void KLLayersPlugin::zoomDoubleClicked() {
  if (KLDoc* doc = mContext.docMgr().current()) doc->zoomActualSize();
}
