// The host's history: preferences, states and snapshots.
#include <PSCommon/PSActionHelpers.h>

#include "PSActionKit.h"

#include <cstdio>

using namespace PSActionKit;

namespace {

constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

// The automatic snapshot names' counter; only the host's calling thread touches it.
int gSnapshotCounter = 0;

int PutPreferences(PIActionReference r) {
  int s = References()->PutProperty(r, C("Prpr"), C("HstP"));
  if (s == 0) s = PutApplication(r);
  return s;
}
int PutCurrentState(PIActionReference r) { return References()->PutProperty(r, C("HstS"), C("CrnH")); }
auto SnapshotNamed(const char* name) {
  return [name](PIActionReference r) { return References()->PutName(r, C("SnpS"), name ? name : ""); };
}

// The history preferences object.
int GetPreferences(Descriptor& preferences) {
  Descriptor result;
  int status = GetPropertyOf(C("HstP"), PutApplication, result);
  DescriptorClassID type = 0;
  if (status == 0) status = Descriptors()->GetObject(result.get(), C("HstP"), &type, preferences.out());
  return status;
}

// Writes one preference: `putKey` puts it into a "CHsP" object.
template <class PutKey>
int SetPreference(PutKey putKey) {
  return PlayOn(C("setd"), PutPreferences, [putKey](PIActionDescriptor d) {
    Descriptor object;
    int s = object.Make();
    if (s == 0) s = putKey(object.get());
    if (s == 0) s = Descriptors()->PutObject(d, C("T   "), C("CHsP"), object.get());
    return s;
  });
}

// The snapshot descriptor's keys before its name.
int PutSnapshotSource(PIActionDescriptor d) {
  Reference snapshotClass, from;
  int s = snapshotClass.Make();
  if (s == 0) s = References()->PutClass(snapshotClass.get(), C("SnpS"));
  if (s == 0) s = Descriptors()->PutReference(d, C("null"), snapshotClass.get());
  if (s == 0) s = from.Make();
  if (s == 0) s = PutCurrentState(from.get());
  if (s == 0) s = Descriptors()->PutReference(d, C("From"), from.get());
  if (s == 0) s = Descriptors()->PutEnumerated(d, C("Usng"), C("HstS"), C("FllD"));
  return s;
}

}  // namespace

int GetNonLinearHistoryEnabled(unsigned char& enabled) {
  Descriptor preferences;
  int status = GetPreferences(preferences);
  Boolean value = false;
  if (status == 0) status = Descriptors()->GetBoolean(preferences.get(), C("NnLn"), &value);
  if (status == 0) enabled = value;
  return status;
}

int SetNonLinearHistoryEnabled(unsigned char enabled) {
  return SetPreference([enabled](PIActionDescriptor o) { return Descriptors()->PutBoolean(o, C("NnLn"), enabled != 0); });
}

int GetMaxHistory(int& count) {
  count = 0;
  Descriptor preferences;
  int status = GetPreferences(preferences);
  int32_t value = 0;
  if (status == 0) status = Descriptors()->GetInteger(preferences.get(), C("MxmS"), &value);
  if (status == 0) count = value;
  return status;
}

int SetMaxHistory(int count) {
  return SetPreference([count](PIActionDescriptor o) { return Descriptors()->PutInteger(o, C("MxmS"), count); });
}

int SelectHistory(int offset) {
  return PlayOn(C("slct"), [offset](PIActionReference r) { return References()->PutOffset(r, C("HstS"), offset); }, NoKeys);
}

int DeleteLastHistory(int layerID) {
  const int status = PlayOn(C("Dlt "), PutCurrentState, NoKeys);
  if (status != 0) return status;
  SetTargetLayerID(layerID, true);
  return 0;
}

int DeletePreviousHistory() {
  unsigned char enabled = true;
  int status = GetNonLinearHistoryEnabled(enabled);
  if (status != 0) return status;
  if (!enabled) status = SetNonLinearHistoryEnabled(1);
  if (status == 0)
    status = PlayOn(C("Dlt "), [](PIActionReference r) { return References()->PutEnumerated(r, C("HstS"), C("Ordn"), C("Prvs")); },
                    NoKeys);
  if (!enabled) SetNonLinearHistoryEnabled(0);
  return status;
}

int ClearHistory() {
  return PlayOn(C("Cler"), [](PIActionReference r) {
    int s = References()->PutProperty(r, C("Prpr"), C("HsSt"));
    if (s == 0) s = PutTargetDocument(r);
    return s;
  }, NoKeys);
}

int CreateSnapshot(std::string& name) {
  if (!HaveActionSuites()) return -1;
  Descriptor descriptor;
  int status = descriptor.Make();
  if (status == 0) status = PutSnapshotSource(descriptor.get());
  if (status != 0) return status;
  char text[32];
  std::snprintf(text, sizeof text, "__pt_%d__", gSnapshotCounter++);
  status = Descriptors()->PutString(descriptor.get(), C("Nm  "), text);
  if (status != 0) return status;
  name = text;
  return Play(C("Mk  "), descriptor.get());
}

int CreateSnapshot(const char* name) {
  if (!HaveActionSuites()) return -1;
  Descriptor descriptor;
  int status = descriptor.Make();
  if (status == 0) status = PutSnapshotSource(descriptor.get());
  if (status == 0) status = Descriptors()->PutString(descriptor.get(), C("Nm  "), name ? name : "");
  if (status == 0) status = Play(C("Mk  "), descriptor.get());
  return status;
}

int SelectSnapshot(const char* name) { return PlayOn(C("slct"), SnapshotNamed(name), NoKeys); }

int DeleteSnapshot(const char* name) { return PlayOn(C("Dlt "), SnapshotNamed(name), NoKeys); }
