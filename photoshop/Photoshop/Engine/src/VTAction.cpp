/*
 * Drives a whole resize of the open document by playing Photoshop action commands and by handing
 * the pixel work to the engine filter. The host enters through VTActionEntry, which keeps one
 * VTAction alive between calls; DoIt reads the document's state and starts run inside a suspended
 * history. There the filter first supplies the scene and settings, then the document is cropped,
 * its channels are saved to scratch files, the document is resized, and the filter writes the
 * scaled pixels back. Document size, layer records and scratch files are members shared by these
 * steps, so their order matters: saving must come before resizing, and writing after it. Errors
 * are int32_t codes with 0 for success.
 */
#include <PSEngine/VTAction.h>

#include <PSEngine/VTErrors.h>

#include "BatchSettings.h"
#include "PSActionKit.h"
#include <ResizeEngine/VTLog.h>

#include <PSCommon/MavrelPhotoshopUtils.h>
#include <PSCommon/PSActionHelpers.h>
#include <PSCommon/PlatformSpecific.h>
#include <PSHostAPI/PIErrors.h>
#include <PSHostAPI/PIUIHooks.h>
#include <PSHostAPI/PSLiveObjects.h>
#include <PSHostAPI/PSSuiteHolder.h>

#include <ProxyProtocol/CRunInfo.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFString.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr char kUnit[] = "Photoshop/Engine/vt_action";

using PSActionKit::Control;
using PSActionKit::Descriptors;
using PSActionKit::References;

bool gUnloaded = false;       // an object made by this load of the module exists
int32_t gRunError = 0;        // the result of the last history callback

// The array type admits a literal of exactly four characters plus its terminator, so a code of
// another length does not compile. Shorter codes are padded with blanks, as in "Md  ".
constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

// Holders that free on every path.
struct Desc {
  PIActionDescriptor d = nullptr;
  ~Desc() {
    if (d && Descriptors()) Descriptors()->Free(d);
  }
  // Gives -1 when the suite is missing. Callers chain each later call on error == 0, so the suite
  // pointer is not used after a failed make.
  int32_t make() { return Descriptors() ? Descriptors()->Make(&d) : -1; }
};
struct Ref {
  PIActionReference r = nullptr;
  ~Ref() {
    if (r && References()) References()->Free(r);
  }
  int32_t make() { return References() ? References()->Make(&r) : -1; }
};

// Hands the code back unchanged, so it can wrap a return expression. Zero writes no entry. An
// error that passes through several wrapped returns is logged at each of them, which leaves a
// trail of lines from the failing call up to run.
int32_t Logged(int32_t code, int line) {
  if (code != 0) MavrelErrors::WriteErrorLogEntry(code, kUnit, line);
  return code;
}
// Has to be a macro: inside a function __LINE__ would be the line of that function and not of the
// caller. The expression is evaluated once.
#define LOGGED(expr) Logged((expr), __LINE__)

// The target document is the one in use; the next helper names the first in the host's order. Both
// need a reference that was made successfully, since they use the suite without a test.
int32_t PutTargetDocument(PIActionReference r) { return References()->PutEnumerated(r, C("Dcmn"), C("Ordn"), C("Trgt")); }
int32_t PutFirstDocument(PIActionReference r) { return References()->PutEnumerated(r, C("Dcmn"), C("Ordn"), C("Frst")); }

// Pixels at a resolution as the distance in points the host expects.
double ToUnitDistance(int32_t pixels, double resolution) { return pixels * 72.0 / resolution; }

// A width and height in pixels as the distances at the resolution the host expects.
int32_t PutSize(PIActionDescriptor d, int32_t width, int32_t height, double resolution) {
  // For example 3000 pixels at a resolution of 300 become 3000 * 72 / 300 = 720. The resolution
  // must not be zero. ReadPixels does the reverse.
  int32_t error = Descriptors()->PutUnitFloat(d, C("Wdth"), C("#Rlt"), ToUnitDistance(width, resolution));
  if (error == 0) error = Descriptors()->PutUnitFloat(d, C("Hght"), C("#Rlt"), ToUnitDistance(height, resolution));
  return error;
}

// Frees the result descriptor at once, so this suits commands whose answer is not needed.
// playEvent calls the suite itself because it has to read the filter's result. The descriptor
// passed in stays the caller's.
int32_t Play(uint32_t event, PIActionDescriptor descriptor, PIDialogPlayOptions options) {
  if (!Control()) return -1;
  PIActionDescriptor result = nullptr;
  const SPErr error = Control()->Play(&result, event, descriptor, options);
  if (result) Descriptors()->Free(result);
  return error;
}

// Plays "select" on what the reference names. A non-zero flag is set true in the command
// (extend the selection, make the layer visible).
int32_t PlaySelect(PIActionReference r, uint32_t flag = 0) {
  Desc d;
  int32_t error = d.make();
  // The key "null" holds the object a command acts on.
  if (error == 0) error = Descriptors()->PutReference(d.d, C("null"), r);
  if (error == 0 && flag != 0) error = Descriptors()->PutBoolean(d.d, flag, true);
  if (error == 0) error = Play(C("slct"), d.d, plugInDialogSilent);
  return error;
}

// Selects the channel at the host's index, alone or added to the channels selected.
int32_t SelectChannel(int32_t channel, bool extend) {
  // Host channel indexes start at 1: the colour channels come first and the alpha channels follow
  // them.
  Ref r;
  int32_t error = r.make();
  if (error == 0) error = References()->PutIndex(r.r, C("Chnl"), static_cast<uint32_t>(channel));
  if (error == 0) error = PlaySelect(r.r, extend ? C("Extd") : 0);
  return error;
}

// Turns a distance back into pixels, so 720 at 300 gives 720 * 300 / 72 = 3000. On failure *pixels
// keeps the caller's value.
int32_t ReadPixels(PIActionDescriptor d, uint32_t key, double resolution, int32_t* pixels) {
  DescriptorUnitID unit = C("#Nne");
  double value = 0;
  const int32_t error = Descriptors()->GetUnitFloat(d, key, &unit, &value);
  if (error == 0) *pixels = VTNearest(static_cast<float>(value * resolution / 72.0));
  return error;
}

// Declared ahead because DoIt passes it to the host before its definition.
SPErr BootstrapRunProc(void* data);

}  // namespace

// --- entry --------------------------------------------------------------------------------

SPErr VTActionEntry(const char* caller, const char* selector, void* message) {
  // The host's stored pointer, data->globals, carries the plug-in object from one call to the
  // next. It is created on the first call, whatever that call's selector is.
  if (!message) return 0;
  auto* data = static_cast<SPMessageData*>(message);
  // Set on each call, before the selectors are compared, because that comparison goes through the
  // basic suite.
  sSPBasic = data->basic;
  const bool leaving = AutomationPlugin::IsUnloadMsg(caller, selector) || AutomationPlugin::IsReloadMsg(caller, selector);
  if (!data->globals) {
    data->globals = new (std::nothrow) VTAction(data->self);
    if (!data->globals) return kVTErrNoMemory;
    gUnloaded = true;
  } else if (!gUnloaded) {
    // An object this load did not make: never called, never deleted.
    if (leaving) data->globals = nullptr;
    // The flag starts out false with each load of the module while the host's pointer can outlast
    // it, so a pointer without the flag belongs to an earlier load. Its code and heap may be gone,
    // hence the refusal.
    return kVTErrBadParam;
  }
  auto* action = static_cast<VTAction*>(data->globals);
  // Flag and pointer are reset together with the delete, so that the next call finds no object and
  // makes a new one. If one of them were left behind, that call would use a dead object or refuse
  // a valid one.
  auto release = [&] {
    gUnloaded = false;
    delete action;
    data->globals = nullptr;
  };
  try {
    const SPErr result = action->Message(caller, selector, message);
    // An unload releases the object whether it succeeds or fails; a reload releases it only when
    // it fails. Other selectors keep the object even when they return an error.
    if ((result != 0 && leaving) || (result == 0 && AutomationPlugin::IsUnloadMsg(caller, selector))) release();
    return result;
  } catch (int16_t code) {
    // Exceptions stop here because they must not unwind into the host. A call that was leaving
    // still gives up the object, as it does for a returned error.
    if (leaving) release();
    return PSOSErrToSuiteError(code);
  } catch (...) {
    if (leaving) release();
    return kVTErrBadParam;
  }
}

