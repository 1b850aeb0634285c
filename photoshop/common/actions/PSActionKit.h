// What every action helper shares: the four host suites (held by the plug-in kit from first
// use), holders that free references and descriptors on every path, and play and get with
// the silent dialog option. Status codes: 0, the host's result, or -1 for a failure that
// carries no host code (a suite the host does not lend, memory).
#pragma once

#include <PSHostAPI/PIActions.h>
#include <PSHostAPI/PIHandles.h>

#include <cstdint>

namespace PSActionKit {

// The suites, or null when the host does not lend them (no basic suite installed).
const PSActionControlProcs* Control();
const PSActionDescriptorProcs* Descriptors();
const PSActionReferenceProcs* References();
const ASZStringSuite* ZStrings();
const PSHandleSuite2* Handles();

// The control suite through the kit: 0, or the kit's acquisition error.
int AcquireControl(const PSActionControlProcs** control);

// True when the control, descriptor and reference suites are all there.
bool HaveActionSuites();

// A descriptor made for one call and freed when the holder goes.
class Descriptor {
 public:
  Descriptor() = default;
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  // Makes the empty descriptor: its status.
  int Make();
  PIActionDescriptor get() const { return mDescriptor; }
  // The slot a host call fills with a new descriptor (+1, taken over by the holder).
  PIActionDescriptor* out();

 private:
  PIActionDescriptor mDescriptor = nullptr;
};

class Reference {
 public:
  Reference() = default;
  ~Reference();
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;
  int Make();
  PIActionReference get() const { return mReference; }

 private:
  PIActionReference mReference = nullptr;
};

// A ZString released when the holder goes.
class ZString {
 public:
  ZString() = default;
  ~ZString();
  ZString(const ZString&) = delete;
  ZString& operator=(const ZString&) = delete;
  ASZString get() const { return mString; }
  ASZString* out();

 private:
  ASZString mString = nullptr;
};

// A handle of the host's Handle suite, disposed of when the holder goes.
class HostHandle {
 public:
  HostHandle() = default;
  ~HostHandle();
  HostHandle(const HostHandle&) = delete;
  HostHandle& operator=(const HostHandle&) = delete;
  Handle get() const { return mHandle; }
  Handle* out();

 private:
  Handle mHandle = nullptr;
};

// The host's code for a string identifier.
int StringID(const char* name, uint32_t& id);
// Plays `event` silently with `descriptor` (borrowed, may be null); the result descriptor is
// freed unread.
int Play(uint32_t event, PIActionDescriptor descriptor);
// Gets what `reference` names into `result`.
int Get(PIActionReference reference, Descriptor& result);

}  // namespace PSActionKit

namespace PSActionKit {

// Puts the form of layer `layerID` into `reference`: the target layer for a negative id,
// the background ("Bckg" property) for 0 and 1, else the identifier form.
int PutLayerID(PIActionReference reference, int layerID);

// Forms of the references the helpers name, each put into the reference it is given.
int PutTargetLayer(PIActionReference reference);
int PutTargetDocument(PIActionReference reference);
int PutApplication(PIActionReference reference);

// Gets property `key` of what `putTarget` names ("Prpr" property form first).
template <class PutTarget>
int GetPropertyOf(uint32_t key, PutTarget putTarget, Descriptor& result) {
  if (!HaveActionSuites()) return -1;
  Reference reference;
  int status = reference.Make();
  if (status == 0) status = References()->PutProperty(reference.get(), PSFourCC("Prpr"), key);
  if (status == 0) status = putTarget(reference.get());
  if (status == 0) status = Get(reference.get(), result);
  return status;
}

// Plays `event` with "null" = the reference `putTarget` makes, then the keys `putKeys`
// puts into the descriptor.
template <class PutTarget, class PutKeys>
int PlayOn(uint32_t event, PutTarget putTarget, PutKeys putKeys) {
  if (!HaveActionSuites()) return -1;
  Descriptor descriptor;
  Reference reference;
  int status = descriptor.Make();
  if (status == 0) status = reference.Make();
  if (status == 0) status = putTarget(reference.get());
  if (status == 0) status = Descriptors()->PutReference(descriptor.get(), PSFourCC("null"), reference.get());
  if (status == 0) status = putKeys(descriptor.get());
  if (status == 0) status = Play(event, descriptor.get());
  return status;
}

inline int NoKeys(PIActionDescriptor) { return 0; }

// Plays `event` with the keys `putKeys` puts and no "null" reference.
template <class PutKeys>
int PlayKeys(uint32_t event, PutKeys putKeys) {
  if (!HaveActionSuites()) return -1;
  Descriptor descriptor;
  int status = descriptor.Make();
  if (status == 0) status = putKeys(descriptor.get());
  if (status == 0) status = Play(event, descriptor.get());
  return status;
}

// The selection: the "fsel" property of the channels, alone.
inline int PutSelection(PIActionReference reference) {
  return References()->PutProperty(reference, PSFourCC("Chnl"), PSFourCC("fsel"));
}

// Gets property `key` of what `target` names and reads it as an integer or a boolean;
// `value` is written only on success.
template <class Target>
int GetIntegerOf(uint32_t key, Target target, int& value) {
  Descriptor result;
  int status = GetPropertyOf(key, target, result);
  int32_t read = 0;
  if (status == 0) status = Descriptors()->GetInteger(result.get(), key, &read);
  if (status == 0) value = read;
  return status;
}
template <class Target>
int GetBooleanOf(uint32_t key, Target target, unsigned char& value) {
  Descriptor result;
  int status = GetPropertyOf(key, target, result);
  Boolean read = 0;
  if (status == 0) status = Descriptors()->GetBoolean(result.get(), key, &read);
  if (status == 0) value = read;
  return status;
}

}  // namespace PSActionKit
