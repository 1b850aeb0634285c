// PCPlugin: construction, the description record, start-up and shut-down, the
// personalities and switching between them, and the small forwarders of the module
// interface. The road onto a photo and back is in PCPluginActivation.cpp.
#include "PCPlugin.h"

#include "KLHostConfig.h"

#include "KLAssetMgr.h"

#include "DPController.h"
#include "DPEmitter.h"
#include "DPToolController.h"
#include "DPView.h"
#include "KEView.h"
#include "KLDoc.h"
#include "KLImportPresetCmd.h"
#include "PCController.h"
#include "PCMaskEditedUndoRedoCommand.h"
#include "PCPersonality.h"
#include "PCRotateCommand.h"
#include "PCStackCtrlr.h"
#include "PCToolController.h"
#include "PCUndoCmdRotate.h"
#include "ZRCoreStackPaneOverallSettings.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXFilmstrip.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXRunInfo.h>
#include <HBX/HBXToolManager.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelModelessProgress.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace {

QString text(CFStringRef value) { return ZRQtStringUtils::createQStringFromCFStringRef(value); }

// Logs a failure and hands the code back unchanged, so it can wrap a return value. Success and a
// cancel by the user are not logged.
int32_t logged(int32_t code, int line) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
  return code;
}
// A macro rather than a plain call, so that __LINE__ is the line of the failing caller.
#define PCP_LOGGED(code) logged((code), __LINE__)

}  // namespace

PCPlugin::PCPlugin(const KLAppContext& context) : HBXPluginBase(0), mContext(context) {
  // Both personalities are made up front and stay until the destructor; switchPersonality looks
  // them up by this id text.
  for (CFStringRef id : {kZRHBXPluginIDDevelop, kZRHBXPluginIDKestinEffects})
    mPersonalities.insert(text(id), createPersonality(text(id)));
  // One timer batches the browsers' thumbnail refreshes (PCPluginThumbnails.cpp).
  mRefreshTimer.setInterval(static_cast<int>(kThumbnailIntervalMs));
  connect(&mRefreshTimer, &QTimer::timeout, this, &PCPlugin::onLastUpdateTimeout);
  setThumbnailClock(nullptr);
  // Every step the user makes on the photo goes through this stack.
  connect(&mUndoStack, &HBXUndoStack::undoCommandPushed, this, [this] {
    // Marks that the user has changed something since the stored settings failed to be read. Steps
    // pushed while the settings are readable leave the flag alone.
    if (mStoredSettingsUnreadable) mChangedSinceUnreadable = true;
  });
}

PCPlugin::~PCPlugin() {
  // The factory holds the controller of a personality: it goes first.
  if (mMaskEditedFactory) mMaskEditedFactory->Release();
  // Releases the map's own reference; a personality destroyed by this gives back its controller,
  // view, emitter and tool controller in turn.
  for (PCPersonality* personality : mPersonalities)
    if (personality) personality->Release();
  mPersonalities.clear();
  // Setting null releases the reference held, so these calls empty the slots one by one.
  setActiveDoc(nullptr);
  setClosingDoc(nullptr);
  setStackCtrlr(nullptr);
  setThumbnailImage(nullptr);
  setThumbnailDoc(nullptr);
  setPreviousPresetData(nullptr);
  forgetUnreadableSettings();
  delete mOverallSettingsPane;
}

// Builds a personality with its controller, view, emitter and tool controller, and returns it with
// one reference that belongs to the caller. The constructor puts that reference in mPersonalities.
PCPersonality* PCPlugin::createPersonality(const QString& id) {
  auto* personality = new PCPersonality(id);
  PCController* controller = nullptr;
  PCView* view = nullptr;
  PCToolController* tools = nullptr;
  const PCServices services{mContext};
  if (personality->isDevelop()) {
    controller = new DPController(services, mUndoStack);
    view = new DPView(mRegistry, mOverallSettingsPane);
    tools = new DPToolController(services);
  } else if (personality->isEffects()) {
    controller = new KEController(services, mUndoStack);
    view = new KEView(mRegistry, mOverallSettingsPane);
    tools = new KEToolController(services);
  } else {
    // An id that is neither develop nor effects gives a personality without a controller. info()
    // skips such an entry and activatePersonality refuses it with kZRBadArgumentErr.
    return personality;
  }
  // The effects personality uses the develop hub too.
  auto* emitter = new DPEmitter(nullptr);
  controller->setPlugin(this);
  controller->setPersonalityID(id);
  personality->setController(controller);
  personality->setView(view);
  personality->setEmitter(emitter);
  personality->setToolController(tools);
  // The personality has taken its own references above, so the ones from creation are dropped
  // here. Doing this before the setters could destroy the objects while they are still needed.
  controller->Release();
  view->Release();
  emitter->Release();
  tools->Release();
  return personality;
}