// --- the plug-in object -------------------------------------------------------------------

VTAction::VTAction(SPPluginRef plugin) : AutomationPlugin(plugin), mBatchSettings(std::make_unique<FilterBatchSettings>()) {}

VTAction::~VTAction() {
  // Both lists are already empty after a run that ended normally. They can still hold entries when
  // an exception left run, since BootstrapRunProc catches it without disposing of anything.
  disposeLayerData();
  mAlphaFiles.clear();
}

SPErr VTAction::UnloadPlugin(SPInterfaceMessage* message) {
  MavrelErrors::LaunchMessage("Corvane Resize Automation [Unload]", false);
  return AutomationPlugin::UnloadPlugin(message);
}

SPErr VTAction::ReloadPlugin(SPInterfaceMessage* message) {
  MavrelErrors::LaunchMessage("Corvane Resize Automation [Reload]", false);
  // The module's copy of the plug-in reference has to be set again after a reload, because static
  // data starts afresh.
  if (message) PlatformSpecific::sPlugInRef = message->d.self;
  return 0;
}

// Reports success and shows nothing.
SPErr VTAction::About(SPInterfaceMessage*) { return 0; }

SPErr VTAction::DoIt(PSActionsPlugInMessage* message) {
  MavrelErrors::LaunchMessage("Corvane Resize Automation [DoIt]", false);
  PlatformSpecific::InitAutomation();
  PlatformSpecific::sPlugInRef = message ? message->d.self : nullptr;
  // Kept for the length of the run: loadBatchParams and storeBatchParams reach the host's action
  // parameters through it from inside the history callback.
  mMessage = message;
  mPlayOptions = message && message->actionParameters ? message->actionParameters->playInfo : 1;
  // Goes first because it also checks that the action suites are there; the calls to Control() and
  // Descriptors() further down rely on that. It fills the mode, size, channel and layer counts
  // that the run works from.
  int32_t error = getDocumentInfo();
  if (error != 0) return LOGGED(error);
  PSSuiteHolder<PSUIHooksSuite1> hooks(kPSUIHooksSuite, kPSUIHooksSuiteVersion1);
  const PSUIHooksSuite1* ui = hooks.get();
  PSActionKit::ZString name;
  error = ui ? ui->GetPluginName(message->d.self, name.out()) : -1;
  if (error != 0) return LOGGED(error);
  Ref document;
  error = document.make();
  if (error == 0) error = PutTargetDocument(document.r);
  if (error != 0) return LOGGED(error);
  PIActionDescriptor own = message->actionParameters ? message->actionParameters->descriptor : nullptr;
  Boolean hasPath = false;
  // The path is optional. When present it is held in mPresetPath so that playEvent can attach it
  // to each command sent to the filter.
  if (own && Descriptors()->HasKey(own, C("Path"), &hasPath) == 0 && hasPath) Descriptors()->GetZString(own, C("Path"), &mPresetPath);
  // The host calls BootstrapRunProc before this returns, so the complete resize happens inside
  // this call. The document's changes appear in the history as one step under the plug-in's name.
  const SPErr suspended = Control()->SuspendHistory(document.r, &BootstrapRunProc, this, name.get());
  // Released only now, since the commands played during the callback still used the path.
  if (mPresetPath && PSActionKit::ZStrings()) PSActionKit::ZStrings()->Release(mPresetPath);
  mPresetPath = nullptr;
  // A failure of the scene command, such as a cancel, is kept in mLastError and takes precedence
  // over what the host returned for the suspended history.
  return mLastError != 0 ? mLastError : suspended;
}

namespace {

// The data pointer is the VTAction that DoIt passed. Exceptions are turned into codes here because
// the caller is the host, which cannot handle them.
SPErr BootstrapRunProc(void* data) {
  if (!data) return gRunError = kVTErrBadParamAlt;
  try {
    gRunError = static_cast<VTAction*>(data)->run();
  } catch (int32_t code) {
    gRunError = code;
  } catch (...) {
    gRunError = kVTErrUnexpected;
  }
  return gRunError;
}

}  // namespace

