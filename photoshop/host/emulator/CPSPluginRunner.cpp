/*
 * Runs one plug-in call from start to end and turns what the plug-in leaves behind into a result
 * and document changes. Run picks the runner by plug-in kind. The filter and selection runners
 * describe the current document in a CPSCallContext through ContextBuilder, call the entry point,
 * then take back the parameters' handle and report changes to the host. Automation plug-ins get no
 * such context: they receive a descriptor and a reload message before their first run, which
 * UnloadAll later balances. The records hold pointers into the call context, so it has to outlive
 * the entry point's calls, and CallScope withdraws its ports at the end.
 */
#include "CPSPluginRunner.h"

#include "CPSDescriptorCodec.h"
#include "CPSPixelOps.h"
#include "CPSSuites.h"

#include <PSHostAPI/PIErrors.h>

#include <cmath>
#include <new>

namespace CPSPluginRunner {
namespace {

// A filter that keeps asking for pixels is stopped after this many continue calls.
constexpr int32_t kMaxContinueCalls = 1 << 16;

// A mode with a single colour plane is switched on as 1, which matches no case and gives ctBlack.
// Otherwise the channel is added to the first type of its family, so those constants must be
// consecutive: mode 3 with channel 2 gives ctRed + 2.
int16_t ChannelTypeOf(int32_t mode, int32_t channel) {
  switch (PSEmuColourPlanesOfMode(mode) == 1 ? 1 : mode) {
    case 3: case 11: case 16: return static_cast<int16_t>(ctRed + channel);
    case 4: case 13: return static_cast<int16_t>(ctCyan + channel);
    case 9: case 12: return static_cast<int16_t>(ctL + channel);
    default: return ctBlack;
  }
}

// Converts to 16.16 fixed point, rounded to nearest: 72.0 becomes 4718592. The whole part has to
// fit in a signed 16-bit number.
Fixed ToFixed(double value) { return static_cast<Fixed>(std::lround(value * 65536.0)); }

// Fills a call context with the descriptor tree a plug-in reads. Descriptors and names are linked
// by raw pointers to elements of the call's containers while more are still being added, so those
// containers must keep their elements in place as they grow.
class ContextBuilder {
 public:
  ContextBuilder(CPSHost& host, CPSCallContext& call, PSEmuDocument& document)
      : mHost(host), mCall(call), mDocument(document), mContent(document.content) {}