// Null until a personality is current, and also during a switch. The forwarders below rely on this
// to do nothing at such times.
PCController* PCPlugin::currentController() const {
  return mCurrentPersonality ? mCurrentPersonality->controller() : nullptr;
}

// Keeps one factory for the current controller and lends it without adding a reference. A switch
// of personality makes the kept factory stale, so the next call releases it and makes another.
// With no current controller the result is null.
PCMaskEditedCommandFactory* PCPlugin::maskEditedCommandFactory() {
  PCController* controller = currentController();
  if (mMaskEditedFactory && mMaskEditedFactory->controller() != controller) {
    mMaskEditedFactory->Release();
    mMaskEditedFactory = nullptr;
  }
  if (!mMaskEditedFactory && controller) mMaskEditedFactory = new PCMaskEditedCommandFactory(controller);
  return mMaskEditedFactory;
}

// ---- Description, start-up, shut-down ------------------------------------------------------

QString PCPlugin::productName() { return mContext.hostConfig().productName(); }

int32_t PCPlugin::info(HBXPluginInfo& info) {
  info.pluginID = text(kZRHBXPluginIDProcess);
  info.name = text(kZRProductDevelop);
  info.presetExtension = text(kZRPresetExtKestinEffects);
  // The photo's documents live in the documents environment, each in a core view.
  info.environment = QStringLiteral("documents");
  // The description's capability values: the previewer (the core view), then the flags by
  // position; every one is set but two: the module keeps no documents open behind the
  // browser (it stores settings instead) and shows no save-and-close buttons of its own
  // (the manager shows them for layered and host documents). Being non-destructive makes
  // the manager leave it with exit mode 3 (keep as settings) when no mode was chosen.
  info.previewer = kHBXPreviewerCoreView;
  info.loadsInAnyProduct = true;
  info.needsShutdown = true;
  info.editsSmartPhotos = true;
  info.keepsDocumentsOpen = false;
  info.showReset = true;
  info.showResetAll = true;
  info.showSaveAndClose = false;
  info.showSync = true;
  info.confirmCancel = true;
  info.documentModule = true;
  info.staysActiveWhenDocumentCloses = true;
  info.acceptsFiles = true;
  info.nonDestructive = true;
  // Exports and batches apply a photo's saved settings, and develop and effects presets,
  // through this module.
  info.appliesInBatch = true;
  // Each controller both adds to the shared record and fills its own personality entry. This runs
  // after the flags are set, so a controller sees them and can alter them.
  for (PCPersonality* personality : mPersonalities) {
    if (!personality || !personality->controller()) continue;
    HBXPluginPersonality entry;
    personality->controller()->info(info, entry);
    info.personalities.append(entry);
  }
  return kZRNoErr;
}

// The base start-up comes first, and when it fails nothing below is set up, so there is nothing of
// this method's for shutdown to undo.
int32_t PCPlugin::startup(HBXHost* host, HBXSettings* settings) {
  const int32_t result = HBXPluginBase::startup(host, settings);
  if (result != kZRNoErr) return PCP_LOGGED(result);
  auto* progress = new MavrelModelessProgress(host->hostWindow());
  progress->showProgress(tr("Loading categories and presets..."), 50);
  // The extras manager's change notice reaches the module with the extras.
  progress->showProgress(tr("Categories and Presets loaded."), 100);
  delete progress;
  // Cleared again in shutdown.
  mLocalAddPanes = host->localAdjustmentsAddPanes();
  // The browse module's rotations turn photos with their settings through this module.
  PCRotateCommand::setMaker([services = PCServices{mContext}] { return new PCUndoCmdRotate(services); });
  // A unique connection, so a repeated start-up does not deliver each change twice.
  connect(&mContext.assetMgr(), &KLAssetMgr::assetsChanged, this, &PCPlugin::assetsChangedSlot,
          Qt::UniqueConnection);
  return kZRNoErr;
}

