/*
 * Prepares the host document for a run, and plays the host edits that go with it. Startup either
 * replays stored resize parameters and is done, or takes a snapshot, brings the document to an RGB
 * mode with an ordinary layer, and has the hidden filter fill a new ZRDoc. Later steps depend on
 * earlier ones, so the first failing result ends the chain and is returned. CleanupSnapshot
 * removes the snapshot again, using the name that Startup kept. DoResizeDoc and RunSmartFilter
 * stand apart: they hand work to other plug-ins by playing their events.
 */
#include <PSProxy/CPSCtrlr.h>

#include "PSActionKit.h"

#include <PSCommon/MavrelLayerViewHandler.h>
#include <PSCommon/PSActionHelpers.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProduct.h>
#include <ZRDocument/ZRDoc.h>

#include <CoreFoundation/CFDate.h>
#include <CoreFoundation/CFURL.h>

#include <QtCore/QTimer>

#include <cstdio>
#include <unistd.h>

namespace {


// Names the class rather than an existing item, because the snapshot that the make event refers to
// doesn't exist yet.
int32_t PutSnapshotClass(PIActionReference reference) {
  return PSActionKit::References()->PutClass(reference, PSFourCC("SnpS"));
}

}  // namespace

CPSCtrlr::CPSCtrlr() : mRemote(new CRemotePluginAPI()), mFilter(new CFilterAPI()) {}

// The order matters. The flag is set under the mutex so that a waiting thread can't check it and
// then miss the wake-up, and the disconnect comes before the join. The listener has to be joined
// before the members below are released, since it may still be using them, and destroying a
// joinable std::thread would end the process.
CPSCtrlr::~CPSCtrlr() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mRunOver = true;
  }
  mCondition.notify_all();
  mRemote->Disconnect();
  if (mListener.joinable()) mListener.join();
  if (mRequest) ZRHttpMessageRelease(mRequest);
  if (mReply) ZRHttpMessageRelease(mReply);
  mRemote->Release();
  mFilter->Release();
  if (mDoc) ZRDocRelease(mDoc);
  if (mRunInfo) mRunInfo->Release();
  if (mResizeParams) CFRelease(mResizeParams);
  // The application this run started goes on running when the run is over.
  ZRProcessReleaseChild(&mChild);
}

void CPSCtrlr::SetRunInfo(CRunInfo* record) {
  // Adding the new reference first keeps the record alive when the same one is set again.
  if (record) record->AddRef();
  if (mRunInfo) mRunInfo->Release();
  mRunInfo = record;
  // The product follows the record: it is null without a record or host key, and Startup then
  // refuses to run.
  mProduct = record && record->GetHostKey() ? ZRProductGetProduct(record->GetHostKey()) : nullptr;
}

void CPSCtrlr::SetResizeDocParams(CFDataRef params) {
  if (params) CFRetain(params);
  if (mResizeParams) CFRelease(mResizeParams);
  mResizeParams = params;
}

int32_t CPSCtrlr::ListenerError() {
  // The listener thread can change the value, so it is read under the lock.
  std::lock_guard<std::mutex> lock(mMutex);
  return mListenerError;
}

// ---- Startup ------------------------------------------------------------------------------------