int32_t VTAction::run() {
  VTScene crop{1.0f, 1.0f, 0, 0, 0, 0};
  mLastError = 0;
  // Records which alpha channels are visible before the run starts to select channels and layers.
  // disposeAlphaData puts that state back, so the exits below call it even when little else has
  // happened.
  int32_t error = allocAlphaData();
  if (error != 0) return LOGGED(error);
  error = allocLayerData();
  if (error != 0) {
    disposeAlphaData();
    return LOGGED(error);
  }
  // The first pixel layer becomes the target, with every channel.
  for (int32_t i = 0; i < mLayerCount; ++i) {
    LayerType type = kLayerUnknown;
    error = getLayerType(i, &type);
    if (error != 0) {
      disposeLayerData();
      disposeAlphaData();
      return error;
    }
    // Text, adjustment, smart object and group layers are passed over, because the filter commands
    // need a layer with pixels as their target.
    if (type == kLayerPixel || type == kLayerBackground) {
      selectLayerAt(i);
      break;
    }
  }
  // The parentheses value-initialise the record, so the batch settings start out empty and not
  // valid until loadBatchParams fills them.
  auto* data = new (std::nothrow) VTGetSceneData();
  if (!data) {
    disposeLayerData();
    disposeAlphaData();
    return LOGGED(kVTErrNoMemory);
  }
  // A run that stops after it began to change the document puts the document back as it
  // was, so that a cancel or a failed step never leaves half a resize behind.
  std::string snapshot;
  // Stays false until the snapshot exists, so an exit before that neither selects nor deletes one.
  // Nothing has changed the document's pixels up to that point.
  bool haveSnapshot = false;
  // Every return after this goes through here. The snapshot is selected before it is deleted, and
  // on success it is just deleted. Layer and alpha data are disposed of after the restore, so the
  // alpha visibility is applied to the document as it finally stands.
  auto finish = [&](int32_t result) {
    if (haveSnapshot) {
      if (result != 0) SelectSnapshot(snapshot.c_str());
      DeleteSnapshot(snapshot.c_str());
    }
    clearScratchDir();
    VTFileUtils::removeDirectory(mScratchDir);  // nothing of the run stays behind
    disposeLayerData();
    disposeAlphaData();
    delete data;
    return result;
  };
  // Runs before getScene so that recorded settings reach the filter as its starting values.
  error = loadBatchParams(data);
  if (error != 0) return finish(LOGGED(error));
  // Borrowed: mBatchSettings keeps ownership, and deleting data leaves the settings alone.
  data->batchSettings = mBatchSettings.get();
  error = getScene(data);
  if (error != 0) return finish(error == kVTErrUserCancel ? userCanceledErr : LOGGED(error));
  // The settings come back from the filter in the same record and are stored for the host before
  // the document is touched.
  error = storeBatchParams(data);
  if (error != 0) return finish(LOGGED(error));
  data->control.MultiThreaded = 1;
  // Taken just before the crop, the first step that changes the pixels. If no snapshot can be made
  // the run goes on, and a later failure then has nothing to go back to.
  haveSnapshot = CreateSnapshot(snapshot) == 0;
  // From here on data->scene starts at 0,0 with the cropped size, while crop keeps the scene as
  // the filter gave it. The rotation step below needs that original.
  applyCrop(data, crop);
  error = clearScratchDir();
  if (error != 0) return finish(LOGGED(error));
  createScratchFiles();
  // Alpha and layer pixels are saved at the cropped but unscaled size. They are the source for the
  // scaling, so this must be finished before the document changes size.
  error = saveAlphaData();
  if (error != 0) return finish(error == kVTErrUserCancel ? userCanceledErr : LOGGED(error));
  error = saveLayerData();
  if (error != 0) return finish(error == kVTErrUserCancel ? userCanceledErr : LOGGED(error));
  // The two image-size steps give the document its new resolution and size; a step the
  // host refuses ends the run with its error, and the document is put back.
  error = changeResolution(data->resolution);
  if (error != 0) return finish(error == kVTErrUserCancel ? userCanceledErr : error);
  const VTScene& s = data->scene;
  // The size is the distance between two rounded edges, not a rounded width. After applyCrop the
  // left edge is 0, so a width of 333 at a magnification of 1.25 gives 416 - 0 = 416.
  const int32_t w = VTNearest(static_cast<float>((s.left + s.width) * s.hmag)) - VTNearest(static_cast<float>(s.left * s.hmag));
  const int32_t h = VTNearest(static_cast<float>((s.top + s.height) * s.vmag)) - VTNearest(static_cast<float>(s.top * s.vmag));
  error = resizeDocument(w, h, data->resolution);
  if (error != 0) return finish(error == kVTErrUserCancel ? userCanceledErr : error);
  // The first failing write is the run's result, so that a cancel or a failed pixel step
  // is never reported as success.
  error = writeAlphaData(data);
  if (error == 0) error = writeLayerData(data);
  if (error != 0) return finish(error == kVTErrUserCancel || error == kVTErrCancelled ? userCanceledErr : error);
  // An angle this small counts as none, the same limit as in applyCrop. Both must agree, because
  // applyCrop leaves a larger area around a rotated crop that only this block trims away.
  if (std::fabs(data->cropAngle) > 0.0001) {
    error = rotateDoc(data->cropAngle);
    if (error != 0) return finish(LOGGED(error));
    int32_t W = 0, H = 0;
    // Turning the document changes its canvas size, so the size is read again before the final
    // crop is placed.
    error = getDocumentInfo2(&W, &H);
    if (error != 0) return finish(LOGGED(error));
    // The final size comes from the original crop at output scale. With left 10, width 100 and
    // hmag 2 it is 220 - 20 = 200.
    const int32_t cw = VTNearest(static_cast<float>((crop.left + crop.width) * crop.hmag)) - VTNearest(static_cast<float>(crop.left * crop.hmag));
    const int32_t ch = VTNearest(static_cast<float>((crop.top + crop.height) * crop.vmag)) - VTNearest(static_cast<float>(crop.top * crop.vmag));
    VRect r;
    // Centres the crop in the turned document: for W = 500 and cw = 200 left is 250 - 100 = 150
    // and right is 350.
    r.left = W / 2 - cw / 2;
    r.top = H / 2 - ch / 2;
    r.right = r.left + cw;
    r.bottom = r.top + ch;
    cropDocument(r, data->resolution);
    // The document now has its final size, so the scene is replaced by one at magnification 1.
    // Otherwise addGalleryWrap would scale the size a second time.
    data->scene = VTScene{1.0f, 1.0f, 0, 0, static_cast<float>(cw), static_cast<float>(ch)};
  }
  error = addGalleryWrap(data->scene, data);
  return finish(error);
}

// --- commands and batch parameters -------------------------------------------------------

int32_t VTAction::playEvent(PIActionDescriptor descriptor, PIDialogPlayOptions options) {
  // Plays the engine filter with the descriptor and returns the code the filter put into its
  // result. A negative or positive code is passed on as it is, except for a cancel, which becomes
  // the host's own cancel code.
  CRunInfo* info = new CRunInfo();
  CFStringRef bundleID = GetBundleIDFromPluginRef(sSPBasic, mPlugin);
  info->SetBundleID(bundleID);
  info->SetEngineFilterID(CFSTR(kVTEngineFilterEventID));
  // Loaded after the built-in identifier is set, so an identifier from the information file
  // replaces the default.
  info->LoadAppInfo();
  // One byte more than the size given to the conversion, so the text stays terminated. The copy
  // also lets info be released before the identifier is used.
  char filterID[257] = {};
  const bool converted = info->GetEngineFilterID() &&
                         CFStringGetCString(info->GetEngineFilterID(), filterID, sizeof filterID - 1, kCFStringEncodingUTF8);
  info->Release();
  DescriptorTypeID event = 0;
  int32_t error = converted ? Control()->StringIDToTypeID(filterID, &event) : kVTErrBadParam;
  if (error != 0) return LOGGED(error);
  // The preset path the run was played with goes with every command.
  if (mPresetPath) Descriptors()->PutZString(descriptor, C("Path"), mPresetPath);
  PIActionDescriptor result = nullptr;
  error = Control()->Play(&result, event, descriptor, options);
  if (error != 0) {
    if (result) Descriptors()->Free(result);
    return LOGGED(error);
  }
  if (!result) return userCanceledErr;  // the filter failed and reported it itself
  Boolean hasResult = false;
  int32_t rslt = 0;
  // A result without a readable code counts as a failure; it is not taken for success.
  if (Descriptors()->HasKey(result, kVTResultKey, &hasResult) != 0 || !hasResult ||
      Descriptors()->GetInteger(result, kVTResultKey, &rslt) != 0) {
    Descriptors()->Free(result);
    return LOGGED(kVTErrBadParam);
  }
  Descriptors()->Free(result);
  if (rslt == kVTErrUserCancel) return LOGGED(userCanceledErr);
  return LOGGED(rslt);
}

int32_t VTAction::playCommand(uint32_t command, uint32_t key, void* record, PIDialogPlayOptions options) {
  // The record travels as a token of the live-object registry: the filter resolves it and
  // refuses anything that is not a live record of this kind.
  PSLiveObjectToken token(record, key);
  // The token is a local object and the record is often on the caller's stack. Both stay alive
  // until playEvent returns, which is as long as the filter needs them. The filter must not keep
  // the pointer beyond that.
  if (token.token() == 0) return LOGGED(kVTErrNoMemory);
  Desc descriptor;
  int32_t error = descriptor.make();
  if (error == 0) error = Descriptors()->PutEnumerated(descriptor.d, kVTCommandKey, kVTCommandType, command);
  if (error == 0) error = PSLiveObjectPut(Descriptors(), descriptor.d, key, token.token());
  if (error != 0 && command != kVTCmdGetScene) return LOGGED(error);
  return playEvent(descriptor.d, options);
}