// Undoes what startup set up. The asset notice is cut first, so assetsChangedSlot is not called by
// it while the deferred operations are being finished.
int32_t PCPlugin::shutdown() {
  disconnect(&mContext.assetMgr(), &KLAssetMgr::assetsChanged, this, &PCPlugin::assetsChangedSlot);
  finishDeferredOperations();
  PCRotateCommand::setMaker(nullptr);
  mLocalAddPanes = nullptr;
  return kZRNoErr;
}

// A base value of 128 passes through; any other, 0 for example, becomes 8.
int32_t PCPlugin::leftGroupButtonSetting() { return HBXPluginBase::leftGroupButtonSetting() == 128 ? 128 : 8; }

// ---- Personalities ---------------------------------------------------------------------------

int32_t PCPlugin::canSwitchPersonality(bool& canSwitch) {
  // The switch is not refused here; a controller that fails to deactivate stops it later, in
  // switchPersonality.
  canSwitch = true;
  return kZRNoErr;
}

int32_t PCPlugin::switchPersonality(HBXRunInfo& run) {
  // Needs a current personality: for null, deactivatePersonality answers kZRBadArgumentErr and the
  // switch ends here.
  int32_t result = deactivatePersonality(mCurrentPersonality);
  if (result != kZRNoErr) return PCP_LOGGED(result);
  // From here until the new personality is fully active there is no current one. If a later step
  // fails it stays that way, and the forwarders then do nothing and report success.
  mCurrentPersonality = nullptr;
  // An unknown id and a known id with a null entry give different errors: kZRNotFoundErr here,
  // kZRAllocationErr below.
  if (!mPersonalities.contains(run.personalityID)) return PCP_LOGGED(kZRNotFoundErr);
  PCPersonality* next = mPersonalities.value(run.personalityID);
  if (!next) return PCP_LOGGED(kZRAllocationErr);
  result = activatePersonality(next, run);
  if (result != kZRNoErr) return PCP_LOGGED(result);
  // Set only after activation has succeeded, so a half-started personality does not become
  // current. The registry is pointed at the same controller right after.
  mCurrentPersonality = next;
  mRegistry.setPCController(next->controller());
  return kZRNoErr;
}

// Brings a personality up in a fixed order: start the controller, give it its partners, activate
// it, create the panels, finish the configuration, then show the panels. It does not set
// mCurrentPersonality; that is left to the caller.
int32_t PCPlugin::activatePersonality(PCPersonality* personality, HBXRunInfo& run) {
  if (!personality || !personality->controller()) return PCP_LOGGED(kZRBadArgumentErr);
  HBXDoc* doc = host() ? host()->targetDoc() : nullptr;
  PCController* controller = personality->controller();
  int32_t result = controller->startup();
  if (result != kZRNoErr) return PCP_LOGGED(result);
  // Takes back the state that deactivatePersonality leaves on the controller, since the same
  // controller is used again on a later switch.
  controller->setPluginDeactivating(PCController::kNotDeactivating);
  // Gathers the personality's own objects with those the plugin shares between personalities, such
  // as the cleanup flag and the stack controller. The document may be null when the host has no
  // target.
  PCControllerInitParams params;
  params.view = personality->view();
  params.toolController = personality->toolController();
  params.emitter = personality->emitter();
  params.settings = run.settings();
  params.host = host();
  params.cleanupFlag = mCleanupFlag;
  params.stackCtrlr = mStackCtrlr;
  params.doc = doc;
  result = controller->initialize(params);
  // Each step runs only if the one before it succeeded, and the first error is the one reported.
  // finalConfiguration comes after createPanels, so the panels exist by then.
  if (result == kZRNoErr) result = controller->activate(run);
  if (result == kZRNoErr) result = personality->view()->createPanels();
  if (result == kZRNoErr) result = controller->finalConfiguration(run);
  if (result != kZRNoErr) return PCP_LOGGED(result);
  // Solo mode is passed to the host before the panels are shown.
  if (host()) host()->setPanesSoloEnabled(controller->soloMode());
  result = personality->view()->showPanels(host());
  if (result != kZRNoErr) return PCP_LOGGED(result);
  // Both personalities' controllers share this stack, so it is emptied for the new one to start
  // without older steps.
  mUndoStack.clear();
  if (PCEmitter* emitter = personality->emitter())
    connect(emitter, &PCEmitter::renderPrintComposite, this, &PCPlugin::renderPrintCompositeSlot, Qt::UniqueConnection);
  return kZRNoErr;
}

