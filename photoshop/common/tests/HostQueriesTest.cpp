#include <PSCommon/PSActionHelpers.h>

#include "ActionTestSupport.h"

#include <PSHostAPI/PIErrors.h>

#include <utility>

namespace {

using actiontest::ActionTest;
using actiontest::Content;
using actiontest::SpySuite;

class HostQueriesTest : public ActionTest {
 protected:
  // Gets of the timeline answer an object under `timeKey` holding the integer and double
  // keys given (in that order), or no object at all when `keys` is empty and `object` false.
  void AnswerTime(const char* timeKey, std::vector<std::pair<const char*, double>> keys, bool object = true) {
    SpySuite::sGet = [this, timeKey, keys, object](PIActionDescriptor* result, PIActionReference) -> SPErr {
      mDescriptors->Make(result);
      if (!object) return 0;
      PIActionDescriptor time = nullptr;
      mDescriptors->Make(&time);
      for (const auto& [name, value] : keys) {
        if (std::string(name) == "frameRate") mDescriptors->PutFloat(time, ID(name), value);
        else mDescriptors->PutInteger(time, ID(name), static_cast<int32_t>(value));
      }
      mDescriptors->PutObject(*result, ID(timeKey), ID("timecode"), time);
      mDescriptors->Free(time);
      return 0;
    };
  }
};

TEST_F(HostQueriesTest, HostNameSystemAndVersionComeFromTheApplication) {
  Open(Content({u"A"}));
  std::string name = "host: ";
  ASSERT_EQ(GetHostName(name), 0);
  EXPECT_EQ(name, "host: PSEmulator");
  std::string info;
  ASSERT_EQ(GetHostSystemInfo(info), 0);
  EXPECT_EQ(info, "Linux");
  unsigned version = 1;
  ASSERT_EQ(GetHostVersion(version), 0);
  EXPECT_EQ(version, 20u * 256u);
  EXPECT_FALSE(isHostPhotoshopElements());
  const std::vector<std::string> lines = Take();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], R"(get [{"class":"Prpr","prop":"HstN"},{"class":"capp","enum":["Ordn","Trgt"]}] -> 0)");
  EXPECT_EQ(lines[2], R"(get [{"class":"Prpr","prop":"$hostVersion"},{"class":"capp","enum":["Ordn","Trgt"]}] -> 0)");
}

TEST_F(HostQueriesTest, VersionsPackWithCarries) {
  struct Case {
    int major, minor, fix;
    unsigned expected;
  } cases[] = {{18, 1, 1, 4625}, {13, 0, 6, 3334}, {12, 16, 0, 3328}, {13, 0, 0, 3328}};
  for (const Case& c : cases) {
    sSPBasic = SpySuite::Install();
    SpySuite::sGet = [&](PIActionDescriptor* result, PIActionReference) -> SPErr {
      mDescriptors->Make(result);
      PIActionDescriptor v = nullptr;
      mDescriptors->Make(&v);
      mDescriptors->PutInteger(v, PSFourCC("VrsM"), c.major);
      mDescriptors->PutInteger(v, PSFourCC("VrsN"), c.minor);
      mDescriptors->PutInteger(v, PSFourCC("VrsF"), c.fix);
      mDescriptors->PutObject(*result, ID("hostVersion"), ID("hostVersion"), v);
      mDescriptors->Free(v);
      return 0;
    };
    unsigned version = 0;
    EXPECT_EQ(GetHostVersion(version), 0);
    EXPECT_EQ(version, c.expected) << c.major << "." << c.minor << "." << c.fix;
    PIUSuitesRelease();
  }
  // A host that answers no version leaves 0.
  sSPBasic = SpySuite::Install();
  SpySuite::sGet = [](PIActionDescriptor*, PIActionReference) -> SPErr { return errAENoSuchObject; };
  unsigned version = 9;
  EXPECT_EQ(GetHostVersion(version), errAENoSuchObject);
  EXPECT_EQ(version, 0u);
  EXPECT_FALSE(isHostPhotoshopElements());
}