int32_t VTAction::getScene(VTGetSceneData* data) {
  // The one command played with the host's dialog options; the others are silent. The record goes
  // both ways: it takes the loaded batch settings in and brings back scene, resolution, crop angle
  // and control values.
  mLastError = playCommand(kVTCmdGetScene, kVTKeyGetScene, data, mPlayOptions);
  return mLastError;
}

int32_t VTAction::storeBatchParams(VTGetSceneData* data) {
  if (!mMessage || !mMessage->actionParameters) return LOGGED(kVTErrBadParam);
  const VTBatchData& b = data->batch;
  PIActionDescriptor d = nullptr;
  int32_t error = Descriptors()->Make(&d);
  // Keeps the first error. The put in the argument is evaluated before the test, so later puts are
  // still tried, but their results no longer matter.
  auto put = [&](int32_t result) {
    if (error == 0) error = result;
  };
  if (error == 0) {
    // Each size mode writes its own enumeration value and only the keys that belong to it.
    // loadBatchParams maps the same values back: bpRN to 4, bpPD to 3, bpMN to 2. A new mode has
    // to be added in both places.
    switch (b.sizeMode) {
      case 4:
        put(Descriptors()->PutEnumerated(d, C("vtBP"), C("tyBP"), C("bpRN")));
        // Stored as an integer, so a fraction is dropped: 300.5 is recorded as 300.
        put(Descriptors()->PutInteger(d, C("vtRN"), static_cast<int32_t>(b.resolution)));
        break;
      case 3:
        put(Descriptors()->PutEnumerated(d, C("vtBP"), C("tyBP"), C("bpPD")));
        put(Descriptors()->PutInteger(d, C("vtPW"), b.width));
        put(Descriptors()->PutInteger(d, C("vtPH"), b.height));
        put(Descriptors()->PutBoolean(d, C("vtCP"), b.constrainProportions));
        break;
      case 2:
        put(Descriptors()->PutEnumerated(d, C("vtBP"), C("tyBP"), C("bpMN")));
        put(Descriptors()->PutFloat(d, C("vtHM"), b.hmag));
        put(Descriptors()->PutFloat(d, C("vtVM"), b.vmag));
        break;
      default:
        break;
    }
    // Grain and sharpening are written only when enabled. A missing key means off when the
    // descriptor is read back.
    if (b.grainEnabled) {
      put(Descriptors()->PutBoolean(d, C("vtGE"), true));
      put(Descriptors()->PutInteger(d, C("vtGS"), b.grainStrength));
    }
    if (b.sharpenEnabled) {
      put(Descriptors()->PutBoolean(d, C("vtSE"), true));
      put(Descriptors()->PutInteger(d, C("vtSM"), b.sharpenMethod));
      put(Descriptors()->PutInteger(d, C("vtSR"), b.sharpenRadius));
      put(Descriptors()->PutInteger(d, C("vtSA"), b.sharpenAmount));
      put(Descriptors()->PutInteger(d, C("vtST"), b.sharpenHighlight));
      put(Descriptors()->PutInteger(d, C("vtSS"), b.sharpenShadow));
    }
    put(Descriptors()->PutInteger(d, C("vtBS"), b.biasY));
    put(Descriptors()->PutInteger(d, C("vtTD"), b.threshold));
    put(Descriptors()->PutInteger(d, C("vtTS"), b.smoothness));
  }
  if (error != 0) {
    // The host's descriptor is still in place and unchanged, so only the half-built one is freed.
    if (d) Descriptors()->Free(d);
    return LOGGED(error);
  }
  // The new descriptor replaces the one the host gave us; the host records it.
  PIActionParameters* parameters = mMessage->actionParameters;
  // Ownership of the new descriptor passes to the host's parameters here. Pointers to the old one
  // are dead from this point.
  if (parameters->descriptor) Descriptors()->Free(parameters->descriptor);
  parameters->descriptor = d;
  return 0;
}

int32_t VTAction::loadBatchParams(VTGetSceneData* data) {
  if (!mMessage || !mMessage->actionParameters) return LOGGED(kVTErrBadParam);
  PIActionDescriptor d = mMessage->actionParameters->descriptor;
  Boolean has = false;
  // No descriptor, or one without vtBP, is normal: there are no recorded settings. The batch data
  // keeps its initial values and valid stays unset.
  if (!d || Descriptors()->HasKey(d, C("vtBP"), &has) != 0 || !has) return 0;
  VTBatchData& b = data->batch;
  DescriptorEnumTypeID type = 0;
  DescriptorEnumID mode = 0;
  int32_t error = Descriptors()->GetEnumerated(d, C("vtBP"), &type, &mode);
  // These readers do nothing once an error is set, so the first failure is what gets reported and
  // later fields keep their values.
  auto getInt = [&](const char (&key)[5], int32_t* out) {
    if (error == 0) error = Descriptors()->GetInteger(d, C(key), out);
  };
  auto getBool = [&](const char (&key)[5], bool* out) {
    Boolean value = false;
    if (error == 0) error = Descriptors()->GetBoolean(d, C(key), &value);
    if (error == 0) *out = value != 0;
  };
  auto getFloat = [&](const char (&key)[5], float* out) {
    double value = 0;
    if (error == 0) error = Descriptors()->GetFloat(d, C(key), &value);
    if (error == 0) *out = static_cast<float>(value);
  };
  if (error == 0) {
    if (mode == C("bpRN")) {
      b.sizeMode = 4;
      // The key holds an integer while the field is a float, so the value passes through a local
      // variable.
      int32_t resolution = static_cast<int32_t>(b.resolution);
      getInt("vtRN", &resolution);
      b.resolution = static_cast<float>(resolution);
    } else if (mode == C("bpPD")) {
      b.sizeMode = 3;
      getInt("vtPW", &b.width);
      getInt("vtPH", &b.height);
      getBool("vtCP", &b.constrainProportions);
    } else if (mode == C("bpMN")) {
      b.sizeMode = 2;
      getFloat("vtHM", &b.hmag);
      getFloat("vtVM", &b.vmag);
    }
  }
  // Optional, unlike the three keys at the end. The strength is read only when the flag is true,
  // as storeBatchParams writes it only then.
  if (error == 0 && Descriptors()->HasKey(d, C("vtGE"), &has) == 0 && has) {
    getBool("vtGE", &b.grainEnabled);
    if (b.grainEnabled) getInt("vtGS", &b.grainStrength);
  }
  if (error == 0 && Descriptors()->HasKey(d, C("vtSE"), &has) == 0 && has) {
    getBool("vtSE", &b.sharpenEnabled);
    if (b.sharpenEnabled) {
      getInt("vtSM", &b.sharpenMethod);
      getInt("vtSR", &b.sharpenRadius);
      getInt("vtSA", &b.sharpenAmount);
      getInt("vtST", &b.sharpenHighlight);
      getInt("vtSS", &b.sharpenShadow);
    }
  }
  // Read without a HasKey test, since storeBatchParams writes them for every mode. If one cannot
  // be read, the load fails and the run ends before the filter is played.
  getInt("vtBS", &b.biasY);
  getInt("vtTD", &b.threshold);
  getInt("vtTS", &b.smoothness);
  if (error != 0) return LOGGED(error);
  // Set last, so valid means that every expected value was read.
  b.valid = true;
  return 0;
}

// --- document operations -----------------------------------------------------------------

int32_t VTAction::getCompositeChannelCount() const {
  // Also the offset of the alpha channels in the host's numbering. Modes not listed give 0; a
  // layer then gets no scratch files and its record carries a null file pointer.
  if (mMode == C("CMYC") || mMode == C("ECMY")) return 4;
  if (mMode == C("RGBC") || mMode == C("LbCl")) return 3;
  if (mMode == C("Grsc") || mMode == C("Gryc")) return 1;
  return 0;
}