// Takes a personality down in roughly the reverse order of activatePersonality. It leaves
// mCurrentPersonality alone, so the caller must clear it.
int32_t PCPlugin::deactivatePersonality(PCPersonality* personality) {
  if (!personality) return PCP_LOGGED(kZRBadArgumentErr);
  PCController* controller = personality->controller();
  HBXToolManager* tools = host() ? host()->toolManager() : nullptr;
  // The tool's open changes are dealt with first, while the panels still exist and the controller
  // is not yet marked as deactivating. With no tool in use there is nothing to ask about.
  if (tools && tools->CurrentToolName() != kHBXPreviewerToolUnknown && personality->toolController())
    personality->toolController()->askToSaveToolChanges();
  if (controller) controller->setPluginDeactivating(PCController::kDeactivating);
  mUndoStack.clear();
  if (PCView* view = personality->view()) {
    // Hiding comes before destroying, while there are still panels for the host to take away.
    view->hidePanels(host());
    view->destroyPanels();
  }
  if (!controller) return kZRNoErr;
  // The undo stack and the panels are already gone when this fails. The error then skips cleanup
  // and, through switchPersonality, leaves the old personality as the current one.
  const int32_t result = controller->deactivate();
  if (result != kZRNoErr) return PCP_LOGGED(result);
  controller->cleanup(mCleanupFlag);
  return kZRNoErr;
}

void PCPlugin::setToolModeSlot(int tool) {
  if (mCurrentPersonality && mCurrentPersonality->toolController())
    mCurrentPersonality->toolController()->setCurrentTool(tool, true);
}

// ---- Forwarders ------------------------------------------------------------------------------

int32_t PCPlugin::importPresets(QStringList files) {
  // An empty list counts as success and runs no command.
  if (files.isEmpty()) return kZRNoErr;
  QList<ZRQtPath> paths;
  for (const QString& file : files) paths.append(ZRQtPath(file));
  KLImportPresetCmd command(mContext, paths);
  // The command is run directly and not pushed on mUndoStack here; it lives only for this call, so
  // its result is read before returning.
  command.redo();
  return command.result();
}

int32_t PCPlugin::resetAll() {
  if (PCController* controller = currentController()) controller->resetAll();
  return kZRNoErr;
}

// Uses the controller's reset, while resetAll and resetAllPhotoSettings both go to its resetAll.
// As in the other forwarders, success is reported even with no current personality.
int32_t PCPlugin::resetPhotoSettings() {
  if (PCController* controller = currentController()) controller->reset();
  return kZRNoErr;
}

int32_t PCPlugin::resetAllPhotoSettings() {
  if (PCController* controller = currentController()) controller->resetAll();
  return kZRNoErr;
}

// The photo-settings commands of the current personality.
#define PC_FORWARD(name)                                                   \
  int32_t PCPlugin::name() {                                               \
    if (PCController* controller = currentController()) controller->name(); \
    return kZRNoErr;                                                       \
  }
// The macro uses one name for the plugin's method and for the controller's, so the two must match.
// Anything the controller returns is dropped.
PC_FORWARD(copyPhotoSettings)
PC_FORWARD(pastePhotoSettings)
PC_FORWARD(syncPhotoSettings)
PC_FORWARD(resetDevelopPhotoSettings)
PC_FORWARD(resetEffectsPhotoSettings)
PC_FORWARD(resetRetouchingPhotoSettings)
PC_FORWARD(resetLocalAdjustments)
PC_FORWARD(resetCrop)
PC_FORWARD(rotate90CW)
PC_FORWARD(rotate90CCW)
#undef PC_FORWARD

