/*
 * Takes the develop and the effects personality through their life in the editing module:
 * description, initialising, activating, final configuration and deactivating. Initialising and
 * activating call PCController first and stop at its error, so the personality's own work starts
 * from a base that is ready. Initialising adds the personality's group to the stack; activating
 * sets up what lasts until deactivation, the signal connections for one class and the restored
 * browser tab for the other. Error codes of initialising, activating and deactivating pass through
 * one logging helper and reach the caller unchanged.
 */
#include "DPController.h"

#include "DPEmitter.h"
#include "DPMenuController.h"
#include "DPView.h"
#include "KLSettingsWrapper.h"
#include "PCStackCtrlr.h"
#include "ZRCoreStackBundleChildLensCorrection.h"
#include "ZRCoreStackPane.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXRunInfo.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRPreferenceKeys.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace {

// Hands the code back as it came, so a return statement can wrap a call in it. A cancel by the
// user is passed on but not logged, as it is no failure. The caller gives its own __LINE__; taken
// in here, it would name this helper each time.
int32_t logged(int32_t code, int line) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
  return code;
}

QString text(CFStringRef value) { return ZRQtStringUtils::createQStringFromCFStringRef(value); }

// The two left tabs whose choice the effects personality keeps.
const char kPresetsTab[] = "PRESETS";
const char kFiltersTab[] = "FILTERS";

// Both personalities get the same pluginID and are told apart by personalityID. Four of the
// arguments are CFStringRef, so two of them swapped would still compile.
void fillPersonality(HBXPluginPersonality& personality, CFStringRef id, CFStringRef button, const QString& name,
                     CFStringRef extension, CFStringRef product) {
  personality.pluginID = text(kZRHBXPluginIDProcess);
  personality.personalityID = text(id);
  personality.name = name;
  personality.buttonName = text(button);
  personality.presetExtension = text(extension);
  personality.productKey = text(product);
}

}  // namespace

// ---- Develop -------------------------------------------------------------------------------

DPController::DPController(const PCServices& services, HBXUndoStack& undoStack)
    : PCController(services, undoStack) {}

// The body runs before the members and the PCController part are destroyed, so cleanup still finds
// them whole.
DPController::~DPController() { cleanup(mCleanupOnDestruction); }

QString DPController::displayName() const { return text(kZRProductDevelop); }

CFStringRef DPController::productKey() const { return kZRProductDevelop; }

PCMenuController* DPController::createMenuController() { return new DPMenuController(this); }

int32_t DPController::info(HBXPluginInfo& info, HBXPluginPersonality& personality) {
  (void)info;
  fillPersonality(personality, kZRHBXPluginIDDevelop, kZRModuleButtonNameDevelop, displayName(), kZRPresetExtEnhance,
                  kZRProductDevelop);
  return kZRNoErr;
}

// A controller without a stack controller still initialises with kZRNoErr; it then has no develop
// group.
int32_t DPController::initialize(PCControllerInitParams& params) {
  const int32_t result = PCController::initialize(params);
  if (result != kZRNoErr) return logged(result, __LINE__);
  return stackCtrlr() ? logged(stackCtrlr()->makeDevelopGroup(), __LINE__) : kZRNoErr;
}

int32_t DPController::activate(HBXRunInfo& run) {
  const int32_t result = PCController::activate(run);
  if (result != kZRNoErr) return logged(result, __LINE__);
  if (DPEmitter* hub = getEHEmitter()) {
    // The assignment replaces the handles held so far, so a deactivate that succeeded has to come
    // between two activations. Without a DPEmitter nothing is connected and activation still
    // succeeds.
    mConnections = {
        connect(hub, &DPEmitter::layerStrength10, this, &DPController::setLayerStrength10Percent),
        connect(hub, &DPEmitter::layerStrength20, this, &DPController::setLayerStrength20Percent),
        connect(hub, &DPEmitter::layerStrength30, this, &DPController::setLayerStrength30Percent),
        connect(hub, &DPEmitter::layerStrength40, this, &DPController::setLayerStrength40Percent),
        connect(hub, &DPEmitter::layerStrength50, this, &DPController::setLayerStrength50Percent),
        connect(hub, &DPEmitter::layerStrength60, this, &DPController::setLayerStrength60Percent),
        connect(hub, &DPEmitter::layerStrength70, this, &DPController::setLayerStrength70Percent),
        connect(hub, &DPEmitter::layerStrength80, this, &DPController::setLayerStrength80Percent),
        connect(hub, &DPEmitter::layerStrength90, this, &DPController::setLayerStrength90Percent),
        connect(hub, &DPEmitter::layerStrength100, this, &DPController::setLayerStrength100Percent),
        connect(hub, &PCEmitter::imageStructureChanged, this, &DPController::onImageStructureChanged),
    };
  }
  setPanesMoveable(false);
  return kZRNoErr;
}

