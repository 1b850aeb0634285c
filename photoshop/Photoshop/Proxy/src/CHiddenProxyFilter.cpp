/*
 * Receives the commands that CFilterAPI plays and runs them inside the host's plug-in call. The
 * two entry points store the host's record in a CHiddenProxyFilter, whose pointer travels in the
 * host's data slot, and call DoStart. DoStart opens the descriptor found in that record, reads the
 * command number and passes control to the matching handler. The handlers turn tokens back into
 * live objects, read their integers and call the method that does the work. The filter entry also
 * publishes its record in SuiteHouse::m_pFilterRecord for the length of a call.
 */
#include <PSProxy/CHiddenProxyFilter.h>
#include <PSProxy/CFilterAPI.h>

#include "PSActionKit.h"

#include <PSHostAPI/PIErrors.h>
#include <PSHostAPI/PSLiveObjects.h>
#include <PSHostAPI/PSSuiteHolder.h>
#include <PSHostAPI/SuiteHouse.h>

#include <ResizeEngine/MavrelErrors.h>

#include <new>

namespace {

// Reads the token under `key` and resolves it. A name token may be 0 (no name).
SPErr GetDoc(const PSActionDescriptorProcs* suite, PIActionDescriptor descriptor, __ZRDoc** doc) {
  // Starts as null and is copied out whatever the lookup returns, so callers have to test the
  // result before they use the document.
  void* object = nullptr;
  const SPErr result = PSLiveObjectGet(suite, descriptor, kKeyDoc, kLiveKindDocument, &object);
  *doc = static_cast<__ZRDoc*>(object);
  return result;
}

// Three outcomes: token 0 succeeds with a null name, a token that resolves gives the string, and a
// nonzero token that no longer resolves is a parameter error. The string isn't retained here, so
// it is good only while the sender's token lives, which is until the play returns.
SPErr GetName(const PSActionDescriptorProcs* suite, PIActionDescriptor descriptor, CFStringRef* name) {
  *name = nullptr;
  int64_t token = 0;
  SPErr result = suite->GetInteger64(descriptor, kKeyName, &token);
  if (result != 0 || token == 0) return result;
  void* object = PSLiveObjectResolve(token, kLiveKindName);
  if (!object) return static_cast<SPErr>(PSFourCC("PARM"));
  *name = static_cast<CFStringRef>(object);
  return 0;
}

}  // namespace

// The filter record wins when both are set. Null means that there is no record or that the host
// passed no parameters with it.
PIDescriptorHandle CHiddenProxyFilter::GetDescriptorHandle() const {
  PIDescriptorParameters* parameters = nullptr;
  if (GetFilterRecord()) parameters = GetFilterRecord()->descriptorParameters;
  else if (GetSelectRecord()) parameters = GetSelectRecord()->descriptorParameters;
  return parameters ? parameters->descriptor : nullptr;
}

int32_t CHiddenProxyFilter::DoStart() {
  MavrelErrors::LaunchMessage("RemotePluginProxy", false);
  PIDescriptorHandle handle = GetDescriptorHandle();
  const PSActionDescriptorProcs* suite = PSActionKit::Descriptors();
  // Played from anywhere but CFilterAPI (the host's own filter menu), there is nothing to do.
  if (!handle || !suite) return paramErr;
  PSActionKit::Descriptor descriptor;
  // Unpacks the host's handle into a descriptor owned by the local wrapper, which the handlers
  // borrow; they must not keep it past this call.
  int32_t result = suite->HandleToDescriptor(handle, descriptor.out());
  if (result != 0) return result;
  int32_t command = 0;
  result = suite->GetInteger(descriptor.get(), kKeyCmd, &command);
  if (result != 0) return result;
  switch (command) {
    case kFilterCmdCreateDocument: return HandleCreateDocument(descriptor.get());
    case kFilterCmdCreateLayer: return HandleCreateLayer(descriptor.get());
    case kFilterCmdApplyImage: return HandleApplyLayerImage(descriptor.get());
    case kFilterCmdApplyAlpha: return HandleApplyAlpha(descriptor.get());
    case kFilterCmdApplyNewSelection: return HandleApplyNewSelection(descriptor.get());
    case kFilterCmdApplySelectionPath: return HandleApplySelectionPath(descriptor.get());
    // An unknown command does nothing and counts as success, so the host reports no error.
    default: return 0;
  }
}