int32_t PCPlugin::rotate(const QList<ZRExploreKey>& keys, bool clockwise) {
  if (PCController* controller = currentController()) controller->rotate(keys, clockwise);
  return kZRNoErr;
}

int32_t PCPlugin::menuItemState(QMap<QString, HBXMenuItemStatus*>& states) {
  // Without a current controller the map is left as the caller passed it.
  if (PCController* controller = currentController()) controller->menuItemState(states);
  return kZRNoErr;
}

int32_t PCPlugin::makeCurrentNonDestructiveSettings(CFDataRef& settings) {
  // Cleared first, so every early return hands back null. A missing personality is an error, but a
  // missing stack controller is a success with no settings.
  settings = nullptr;
  if (!mCurrentPersonality) return PCP_LOGGED(kZRNoResultErr);
  if (!mStackCtrlr) return kZRNoErr;
  // Stored settings that could not be read stay as they are while nothing has changed.
  if (keepsUnreadableSettings()) return kZRNoErr;
  return PCP_LOGGED(mStackCtrlr->createArchive(nullptr, settings));
}

ZRSize PCPlugin::canvasSize() {
  HBXDoc* doc = host() ? host()->targetDoc() : nullptr;
  // Without a target document the size is 0 by 0, which callers must be ready for.
  if (!doc) return ZRSize{0, 0};
  const ZRRect rect = doc->canvasRect();
  return ZRSize{rect.width, rect.height};
}

int32_t PCPlugin::filesToOpenOnSwitch(QStringList& files, HBXDocContextMap*& contexts) {
  // This module supplies no document contexts, so the caller gets null along with the paths.
  contexts = nullptr;
  files.clear();
  HBXFilmstrip* filmstrip = host() ? host()->filmstrip() : nullptr;
  if (!filmstrip) return kZRNoErr;
  QString current;
  QStringList selected;
  filmstrip->selectionPaths(current, selected);
  // The current photo goes last: a selection of A and B with C as current gives A, B, C. An empty
  // current path adds nothing.
  files = selected;
  if (!current.isEmpty()) files.append(current);
  return kZRNoErr;
}

bool PCPlugin::inputFilePath(QString& path) {
  HBXDoc* doc = host() ? host()->targetDoc() : nullptr;
  // A document without a path falls back to its display name, so a true result does not promise a
  // file on disk. False means there is no document or both texts are empty.
  path = doc ? doc->docPath() : QString();
  if (path.isEmpty() && doc) path = doc->displayName();
  return !path.isEmpty();
}

QString PCPlugin::getTargetDocLayerName() const {
  PCController* controller = currentController();
  // Asks the current controller's document, not the host's target as inputFilePath does, so the
  // name is empty when no personality is current.
  HBXDoc* doc = controller ? controller->doc() : nullptr;
  return doc ? doc->layerName(doc->targetLayer()) : QString();
}

// ---- Members ---------------------------------------------------------------------------------

void PCPlugin::setStackCtrlr(PCStackCtrlr* controller) {
  // The same pointer returns early, leaving the count as it is. Otherwise the new object is
  // retained before the old one is released, and null just empties the slot.
  if (controller == mStackCtrlr) return;
  if (controller) controller->AddRef();
  if (mStackCtrlr) mStackCtrlr->Release();
  mStackCtrlr = controller;
}

void PCPlugin::setActiveDoc(KLDoc* doc) {
  if (doc == mActiveDoc) return;
  if (doc) doc->AddRef();
  if (mActiveDoc) mActiveDoc->Release();
  mActiveDoc = doc;
}

// Holds a reference separate from that of mActiveDoc, so a document can sit in both slots and
// clearing one does not end the other's hold.
void PCPlugin::setClosingDoc(KLDoc* doc) {
  if (doc == mClosingDoc) return;
  if (doc) doc->AddRef();
  if (mClosingDoc) mClosingDoc->Release();
  mClosingDoc = doc;
}

// Read from the host on each call and not kept, so the result follows the host and is null without
// one.
ZRCoreViewController* PCPlugin::coreViewController() const { return host() ? host()->coreViewController() : nullptr; }

ZRCoreViewController* PCPlugin::coreViewControllerNav() const {
  return host() ? host()->coreViewControllerNav() : nullptr;
}