int32_t VTAction::getDocumentInfo() {
  if (!PSActionKit::HaveActionSuites()) return LOGGED(-1);
  Ref reference;
  Desc document;
  int32_t error = reference.make();
  if (error == 0) error = PutTargetDocument(reference.r);
  if (error == 0) error = Control()->Get(&document.d, reference.r);
  if (error != 0) return LOGGED(error);
  DescriptorEnumTypeID type = 0;
  DescriptorEnumID mode = 0;
  error = Descriptors()->GetEnumerated(document.d, C("Md  "), &type, &mode);
  if (error != 0) return LOGGED(error);
  mMode = mode;
  DescriptorUnitID unit = C("#Nne");
  double width = 0, height = 0, resolution = 0;
  if ((error = Descriptors()->GetUnitFloat(document.d, C("Wdth"), &unit, &width)) != 0) return LOGGED(error);
  unit = C("#Nne");
  if ((error = Descriptors()->GetUnitFloat(document.d, C("Hght"), &unit, &height)) != 0) return LOGGED(error);
  unit = C("#Nne");
  if ((error = Descriptors()->GetUnitFloat(document.d, C("Rslt"), &unit, &resolution)) != 0) return LOGGED(error);
  mResolution = resolution;
  // A width of 720 at a resolution of 300 is 720 * 300 / 72 = 3000 pixels.
  mWidth = VTNearest(static_cast<float>(width * resolution / 72.0));
  mHeight = VTNearest(static_cast<float>(resolution * height / 72.0));
  if ((error = Descriptors()->GetInteger(document.d, C("NmbO"), &mChannelCount)) != 0) return LOGGED(error);
  if ((error = Descriptors()->GetInteger(document.d, C("NmbL"), &mLayerCount)) != 0) return LOGGED(error);
  // The host's count leaves out the background layer. It has to be added before the loop below,
  // because getLayerType checks its index against mLayerCount and getLayerRefAt tests it for 1.
  if (hasBackgroundLayer()) ++mLayerCount;
  mPixelLayerCount = 0;
  for (int32_t i = 0; i < mLayerCount; ++i) {
    LayerType type = kLayerUnknown;
    if ((error = getLayerType(i, &type)) != 0) return LOGGED(error);
    if (type == kLayerPixel || type == kLayerBackground) ++mPixelLayerCount;
  }
  return 0;
}

// Reads size and resolution again after the document was turned. The size goes to the caller;
// mWidth and mHeight are left alone.
int32_t VTAction::getDocumentInfo2(int32_t* width, int32_t* height) {
  Ref reference;
  Desc document;
  int32_t error = reference.make();
  if (error == 0) error = PutTargetDocument(reference.r);
  if (error == 0) error = Control()->Get(&document.d, reference.r);
  if (error != 0) return LOGGED(error);
  DescriptorUnitID unit = C("#Nne");
  double resolution = 0;
  if ((error = Descriptors()->GetUnitFloat(document.d, C("Rslt"), &unit, &resolution)) != 0) return LOGGED(error);
  mResolution = resolution;
  if ((error = ReadPixels(document.d, C("Wdth"), resolution, width)) != 0) return LOGGED(error);
  if ((error = ReadPixels(document.d, C("Hght"), resolution, height)) != 0) return LOGGED(error);
  return 0;
}

int32_t VTAction::rotateDoc(double angle) {
  Desc d;
  Ref r;
  int32_t error = d.make();
  if (error == 0) error = r.make();
  if (error == 0) error = PutFirstDocument(r.r);
  if (error == 0) error = Descriptors()->PutReference(d.d, C("null"), r.r);
  if (error == 0) error = Descriptors()->PutUnitFloat(d.d, C("Angl"), C("#Ang"), angle);
  if (error == 0) error = Play(C("Rtte"), d.d, plugInDialogSilent);
  return error;
}

int32_t VTAction::cropDocument(const VRect& rect, double resolution) {
  Desc d, box;
  int32_t error = d.make();
  if (error == 0) error = box.make();
  // The edges are given in pixels, unlike the distances of PutSize, so they do not depend on the
  // resolution. The angle is 0 because rotation is done separately by rotateDoc.
  if (error == 0) error = Descriptors()->PutUnitFloat(box.d, C("Top "), C("#Pxl"), rect.top);
  if (error == 0) error = Descriptors()->PutUnitFloat(box.d, C("Btom"), C("#Pxl"), rect.bottom);
  if (error == 0) error = Descriptors()->PutUnitFloat(box.d, C("Left"), C("#Pxl"), rect.left);
  if (error == 0) error = Descriptors()->PutUnitFloat(box.d, C("Rght"), C("#Pxl"), rect.right);
  if (error == 0) error = Descriptors()->PutObject(d.d, C("T   "), C("Rctn"), box.d);
  if (error == 0) error = Descriptors()->PutUnitFloat(d.d, C("Angl"), C("#Ang"), 0.0);
  if (error == 0) error = Descriptors()->PutUnitFloat(d.d, C("Rslt"), C("#Rsl"), resolution);
  if (error == 0) error = Play(C("Crop"), d.d, plugInDialogDontDisplay);
  return LOGGED(error);
}

int32_t VTAction::resizeDocument(int32_t width, int32_t height, double resolution) {
  Desc d;
  int32_t error = d.make();
  if (error == 0) error = PutSize(d.d, width, height, resolution);
  if (error == 0) error = Descriptors()->PutUnitFloat(d.d, C("Rslt"), C("#Rsl"), resolution);
  // Nearest-neighbour sampling is enough for the pixel layers and alpha channels, whose contents
  // are then overwritten by the filter from the scratch files.
  if (error == 0) error = Descriptors()->PutEnumerated(d.d, C("Intr"), C("Intp"), C("Nrst"));
  if (error == 0) error = Play(C("ImgS"), d.d, plugInDialogDontDisplay);
  return LOGGED(error);
}

int32_t VTAction::resizeCanvas(int32_t width, int32_t height, double resolution) {
  Desc d;
  int32_t error = d.make();
  if (error == 0) error = PutSize(d.d, width, height, resolution);
  // Anchored at the centre both ways, so added canvas is split evenly between opposite sides. The
  // existing pixels are not scaled.
  if (error == 0) error = Descriptors()->PutEnumerated(d.d, C("Hrzn"), C("HrzL"), C("Cntr"));
  if (error == 0) error = Descriptors()->PutEnumerated(d.d, C("Vrtc"), C("VrtL"), C("Cntr"));
  if (error == 0) error = Play(C("CnvS"), d.d, plugInDialogDontDisplay);
  return LOGGED(error);
}

int32_t VTAction::changeResolution(double resolution) {
  Desc d;
  int32_t error = d.make();
  if (error == 0) error = Descriptors()->PutUnitFloat(d.d, C("Rslt"), C("#Rsl"), resolution);
  if (error == 0) error = Play(C("ImgS"), d.d, plugInDialogSilent);
  return LOGGED(error);
}

