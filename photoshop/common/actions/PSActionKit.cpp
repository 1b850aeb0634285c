/*
 * Wraps the host's action, string and handle suites so that a missing suite shows up as null or -1
 * instead of a call through a null pointer. The suite pointers sit in file-wide holders and are
 * asked for again at each use. Small owner classes free their host object when destroyed and empty
 * themselves before the host writes a new one. The Put functions fill a reference the caller has
 * made, which Get then resolves into a descriptor.
 */
#include "PSActionKit.h"

#include <PSHostAPI/PSSuiteHolder.h>

namespace PSActionKit {
namespace {

// Held for the life of the plug-in; released with every other holder by PIUSuitesRelease.
PSSuiteHolder<PSActionControlProcs> gControl(kPSActionControlSuite, kPSActionControlSuiteVersion);
PSSuiteHolder<PSActionDescriptorProcs> gDescriptors(kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion);
PSSuiteHolder<PSActionReferenceProcs> gReferences(kPSActionReferenceSuite, kPSActionReferenceSuiteVersion);
PSSuiteHolder<ASZStringSuite> gZStrings(kASZStringSuite, kASZStringSuiteVersion1);
PSSuiteHolder<PSHandleSuite2> gHandles(kPSHandleSuite, kPSHandleSuiteVersion2);

}  // namespace

const PSActionControlProcs* Control() { return gControl.get(); }
const PSActionDescriptorProcs* Descriptors() { return gDescriptors.get(); }
const PSActionReferenceProcs* References() { return gReferences.get(); }
const ASZStringSuite* ZStrings() { return gZStrings.get(); }
const PSHandleSuite2* Handles() { return gHandles.get(); }

// Hands on the holder's own result code, for callers that need the reason and not just a null
// pointer.
int AcquireControl(const PSActionControlProcs** control) { return gControl.Get(control); }

bool HaveActionSuites() { return Control() && Descriptors() && References(); }

// Checks the suite as well as the object, since the holders may already have been released when a
// late owner is destroyed.
Descriptor::~Descriptor() {
  if (mDescriptor && Descriptors()) Descriptors()->Free(mDescriptor);
}

int Descriptor::Make() {
  const PSActionDescriptorProcs* suite = Descriptors();
  if (!suite) return -1;
  return suite->Make(out());
}

// Frees and clears the old descriptor before giving out the slot. If the host call then fails
// without writing, the owner holds null and nothing is freed twice.
PIActionDescriptor* Descriptor::out() {
  if (mDescriptor && Descriptors()) Descriptors()->Free(mDescriptor);
  mDescriptor = nullptr;
  return &mDescriptor;
}

Reference::~Reference() {
  if (mReference && References()) References()->Free(mReference);
}

int Reference::Make() {
  const PSActionReferenceProcs* suite = References();
  if (!suite) return -1;
  if (mReference) suite->Free(mReference);
  mReference = nullptr;
  return suite->Make(&mReference);
}

ZString::~ZString() {
  if (mString && ZStrings()) ZStrings()->Release(mString);
}

ASZString* ZString::out() {
  if (mString && ZStrings()) ZStrings()->Release(mString);
  mString = nullptr;
  return &mString;
}

HostHandle::~HostHandle() {
  if (mHandle && Handles()) Handles()->Dispose(mHandle);
}

Handle* HostHandle::out() {
  if (mHandle && Handles()) Handles()->Dispose(mHandle);
  mHandle = nullptr;
  return &mHandle;
}

int StringID(const char* name, uint32_t& id) {
  const PSActionControlProcs* control = Control();
  if (!control) return -1;
  return control->StringIDToTypeID(name, &id);
}

// The host writes a result descriptor even if nobody wants it; the local owner takes it and frees
// it on return.
int Play(uint32_t event, PIActionDescriptor descriptor) {
  const PSActionControlProcs* control = Control();
  if (!control) return -1;
  Descriptor result;
  return control->Play(result.out(), event, descriptor, plugInDialogSilent);
}

int Get(PIActionReference reference, Descriptor& result) {
  const PSActionControlProcs* control = Control();
  if (!control) return -1;
  return control->Get(result.out(), reference);
}

}  // namespace PSActionKit

namespace PSActionKit {

// Picks the form of reference by ID: -1 means the target layer, 0 and 1 the background, and 2 or
// more a layer identifier.
int PutLayerID(PIActionReference reference, int layerID) {
  const PSActionReferenceProcs* suite = References();
  if (!suite) return -1;
  if (layerID < 0) return PutTargetLayer(reference);
  if (layerID <= 1) return suite->PutProperty(reference, PSFourCC("Lyr "), PSFourCC("Bckg"));
  return suite->PutIdentifier(reference, PSFourCC("Lyr "), static_cast<uint32_t>(layerID));
}

int PutTargetLayer(PIActionReference reference) {
  const PSActionReferenceProcs* suite = References();
  return suite ? suite->PutEnumerated(reference, PSFourCC("Lyr "), PSFourCC("Ordn"), PSFourCC("Trgt")) : -1;
}

int PutTargetDocument(PIActionReference reference) {
  const PSActionReferenceProcs* suite = References();
  return suite ? suite->PutEnumerated(reference, PSFourCC("Dcmn"), PSFourCC("Ordn"), PSFourCC("Trgt")) : -1;
}

int PutApplication(PIActionReference reference) {
  const PSActionReferenceProcs* suite = References();
  return suite ? suite->PutEnumerated(reference, PSFourCC("capp"), PSFourCC("Ordn"), PSFourCC("Trgt")) : -1;
}

}  // namespace PSActionKit