  // The target layer's channels are described twice, once as the document's target and once in the
  // layer list. Each description gets ports and names of its own, so neither list's `next` links
  // disturb the other's.
  void Build() {
    mCall.documentID = mDocument.documentID;
    ReadImageDocumentDesc& info = mCall.documentInfo;
    info.minVersion = 0;
    info.maxVersion = 3;
    info.imageMode = mContent.mode;
    info.depth = mContent.Depth();
    // The order is top, left, bottom, right, so height comes before width here and in the other
    // rectangles.
    info.bounds = VRect{0, 0, mContent.height, mContent.width};
    info.hResolution = ToFixed(mContent.hResolution);
    info.vResolution = ToFixed(mContent.vResolution);

    const PSEmuLayer* target = mContent.LayerWithID(mContent.TargetID());
    // With no target, or a target that is not a pixel layer or has no colour planes, the target
    // fields are left unset. The merged channels and the layer list below are still described.
    if (target && target->kind == PSEmuLayerKind::Pixel && !target->colour.empty()) {
      info.targetCompositeChannels = LayerColour(*target, true);
      if (!target->background) info.targetTransparency = Add(CPSPortKind::LayerTransparency, target->id, 0, true, ctTransparency, u"Transparency", true);
      if (target->hasMask) info.targetLayerMask = Add(CPSPortKind::LayerMask, target->id, 0, true, ctLayerMask, u"Layer Mask", true);
    }
    ReadChannelDesc* previous = nullptr;
    // Merged channels are described without a write port, unlike the channels of a layer.
    for (int32_t c = 0; c < mContent.colourPlanes; ++c) {
      ReadChannelDesc* channel = Add(CPSPortKind::MergedColour, 0, c, false, ChannelTypeOf(mContent.mode, c),
                                     ColourName(c + 1), false);
      Chain(info.mergedCompositeChannels, previous, channel);
    }
    info.mergedTransparency = Add(CPSPortKind::MergedTransparency, 0, 0, false, ctTransparency, u"Transparency", false);
    previous = nullptr;
    for (size_t a = 0; a < mContent.alphas.size(); ++a) {
      ReadChannelDesc* channel = Add(CPSPortKind::Alpha, 0, static_cast<int32_t>(a), true, ctColorSelected, mContent.alphas[a].name, false);
      // Replaces the 1 that Add puts in `shown` for every channel.
      channel->shown = mContent.alphas[a].visible;
      Chain(info.alphaChannels, previous, channel);
    }
    // Offered for reading only. A selection plug-in delivers its replacement through the channel
    // that NewSelection makes.
    if (mContent.hasSelection) info.selection = Add(CPSPortKind::Selection, 0, 0, false, ctSelectionMask, u"Selection", false);
    ReadLayerDesc* previousLayer = nullptr;
    for (const PSEmuLayer& layer : mContent.layers) {
      mCall.layers.emplace_back();
      ReadLayerDesc& desc = mCall.layers.back();
      desc.maxVersion = 1;
      desc.layerID = layer.id;
      // The name is copied into the call first and the pointer taken from that copy, so the
      // descriptor does not depend on the layer keeping its name during the run.
      mCall.names.push_back(layer.name);
      desc.unicodeName = reinterpret_cast<const ASUnicode*>(mCall.names.back().c_str());
      mCall.utf8Names.push_back(PSEmuUtf8(layer.name));
      desc.name = mCall.utf8Names.back().c_str();
      // Layers of other kinds, such as group starts and ends, still get an entry with ID and name,
      // but no channels.
      if (layer.kind == PSEmuLayerKind::Pixel) {
        const bool isTarget = target && target->id == layer.id;
        desc.compositeChannelsList = LayerColour(layer, isTarget);
        if (!layer.background)
          desc.transparency = Add(CPSPortKind::LayerTransparency, layer.id, 0, true, ctTransparency, u"Transparency", isTarget);
        if (layer.hasMask) desc.layerMask = Add(CPSPortKind::LayerMask, layer.id, 0, true, ctLayerMask, u"Layer Mask", isTarget);
      }
      // Links the layers in the order of content.layers, bottom first.
      if (previousLayer) previousLayer->next = &desc;
      else info.layersDescriptor = &desc;
      previousLayer = &desc;
    }
    mCall.icc = mContent.iccProfile;
    // An empty profile is given as a null pointer with size 0. The pointer leads into the call's
    // own copy, so mCall.icc must not change after this.
    info.iCCprofileData = mCall.icc.empty() ? nullptr : mCall.icc.data();
    info.iCCprofileSize = static_cast<int32_t>(mCall.icc.size());
  }

  // The selection plug-in's one 8-bit result channel.
  WriteChannelDesc* NewSelection() {
    // One zeroed byte per pixel whatever the document's depth: a 100 x 50 canvas takes 5000 bytes.
    // Pixels the plug-in never writes therefore count as unselected.
    mCall.newSelection.bytes.assign(static_cast<size_t>(mContent.width) * static_cast<size_t>(mContent.height), 0);
    mCall.writeChannels.emplace_back();
    WriteChannelDesc& desc = mCall.writeChannels.back();
    desc.maxVersion = 0;
    desc.port = Port(CPSPortKind::NewSelection, 0, 0, true);
    desc.bounds = VRect{0, 0, mContent.height, mContent.width};
    desc.depth = 8;
    desc.tileSize = VPoint{512, 512};
    desc.channelType = ctSelectionMask;
    mCall.utf8Names.push_back("New Selection");
    desc.name = mCall.utf8Names.back().c_str();
    return &desc;
  }

 private:
  std::u16string ColourName(int32_t channel) const;

  // The host's live set owns the port, while the call keeps the bare pointer so that CallScope can
  // remove it later. The plug-in only gets the address as an opaque value.
  PIChannelPort Port(CPSPortKind kind, int32_t layerID, int32_t channel, bool writable) {
    auto port = std::make_unique<CPSPort>();
    port->call = &mCall;
    port->kind = kind;
    port->documentID = mDocument.documentID;
    port->layerID = layerID;
    port->channel = channel;
    port->writable = writable;
    CPSPort* raw = mHost.mPorts.Add(std::move(port));
    mCall.ports.push_back(raw);
    return reinterpret_cast<PIChannelPort>(raw);
  }

