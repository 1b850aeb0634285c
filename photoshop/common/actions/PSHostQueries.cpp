// Video frames and host queries.
#include <PSCommon/PSActionHelpers.h>

#include "PSActionKit.h"

#include <cstring>

using namespace PSActionKit;

namespace {

// Reads and moves the video timeline, runs script files and asks the host for its name, system
// text and version. A query resolves a key, gets that property of the target layer, the timeline
// or the application as a descriptor, then reads the same key back out of it. A command fills a
// new descriptor through a callback and plays it as an event. Host errors pass up as nonzero
// statuses, and -1 stands for missing action suites. The timeline position lives in the host;
// nothing is cached here.
constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

// The timeline: a class form whose class is the code of "timeline".
int PutTimeline(PIActionReference reference) {
  uint32_t timeline = 0;
  // The code behind a string identifier is assigned by the host at run time, so it is looked up
  // here instead of being a compile-time constant like those from C().
  const int status = StringID("timeline", timeline);
  return status != 0 ? status : References()->PutClass(reference, timeline);
}

// Gets property `key` of the application and appends it as UTF-8.
int GetApplicationText(uint32_t key, std::string& text) {
  Descriptor result;
  // The same key is used twice: to name the property in the reference, and to find the value in
  // the descriptor that comes back.
  const int status = GetPropertyOf(key, PutApplication, result);
  return status != 0 ? status : GetUTF8String(result.get(), key, text);
}

// Plays the event of a string identifier with the keys `putKeys` puts (no reference).
template <class PutKeys>
int PlayNamed(const char* eventName, PutKeys putKeys) {
  if (!HaveActionSuites()) return -1;
  uint32_t event = 0;
  int status = StringID(eventName, event);
  Descriptor descriptor;
  // Every step runs only while status is 0, so putKeys gets a descriptor that was really made, and
  // an error from it keeps the event from being played.
  if (status == 0) status = descriptor.Make();
  if (status == 0) status = putKeys(descriptor.get());
  if (status == 0) status = Play(event, descriptor.get());
  return status;
}

}  // namespace

int GetIsVideoLayer(unsigned char& isVideo) {
  if (!HaveActionSuites()) return -1;
  uint32_t key = 0;
  int status = StringID("videoLayer", key);
  Descriptor result;
  if (status == 0) status = GetPropertyOf(key, PutTargetLayer, result);
  Boolean has = false;
  if (status == 0) status = Descriptors()->HasKey(result.get(), key, &has);
  if (status != 0) return status;
  // An answer without the key means an ordinary layer, which is a successful 0 and not an error.
  if (!has) {
    isVideo = 0;
    return 0;
  }
  DescriptorClassID type = 0;
  Descriptor object;
  status = Descriptors()->GetObject(result.get(), key, &type, object.out());
  // On a failed read isVideo keeps the caller's value, so check the status first.
  if (status == 0) isVideo = object.get() ? 1 : 0;
  return status;
}

// Reads one timeline time. The whole-second part is added to the value seconds already holds, so
// pass 0 to get the plain time. frame and frameRate are written only when the host's object has
// those keys; otherwise they keep what the caller put in.
int GetAnimationFrame(const char* timeKey, int& seconds, int& frame, double& frameRate) {
  if (!HaveActionSuites()) return -1;
  int32_t hours = 0, minutes = 0, secs = 0;
  uint32_t key = 0;
  int status = StringID(timeKey ? timeKey : "", key);
  Descriptor result;
  if (status == 0) status = GetPropertyOf(key, PutTimeline, result);
  if (status != 0) return status;
  Boolean has = false;
  status = Descriptors()->HasKey(result.get(), key, &has);
  if (status != 0) return status;
  if (has) {
    DescriptorClassID type = 0;
    Descriptor time;
    status = Descriptors()->GetObject(result.get(), key, &type, time.out());
    if (status != 0) return status;
    uint32_t count = 0;
    status = time.get() ? Descriptors()->GetCount(time.get(), &count) : 0;
    if (status != 0) return status;
    // The keys are walked and matched by name, so their order does not matter and unknown ones are
    // passed over.
    for (uint32_t i = 0; i < count; ++i) {
      DescriptorKeyID timeKeyID = 0;
      status = Descriptors()->GetKey(time.get(), i, &timeKeyID);
      if (status != 0) return status;
      char name[256] = {};
      // A key whose code has no readable string name is skipped; it does not fail the whole query.
      if (Control()->TypeIDToStringID(timeKeyID, name, sizeof name) != 0) continue;
      name[sizeof name - 1] = '\0';
      int32_t value = 0;
      if (std::strcmp(name, "hours") == 0) status = Descriptors()->GetInteger(time.get(), timeKeyID, &hours);
      else if (std::strcmp(name, "minutes") == 0) status = Descriptors()->GetInteger(time.get(), timeKeyID, &minutes);
      else if (std::strcmp(name, "seconds") == 0) status = Descriptors()->GetInteger(time.get(), timeKeyID, &secs);
      else if (std::strcmp(name, "frame") == 0) {
        status = Descriptors()->GetInteger(time.get(), timeKeyID, &value);
        if (status == 0) frame = value;
      } else if (std::strcmp(name, "frameRate") == 0) {
        status = Descriptors()->GetFloat(time.get(), timeKeyID, &frameRate);
      }
      if (status != 0) return status;
    }
  }
  // 32-bit arithmetic that wraps rather than overflows on a hostile time.
  const uint32_t total = static_cast<uint32_t>(hours) * 3600u + static_cast<uint32_t>(minutes) * 60u +
                         static_cast<uint32_t>(secs) + static_cast<uint32_t>(seconds);
  // With hours 1, minutes 2, secs 3 and seconds 0 on entry, total is 3600 + 120 + 3 = 3723. The
  // frame within the second stays separate in frame.
  seconds = static_cast<int>(total);
  return 0;
}