int32_t VTAction::makeNewDocument(int32_t width, int32_t height, double resolution) {
  Desc d, document;
  int32_t error = d.make();
  if (error == 0) error = document.make();
  if (error == 0) error = PutSize(document.d, width, height, resolution);
  if (error == 0) error = Descriptors()->PutUnitFloat(document.d, C("Rslt"), C("#Rsl"), resolution);
  if (error == 0) error = Descriptors()->PutEnumerated(document.d, C("Fl  "), C("Fl  "), C("Wht "));
  if (error == 0) error = Descriptors()->PutClass(document.d, C("Md  "), C("RGBM"));  // a new document is RGB
  if (error == 0) error = Descriptors()->PutObject(d.d, C("Nw  "), C("Dcmn"), document.d);
  if (error == 0) error = Play(C("Mk  "), d.d, plugInDialogDontDisplay);
  return LOGGED(error);
}

int32_t VTAction::makeDuplicateDocument(const char* name) {
  Desc d;
  Ref r;
  int32_t error = d.make();
  if (error == 0) error = r.make();
  if (error == 0) error = PutFirstDocument(r.r);
  if (error == 0) error = Descriptors()->PutReference(d.d, C("null"), r.r);
  if (error == 0 && name) error = Descriptors()->PutString(d.d, C("Nm  "), name);
  if (error == 0) error = Play(C("Dplc"), d.d, plugInDialogSilent);
  return LOGGED(error);
}

int32_t VTAction::selectHistory(const char* snapshotName) {
  if (!snapshotName) return 0;
  Ref r;
  int32_t error = r.make();
  // Selecting a snapshot by its name returns the document to that state. A null name is accepted
  // and does nothing.
  if (error == 0) error = References()->PutName(r.r, C("SnpS"), snapshotName);
  if (error == 0) error = PlaySelect(r.r);
  return error;
}

int32_t VTAction::clearHistory() {
  Desc d;
  Ref r;
  int32_t error = d.make();
  if (error == 0) error = r.make();
  // A reference is built from the inside out: first the property, then the document that holds it.
  // getDocumentID follows the same order.
  if (error == 0) error = References()->PutProperty(r.r, C("Prpr"), C("HsSt"));
  if (error == 0) error = PutTargetDocument(r.r);
  if (error == 0) error = Descriptors()->PutReference(d.d, C("null"), r.r);
  if (error == 0) error = Play(C("Cler"), d.d, plugInDialogSilent);
  return LOGGED(error);
}

int32_t VTAction::closeDocument() {
  Desc d;
  int32_t error = d.make();
  // Closes without saving and without asking, so unsaved changes are lost.
  if (error == 0) error = Descriptors()->PutEnumerated(d.d, C("Svng"), C("YsN "), C("N   "));
  if (error == 0) error = Play(C("Cls "), d.d, plugInDialogSilent);
  return LOGGED(error);
}

int32_t VTAction::getDocumentID(int32_t* id) {
  Ref r;
  Desc d;
  int32_t error = r.make();
  if (error == 0) error = References()->PutProperty(r.r, C("Prpr"), C("DocI"));
  if (error == 0) error = PutTargetDocument(r.r);
  if (error == 0) error = Control()->Get(&d.d, r.r);
  if (error == 0) error = Descriptors()->GetInteger(d.d, C("DocI"), id);
  return LOGGED(error);
}

int32_t VTAction::selectDocumentByID(int32_t id) {
  Ref r;
  int32_t error = r.make();
  // An ID keeps naming the same document while it is open, whereas the target and the first
  // document change as others are opened or selected. Use it with getDocumentID to come back to a
  // document.
  if (error == 0) error = References()->PutIdentifier(r.r, C("Dcmn"), static_cast<uint32_t>(id));
  if (error == 0) error = PlaySelect(r.r);
  return LOGGED(error);
}

int32_t VTAction::changeMode(uint32_t modeClass) {
  Desc d;
  int32_t error = d.make();
  // Takes a mode class such as RGBM, not the enumeration value that mMode holds. mMode is not
  // updated here, so getDocumentInfo must run again before getCompositeChannelCount is relied on.
  if (error == 0) error = Descriptors()->PutClass(d.d, C("T   "), modeClass);
  if (error == 0) error = Play(C("CnvM"), d.d, plugInDialogSilent);
  return LOGGED(error);
}

// --- layers, channels, scratch data ------------------------------------------------------

bool VTAction::hasBackgroundLayer() {
  Ref r;
  Desc d;
  if (r.make() != 0 || References()->PutProperty(r.r, C("BckL"), C("Bckg")) != 0) return false;
  // Success of the request is the answer and the returned value is not looked at. A request that
  // fails for another reason also counts as no background.
  return Control()->Get(&d.d, r.r) == 0;
}

int32_t VTAction::getLayerRefAt(int32_t index, PIActionReference reference) {
  // Layer indexes here start at 0 from the bottom. With a background the host counts from 0 too,
  // so index 2 stays 2; without one the host starts at 1 and index 2 becomes 3. A document with
  // nothing but a background is addressed through its target layer.
  const bool background = hasBackgroundLayer();
  if (background && mLayerCount == 1) return References()->PutEnumerated(reference, C("Lyr "), C("Ordn"), C("Trgt"));
  return References()->PutIndex(reference, C("Lyr "), static_cast<uint32_t>(background ? index : index + 1));
}

int32_t VTAction::getAlphaRefAt(int32_t alphaIndex, PIActionReference reference) {
  // In an RGB document alpha 0 is channel 0 + 3 + 1 = 4.
  return References()->PutIndex(reference, C("Chnl"), static_cast<uint32_t>(alphaIndex + getCompositeChannelCount() + 1));
}

int32_t VTAction::getLayerType(int32_t index, LayerType* type) {
  *type = kLayerUnknown;
  if (index < 0 || index >= mLayerCount) return LOGGED(kVTErrBadParam);
  Ref r;
  Desc d;
  int32_t error = r.make();
  if (error == 0) error = getLayerRefAt(index, r.r);
  if (error == 0) error = Control()->Get(&d.d, r.r);
  if (error != 0) return error;
  Boolean has = false;
  Boolean background = false;
  // The tests run from specific to general, and the first match decides. What matches none of them
  // is a pixel layer, so a new kind of layer must be tested before the pixel default is set.
  if (Descriptors()->HasKey(d.d, C("Bckg"), &has) == 0 && has) {
    if ((error = Descriptors()->GetBoolean(d.d, C("Bckg"), &background)) != 0) return error;
    if (background) return *type = kLayerBackground, 0;
  }
  if (Descriptors()->HasKey(d.d, C("Txt "), &has) == 0 && has) return *type = kLayerText, 0;
  if (Descriptors()->HasKey(d.d, C("Adjs"), &has) == 0 && has) return *type = kLayerAdjustment, 0;
  uint32_t smartObject = 0, section = 0;
  // These two keys have string identifiers and no four-character code, so their numbers are looked
  // up in the running host.
  if ((error = Control()->StringIDToTypeID("smartObject", &smartObject)) != 0) return error;
  DescriptorTypeID valueType = 0;
  if (Descriptors()->HasKey(d.d, smartObject, &has) == 0 && has && Descriptors()->GetType(d.d, smartObject, &valueType) == 0 &&
      valueType == C("Objc"))
    return *type = kLayerSmartObject, 0;
  if ((error = Control()->StringIDToTypeID("layerSection", &section)) != 0) return error;
  *type = kLayerPixel;
  if (Descriptors()->HasKey(d.d, section, &has) != 0 || !has) return 0;
  DescriptorEnumTypeID enumType = 0;
  DescriptorEnumID value = 0;
  if ((error = Descriptors()->GetEnumerated(d.d, section, &enumType, &value)) != 0) return error;
  char name[101] = {};
  if ((error = Control()->TypeIDToStringID(value, name, sizeof name - 1)) != 0) return error;
  // Only the start and end markers of a group change the type. Other section values leave the
  // layer as a pixel layer.
  if (std::strcmp(name, "layerSectionStart") == 0) *type = kLayerGroupStart;
  else if (std::strcmp(name, "layerSectionEnd") == 0) *type = kLayerGroupEnd;
  return 0;
}