int32_t CPSCtrlr::Startup(CRunInfo* record, bool& go) {
  // Stays true on failure as well; only a successful replay turns it off. Callers therefore check
  // the result first and then this flag.
  go = true;
  ZRLogUTF8("CPSCtrlr::Startup\n");
  SetRunInfo(record);
  if (!mRunInfo || !mProduct) return -1;
  // Replay path: with stored parameters and a display option other than 1, the resize is played
  // directly, with no snapshot, no ZRDoc and no filter setup.
  if (mRunInfo->mDisplayOption != 1 && mRunInfo->GetScriptingParams()) {
    const int32_t replayed = DoResizeDoc(mRunInfo->GetScriptingParams());
    if (replayed != 0) return replayed;
    go = false;
    return 0;
  }
  // Has to come before CreateDocument and CreateLayers, whose plays need the event codes found
  // here.
  int32_t result = mFilter->Initialize(mRunInfo->GetHiddenFilterID(), mRunInfo->GetHiddenSelectionID());
  if (result != 0) return result;
  // Everything the run changes from here on can be undone by going back to this snapshot.
  char name[48];
  // The time makes the name unique, so deleting by name later finds this run's snapshot. With nine
  // digits of seconds the text is 17 + 9 + 1 + 6 = 33 characters, well inside the 48 bytes.
  std::snprintf(name, sizeof(name), "Corvane Resize - %f", CFAbsoluteTimeGetCurrent());
  result = MakeSnapshot(name);
  if (result != 0) return result;
  // Stored only once the snapshot exists, because CleanupSnapshot takes an empty name to mean
  // there is nothing to remove.
  mSnapshotName = name;
  result = ConvertBackgroundToLayerIfNeeded();
  if (result == 0) {
    mDoc = ZRDocCreate();
    if (!mDoc) result = -108;
  }
  // Converts before the filter reads the document, so the ZRDoc is built from the final colour
  // mode.
  if (result == 0) result = ConvertToRGBIfNeeded();
  // May be null; the run then counts as automation.
  CPluginInfo* plugin = mRunInfo->GetPluginToRun();
  if (result == 0)
    result = mFilter->CreateDocument(mDoc, plugin ? plugin->GetType() : kProxyPluginAutomation, mRunInfo->mSelectionDoc);
  if (result == 0 && ZRDocGetDepth(mDoc) == 16) ZRDocSetOptions(mDoc, 1);
  if (result == 0) result = CreateLayers();
  return result;
}

int32_t CPSCtrlr::ConvertBackgroundToLayerIfNeeded() {
  int layerID = 0;
  int32_t result = GetTargetLayerID(layerID);
  unsigned char background = 0;
  if (result == 0) result = GetLayerIsBackground(background, layerID);
  // Does nothing when the target is already an ordinary layer. Only the target layer is looked at.
  if (result == 0 && background) result = LayerFromBackground();
  return result;
}

int32_t CPSCtrlr::ConvertToRGBIfNeeded() {
  unsigned mode = 0;
  const int32_t result = GetDocumentMode(mode);
  if (result != 0) return result;
  // RGB at 8 or 16 bits is left alone. Any other mode, CMYK for example, goes through a profile
  // conversion.
  if (mode == kDocumentModeRGB8 || mode == kDocumentModeRGB16) return 0;
  return ConvertToProfile();
}

int32_t CPSCtrlr::ConvertToProfile() {
  uint32_t event = 0;
  // This event is known by a string, so its numeric code has to be asked for at run time.
  int32_t result = PSActionKit::StringID("convertToProfile", event);
  if (result != 0) return result;
  return PSActionKit::PlayOn(event, PSActionKit::PutTargetDocument, [](PIActionDescriptor d) {
    const PSActionDescriptorProcs* s = PSActionKit::Descriptors();
    // Each put runs only if the one before it succeeded, and a nonzero return reports that the
    // descriptor is incomplete.
    int32_t r = s->PutString(d, PSFourCC("T   "), "Adobe RGB (1998)");
    if (r == 0) r = s->PutEnumerated(d, PSFourCC("Inte"), PSFourCC("Inte"), PSFourCC("Clrm"));
    if (r == 0) r = s->PutBoolean(d, PSFourCC("MpBl"), true);
    if (r == 0) r = s->PutBoolean(d, PSFourCC("Dthr"), true);
    if (r == 0) r = s->PutBoolean(d, PSFourCC("Fltt"), true);
    if (r == 0) r = s->PutInteger(d, PSFourCC("sdwM"), -1);
    return r;
  });
}

int32_t CPSCtrlr::CreateLayers() {
  // Asks for one layer of type 3, the merged composite. The filter side receives psLayerID -1,
  // target 1 and index -1, so no particular host layer is named.
  return mFilter->CreateLayer(mDoc, 3, CFSTR("Composite"), -1, 1, kFindLayerMergedComposite, -1);
}

// ---- host edits ---------------------------------------------------------------------------------

