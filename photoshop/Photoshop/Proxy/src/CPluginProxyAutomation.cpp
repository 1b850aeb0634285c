/*
 * Carries one call from the host through a proxy run. The entry point builds a run record and
 * hands it to an automation object, whose DoIt either answers a panel request or checks the
 * document and asks the host to suspend history; the host then calls back into Execute, which
 * drives a CPSCtrlr. The record is the shared state: it takes in the preset path and scripting
 * parameters before the run, and the parameters that come back in it are written to the action
 * descriptor. It is reference-counted, so each holder releases its own share.
 */
#include <PSProxy/CPluginProxyAutomation.h>
#include <PSProxy/CPSCtrlr.h>
#include <PSProxy/CPSWaitDialog.h>

#include "PSActionKit.h"

#include <PSCommon/MavrelPhotoshopUtils.h>
#include <PSCommon/PSActionHelpers.h>
#include <PSCommon/PlatformSpecific.h>
#include <PSHostAPI/PIErrors.h>
#include <PSHostAPI/PIUIHooks.h>
#include <PSHostAPI/PSSuiteHolder.h>

#include <ResizeEngine/MavrelErrors.h>

#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRProcess.h>
#include <ZRCore/ZRUtils.h>
#include <ZRProxySupport/ZRProxySupport.h>

#include <CoreFoundation/CFBundle.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

PSSuiteHolder<PSUIHooksSuite1> gHooks(kPSUIHooksSuite, kPSUIHooksSuiteVersion1);

constexpr int32_t kCancelled = -128;
// The preset path is erased from the descriptor after the run, while the scripting parameters are
// read from it before the run and stored back afterwards.
constexpr uint32_t kKeyPresetPath = PSFourCC("Path");
constexpr uint32_t kKeyScriptingParams = PSFourCC("PrSt");

// The data pointer is the automation object that DoIt passes to SuspendHistory; it lives on the
// entry point's stack for the whole call.
SPErr SuspendHistoryCallback(void* data) { return static_cast<CPluginProxyAutomation*>(data)->Execute(); }

// +1: the plug-in's name from the host, or null.
CFStringRef CopyPluginName(SPPluginRef plugin) {
  const PSUIHooksSuite1* hooks = gHooks.get();
  const ASZStringSuite* strings = PSActionKit::ZStrings();
  if (!hooks || !strings) return nullptr;
  PSActionKit::ZString name;
  if (hooks->GetPluginName(plugin, name.out()) != 0) return nullptr;
  ASUInt32 length = 0;
  if (strings->LengthAsUnicodeCString(name.get(), &length) != 0 || length == 0) return nullptr;
  // The reported length counts the terminating zero: a name of 6 units gives 7, the buffer holds
  // 7, and the string is made from the first 6.
  std::vector<ASUnicode> units(length);
  if (strings->AsUnicodeCString(name.get(), units.data(), length, false) != 0) return nullptr;
  return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(units.data()),
                                      static_cast<CFIndex>(length - 1));
}

// An installed bundle names the program it was installed with by a path relative to the
// bundle's own folder, so that the installed tree may be moved: such a path is made whole
// here. An absolute path (a bundle in the build tree) stays as it is.
void ResolveExecPath(CRunInfo* record, CFBundleRef bundle) {
  CFStringRef path = record->GetExecPath();
  // With the bundle at /Apps/Tool.plugin, the path "../Host.app" becomes
  // "/Apps/Tool.plugin/../Host.app"; the dots are left in place. If any step below fails, the
  // record keeps the relative path.
  if (path == nullptr || CFStringGetLength(path) == 0 || CFStringHasPrefix(path, CFSTR("/"))) return;
  CFURLRef folderURL = CFBundleCopyBundleURL(bundle);
  CFStringRef folder = folderURL ? CFURLCopyFileSystemPath(folderURL, kCFURLPOSIXPathStyle) : nullptr;
  if (folderURL) CFRelease(folderURL);
  if (folder == nullptr) return;
  CFMutableStringRef whole = CFStringCreateMutableCopy(nullptr, 0, folder);
  CFRelease(folder);
  if (whole == nullptr) return;
  CFStringAppend(whole, CFSTR("/"));
  CFStringAppend(whole, path);
  record->SetExecPath(whole);
  CFRelease(whole);
}