int32_t VTAction::readVisible(PIActionReference reference, bool* visible) {
  Desc d;
  int32_t error = Control()->Get(&d.d, reference);
  Boolean value = false;
  if (error == 0) error = Descriptors()->GetBoolean(d.d, C("Vsbl"), &value);
  // Written only on success, so the caller's initial value acts as the default: false in
  // allocAlphaData, true in allocLayerData.
  if (error == 0) *visible = value != 0;
  return LOGGED(error);
}

int32_t VTAction::isLayerVisible(int32_t index, bool* visible) {
  Ref r;
  int32_t error = r.make();
  if (error == 0) error = getLayerRefAt(index, r.r);
  return error == 0 ? readVisible(r.r, visible) : LOGGED(error);
}

int32_t VTAction::isAlphaVisible(int32_t alphaIndex, bool* visible) {
  Ref r;
  int32_t error = r.make();
  if (error == 0) error = getAlphaRefAt(alphaIndex, r.r);
  return error == 0 ? readVisible(r.r, visible) : LOGGED(error);
}

int32_t VTAction::showOrHide(PIActionReference reference, bool visible) {
  Desc d;
  int32_t error = d.make();
  if (error == 0) error = Descriptors()->PutReference(d.d, C("null"), reference);
  if (error == 0) error = Play(visible ? C("Shw ") : C("Hd  "), d.d, plugInDialogSilent);
  return LOGGED(error);
}

int32_t VTAction::setLayerVisible(int32_t index, bool visible) {
  bool now = false;
  // Skips the command when the state is already right. If the state cannot be read, the command is
  // played anyway.
  if (isLayerVisible(index, &now) == 0 && now == visible) return 0;
  Ref r;
  int32_t error = r.make();
  if (error == 0) error = getLayerRefAt(index, r.r);
  return error == 0 ? showOrHide(r.r, visible) : LOGGED(error);
}

int32_t VTAction::setAlphaVisible(int32_t alphaIndex, bool visible) {
  bool now = false;
  if (isAlphaVisible(alphaIndex, &now) == 0 && now == visible) return 0;
  Ref r;
  int32_t error = r.make();
  if (error == 0) error = getAlphaRefAt(alphaIndex, r.r);
  return error == 0 ? showOrHide(r.r, visible) : LOGGED(error);
}

int32_t VTAction::selectLayerAt(int32_t index) {
  Ref r;
  int32_t error = r.make();
  if (error == 0) error = getLayerRefAt(index, r.r);
  // Also makes the layer visible, which is why writeLayerData sets the recorded visibility again
  // afterwards.
  if (error == 0) error = PlaySelect(r.r, C("MkVs"));
  if (error != 0) return LOGGED(error);
  return selectAllChannels();
}

int32_t VTAction::selectAllChannels() {
  if (mChannelCount < 1) return 0;
  // The first selection replaces the old one and the rest extend it. With three channels it
  // selects 3, then adds 2 and 1.
  int32_t error = SelectChannel(mChannelCount, false);
  for (int32_t channel = mChannelCount - 1; error == 0 && channel >= 1; --channel) error = SelectChannel(channel, true);
  return LOGGED(error);
}

int32_t VTAction::selectChannelAt(int32_t channel) { return LOGGED(SelectChannel(channel, false)); }

int32_t VTAction::selectAlphaChannelAt(int32_t alphaIndex) { return selectChannelAt(alphaIndex + getCompositeChannelCount() + 1); }

int32_t VTAction::allocAlphaData() {
  mAlphaCount = std::max(0, getAlphaChannelCount());
  mAlphaVisible.assign(static_cast<size_t>(mAlphaCount), false);
  for (int32_t a = 0; a < mAlphaCount; ++a) {
    bool visible = false;
    isAlphaVisible(a, &visible);
    mAlphaVisible[static_cast<size_t>(a)] = visible;
  }
  return 0;
}

int32_t VTAction::allocLayerData() {
  mLayers.clear();
  mLayerFiles.clear();
  // Without pixel layers there are no records and no files, and saveLayerData and writeLayerData
  // then have nothing to do.
  if (mPixelLayerCount == 0) return 0;
  int32_t error = VTFileUtils::getScratchDirPath(mScratchDir);
  if (error != 0) return LOGGED(error);
  const int32_t c = getCompositeChannelCount();
  for (int32_t i = 0; i < mLayerCount; ++i) {
    LayerType type = kLayerUnknown;
    if ((error = getLayerType(i, &type)) != 0) return LOGGED(error);
    if (type != kLayerPixel && type != kLayerBackground) continue;
    // Counts saved layers only, so file names have no gaps. If layers 0 and 2 have pixels and
    // layer 1 is text, layer 2 gets ordinal 1 and its first file ends in "VTScratchLayer1-0". The
    // record still keeps layer index 2 for selecting it later.
    const int32_t ordinal = static_cast<int32_t>(mLayers.size());
    std::vector<VTFileSpec> files(static_cast<size_t>(c));
    for (int32_t k = 0; k < c; ++k) {
      char path[kVTMaxPath + 64];
      // Joined without a separator, so mScratchDir has to end with a slash.
      std::snprintf(path, sizeof path, "%s%s%d-%d", mScratchDir, "VTScratchLayer", ordinal, k);
      if ((error = VTFileUtils::setPath(&files[static_cast<size_t>(k)], path)) != 0) return LOGGED(error);
    }
    bool visible = true;
    isLayerVisible(i, &visible);
    mLayerFiles.push_back(std::move(files));
    mLayers.push_back(VTLayerRecord{i, visible, c, nullptr});
  }
  // The pointers lead into mLayerFiles, so they are set once both lists are complete. Changing
  // those file lists while records are in use would leave the pointers dangling.
  for (size_t k = 0; k < mLayers.size(); ++k) mLayers[k].files = mLayerFiles[k].empty() ? nullptr : mLayerFiles[k].data();
  return 0;
}

int32_t VTAction::clearScratchDir() {
  // The path may still be empty here, because allocLayerData returns before asking for it when
  // there are no pixel layers.
  int32_t error = mScratchDir[0] ? 0 : VTFileUtils::getScratchDirPath(mScratchDir);
  if (error != 0) return LOGGED(error);
  VTFileUtils::removeDirectory(mScratchDir);
  // The user's folder above the run's must be private too: made so, or refused when it
  // belongs to someone else.
  std::string parent = mScratchDir;
  while (!parent.empty() && parent.back() == '/') parent.pop_back();
  // For "/a/b/run/" the trailing slash is removed first and the parent becomes "/a/b". With the
  // slash left on, the cut would give the run's own folder. The parent is made before the folder
  // inside it.
  parent = parent.substr(0, parent.rfind('/'));
  error = VTFileUtils::makePrivateDirectory(parent.c_str());
  if (error == 0) error = VTFileUtils::makePrivateDirectory(mScratchDir);
  return LOGGED(error);
}