int GetWorkInFrame(int& seconds, int& frame, double& frameRate) {
  return GetAnimationFrame("workInTime", seconds, frame, frameRate);
}

int GetWorkOutFrame(int& seconds, int& frame, double& frameRate) {
  return GetAnimationFrame("workOutTime", seconds, frame, frameRate);
}

int GetCurrentFrame(int& seconds, int& frame, double& frameRate) {
  return GetAnimationFrame("time", seconds, frame, frameRate);
}

int SetCurrentFrame(int seconds, int frame) {
  if (!HaveActionSuites()) return -1;
  uint32_t time = 0;
  const int status = StringID("time", time);
  if (status != 0) return status;
  auto timelineTime = [time](PIActionReference r) {
    // A reference runs from the inside out: first the time property, then the timeline that owns
    // it.
    int s = References()->PutProperty(r, C("Prpr"), time);
    if (s == 0) s = PutTimeline(r);
    return s;
  };
  return PlayOn(C("setd"), timelineTime, [seconds, frame](PIActionDescriptor d) {
    uint32_t timecode = 0, secondsKey = 0, frameKey = 0;
    int s = StringID("timecode", timecode);
    if (s == 0) s = StringID("seconds", secondsKey);
    if (s == 0) s = StringID("frame", frameKey);
    Descriptor object;
    if (s == 0) s = object.Make();
    // The position goes in as whole seconds plus a frame within that second, the same split
    // GetAnimationFrame returns.
    if (s == 0) s = Descriptors()->PutInteger(object.get(), secondsKey, seconds);
    if (s == 0) s = Descriptors()->PutInteger(object.get(), frameKey, frame);
    if (s == 0) s = Descriptors()->PutObject(d, C("T   "), timecode, object.get());
    return s;
  });
}

int GoToNextFrame() {
  return PlayNamed("nextFrame", [](PIActionDescriptor d) {
    uint32_t key = 0;
    int s = StringID("toNextWholeSecond", key);
    // False asks for a step of one frame, not a jump to the next whole second.
    if (s == 0) s = Descriptors()->PutBoolean(d, key, false);
    return s;
  });
}

int SetMoveInFrame() { return PlayNamed("moveInTime", NoKeys); }

int SetMoveOutFrame() { return PlayNamed("moveOutTime", NoKeys); }

int RunJavaScript(const char* path) {
  if (!HaveActionSuites()) return -1;
  HostHandle alias;
  int status = CreateAliasFromPath(path, alias.out());
  if (status != 0) return status;
  // The alias is captured by reference; that holds because PlayNamed calls the callback before it
  // returns, while alias is still in scope.
  return PlayNamed("AdobeScriptAutomation Scripts", [&alias](PIActionDescriptor d) {
    int s = Descriptors()->PutAlias(d, C("jsCt"), alias.get());
    if (s == 0) s = Descriptors()->PutString(d, C("jsMs"), "true");
    return s;
  });
}

int GetHostName(std::string& name) { return GetApplicationText(C("HstN"), name); }

int GetHostSystemInfo(std::string& info) { return GetApplicationText(C("SstI"), info); }

bool isHostPhotoshopElements() {
  std::string name;
  // The status is dropped on purpose of the bool result: if the property cannot be fetched, name
  // stays empty and the answer is false.
  GetHostName(name);
  return name.find("Elements") != std::string::npos;
}

int GetHostVersion(unsigned& version) {
  // Cleared first, so every failure leaves 0 in version.
  version = 0;
  if (!HaveActionSuites()) return -1;
  uint32_t key = 0;
  int status = StringID("hostVersion", key);
  Descriptor result;
  if (status == 0) status = GetPropertyOf(key, PutApplication, result);
  DescriptorClassID type = 0;
  Descriptor object;
  if (status == 0) status = Descriptors()->GetObject(result.get(), key, &type, object.out());
  int32_t major = 0, minor = 0, fix = 0;
  if (status == 0) status = Descriptors()->GetInteger(object.get(), C("VrsM"), &major);
  if (status == 0) status = Descriptors()->GetInteger(object.get(), C("VrsN"), &minor);
  if (status == 0) status = Descriptors()->GetInteger(object.get(), C("VrsF"), &fix);
  if (status != 0) return status;
  // Packs the three parts into one comparable number: 13.1.2 gives 13 * 256 + 1 * 16 + 2 = 3346.
  version = static_cast<unsigned>(major) * 256u + static_cast<unsigned>(minor) * 16u + static_cast<unsigned>(fix);
  return 0;
}