// Reads "HBXProxyInfo.plist" from the resources of the plug-in's own bundle: 0, or the
// failure (the record is then unchanged).
int32_t LoadBundleAppInfo(CRunInfo* record, CFStringRef bundleID) {
  // The bundle comes from a Get function and is borrowed, so it is not released here, unlike the
  // URL and the bytes.
  CFBundleRef bundle = bundleID ? CFBundleGetBundleWithIdentifier(bundleID) : nullptr;
  CFURLRef file = bundle ? CFBundleCopyResourceURL(bundle, CFSTR("HBXProxyInfo"), CFSTR("plist"), nullptr) : nullptr;
  if (!file) return -1;
  CFDataRef bytes = nullptr;
  int32_t result = ZRFileMgrGetFileContentsCopy(file, bytes);
  CFRelease(file);
  if (result == 0) result = record->LoadAppInfo(bytes);
  if (bytes) CFRelease(bytes);
  // Only after a successful load, since the path to complete is the one the loaded data has just
  // put into the record.
  if (result == 0) ResolveExecPath(record, bundle);
  return result;
}

}  // namespace

CPluginProxyAutomation::~CPluginProxyAutomation() {
  if (mRunInfo) mRunInfo->Release();
}

void CPluginProxyAutomation::SetRunInfo(CRunInfo* record) {
  // The new reference is taken before the old one is dropped, so passing the record that is
  // already held cannot destroy it in between. Null simply clears the field.
  if (record) record->AddRef();
  if (mRunInfo) mRunInfo->Release();
  mRunInfo = record;
}

// Builds the record for one call, with product type 8 and the fixed identifiers. The caller
// receives the first reference and must release it.
CRunInfo* CreateProxyRunInfo(SPBasicSuite* basic, SPPluginRef plugin) {
  bool smartObject = false;
  IsSmartObject(smartObject);
  auto* record = new CRunInfo();
  record->mProductType = 8;
  CFStringRef bundleID = GetBundleIDFromPluginRef(basic, plugin);
  record->SetBundleID(bundleID);
  record->SetHBXPluginID(CFSTR("com.mavrelsoftware.hbx.kestinresizeplugin"));
  record->SetAutomationID(CFSTR("com.mavrelsoftware.hbx.kestinresizestandalone.11.plugin"));
  record->SetHiddenFilterID(CFSTR("com.mavrelsoftware.hbx.kestinresizestandalone.11.plugin.filter"));
  record->SetHiddenSelectionID(CFSTR("com.mavrelsoftware.kestinresizestandalone.11.plugin.hiddenselection"));
  record->SetEngineAutomationID(CFSTR("com.mavrelsoftware.hbx.kestinresizestandalone.11.engine.automation"));
  record->SetEngineFilterID(CFSTR("com.mavrelsoftware.hbx.kestinresizestandalone.11.engine.filter"));
  // If the bundle has no readable property list, the record falls back on its own parameterless
  // loading.
  if (LoadBundleAppInfo(record, bundleID) != 0) record->LoadAppInfo();
  record->mSelectionDoc = 1;
  record->mIsSmartObject = smartObject;
  // Execute chooses its road by this ID. Clearing it sends a document without a smart object
  // through Startup and Run instead of RunSmartFilter.
  if (!smartObject) record->SetSmartFilterID(nullptr);
  record->AddPlugin(nullptr, record->GetAutomationID(), 3);
  return record;
}