int32_t VTAction::createScratchFiles() {
  int32_t first = 0;
  for (std::vector<VTFileSpec>& files : mLayerFiles)
    for (VTFileSpec& file : files) {
      // A failure does not stop the loop; the remaining files are still created and the first
      // error is returned.
      const int32_t error = VTFileUtils::createFile(&file);
      if (error != 0 && first == 0) first = LOGGED(error);
    }
  return first;
}

int32_t VTAction::saveAlphaData() {
  if (mAlphaCount == 0) return 0;
  // Sized in full before paths are set, so the pointer placed in the record stays valid. This must
  // run after clearScratchDir, which would delete the new files.
  mAlphaFiles.assign(static_cast<size_t>(mAlphaCount), VTFileSpec{});
  for (int32_t a = 0; a < mAlphaCount; ++a) {
    char path[kVTMaxPath + 64];
    std::snprintf(path, sizeof path, "%s%s%d", mScratchDir, "VTScratchAlpha", a);
    int32_t error = VTFileUtils::setPath(&mAlphaFiles[static_cast<size_t>(a)], path);
    if (error == 0) error = VTFileUtils::createFile(&mAlphaFiles[static_cast<size_t>(a)]);
    if (error != 0) return LOGGED(error);
  }
  VTSaveAlphaData record{mAlphaCount, mAlphaFiles.data()};
  return playCommand(kVTCmdSaveAlpha, kVTKeySaveAlpha, &record, plugInDialogSilent);
}

int32_t VTAction::saveLayerData() {
  if (mLayers.empty()) return 0;
  // One command covers all layers, whereas writing back takes one command per layer.
  VTSaveLayerData record{static_cast<int32_t>(mLayers.size()), mLayers.data()};
  return playCommand(kVTCmdSaveLayers, kVTKeySaveLayers, &record, plugInDialogSilent);
}

int32_t VTAction::writeAlphaData(VTGetSceneData* data) {
  for (int32_t a = 0; a < mAlphaCount && static_cast<size_t>(a) < mAlphaFiles.size(); ++a) {
    // The filter writes to the selected channel, so each alpha is selected just before its
    // command. In an RGB document alpha 1 is channel 5. The width and height passed along are the
    // cropped size from before the resize.
    selectChannelAt(a + getCompositeChannelCount() + 1);
    VTWriteAlphaData record{a, &mAlphaFiles[static_cast<size_t>(a)], data->scene, mWidth, mHeight, data->control};
    const int32_t error = playCommand(kVTCmdWriteAlpha, kVTKeyWriteAlpha, &record, plugInDialogSilent);
    if (error != 0) return LOGGED(error);
  }
  return 0;
}

int32_t VTAction::writeLayerData(VTGetSceneData* data) {
  for (VTLayerRecord& layer : mLayers) {
    selectLayerAt(layer.layerIndex);
    VTWriteLayerData record{layer.channelCount, layer.files, data->scene, mWidth, mHeight, data->control};
    const int32_t error = playCommand(kVTCmdWriteLayer, kVTKeyWriteLayer, &record, plugInDialogSilent);
    // Restored before the error is looked at, so a layer whose write failed does not stay visible
    // by mistake.
    setLayerVisible(layer.layerIndex, layer.visible);
    if (error != 0) return LOGGED(error);
  }
  return 0;
}

void VTAction::disposeAlphaData() {
  // Visibility is put back while the recorded flags still exist. After the lists are cleared a
  // second call does nothing.
  for (int32_t a = 0; a < mAlphaCount && static_cast<size_t>(a) < mAlphaVisible.size(); ++a)
    setAlphaVisible(a, mAlphaVisible[static_cast<size_t>(a)]);
  for (VTFileSpec& file : mAlphaFiles) VTFileUtils::closeFile(&file);
  mAlphaFiles.clear();
  mAlphaVisible.clear();
}

void VTAction::disposeLayerData() {
  for (std::vector<VTFileSpec>& files : mLayerFiles)
    for (VTFileSpec& file : files) VTFileUtils::closeFile(&file);
  // Cleared together, because the layer records point into these file lists.
  mLayerFiles.clear();
  mLayers.clear();
}

int32_t VTAction::applyCrop(VTGetSceneData* data, VTScene& cropScene) {
  // Saved before anything is changed, magnification included, because run computes the final crop
  // from it.
  cropScene = data->scene;
  const VTScene s{1.0f, 1.0f, data->scene.left, data->scene.top, data->scene.width, data->scene.height};
  // Rounds the edges and derives the size from them. Left 10.4 and width 100.3 give edges 10 and
  // 111, so w is 101.
  int32_t left = VTNearest(s.left), top = VTNearest(s.top);
  int32_t right = VTNearest(static_cast<float>(s.left + s.width)), bottom = VTNearest(static_cast<float>(s.top + s.height));
  int32_t w = right - left, h = bottom - top;
  if (std::fabs(data->cropAngle) <= 0.0001) {
    cropDocument(VRect{top, left, bottom, right}, data->resolution);
  } else {
    // A rotated crop is cut to the box that encloses it, turned about its centre, so that no
    // corner is missing when the document is rotated later. A 100 by 100 crop at 45 degrees needs
    // a box of about 141 by 141.
    const int32_t cx = left + w / 2, cy = top + h / 2;
    const ZRAffineTransform transform = ZRAffineTransformMake(static_cast<float>(data->cropAngle), 1.0f, 1.0f,
                                                              static_cast<float>(cx), static_cast<float>(cy), 0.0f, 0.0f);
    const ZRRect box = ZRAffineTransformTransformRect(ZRRectMake(left, top, w, h), transform);
    cropDocument(VRect{box.y, box.x, box.y + box.height, box.x + box.width}, data->resolution);
    w = box.width;
    h = box.height;
  }
  data->scene.left = 0;
  data->scene.top = 0;
  data->scene.width = static_cast<float>(w);
  data->scene.height = static_cast<float>(h);
  // The write records pass these on as the size before the resize, so they must match the pixels
  // saved to the scratch files.
  mWidth = w;
  mHeight = h;
  return 0;
}

int32_t VTAction::addGalleryWrap(VTScene& scene, VTGetSceneData* data) {
  if (!data->batch.wrapEnabled) return 0;
  const int32_t t = data->batch.wrapThickness;
  const int32_t w = VTNearest(static_cast<float>((scene.left + scene.width) * scene.hmag)) - VTNearest(static_cast<float>(scene.left * scene.hmag));
  const int32_t h = VTNearest(static_cast<float>((scene.top + scene.height) * scene.vmag)) - VTNearest(static_cast<float>(scene.top * scene.vmag));
  // The border is added on both sides: a thickness of 50 around a width of 1000 gives a canvas of
  // 1100.
  resizeCanvas(2 * t + w, 2 * t + h, data->resolution);
  if (data->batch.wrapOnNewLayer) LOGGED(NewLayer("Gallery Wrap"));
  // A failed wrap is logged but not returned, so run ends with success and the resized document is
  // kept.
  LOGGED(writeGalleryWrapData(scene, data));
  return 0;
}

int32_t VTAction::writeGalleryWrapData(VTScene& scene, VTGetSceneData* data) {
  // Width and height are the scene's size before magnification; the factors travel in the scene
  // itself.
  VTWriteGalleryWrapData record{scene,
                                VTNearest(scene.width),
                                VTNearest(scene.height),
                                data->batch.wrapThickness,
                                data->batch.wrapMethod,
                                data->batch.overlayR,
                                data->batch.overlayG,
                                data->batch.overlayB,
                                data->batch.overlayA};
  return playCommand(kVTCmdWriteWings, kVTKeyWriteWings, &record, plugInDialogSilent);
}