int32_t CPSCtrlr::SetTargetLayer(int32_t layerID) {
  // Selects by ID because layer names can repeat within a document.
  return PSActionKit::PlayOn(PSFourCC("slct"), [layerID](PIActionReference r) { return PSActionKit::PutLayerID(r, layerID); },
                             PSActionKit::NoKeys);
}

int32_t CPSCtrlr::MakeSnapshot(const char* name) {
  // The lambda holds the name's pointer, not a copy, so the caller's text has to last until the
  // play is over. The source of the snapshot is given as a reference to the current history state.
  return PSActionKit::PlayOn(PSFourCC("Mk  "), PutSnapshotClass, [name](PIActionDescriptor d) {
    PSActionKit::Reference from;
    int32_t r = from.Make();
    if (r == 0) r = PSActionKit::References()->PutProperty(from.get(), PSFourCC("HstS"), PSFourCC("CrnH"));
    if (r == 0) r = PSActionKit::Descriptors()->PutReference(d, PSFourCC("From"), from.get());
    if (r == 0) r = PSActionKit::Descriptors()->PutString(d, PSFourCC("Nm  "), name);
    return r;
  });
}

int32_t CPSCtrlr::DeleteSnapshot() {
  const std::string name = mSnapshotName;
  const int32_t result = PSActionKit::PlayOn(
      PSFourCC("Dlt "), [&name](PIActionReference r) { return PSActionKit::References()->PutName(r, PSFourCC("HstS"), name.c_str()); },
      PSActionKit::NoKeys);
  // Cleared only on success: after a failed delete the name is still there for another try.
  if (result == 0) mSnapshotName.clear();
  return result;
}

int32_t CPSCtrlr::SelectSnapshot(const char* name) {
  // Selects by the given name and leaves mSnapshotName alone, so going back to a snapshot doesn't
  // affect its later cleanup.
  return PSActionKit::PlayOn(
      PSFourCC("slct"), [name](PIActionReference r) { return PSActionKit::References()->PutName(r, PSFourCC("SnpS"), name); },
      PSActionKit::NoKeys);
}

// Goes by position instead of name and picks the last history state, which works without knowing
// what it is called.
int32_t CPSCtrlr::SelectLastSnapshot() {
  return PSActionKit::PlayOn(
      PSFourCC("slct"),
      [](PIActionReference r) { return PSActionKit::References()->PutEnumerated(r, PSFourCC("HstS"), PSFourCC("Ordn"), PSFourCC("Lst ")); },
      PSActionKit::NoKeys);
}

int32_t CPSCtrlr::CleanupSnapshot() {
  // Covers both a snapshot never made and one already deleted, so a second call is harmless.
  if (mSnapshotName.empty()) return 0;
  const int32_t result = DeleteSnapshot();
  return result != 0 ? result : SelectLastSnapshot();
}