  // Reading and writing use separate ports, and `writePort` is null when the channel may not be
  // written. The bounds are the whole canvas, for layers and masks too. Linking the descriptor
  // into a list is left to the caller.
  ReadChannelDesc* Add(CPSPortKind kind, int32_t layerID, int32_t channel, bool writable, int16_t type,
                       const std::u16string& name, bool isTarget) {
    mCall.readChannels.emplace_back();
    ReadChannelDesc& desc = mCall.readChannels.back();
    desc.maxVersion = 2;
    desc.port = Port(kind, layerID, channel, false);
    desc.writePort = writable ? Port(kind, layerID, channel, true) : nullptr;
    desc.bounds = VRect{0, 0, mContent.height, mContent.width};
    desc.depth = mContent.Depth();
    desc.tileSize = VPoint{512, 512};
    desc.target = isTarget ? 1 : 0;
    desc.shown = 1;
    desc.channelType = type;
    mCall.names.push_back(name);
    desc.unicodeName = reinterpret_cast<const ASUnicode*>(mCall.names.back().c_str());
    mCall.utf8Names.push_back(PSEmuUtf8(name));
    desc.name = mCall.utf8Names.back().c_str();
    return &desc;
  }

  ReadChannelDesc* LayerColour(const PSEmuLayer& layer, bool isTarget) {
    ReadChannelDesc* first = nullptr;
    ReadChannelDesc* previous = nullptr;
    for (size_t c = 0; c < layer.colour.size(); ++c) {
      ReadChannelDesc* channel = Add(CPSPortKind::LayerColour, layer.id, static_cast<int32_t>(c), true,
                                     ChannelTypeOf(mContent.mode, static_cast<int32_t>(c)), ColourName(static_cast<int32_t>(c) + 1), isTarget);
      Chain(first, previous, channel);
    }
    return first;
  }

  // Appends to a singly linked list. Both references must start out null: the first channel then
  // becomes the head, and each later one is hung on `previous`.
  static void Chain(ReadChannelDesc*& first, ReadChannelDesc*& previous, ReadChannelDesc* channel) {
    if (previous) previous->next = channel;
    else first = channel;
    previous = channel;
  }

  CPSHost& mHost;
  CPSCallContext& mCall;
  PSEmuDocument& mDocument;
  const PSEmuContent& mContent;
};

}  // namespace
}  // namespace CPSPluginRunner

#include "CPSResolver.h"