TEST_F(HostQueriesTest, ElementsIsFoundInTheNameCaseSensitively) {
  for (const auto& [hostName, elements] : {std::pair{"Photoshop Elements 2024", true}, {"photoshop elements", false}}) {
    sSPBasic = SpySuite::Install();
    SpySuite::sGet = [this, hostName = hostName](PIActionDescriptor* result, PIActionReference) -> SPErr {
      mDescriptors->Make(result);
      mDescriptors->PutString(*result, PSFourCC("HstN"), hostName);
      return 0;
    };
    EXPECT_EQ(isHostPhotoshopElements(), elements) << hostName;
    PIUSuitesRelease();
  }
}

TEST_F(HostQueriesTest, AnimationTimesAddUpWholeSeconds) {
  Open(Content({u"A"}));
  sSPBasic = SpySuite::Install();
  AnswerTime("time", {{"hours", 1}, {"minutes", 2}, {"seconds", 3}, {"frame", 4}, {"frameRate", 25.0}});
  int seconds = 0, frame = 0;
  double rate = 0;
  ASSERT_EQ(GetCurrentFrame(seconds, frame, rate), 0);
  EXPECT_EQ(seconds, 3723);
  EXPECT_EQ(frame, 4);
  EXPECT_EQ(rate, 25.0);
  seconds = 10;
  ASSERT_EQ(GetCurrentFrame(seconds, frame, rate), 0);
  EXPECT_EQ(seconds, 3733);  // added to what the caller held

  // Keys in any order; those left out keep the caller's values.
  AnswerTime("workInTime", {{"frame", 7}, {"seconds", 5}});
  seconds = 0;
  rate = 29.97;
  ASSERT_EQ(GetWorkInFrame(seconds, frame, rate), 0);
  EXPECT_EQ(seconds, 5);
  EXPECT_EQ(frame, 7);
  EXPECT_EQ(rate, 29.97);

  // No object: nothing changes.
  AnswerTime("workOutTime", {}, false);
  seconds = 11;
  frame = 12;
  ASSERT_EQ(GetWorkOutFrame(seconds, frame, rate), 0);
  EXPECT_EQ(seconds, 11);
  EXPECT_EQ(frame, 12);
}

TEST_F(HostQueriesTest, TimelineEditsSendTheirDescriptors) {
  Open(Content({u"A"}));
  struct Case {
    const char* what;
    std::function<int()> call;
    int status;
    std::string line;
  } cases[] = {
      {"SetCurrentFrame", [] { return SetCurrentFrame(75, 3); }, errAENoSuchObject,
       R"(play setd 2 [["null",{"ref":[{"class":"Prpr","prop":"$time"},{"class":"$timeline"}]}],)"
       R"(["T   ",{"keys":[["$seconds",{"int":75}],["$frame",{"int":3}]],"object":"$timecode"}]] -> -1728)"},
      {"GoToNextFrame", [] { return GoToNextFrame(); }, errPSCommandNotAvailable, R"(play $nextFrame 2 [["$toNextWholeSecond",{"bool":false}]] -> -25920)"},
      {"SetMoveInFrame", [] { return SetMoveInFrame(); }, errPSCommandNotAvailable, "play $moveInTime 2 [] -> -25920"},
      {"SetMoveOutFrame", [] { return SetMoveOutFrame(); }, errPSCommandNotAvailable, "play $moveOutTime 2 [] -> -25920"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), c.status) << c.what;
    EXPECT_EQ(Take(), std::vector<std::string>{c.line}) << c.what;
  }
  unsigned char video = 7;
  EXPECT_EQ(GetIsVideoLayer(video), 0);  // our host has no video layers: no object comes back
  EXPECT_EQ(video, 0);
  EXPECT_EQ(Take(), std::vector<std::string>{
                        R"(get [{"class":"Prpr","prop":"$videoLayer"},{"class":"Lyr ","enum":["Ordn","Trgt"]}] -> 0)"});
}

}  // namespace