int32_t CPluginProxyAutomation::DoIt(PSActionsPlugInMessage* message) {
  if (!message || !mRunInfo) return paramErr;
  // Panel requests are answered before the document is looked at, so they are not refused for its
  // mode and leave history alone.
  if (isPanelRequest(message)) return processPanelRequest(message);
  // Borrowed from the host for this call. Execute gets no arguments and finds the action
  // parameters through it, and the error message takes the plug-in reference from it.
  mMessage = message;
  ZRProcessInit();
  PlatformSpecific::InitAutomation();
  int32_t result = CheckDocumentMode();
  if (result != 0) return result;

  std::string presetPath;
  int presetType = 0;
  const bool havePath = MavrelPhotoshopUtils::GetPresetPathActionsPluginMessage(message, presetPath, presetType);
  if (havePath) {
    CFStringRef path = CFStringCreateWithCString(nullptr, presetPath.c_str(), kCFStringEncodingUTF8);
    mRunInfo->SetPresetPath(path);
    if (path) CFRelease(path);
    mRunInfo->mPresetType = presetType;
  }
  const PSUIHooksSuite1* hooks = gHooks.get();
  PSActionKit::ZString name;
  result = hooks ? hooks->GetPluginName(message->d.self, name.out()) : -1;
  if (result != 0) return result;
  PSActionKit::Reference document;
  result = document.Make();
  if (result == 0) result = PSActionKit::PutTargetDocument(document.get());
  const PSActionControlProcs* control = PSActionKit::Control();
  if (result == 0 && !control) result = -1;
  if (result != 0) return result;
  // Execute runs inside this call. Only the low 16 bits of the returned value are kept, as a
  // signed number, so 65408 (hex FF80) would come out as -128, the cancel code.
  result = static_cast<int16_t>(control->SuspendHistory(document.get(), &SuspendHistoryCallback, this, name.get()));
  // The file a script named is not kept with a recorded action.
  if (havePath && message->actionParameters && message->actionParameters->descriptor && PSActionKit::Descriptors())
    PSActionKit::Descriptors()->Erase(message->actionParameters->descriptor, kKeyPresetPath);
  return result;
}

// Lets 8 and 16 bit gray, RGB, CMYK and Lab through. Every other mode shows the message and
// returns kCancelled, which makes DoIt stop before history is suspended.
int32_t CPluginProxyAutomation::CheckDocumentMode() {
  unsigned mode = 0;
  GetDocumentMode(mode);
  switch (mode) {
    case kDocumentModeGray8:
    case kDocumentModeRGB8:
    case kDocumentModeCMYK8:
    case kDocumentModeLab8:
    case kDocumentModeGray16:
    case kDocumentModeRGB16:
    case kDocumentModeLab16:
    case kDocumentModeCMYK16:
      return 0;
    default:
      DisplayPluginErrorMessage(CFSTR("%@ supports 8 and 16 bit RGB, CMYK Gray Scale, and Lab images only."));
      return kCancelled;
  }
}

void CPluginProxyAutomation::DisplayPluginErrorMessage(CFStringRef formatKey) {
  // The name serves as the box's title and fills the placeholder in the text, so without a name no
  // box is shown. Without a localized format the key itself is used as the text.
  CFStringRef name = CopyPluginName(mMessage ? mMessage->d.self : PlatformSpecific::sPlugInRef);
  if (!name) return;
  CFStringRef format = GetLocalizedStringCreate(formatKey);
  CFMutableStringRef text = CFStringCreateMutableCopy(nullptr, 0, format ? format : formatKey);
  // The name goes in as text: a percent sign in it is never read as a directive.
  CFStringFindAndReplace(text, CFSTR("%@"), name, CFRangeMake(0, CFStringGetLength(text)), 0);
  // The finished text is passed as an argument and not as the format, for the same reason: a
  // percent sign in it stays a character.
  ZRUtilsMessageBoxOK(name, CFSTR("%@"), text);
  CFRelease(text);
  if (format) CFRelease(format);
  CFRelease(name);
}