// When the base class fails, the connections and their handles stay, so a later call can still
// drop them.
int32_t DPController::deactivate() {
  const int32_t result = PCController::deactivate();
  if (result == kZRNoErr) {
    for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
    mConnections.clear();
  }
  return logged(result, __LINE__);
}

int32_t DPController::finalConfiguration(HBXRunInfo& run) {
  // A photo opened without stored settings starts without lens correction unless the
  // application applies it by default.
  PCStackCtrlr* stack = stackCtrlr();
  // Each condition has to hold. With a preset in the run, or with no host to ask, the pane keeps
  // the state it has.
  if (!run.preset() && host() && !host()->applyLensCorrectionByDefault() && stack && stack->lensCorrectionBundle()) {
    if (DPView* view = getEHView()) {
      int position = -1;
      // position is used as an index only after paneForBundle returned true; the -1 it starts with
      // is not a valid one.
      if (view->registry().paneForBundle(stack->lensCorrectionBundle(), position))
        view->registry().panes().at(position)->setOnOffChecked(false);
    }
  }
  return PCController::finalConfiguration(run);
}

void DPController::reset() {
  // The develop part of the open and the selected photos, one undo step.
  resetDevelop();
}

// The cast gives null when the emitter is missing or is not a DPEmitter, so callers test the
// result, as activate does.
DPEmitter* DPController::getEHEmitter() const { return qobject_cast<DPEmitter*>(emitter()); }

DPView* DPController::getEHView() const { return qobject_cast<DPView*>(view()); }

// ---- Effects ---------------------------------------------------------------------------------

KEController::KEController(const PCServices& services, HBXUndoStack& undoStack)
    : PCController(services, undoStack) {}

QString KEController::displayName() const { return text(kZRProductKestinEffects); }

CFStringRef KEController::productKey() const { return kZRProductKestinEffects; }

PCMenuController* KEController::createMenuController() { return new KEMenuController(this); }

int32_t KEController::info(HBXPluginInfo& info, HBXPluginPersonality& personality) {
  (void)info;
  fillPersonality(personality, kZRHBXPluginIDKestinEffects, kZRModuleButtonNameEffects, displayName(),
                  kZRPresetExtKestinEffects, kZRProductKestinEffects);
  return kZRNoErr;
}

int32_t KEController::initialize(PCControllerInitParams& params) {
  const int32_t result = PCController::initialize(params);
  if (result != kZRNoErr) return logged(result, __LINE__);
  ZRCoreStackGroup* group = nullptr;
  // The call needs a group variable to be passed; the group is not used here afterwards.
  return stackCtrlr() ? logged(stackCtrlr()->makeEffectsGroup(group), __LINE__) : kZRNoErr;
}

int32_t KEController::activate(HBXRunInfo& run) {
  const int32_t result = PCController::activate(run);
  if (result != kZRNoErr) return logged(result, __LINE__);
  // Done after the base class has activated. With no stored tab the host keeps the one it shows.
  restoreBrowserTabInfo();
  setPanesMoveable(true);
  return kZRNoErr;
}

int32_t KEController::deactivate() {
  // The tab is read from the host before the base class deactivates, and it is stored even if that
  // then fails.
  persistBrowserTabInfo();
  return logged(PCController::deactivate(), __LINE__);
}

void KEController::reset() {
  // The effects part of the open and the selected photos, one undo step.
  resetEffects();
}

void KEController::restoreBrowserTabInfo() {
  KLSettingsWrapper preferences;
  QString tab;
  // 0 means the preference was read. An empty name counts as no choice and is not given to the
  // host.
  if (preferences.getStringPref(QString::fromLatin1(ZRPreferenceKeys::kEffectsModuleTabNameSelected), tab) == 0 &&
      !tab.isEmpty() && host())
    host()->selectLeftTabWidget(tab);
}

// Only two values are ever written: PRESETS when the host shows that tab, FILTERS for whatever
// else it shows. Without a host there is nothing to ask, and the stored choice stays as it was.
void KEController::persistBrowserTabInfo() {
  if (!host()) return;
  KLSettingsWrapper preferences;
  const QString presets = QString::fromLatin1(kPresetsTab);
  preferences.setPref(QString::fromLatin1(ZRPreferenceKeys::kEffectsModuleTabNameSelected),
                      host()->isLeftTabWidgetSelected(presets) ? presets : QString::fromLatin1(kFiltersTab));
}