int32_t CPSCtrlr::DoResizeDoc(CFDataRef parameters) {
  if (!parameters || !mRunInfo) return 1005;
  __ZRProduct* resize = ZRProductGetProduct(kZRProductKestinResize);
  CFURLRef folder = nullptr;
  int32_t result = ZRProductGetSupportURLCopy(resize, true, 1, nullptr, true, folder);
  // Success without a folder is turned into an error, so the code below can rely on a non-null
  // URL.
  if (result == 0 && !folder) result = 1005;
  if (result != 0) return result;
  CFURLRef file = CFURLCreateCopyAppendingPathComponent(nullptr, folder, CFSTR("ProxyPreset.vtp"), false);
  CFRelease(folder);
  if (!file) return -108;
  char path[4096] = {};
  // Two spellings of one file are needed: the plain path for writing and deleting, and the URL
  // text for the engine. A folder named "My Files" stays as it is in the path but becomes
  // "My%20Files" in the URL.
  const bool havePath = CFURLGetFileSystemRepresentation(file, true, reinterpret_cast<UInt8*>(path), sizeof(path));
  // This string belongs to the file URL, so it is copied into the buffer before that URL is
  // released.
  CFStringRef urlText = CFURLGetString(file);
  char url[4096] = {};
  const bool haveURL = urlText && CFStringGetCString(urlText, url, sizeof(url), kCFStringEncodingUTF8);
  CFRelease(file);
  if (!havePath || !haveURL) return 1005;
  // Written whole or not at all: the engine never reads a half-written preset.
  result = CBaseSafeFileReplace::ReplaceContents(path, CFDataGetBytePtr(parameters),
                                                 static_cast<size_t>(CFDataGetLength(parameters)));
  // From here no step returns early. Each one runs only while result is 0, and control always
  // reaches the unlink, so the preset is removed after a failure too.
  uint32_t event = 0;
  char engineID[1024] = {};
  if (result == 0 && (!mRunInfo->GetEngineAutomationID() ||
                      !CFStringGetCString(mRunInfo->GetEngineAutomationID(), engineID, sizeof(engineID), kCFStringEncodingUTF8)))
    result = 1005;
  if (result == 0) result = PSActionKit::StringID(engineID, event);
  if (result == 0)
    result = PSActionKit::PlayKeys(event, [&url](PIActionDescriptor d) {
      return PSActionKit::Descriptors()->PutString(d, PSFourCC("Path"), url);
    });
  ::unlink(path);
  return result;
}

int32_t CPSCtrlr::RunSmartFilter(CRunInfo* record, PIActionParameters* parameters) {
  const PSActionDescriptorProcs* d = PSActionKit::Descriptors();
  const PSActionControlProcs* control = PSActionKit::Control();
  if (!record || !record->GetSmartFilterID() || !d || !control) return 1005;
  // The caller's descriptor is used when there is one, so the layer keys below are added to its
  // contents. Otherwise a local one is made, which has to outlive the play.
  PIActionDescriptor descriptor = parameters ? parameters->descriptor : nullptr;
  PSActionKit::Descriptor made;
  if (!descriptor) {
    const int32_t result = made.Make();
    if (result != 0) return result;
    descriptor = made.get();
  }
  // Destroying the handler removes the view layers it made and targets the layer again.
  MavrelLayerViewHandler views;
  int32_t result = views.CreateViews(true, true, false);
  if (result != 0) return result;
  std::string target, above, below;
  views.GetTargetLayerName(target);
  views.GetCreateAboveLayerName(above);
  views.GetCreateBelowLayerName(below);
  char id[1024] = {};
  if (!CFStringGetCString(record->GetSmartFilterID(), id, sizeof(id), kCFStringEncodingUTF8)) return 1005;
  uint32_t event = 0;
  result = PSActionKit::StringID(id, event);
  if (result != 0) return result;
  // The keys for the layer above are written only if such a view was made. With views on both
  // sides the filter gets six layer keys; with neither it gets just the two for the target.
  if (!above.empty()) {
    result = d->PutString(descriptor, PSFourCC("FraL"), above.c_str());
    if (result == 0) result = d->PutInteger(descriptor, PSFourCC("FaiL"), views.mAboveView.mLayerID);
    if (result != 0) return result;
  }
  d->PutString(descriptor, PSFourCC("FrcL"), target.c_str());
  result = d->PutInteger(descriptor, PSFourCC("FriL"), views.mTargetLayerID);
  if (result != 0) return result;
  if (!below.empty()) {
    result = d->PutString(descriptor, PSFourCC("FrbL"), below.c_str());
    if (result == 0) result = d->PutInteger(descriptor, PSFourCC("FbiL"), views.mBelowView.mLayerID);
    if (result != 0) return result;
  }
  PIActionDescriptor answer = nullptr;
  // The view layers still exist during the play, because the handler is destroyed only when this
  // function returns. Without host parameters the filter runs silently.
  result = control->Play(&answer, event, descriptor, parameters ? parameters->playInfo : plugInDialogSilent);
  if (answer && parameters) {
    // The host records what the filter answered (and frees the descriptor it gave).
    parameters->descriptor = answer;
  } else if (answer) {
    // With no parameter block to take the answer, it is freed here.
    d->Free(answer);
  }
  return result;
}
