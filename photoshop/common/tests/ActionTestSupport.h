// The host helpers' tests run against our host: a fixture with a fresh host and a small
// document, and the lines the host records for each play and get.
#pragma once

#include <PSEmulator/PSEmulatorHost.h>
#include <PSHostAPI/PIActions.h>
#include <PSHostAPI/PIHandles.h>
#include <PSHostAPI/PSFourCCText.h>
#include <PSHostAPI/PSSuiteHolder.h>

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace actiontest {

inline PSEmuPlane Plane(const PSEmuContent& content, uint8_t value) {
  PSEmuPlane plane;
  plane.bytes.assign(content.PlaneBytes(), value);
  return plane;
}

// An 8-bit RGB document: a background (id 1) when asked, then one layer per name, bottom
// to top; the top layer is the target.
inline PSEmuContent Content(const std::vector<std::u16string>& names, bool background = true) {
  PSEmuContent content;
  content.width = 4;
  content.height = 3;
  content.mode = 3;
  content.colourPlanes = PSEmuColourPlanesOfMode(3);
  content.hResolution = content.vResolution = 72.0;
  if (background) {
    PSEmuLayer layer;
    layer.id = 1;
    layer.name = u"Background";
    layer.background = true;
    layer.colour.assign(3, Plane(content, 255));
    content.layers.push_back(layer);
  }
  for (const std::u16string& name : names) {
    PSEmuLayer layer = content.NewLayer(name);
    layer.transparency = Plane(content, 255);
    content.layers.push_back(layer);
  }
  if (!content.layers.empty()) content.targetIDs = {content.layers.back().id};
  return content;
}

class ActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PSEmulatorHost::Reset();
    sSPBasic = PSEmulatorHost::BasicSuite();
    // The host's own suites, for tests that build what a host answers.
    mDescriptors = Acquire<PSActionDescriptorProcs>(kPSActionDescriptorSuite, 3);
    mControl = Acquire<PSActionControlProcs>(kPSActionControlSuite, 3);
    mHandles = Acquire<PSHandleSuite2>(kPSHandleSuite, 2);
  }
  void TearDown() override {
    PIUSuitesRelease();
    sSPBasic = nullptr;
    PSEmulatorHost::Reset();
  }
  void Open(const PSEmuContent& content) {
    int32_t id = 0;
    ASSERT_EQ(PSEmulatorHost::AddDocument(content, u"Test", &id), 0);
    PSEmulatorHost::ClearRecording();
  }
  PSEmuContent& Doc() { return PSEmulatorHost::CurrentDocument()->content; }
  std::vector<std::string> Take() {
    std::vector<std::string> lines = PSEmulatorHost::Recording();
    PSEmulatorHost::ClearRecording();
    return lines;
  }
  // One call and the one play the host records for it, shown with the call's result.
  struct RecordedPlay {
    const char* what;
    std::function<int()> call;
    std::string line;
  };
  void ExpectPlays(std::span<const RecordedPlay> cases) {
    for (const RecordedPlay& c : cases) {
      const int status = c.call();
      const std::vector<std::string> lines = Take();
      ASSERT_EQ(lines.size(), 1u) << c.what;
      EXPECT_EQ(lines[0], c.line + " -> " + std::to_string(status)) << c.what;
    }
  }
  // The host's code of a string identifier.
  uint32_t ID(const char* name) {
    uint32_t id = 0;
    mControl->StringIDToTypeID(name, &id);
    return id;
  }
  template <class Suite>
  static const Suite* Acquire(const char* name, int32_t version) {
    const void* suite = nullptr;
    PSEmulatorHost::BasicSuite()->AcquireSuite(name, version, &suite);
    return static_cast<const Suite*>(suite);
  }

  const PSActionDescriptorProcs* mDescriptors = nullptr;
  const PSActionControlProcs* mControl = nullptr;
  const PSHandleSuite2* mHandles = nullptr;
};

}  // namespace actiontest

namespace actiontest {

// A basic suite that lends the host's suites, except that the action control's Get is
// answered by the test's function when one is set, and every object put into a
// descriptor is noted ("key class keys..."), so that puts the host folds together still show.
class SpySuite {
 public:
  static SPBasicSuite* Install() {
    sHost = PSEmulatorHost::BasicSuite();
    sObjects.clear();
    sGet = nullptr;
    sPretend.clear();
    sPlays.clear();
    sBasic = *sHost;
    sBasic.AcquireSuite = &Acquire;
    return &sBasic;
  }
  static inline std::function<SPErr(PIActionDescriptor*, PIActionReference)> sGet;
  static inline std::vector<std::string> sObjects;
  // Events the host does not carry out that the spy answers as done (0) instead of the
  // host's "not available"; every event played is noted in order.
  static inline std::vector<uint32_t> sPretend;
  static inline std::vector<std::string> sPlays;

 private:
  static SPErr Acquire(const char* name, int32_t version, const void** suite) {
    const SPErr error = sHost->AcquireSuite(name, version, suite);
    if (error != 0) return error;
    if (std::string(name) == kPSActionControlSuite) {
      sControl = *static_cast<const PSActionControlProcs*>(*suite);
      sHostGet = sControl.Get;
      sHostPlay = sControl.Play;
      sControl.Get = &Get;
      sControl.Play = &Play;
      *suite = &sControl;
    } else if (std::string(name) == kPSActionDescriptorSuite) {
      sDescriptors = *static_cast<const PSActionDescriptorProcs*>(*suite);
      sHostPutObject = sDescriptors.PutObject;
      sDescriptors.PutObject = &PutObject;
      *suite = &sDescriptors;
    }
    return 0;
  }
  static SPErr Get(PIActionDescriptor* result, PIActionReference reference) {
    return sGet ? sGet(result, reference) : sHostGet(result, reference);
  }
  static SPErr Play(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor d, PIDialogPlayOptions options) {
    sPlays.push_back(PSFourCCText(event));
    const SPErr error = sHostPlay(result, event, d, options);
    for (uint32_t pretended : sPretend)
      if (pretended == event && error == -25920) return 0;
    return error;
  }
  static SPErr PutObject(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID type, PIActionDescriptor value) {
    std::string line = PSFourCCText(key) + " " + PSFourCCText(type);
    uint32_t count = 0;
    sDescriptors.GetCount(value, &count);
    for (uint32_t i = 0; i < count; ++i) {
      DescriptorKeyID inner = 0;
      sDescriptors.GetKey(value, i, &inner);
      line += " " + PSFourCCText(inner);
    }
    sObjects.push_back(line);
    return sHostPutObject(d, key, type, value);
  }
  static inline SPBasicSuite* sHost = nullptr;
  static inline SPBasicSuite sBasic = {};
  static inline PSActionControlProcs sControl = {};
  static inline PSActionDescriptorProcs sDescriptors = {};
  static inline SPErr (*sHostGet)(PIActionDescriptor*, PIActionReference) = nullptr;
  static inline SPErr (*sHostPlay)(PIActionDescriptor*, DescriptorEventID, PIActionDescriptor, PIDialogPlayOptions) = nullptr;
  static inline SPErr (*sHostPutObject)(PIActionDescriptor, DescriptorKeyID, DescriptorClassID, PIActionDescriptor) = nullptr;
};

}  // namespace actiontest
