// The document's size and depth, resizing, and colour profiles.
#include <PSCommon/PSActionHelpers.h>

#include "PSActionKit.h"

using namespace PSActionKit;

namespace {

// Reads the document's size, resolution and depth, resizes it, and assigns, converts or looks up
// colour profiles. Sizes come from the host as a number with a unit, and are turned into whole
// pixels with the document's own resolution. Resizing carries the user's selection across in a
// temporary channel, which is saved, loaded and deleted in that order. Profile events share one
// player that resolves the event name and treats a cancel as success.
constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

int PutTempChannel(PIActionReference r) { return References()->PutName(r, C("Chnl"), kTempChannelName); }

// A length in pixels from a unit float at `resolution`, rounded half up; false for a unit
// that is neither pixels nor points.
bool ToPixels(unsigned unit, double value, double resolution, int& pixels) {
  double exact;
  if (unit == C("#Pxl")) exact = value;
  else if (unit == C("#Rlt")) exact = value * resolution / 72.0;
  else return false;
  // The cast drops the fraction, so adding 0.5 first rounds: 99.5 becomes 100 and 99.4 becomes 99.
  pixels = static_cast<int32_t>(exact + 0.5);
  return true;
}

// Plays a profile event with "null" = the target document and the keys `putKeys` puts; a
// cancel counts as done.
template <class PutKeys>
int PlayProfileEvent(const char* eventName, PutKeys putKeys) {
  if (!HaveActionSuites()) return -1;
  uint32_t event = 0;
  const int status = StringID(eventName, event);
  if (status != 0) return status;
  const int result = PlayOn(event, PutTargetDocument, putKeys);
  // Since a cancel also returns 0, a caller cannot tell from the status whether the profile really
  // changed.
  return result == -128 ? 0 : result;
}

}  // namespace

int GetImageDepth(int& depth) { return GetIntegerOf(C("Dpth"), PutTargetDocument, depth); }

int GetCurrentDocumentProperty(unsigned key, unsigned& unit, double& value) {
  Descriptor result;
  int status = GetPropertyOf(key, PutTargetDocument, result);
  DescriptorUnitID readUnit = 0;
  double readValue = 0;
  if (status == 0) status = Descriptors()->GetUnitFloat(result.get(), key, &readUnit, &readValue);
  // Unit and value are handed over together, and only on success; on failure both keep what the
  // caller had.
  if (status == 0) {
    unit = readUnit;
    value = readValue;
  }
  return status;
}

int GetDocumentSize(int& width, int& height, double& resolution) {
  unsigned resolutionUnit = 0, widthUnit = 0, heightUnit = 0;
  double widthValue = 0, heightValue = 0;
  // The resolution is needed by both ToPixels calls below. It goes straight into the caller's
  // variable, so it may be set even when the call ends in -1.
  int status = GetCurrentDocumentProperty(C("Rslt"), resolutionUnit, resolution);
  if (status == 0) status = GetCurrentDocumentProperty(C("Wdth"), widthUnit, widthValue);
  if (status == 0) status = GetCurrentDocumentProperty(C("Hght"), heightUnit, heightValue);
  if (status != 0) return status;
  // The conversion from points assumes pixels per inch, so another resolution unit is refused.
  if (resolutionUnit != C("#Rsl")) return -1;
  if (!ToPixels(widthUnit, widthValue, resolution, width)) return -1;
  if (!ToPixels(heightUnit, heightValue, resolution, height)) return -1;
  return 0;
}

int ResizeDocument(int width, int height, double resolution) {
  if (!HaveActionSuites()) return -1;
  // Stores the selection as a named channel, which the resize scales along with the image. A
  // result of 0 means that this channel now exists.
  const int saved = PlayOn(C("Dplc"), PutSelection,
                           [](PIActionDescriptor d) { return Descriptors()->PutString(d, C("Nm  "), kTempChannelName); });
  if (saved != 0 && saved != -25920) return saved;
  uint32_t scaleStyles = 0;
  int status = StringID("scaleStyles", scaleStyles);
  Descriptor size;
  if (status == 0) status = size.Make();
  if (status == 0) status = Descriptors()->PutUnitFloat(size.get(), C("Wdth"), C("#Pxl"), static_cast<double>(width));
  if (status == 0) status = Descriptors()->PutUnitFloat(size.get(), C("Hght"), C("#Pxl"), static_cast<double>(height));
  if (status == 0) status = Descriptors()->PutUnitFloat(size.get(), C("Rslt"), C("#Rsl"), resolution);
  // Layer styles are scaled with the image, so effects keep their proportion to the content.
  if (status == 0) status = Descriptors()->PutBoolean(size.get(), scaleStyles, true);
  if (status == 0) status = Descriptors()->PutEnumerated(size.get(), C("Intr"), C("Intp"), C("Bcbc"));
  if (status == 0) status = Play(C("ImgS"), size.get());
  // No selection was there to keep (-25920): nothing to restore.
  if (status != 0 || saved != 0) return status;
  // Loads the saved channel back as the selection; the channel is deleted only if this worked, so
  // a failed load does not lose it.
  status = PlayOn(C("setd"), PutSelection, [](PIActionDescriptor d) {
    Reference channel;
    int s = channel.Make();
    if (s == 0) s = PutTempChannel(channel.get());
    if (s == 0) s = Descriptors()->PutReference(d, C("T   "), channel.get());
    return s;
  });
  if (status == 0) status = PlayOn(C("Dlt "), PutTempChannel, NoKeys);
  return status;
}

int AssignICCProfile(const char* profile) {
  return PlayProfileEvent("assignProfile", [profile](PIActionDescriptor d) {
    uint32_t key = 0;
    // The key and its value type are chosen together: a profile name goes in as a string, while
    // null sends a false boolean under the other key, leaving the document without colour
    // management.
    int s = StringID(profile ? "profile" : "manage", key);
    if (s == 0) s = profile ? Descriptors()->PutString(d, key, profile) : Descriptors()->PutBoolean(d, key, false);
    return s;
  });
}

int ConvertToICCProfile(const char* profile) {
  return PlayProfileEvent("convertToProfile", [profile](PIActionDescriptor d) {
    int s = Descriptors()->PutString(d, C("T   "), profile ? profile : "");
    if (s == 0) s = Descriptors()->PutEnumerated(d, C("Inte"), C("Inte"), C("Clrm"));
    if (s == 0) s = Descriptors()->PutBoolean(d, C("MpBl"), true);
    if (s == 0) s = Descriptors()->PutBoolean(d, C("Dthr"), true);
    return s;
  });
}

int GetWorkingProfile(std::string& name, int mode) {
  // Only modes 1, 3 and 4 have a working profile here; another mode returns -1 before the host is
  // asked.
  const char* keyName = mode == 1 ? "workingGray" : mode == 3 ? "workingRGB" : mode == 4 ? "workingCMYK" : nullptr;
  if (!keyName || !HaveActionSuites()) return -1;
  uint32_t settings = 0, key = 0;
  int status = StringID("colorSettings", settings);
  if (status == 0) status = StringID(keyName, key);
  Descriptor result;
  if (status == 0) status = GetPropertyOf(settings, PutApplication, result);
  DescriptorClassID type = 0;
  Descriptor object;
  if (status == 0) status = Descriptors()->GetObject(result.get(), settings, &type, object.out());
  // The name sits one level down: the application's property holds a settings object, and the key
  // for the mode is read from that object.
  if (status == 0) status = GetUTF8String(object.get(), key, name);
  return status;
}