// Does the work while history is suspended. It takes one of two roads, the smart filter or the
// controller's own run with a wait dialog, and releases the controller at the end of both.
int32_t CPluginProxyAutomation::Execute() {
  CPSCtrlr* controller = new (std::nothrow) CPSCtrlr();
  if (!controller) return memFullErr;
  PIActionParameters* parameters = mMessage ? mMessage->actionParameters : nullptr;
  PIActionDescriptor descriptor = parameters ? parameters->descriptor : nullptr;
  const PSActionDescriptorProcs* descriptors = PSActionKit::Descriptors();
  int32_t result = 0;
  if (mRunInfo->GetSmartFilterID()) {
    // The smart-object road: the filter's own result is this call's.
    result = controller->RunSmartFilter(mRunInfo, parameters);
  } else {
    // A descriptor implies that parameters is not null, since it was read from there. A failure to
    // read the scripting data skips Startup and leads to the EndRun branch.
    if (descriptor) {
      CFDataRef scripting = nullptr;
      result = GetDescDataCopy(descriptor, kKeyScriptingParams, &scripting);
      if (result == 0) {
        mRunInfo->SetScriptingParams(scripting);
        mRunInfo->mDisplayOption = parameters->playInfo;
      }
      if (scripting) CFRelease(scripting);
    }
    // Startup may succeed and still clear this flag. Then no dialog opens, nothing is written to
    // the descriptor, and the result stays 0.
    bool go = true;
    if (result == 0) result = controller->Startup(mRunInfo, go);
    std::unique_ptr<CPSProxyWaitDialog> own;
    if (result == 0 && go) {
      // A dialog already set on the object is used and stays with its owner; otherwise one is made
      // here and destroyed at the end of this branch.
      CPSWaitDialog* dialog = mWaitDialog;
      if (!dialog) {
        own = std::make_unique<CPSProxyWaitDialog>();
        dialog = own.get();
      }
      controller->SetWaitDialog(dialog);
      result = controller->Run();
    } else if (result != 0) {
      // What Startup changed before it failed is undone.
      controller->EndRun(0);
    }
    // Only a successful run that really took place leaves its parameters with the action. The host
    // may have passed no descriptor, in which case one is made first.
    if (result == 0 && go && parameters && mRunInfo->GetScriptingParams() && descriptors) {
      if (!parameters->descriptor) result = descriptors->Make(&parameters->descriptor);
      if (result == 0) result = SetDescDataCopy(parameters->descriptor, kKeyScriptingParams, mRunInfo->GetScriptingParams());
    }
  }
  controller->Release();
  return result;
}

// ---- entry point --------------------------------------------------------------------------------

SPErr KestinResizeMainAutomationEntry(const char* caller, const char* selector, void* message) {
  if (!message) return 0;
  auto* data = static_cast<SPMessageData*>(message);
  // Set on every call and before anything else, because the code further down reaches the host's
  // suites through these globals.
  sSPBasic = data->basic;
  PlatformSpecific::sPlugInRef = data->self;
  SPBasicSuite* basic = data->basic;
  // Without a basic suite every comparison is false, so such a call matches no caller and returns
  // 0 with nothing done.
  auto is = [basic](const char* a, const char* b) { return basic && basic->IsEqual(a, b); };
  if (is(caller, kSPAccessCaller)) {
    // The host announces that it will unload the plug-in, so the suites held so far are given
    // back; other access selectors need no work.
    if (is(selector, kSPAccessUnloadSelector)) PIUSuitesRelease();
    return 0;
  }
  if (is(caller, kSPInterfaceCaller) && is(selector, kSPInterfaceAboutSelector)) {
    char id[256] = {};
    CFStringRef bundle = GetBundleIDFromPluginRef(basic, data->self);
    if (bundle) CFStringGetCString(bundle, id, sizeof(id), kCFStringEncodingUTF8);
    ZRProxyAboutCtrlrRef about = ZRProxyAboutCtrlrCreate(id);
    ZRProxyAboutCtrlrDoAbout(about);
    ZRProxyAboutCtrlrRelease(about);
    return 0;
  }
  if (!is(caller, kPSPhotoshopCaller) || !is(selector, kPSDoIt)) return 0;
  int32_t result = 0;
  try {
    CRunInfo* record = CreateProxyRunInfo(basic, data->self);
    CPluginProxyAutomation automation;
    automation.SetRunInfo(record);
    // The automation object took its own reference in SetRunInfo, so this drops the one from
    // creation and the record now lives as long as the object.
    record->Release();
    result = automation.DoIt(static_cast<PSActionsPlugInMessage*>(message));
  } catch (...) {
    // No C++ exception may travel into the host, so each becomes an error code. When DoIt throws,
    // its assignment never happens and result is still 0, which would otherwise read as success.
    if (result == 0) result = static_cast<int32_t>(PSFourCC("Parm"));
  }
  return result;
}