namespace CPSPluginRunner {
namespace {

// Channels are counted from 1 here, which is why callers pass the plane's index plus one.
std::u16string ContextBuilder::ColourName(int32_t channel) const { return CPSResolver::ColourChannelName(mContent.mode, channel); }

// Ends a run: the ports of the call are refused from now on.
struct CallScope {
  CPSHost& host;
  CPSCallContext& call;
  // Must be declared after the call context, so that it is destroyed first, and before the ports
  // are made, so that they are removed even when building the context throws.
  CallScope(CPSHost& h, CPSCallContext& c) : host(h), call(c) { host.mCalls.push_back(&call); }
  ~CallScope() {
    for (CPSPort* port : call.ports) host.mPorts.Remove(port);
    call.ports.clear();
    // Takes off the last entry without comparing it, which relies on nested runs ending in the
    // reverse order of their start.
    if (!host.mCalls.empty()) host.mCalls.pop_back();
  }
};

// The descriptor a plug-in left in its parameters' handle, and frees the handles.
std::unique_ptr<CPSDescriptor> TakeDescriptor(Handle original, Handle now) {
  std::unique_ptr<CPSDescriptor> result;
  std::vector<uint8_t> bytes;
  // Bytes that cannot be read or decoded give a null result, but the handles are still freed
  // below.
  if (now && CPSHandleBytes(now, bytes) == noErr) {
    auto decoded = std::make_unique<CPSDescriptor>();
    if (CPSDescriptorCodec::Decode(bytes.data(), bytes.size(), *decoded) == noErr) result = std::move(decoded);
  }
  if (now) CPSDisposeHandle(now);
  // The plug-in may have put another handle in place of the one it was given. Both are then freed;
  // when they are the same, the comparison prevents a second disposal.
  if (original && original != now) CPSDisposeHandle(original);
  return result;
}

// No descriptor gives a null handle rather than an empty one. The caller owns the handle.
Handle HandleOf(const CPSDescriptor* descriptor) {
  if (!descriptor) return nullptr;
  std::vector<uint8_t> bytes;
  CPSDescriptorCodec::Encode(*descriptor, bytes);
  return CPSNewHandle(bytes.data(), bytes.size());
}

// Makes a new handle for the descriptor, so a run that calls this must later pass that handle to
// TakeDescriptor.
void FillParameters(CPSCallContext& call, const CPSDescriptor* descriptor, PIDialogPlayOptions options) {
  call.descriptorParameters.descriptorID = 0;
  call.descriptorParameters.playInfo = options;
  call.descriptorParameters.recordInfo = plugInDialogOptional;
  call.descriptorParameters.descriptor = HandleOf(descriptor);
}

// A rectangle of zeros is empty, and so is one whose edges are reversed.
bool Empty(const VRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Answers every request to display pixels with an error and draws nothing.
OSErr DisplayPixels(const void*, const VRect*, int32_t, int32_t, void*) { return static_cast<OSErr>(errPlugInHostInsufficient); }

int32_t RunAutomation(CPSHost& host, CPSPlugin& plugin, const CPSDescriptor* descriptor, PIDialogPlayOptions options,
                      std::unique_ptr<CPSDescriptor>& result) {
  auto entry = reinterpret_cast<PSAutomationEntry>(plugin.entry);
  const SPPluginRef self = reinterpret_cast<SPPluginRef>(&plugin);
  // The reload message is sent once, before the first run. If it fails, `reloaded` stays false and
  // the next run sends it again. The globals are kept either way, as the plug-in may have set
  // them.
  if (!plugin.reloaded) {
    SPAccessMessage access{{CPSBasicSuite(), self, plugin.globals}};
    const SPErr error = entry(kSPAccessCaller, kSPAccessReloadSelector, &access);
    plugin.globals = access.d.globals;
    if (error != kSPNoError) return error;
    plugin.reloaded = true;
  }
  PIActionParameters parameters{options, plugInDialogOptional, descriptor ? CPSLendDescriptor(*descriptor) : nullptr};
  // Remembered because the plug-in may overwrite parameters.descriptor, after which the lent
  // descriptor could no longer be found to free it.
  const PIActionDescriptor given = parameters.descriptor;
  PSActionsPlugInMessage message{{CPSBasicSuite(), self, plugin.globals}, &parameters};
  const SPErr error = entry(kPSPhotoshopCaller, kPSDoIt, &message);
  plugin.globals = message.d.globals;
  // The descriptor the plug-in left (it may have replaced the one it was given) is the
  // play's result and what the host records with the action.
  if (CPSDescriptor* left = CPSFindDescriptor(parameters.descriptor)) {
    // Copied before the next line frees the plug-in's descriptor, so the result does not depend on
    // it.
    result = std::make_unique<CPSDescriptor>(*left);
    CPSDescriptorSuite()->Free(parameters.descriptor);
  }
  // Reached with a live descriptor only when the plug-in swapped it for another. The lookup skips
  // one that the plug-in has already freed.
  if (given != parameters.descriptor && CPSFindDescriptor(given)) CPSDescriptorSuite()->Free(given);
  // Only a play at depth 1 is recorded, so plays nested inside another add no entries of their
  // own. The action gets its own copy of the descriptor, as `result` goes to the caller.
  if (host.mPlayDepth == 1) {
    CPSRecordedAction action;
    action.event = plugin.event;
    if (result) action.descriptor = std::make_shared<const CPSDescriptor>(*result);
    host.mActions.push_back(std::move(action));
  }
  if (error != kSPNoError) result.reset();
  return error;
}

int32_t RunFilter(CPSHost& host, CPSPlugin& plugin, const CPSDescriptor* descriptor, PIDialogPlayOptions options,
                  std::unique_ptr<CPSDescriptor>& result) {
  PSEmuDocument* document = host.Current();
  if (!document) return errPSCommandNotAvailable;
  auto call = std::make_unique<CPSCallContext>();
  CallScope scope(host, *call);
  ContextBuilder(host, *call, *document).Build();
  FillParameters(*call, descriptor, options);
  // Kept for TakeDescriptor, since the plug-in can change the field in the record.
  const Handle original = call->descriptorParameters.descriptor;
  const PSEmuContent& content = document->content;

  FilterRecord& record = call->filter;
  record.abortProc = CPSAbortProc();
  record.progressProc = CPSProgressProc();
  // These fields have 16 bits, so larger sizes are capped. A canvas 40000 wide and 1000 high gives
  // h = 32767 here, while bigDocument below carries the full 40000.
  record.imageSize = Point{static_cast<int16_t>(std::min(content.height, 32767)), static_cast<int16_t>(std::min(content.width, 32767))};
  record.planes = static_cast<int16_t>(content.colourPlanes);
  record.filterRect = Rect{0, 0, record.imageSize.v, record.imageSize.h};
  record.haveMask = content.hasSelection ? 1 : 0;
  record.imageMode = static_cast<int16_t>(content.mode);
  record.imageHRes = ToFixed(content.hResolution);
  record.imageVRes = ToFixed(content.vResolution);
  record.depth = content.Depth();
  record.hostSig = PSFourCC("mvUn");
  record.bufferProcs = CPSBufferProcs();
  record.handleProcs = CPSHandleProcs();
  record.propertyProcs = CPSPropertyProcs();
  record.channelPortProcs = CPSChannelPortProcs();
  record.colorServices = CPSColorServices();
  record.displayPixels = DisplayPixels;
  record.documentInfo = &call->documentInfo;
  record.sSPBasic = CPSBasicSuite();
  record.plugInRef = reinterpret_cast<SPPluginRef>(&plugin);
  record.descriptorParameters = &call->descriptorParameters;
  record.bigDocumentData = &call->bigDocument;
  call->bigDocument.imageSize32 = VPoint{content.height, content.width};
  call->bigDocument.filterRect32 = VRect{0, 0, content.height, content.width};
  call->bigDocument.wholeSize32 = VPoint{content.height, content.width};
  // The plug-in may close the document while it runs, so afterwards it is looked up again by ID
  // instead of through the old pointer.
  const int32_t documentID = document->documentID;

  auto entry = reinterpret_cast<PSFilterEntry>(plugin.entry);
  int16_t code = 0;
  // The code is cleared before each call, so a plug-in that leaves it untouched counts as
  // successful. Any other value ends the sequence and becomes the run's return value.
  auto call_selector = [&](int16_t selector) {
    code = 0;
    entry(selector, &record, &plugin.data, &code);
    return code == 0;
  };
  // The parameters selector is sent only when the dialog is to be shown. The chain stops at the
  // first failure, so start is never called after a failed prepare.
  bool ok = (options != plugInDialogDisplay || call_selector(filterSelectorParameters)) && call_selector(filterSelectorPrepare) &&
            call_selector(filterSelectorStart);
  int32_t rounds = 0;
  // The plug-in asks for another round by leaving at least one of the three rectangles non-empty.
  // If all are empty after start, continue is never called and finish follows directly.
  while (ok && !(Empty(call->bigDocument.inRect32) && Empty(call->bigDocument.outRect32) && Empty(call->bigDocument.maskRect32))) {
    // Exactly 65536 continue calls are allowed; the next round ends the run with paramErr and
    // without the finish selector.
    if (++rounds > kMaxContinueCalls) {
      code = static_cast<int16_t>(paramErr);
      ok = false;
      break;
    }
    ok = call_selector(filterSelectorContinue);
  }
  if (ok) ok = call_selector(filterSelectorFinish);
  // Done after failures too, because it also frees the handles. The decoded descriptor is dropped
  // unless the run succeeded.
  std::unique_ptr<CPSDescriptor> answered = TakeDescriptor(original, call->descriptorParameters.descriptor);
  if (ok) result = std::move(answered);
  PSEmuDocument* changed = host.Document(documentID);
  // Depends on what was written, not on `code`, so a filter that fails after changing pixels is
  // still reported.
  if (changed && call->wrote) host.Changed(*changed, PSEmuUtf16(plugin.name));
  return code;
}

int32_t RunSelection(CPSHost& host, CPSPlugin& plugin, const CPSDescriptor* descriptor, PIDialogPlayOptions options,
                     std::unique_ptr<CPSDescriptor>& result) {
  PSEmuDocument* document = host.Current();
  if (!document) return errPSCommandNotAvailable;
  auto call = std::make_unique<CPSCallContext>();
  CallScope scope(host, *call);
  ContextBuilder builder(host, *call, *document);
  builder.Build();
  FillParameters(*call, descriptor, options);
  const Handle original = call->descriptorParameters.descriptor;
  PISelectionParams& record = call->selection;
  record.abortProc = CPSAbortProc();
  record.progressProc = CPSProgressProc();
  record.descriptorParameters = &call->descriptorParameters;
  record.documentInfo = &call->documentInfo;
  record.newSelection = builder.NewSelection();
  record.treatment = piSelMakeMask;
  // One bit for each treatment, at the position of its constant.
  record.supportedTreatments = (1 << piSelMakeMask) | (1 << piSelMakeWorkPath);
  record.hostSig = PSFourCC("mvUn");
  record.handleProcs = CPSHandleProcs();
  record.propertyProcs = CPSPropertyProcs();
  record.channelPortProcs = CPSChannelPortProcs();
  record.sSPBasic = CPSBasicSuite();
  record.plugInRef = reinterpret_cast<SPPluginRef>(&plugin);
  const int32_t documentID = document->documentID;

  int16_t code = 0;
  reinterpret_cast<PSSelectionEntry>(plugin.entry)(selectionSelectorExecute, &record, &plugin.data, &code);
  std::unique_ptr<CPSDescriptor> answered = TakeDescriptor(original, call->descriptorParameters.descriptor);
  std::vector<uint8_t> path;
  // The path is copied out and its handle freed before the code is checked, so a failed run does
  // not keep the handle.
  const bool hasPath = record.newPath && CPSHandleBytes(record.newPath, path) == noErr;
  if (record.newPath) CPSDisposeHandle(record.newPath);
  if (code != 0) return code;
  result = std::move(answered);
  PSEmuDocument* changed = host.Document(documentID);
  if (!changed) return code;
  PSEmuContent& content = changed->content;
  bool didChange = call->wrote;
  // The result is used only if the plug-in wrote it, still asks for a mask, and the canvas has as
  // many pixels as when the buffer was made. If the document grew or shrank during the run, the
  // buffer is ignored.
  if (call->newSelectionWritten && record.treatment == piSelMakeMask &&
      call->newSelection.bytes.size() == static_cast<size_t>(content.width) * static_cast<size_t>(content.height)) {
    // The 8-bit result becomes the selection at the document's depth.
    content.selection = content.BlankPlane();
    bool any = false;
    for (size_t i = 0; i < call->newSelection.bytes.size(); ++i) {
      // A byte of 128 becomes 128 / 255 of full value, which is stored as 16448 in a 16-bit
      // document.
      CPSPixelOps::SetSample(content.selection, i, content.Depth(), call->newSelection.bytes[i] / 255.0);
      any = any || call->newSelection.bytes[i] != 0;
    }
    // A result of nothing but zeros means no selection, so the plane just filled is dropped again.
    content.hasSelection = any;
    if (!any) content.selection = PSEmuPlane();
    didChange = true;
  }
  if (hasPath) {
    content.workPath = std::move(path);
    didChange = true;
  }
  if (didChange) host.Changed(*changed, PSEmuUtf16(plugin.name));
  return code;
}

}  // namespace

int32_t Run(CPSHost& host, CPSPlugin& plugin, const CPSDescriptor* descriptor, PIDialogPlayOptions options,
            std::unique_ptr<CPSDescriptor>& result) {
  // Cleared first, so an early return does not leave the caller with a descriptor from an earlier
  // run.
  result.reset();
  try {
    switch (plugin.kind) {
      case CPSPluginKind::Automation:
        return RunAutomation(host, plugin, descriptor, options, result);
      case CPSPluginKind::Filter:
        return RunFilter(host, plugin, descriptor, options, result);
      case CPSPluginKind::Selection:
        return RunSelection(host, plugin, descriptor, options, result);
      case CPSPluginKind::Format:
        break;
    }
  } catch (const std::bad_alloc&) {
    // Only a failed allocation is turned into an error code; other exceptions pass on to the
    // caller. The CallScope has already removed the ports by the time this is reached.
    return memFullErr;
  }
  return errPSCommandNotAvailable;
}

void UnloadAll(CPSHost& host) {
  for (auto& plugin : host.mPlugins) {
    // Only plug-ins that accepted the reload message are told to unload. Clearing `reloaded`
    // afterwards makes a second call skip them and a later run reload them.
    if (plugin->kind != CPSPluginKind::Automation || !plugin->reloaded) continue;
    SPAccessMessage access{{CPSBasicSuite(), reinterpret_cast<SPPluginRef>(plugin.get()), plugin->globals}};
    reinterpret_cast<PSAutomationEntry>(plugin->entry)(kSPAccessCaller, kSPAccessUnloadSelector, &access);
    plugin->globals = access.d.globals;
    plugin->reloaded = false;
  }
}

}  // namespace CPSPluginRunner
