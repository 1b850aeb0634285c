// The plug-in's handlers of the application's requests, on hostile input: the input is
// what the listener connection would carry, read request after request (at most eight)
// as the listener reads them, and each is handled as the main thread handles it, on the
// document a fresh proxy run built of a small layered host document with an alpha
// channel and a selection. The run then ends as a cancelled one, restoring the host.
#include <PSProxy/CFilterAPI.h>
#include <PSProxy/CHiddenProxyFilter.h>
#include <PSProxy/CPSCtrlr.h>

#include <PSEmulator/PSEmulatorHost.h>
#include <PSHostAPI/PSSuiteHolder.h>

#include <ProxyProtocol/CRunInfo.h>

#include <ZRCore/ZRHttpMessage.h>
#include <ZRCore/ZRStream.h>

#include <CoreFoundation/CFData.h>

#include <stddef.h>
#include <stdint.h>

namespace {

constexpr char kFilterID[] = "com.mavrelsoftware.hbx.kestinresizestandalone.11.plugin.filter";
constexpr char kSelectionID[] = "com.mavrelsoftware.kestinresizestandalone.11.plugin.hiddenselection";

PSEmuPlane Plane(const PSEmuContent& content, uint8_t seed) {
  PSEmuPlane plane = content.BlankPlane();
  for (size_t i = 0; i < plane.bytes.size(); ++i) plane.bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return plane;
}

PSEmuContent Document() {
  PSEmuContent content;
  content.width = 6;
  content.height = 4;
  content.mode = 3;
  content.colourPlanes = 3;
  PSEmuLayer background;
  background.id = 1;
  background.name = u"Background";
  background.background = true;
  for (uint8_t p = 0; p < 3; ++p) background.colour.push_back(Plane(content, p));
  content.layers.push_back(background);
  PSEmuLayer top;
  top.id = 2;
  top.name = u"Top";
  for (uint8_t p = 0; p < 3; ++p) top.colour.push_back(Plane(content, static_cast<uint8_t>(40 + p)));
  top.transparency = Plane(content, 9);
  content.layers.push_back(top);
  content.targetIDs = {2};
  content.nextLayerID = 3;
  PSEmuAlpha alpha;
  alpha.name = u"Alpha 1";
  alpha.plane = Plane(content, 3);
  content.alphas.push_back(alpha);
  content.hasSelection = true;
  content.selection = Plane(content, 200);
  return content;
}

CRunInfo* Record() {
  auto* record = new CRunInfo();
  record->SetHostKey(CFSTR("Corvane Lumex"));
  record->SetHiddenFilterID(CFSTR("com.mavrelsoftware.hbx.kestinresizestandalone.11.plugin.filter"));
  record->SetHiddenSelectionID(CFSTR("com.mavrelsoftware.kestinresizestandalone.11.plugin.hiddenselection"));
  record->mSelectionDoc = 1;
  record->mProductType = 8;
  record->AddPlugin(nullptr, CFSTR("com.mavrelsoftware.hbx.kestinresizestandalone.11.plugin"), 3);
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PSEmulatorHost::Reset();
  sSPBasic = PSEmulatorHost::BasicSuite();
  PSEmulatorHost::RegisterFilter(kFilterID, &PluginMainFilterEntry, "Hidden Filter");
  PSEmulatorHost::RegisterSelection(kSelectionID, &PluginMainSelectionEntry, "Hidden Selection");
  int32_t documentID = 0;
  if (PSEmulatorHost::AddDocument(Document(), u"Fuzz", &documentID) != 0) return 0;
  CRunInfo* record = Record();
  auto* controller = new CPSCtrlr();
  bool go = false;
  if (controller->Startup(record, go) == 0 && go) {
    CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
    __ZRStream* stream = bytes ? ZRStreamCreateForData(bytes) : nullptr;
    if (stream && ZRStreamOpen(stream) == 0) {
      for (int i = 0; i < 8; ++i) {
        __ZRHttpMessage* request = ZRHttpMessageCreateRequest(CFSTR(""), CFSTR(""));
        __ZRHttpMessage* reply = ZRHttpMessageCreateResponse();
        const bool read = ZRHttpMessageRead(request, stream) == 0;
        if (read) controller->HandleRequest(request, reply);
        ZRHttpMessageRelease(request);
        ZRHttpMessageRelease(reply);
        if (!read) break;
      }
      ZRStreamClose(stream);
    }
    if (stream) ZRStreamRelease(stream);
    if (bytes) CFRelease(bytes);
  }
  controller->EndRun(0);
  controller->Release();
  record->Release();
  PIUSuitesRelease();
  return 0;
}