void CHiddenProxyFilter::DoFinish() {
  MavrelErrors::LaunchMessage("RemotePluginProxy [Finish]", false);
  // The host's record is valid only during a call, so the shared pointer is cleared here; the
  // entry point skips its own clearing after a finish.
  SuiteHouse::m_pFilterRecord = nullptr;
}

// Stops at the first failure, so the code returned is that of the call that failed. The document
// and the plug-in type are required.
int32_t CHiddenProxyFilter::HandleCreateDocument(PIActionDescriptor descriptor) {
  const PSActionDescriptorProcs* suite = PSActionKit::Descriptors();
  __ZRDoc* doc = nullptr;
  int32_t result = GetDoc(suite, descriptor, &doc);
  if (result != 0) return result;
  int32_t pluginType = 0, selectionDoc = 0;
  result = suite->GetInteger(descriptor, kKeyPluginType, &pluginType);
  if (result != 0) return result;
  Boolean has = false;
  // Optional key: a descriptor without it means selectionDoc 0.
  if (suite->HasKey(descriptor, kKeySelectionDoc, &has) == 0 && has) {
    result = suite->GetInteger(descriptor, kKeySelectionDoc, &selectionDoc);
    if (result != 0) return result;
  }
  return CreateDocument(doc, pluginType, selectionDoc);
}

int32_t CHiddenProxyFilter::HandleCreateLayer(PIActionDescriptor descriptor) {
  const PSActionDescriptorProcs* suite = PSActionKit::Descriptors();
  __ZRDoc* doc = nullptr;
  CFStringRef name = nullptr;
  int32_t psLayerID = 0, layerType = 0, target = 0, findLayer = 0, index = 0;
  int32_t result = GetDoc(suite, descriptor, &doc);
  // Reads go on after a failure and their codes are merged, so the single test below covers them
  // all. Every key is required, and the locals hold nothing usable unless the merged result is 0.
  result |= GetName(suite, descriptor, &name);
  result |= suite->GetInteger(descriptor, kKeyPSLayerID, &psLayerID);
  result |= suite->GetInteger(descriptor, kKeyLayerType, &layerType);
  result |= suite->GetInteger(descriptor, kKeyTarget, &target);
  result |= suite->GetInteger(descriptor, kKeyFindLayer, &findLayer);
  result |= suite->GetInteger(descriptor, kKeyLayerIndex, &index);
  if (result != 0) return result;
  // The argument order differs from CFilterAPI::CreateLayer: here the name and the host's layer ID
  // come before the layer type. Several neighbours are plain integers, so the compiler won't
  // notice a swap.
  return CreateLayer(doc, name, psLayerID, layerType, target, findLayer, index);
}

int32_t CHiddenProxyFilter::HandleApplyLayerImage(PIActionDescriptor descriptor) {
  const PSActionDescriptorProcs* suite = PSActionKit::Descriptors();
  __ZRDoc* doc = nullptr;
  int32_t layerID = 0, mask = 0;
  int32_t result = GetDoc(suite, descriptor, &doc);
  result |= suite->GetInteger(descriptor, kKeyLayerID, &layerID);
  if (result != 0) return result;
  Boolean has = false;
  // Optional key: without it mask stays 0 and the layer's image is applied rather than its mask.
  if (suite->HasKey(descriptor, kKeyLayerMask, &has) == 0 && has) suite->GetInteger(descriptor, kKeyLayerMask, &mask);
  return ApplyLayerImage(doc, layerID, mask != 0);
}

