/*
 * Sends commands to the hidden filter and selection plug-ins by playing their events through the
 * host's action system. Initialize turns the two string identifiers into event codes and has to
 * succeed first, because PlayCommand refuses event 0. The public calls pack their integers into
 * key/value pairs, and PlayCommand adds the command number and a token for the document, then
 * plays the event silently. CreateLayer and ApplyImage also move the host's target layer before
 * the play and set it again afterwards.
 */
#include <PSProxy/CFilterAPI.h>

#include "PSActionKit.h"

#include <PSCommon/PSActionHelpers.h>
#include <PSHostAPI/PSLiveObjects.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

namespace {

// Retains before releasing, so assigning the object a field already holds is harmless: a count of
// 1 goes to 2 and back to 1 instead of reaching 0 in between. A null value just empties the field.
void Assign(CFStringRef& field, CFStringRef value) {
  if (value) CFRetain(value);
  if (field) CFRelease(field);
  field = value;
}

// The event of a string identifier (UTF-8, at most 1023 bytes).
int32_t EventOf(CFStringRef id, uint32_t& event) {
  char text[1024];
  // A null identifier, or one that doesn't fit the buffer with its terminator, gives -1 and leaves
  // the event as it was.
  if (!id || !CFStringGetCString(id, text, sizeof(text), kCFStringEncodingUTF8)) return -1;
  return PSActionKit::StringID(text, event);
}

}  // namespace

CFilterAPI::~CFilterAPI() {
  if (mFilterID) CFRelease(mFilterID);
  if (mSelectionID) CFRelease(mSelectionID);
}

void CFilterAPI::SetFilterID(CFStringRef id) { Assign(mFilterID, id); }
void CFilterAPI::SetSelectionFilterID(CFStringRef id) { Assign(mSelectionID, id); }

int32_t CFilterAPI::Initialize(CFStringRef filterID, CFStringRef selectionID) {
  SetFilterID(filterID);
  SetSelectionFilterID(selectionID);
  int32_t result = EventOf(mFilterID, mFilterEvent);
  // The selection event is looked up only once the filter event is known, so the returned code
  // belongs to the first lookup that failed.
  if (result == 0) result = EventOf(mSelectionID, mSelectionEvent);
  return result;
}

int32_t CFilterAPI::PlayCommand(uint32_t event, int32_t command, const Key* keys, int count, __ZRDoc* doc,
                                bool withName, CFStringRef name) {
  const PSActionDescriptorProcs* descriptors = PSActionKit::Descriptors();
  const PSActionControlProcs* control = PSActionKit::Control();
  if (!descriptors || !control || event == 0) return -1;
  // The tokens live exactly as long as the play: a descriptor kept or replayed later names
  // nothing.
  PSLiveObjectToken docToken(doc, kLiveKindDocument);
  // Made even for a null name; line order matters little here, but the token has to outlive Play
  // because the receiver resolves it during the call.
  PSLiveObjectToken nameToken(const_cast<void*>(static_cast<const void*>(name)), kLiveKindName);
  PSActionKit::Descriptor descriptor;
  int32_t result = descriptor.Make();
  if (result != 0) return result;
  int32_t puts = descriptors->PutInteger(descriptor.get(), kKeyCmd, command);
  // Codes are merged with OR, so a nonzero sum says that some put failed but not which: 1 and 2
  // would come back as 3. Callers can test it against 0 and no more.
  for (int i = 0; i < count; ++i) puts |= descriptors->PutInteger(descriptor.get(), keys[i].key, keys[i].value);
  puts |= PSLiveObjectPut(descriptors, descriptor.get(), kKeyDoc, docToken.token());
  // A missing name still writes the key, with token 0, since the receiving GetName reads the key
  // unconditionally and takes 0 as no name.
  if (withName) puts |= PSLiveObjectPut(descriptors, descriptor.get(), kKeyName, name ? nameToken.token() : 0);
  if (puts != 0) return puts;
  PSActionKit::Descriptor answer;
  // The answer only gives Play a place to write; its contents aren't read, and the plug-in's
  // outcome comes back as Play's result.
  return control->Play(answer.out(), event, descriptor.get(), plugInDialogSilent);
}

int32_t CFilterAPI::CreateDocument(__ZRDoc* doc, int32_t pluginType, int32_t selectionDoc) {
  const Key keys[] = {{kKeySelectionDoc, selectionDoc}, {kKeyPluginType, pluginType}};
  return PlayCommand(mFilterEvent, kFilterCmdCreateDocument, keys, 2, doc, false, nullptr);
}

int32_t CFilterAPI::CreateLayer(__ZRDoc* doc, int32_t layerType, CFStringRef name, int32_t psLayerID, int32_t target,
                                int32_t findLayer, int32_t index) {
  // The host shows a filter only the target layer's channels.
  int before = 0;
  GetTargetLayerID(before);
  SetTargetLayerID(psLayerID, true);
  const Key keys[] = {{kKeyPSLayerID, psLayerID}, {kKeyLayerType, layerType}, {kKeyLayerIndex, index},
                      {kKeyTarget, target}, {kKeyFindLayer, findLayer}};
  const int32_t result = PlayCommand(mFilterEvent, kFilterCmdCreateLayer, keys, 5, doc, true, name);
  // The ID stays 0 when no target could be read, and then there is nothing to go back to.
  if (before != 0) SetTargetLayerID(before, true);
  return result;
}

int32_t CFilterAPI::ApplyImage(__ZRDoc* doc, int32_t layerID, bool mask) {
  int before = 0;
  GetTargetLayerID(before);
  __ZRLayer* layer = doc ? ZRDocGetLayerWithID(doc, layerID) : nullptr;
  // The document's own layer ID is translated to the host's ID for targeting, while the descriptor
  // below still carries the document's ID. If the layer isn't found, the target stays where it was
  // and the command is played all the same.
  if (layer) SetTargetLayerID(ZRLayerGetPSLayerID(layer), true);
  const Key keys[] = {{kKeyLayerID, layerID}, {kKeyLayerMask, mask ? 1 : 0}};
  const int32_t result = PlayCommand(mFilterEvent, kFilterCmdApplyImage, keys, 2, doc, false, nullptr);
  SetTargetLayerID(before, true);
  return result;
}

int32_t CFilterAPI::ApplyAlpha(__ZRDoc* doc) {
  return PlayCommand(mFilterEvent, kFilterCmdApplyAlpha, nullptr, 0, doc, false, nullptr);
}

int32_t CFilterAPI::ApplyNewSelection(__ZRDoc* doc) {
  // Uses the selection event, so this command arrives at the selection entry point rather than the
  // filter one.
  return PlayCommand(mSelectionEvent, kFilterCmdApplyNewSelection, nullptr, 0, doc, false, nullptr);
}

int32_t CFilterAPI::ApplySelectionPath(__ZRDoc* doc) {
  return PlayCommand(mSelectionEvent, kFilterCmdApplySelectionPath, nullptr, 0, doc, false, nullptr);
}