int32_t CHiddenProxyFilter::HandleApplyAlpha(PIActionDescriptor descriptor) {
  __ZRDoc* doc = nullptr;
  const int32_t result = GetDoc(PSActionKit::Descriptors(), descriptor, &doc);
  // The document is the sole input, and the work is skipped when its token doesn't resolve.
  return result != 0 ? result : ApplyAlpha(doc);
}

int32_t CHiddenProxyFilter::HandleApplyNewSelection(PIActionDescriptor descriptor) {
  __ZRDoc* doc = nullptr;
  const int32_t result = GetDoc(PSActionKit::Descriptors(), descriptor, &doc);
  return result != 0 ? result : ApplyNewSelection(doc);
}

int32_t CHiddenProxyFilter::HandleApplySelectionPath(PIActionDescriptor descriptor) {
  __ZRDoc* doc = nullptr;
  const int32_t result = GetDoc(PSActionKit::Descriptors(), descriptor, &doc);
  return result != 0 ? result : ApplySelectionPath(doc);
}

// ---- entry points -------------------------------------------------------------------------------

void PluginMainFilterEntry(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
  *result = 0;
  // For the about selector the host passes a different structure, so the cast to FilterRecord
  // below would be wrong for it.
  if (selector == filterSelectorAbout || !parameters) return;
  auto* record = static_cast<FilterRecord*>(parameters);
  // Set up before any filter work and in scope until the function returns, so it also covers the
  // deletes below.
  StSuites suites(record->sSPBasic);
  // The slot is 0 on the first call; later selectors of the same run get back the filter made
  // then.
  auto* filter = reinterpret_cast<CHiddenProxyFilter*>(*data);
  if (!filter) {
    filter = new (std::nothrow) CHiddenProxyFilter();
    if (!filter) {
      *result = memFullErr;
      return;
    }
    *data = reinterpret_cast<intptr_t>(filter);
  }
  // Set anew on every call and cleared again at the end, so the filter holds no record between
  // calls.
  filter->SetFilterRecord(record);
  SuiteHouse::m_pFilterRecord = record;
  int32_t code = 0;
  if (selector == filterSelectorFinish) {
    filter->DoFinish();
    delete filter;
    *data = 0;
  } else if (selector == filterSelectorStart) {
    code = filter->DoStart();
  }
  // After a finish the filter is already deleted and must not be touched; DoFinish has cleared the
  // shared pointer.
  if (selector != filterSelectorFinish) {
    filter->SetFilterRecord(nullptr);
    SuiteHouse::m_pFilterRecord = nullptr;
  }
  if (code != 0 && *data) {
    // A failed call gets no finish from the host: nothing would free the builder.
    delete filter;
    *data = 0;
  }
  *result = static_cast<int16_t>(code);
}

void PluginMainSelectionEntry(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
  *result = 0;
  if (!parameters) return;
  auto* record = static_cast<PISelectionParams*>(parameters);
  StSuites suites(record->sSPBasic);
  auto* filter = reinterpret_cast<CHiddenProxyFilter*>(*data);
  if (!filter) {
    filter = new (std::nothrow) CHiddenProxyFilter();
    if (!filter) {
      *result = memFullErr;
      return;
    }
    *data = reinterpret_cast<intptr_t>(filter);
  }
  // Only the selection record is set, so GetDescriptorHandle takes its second branch for this
  // filter.
  filter->SetSelectRecord(record);
  // Selectors other than execute do no work and report 0, but still pass through the delete below.
  const int32_t code = selector == selectionSelectorExecute ? filter->DoStart() : 0;
  // The builder keeps nothing between calls, and the host says nothing when it drops the
  // plug-in: it goes with the call.
  delete filter;
  *data = 0;
  *result = static_cast<int16_t>(code);
}
