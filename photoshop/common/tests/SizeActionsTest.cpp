/*
 * Runs the size, resize and colour profile helpers and checks both the host calls they make and
 * the state they leave in the open document. Tests switch sSPBasic between the emulator's own
 * basic suite and SpySuite, where sGet supplies the answer to a get and sPretend hides a refused
 * event from the caller. Recorded calls are read with Take(), which also empties the record, so a
 * second Take() shows just what came after the first.
 */
#include <PSCommon/PSActionHelpers.h>

#include "ActionTestSupport.h"

#include <PSHostAPI/PIErrors.h>

namespace {

using actiontest::ActionTest;
using actiontest::Content;
using actiontest::SpySuite;

// Takes an array of five chars, four plus the closing zero, so a literal of another length does
// not compile. Shorter codes are padded with blanks, as in "Nm  ".
constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

class SizeActionsTest : public ActionTest {};

// Points become pixels as points * resolution / 72: 720 at 300 ppi gives 3000, and 72 gives 300.
// Pixel values are just rounded, 99.5 to 100 and 99.49 to 99. Any other unit is answered with -1.
TEST_F(SizeActionsTest, SizesComeInPixelsWhateverTheUnit) {
  struct Case {
    const char* what;
    const char* resolutionUnit;
    double resolution;
    const char* unit;
    double width, height;
    int status, pixelsWide, pixelsHigh;
  } cases[] = {
      {"points at 300 ppi", "#Rsl", 300, "#Rlt", 720, 72, 0, 3000, 300},
      {"pixels round half up", "#Rsl", 72, "#Pxl", 99.5, 99.49, 0, 100, 99},
      {"a resolution in another unit", "#Prc", 72, "#Pxl", 10, 10, -1, -7, -7},
      {"a width in another unit", "#Rsl", 72, "#Prc", 10, 10, -1, -7, -7},
  };
  for (const Case& c : cases) {
    sSPBasic = SpySuite::Install();
    SpySuite::sGet = [this, &c](PIActionDescriptor* result, PIActionReference) -> SPErr {
      mDescriptors->Make(result);
      // The cast turns the table's pointer back into the five-char array PSFourCC wants. It holds
      // because the unit strings in the table are four characters and a zero; keep new rows that
      // way.
      mDescriptors->PutUnitFloat(*result, C("Rslt"), PSFourCC(*reinterpret_cast<const char(*)[5]>(c.resolutionUnit)), c.resolution);
      mDescriptors->PutUnitFloat(*result, C("Wdth"), PSFourCC(*reinterpret_cast<const char(*)[5]>(c.unit)), c.width);
      mDescriptors->PutUnitFloat(*result, C("Hght"), PSFourCC(*reinterpret_cast<const char(*)[5]>(c.unit)), c.height);
      return 0;
    };
    // A successful row never yields -7, so finding it again after a failure proves that width and
    // height were left alone.
    int width = -7, height = -7;
    double resolution = 0;
    EXPECT_EQ(GetDocumentSize(width, height, resolution), c.status) << c.what;
    EXPECT_EQ(width, c.pixelsWide) << c.what;
    EXPECT_EQ(height, c.pixelsHigh) << c.what;
    EXPECT_EQ(resolution, c.resolution) << c.what;  // written in every case
    // A holder keeps its suite while sSPBasic stays the same pointer, so the held suites are let
    // go before the next case.
    PIUSuitesRelease();
  }
  // Our host reports its documents in points.
  sSPBasic = PSEmulatorHost::BasicSuite();
  // At 300 ppi a width of 4 pixels is 0.96 points, which has to come back as exactly 4.
  PSEmuContent content = Content({u"A"});
  content.hResolution = content.vResolution = 300;
  Open(content);
  int width = 0, height = 0, depth = 0;
  double resolution = 0;
  ASSERT_EQ(GetDocumentSize(width, height, resolution), 0);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 3);
  EXPECT_EQ(resolution, 300.0);
  ASSERT_EQ(GetImageDepth(depth), 0);
  EXPECT_EQ(depth, 8);
}

// The selection travels through a temporary channel, so the order of the plays matters: duplicate
// the selection into the channel, resize, load the channel back, delete the channel.
TEST_F(SizeActionsTest, ResizingKeepsTheSelection) {
  PSEmuContent content = Content({u"A"});
  content.hasSelection = true;
  content.selection.bytes.assign(content.PlaneBytes(), 255);
  Open(content);
  // Our host does not load a selection from a channel: taken as done.
  sSPBasic = SpySuite::Install();
  // The record still shows the real -25920 for this event, but the caller sees success. Without
  // that the restore step would count as failed.
  SpySuite::sPretend = {C("setd")};
  ASSERT_EQ(ResizeDocument(8, 6, 144.0), 0);
  std::vector<std::string> lines = Take();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], R"(play Dplc 2 [["null",{"ref":[{"class":"Chnl","prop":"fsel"}]}],["Nm  ",{"string":"__Mavrel_Temp__"}]] -> 0)");
  EXPECT_EQ(lines[1], R"(play ImgS 2 [["Wdth",{"unit":"#Pxl","value":8}],["Hght",{"unit":"#Pxl","value":6}],)"
                      R"(["Rslt",{"unit":"#Rsl","value":144}],["$scaleStyles",{"bool":true}],["Intr",{"enum":["Intp","Bcbc"]}]] -> 0)");
  EXPECT_EQ(lines[2], R"(play setd 2 [["null",{"ref":[{"class":"Chnl","prop":"fsel"}]}],["T   ",{"ref":[{"class":"Chnl","name":"__Mavrel_Temp__"}]}]] -> -25920)");
  EXPECT_EQ(lines[3], R"(play Dlt  2 [["null",{"ref":[{"class":"Chnl","name":"__Mavrel_Temp__"}]}]] -> 0)");
  EXPECT_EQ(Doc().width, 8);
  EXPECT_EQ(Doc().height, 6);
  EXPECT_TRUE(Doc().alphas.empty());  // the carrying channel is gone

  // No selection: resized all the same, with neither restore nor delete.
  Doc().hasSelection = false;
  // Flag and plane are cleared together, so that nothing is left for the first play to duplicate.
  Doc().selection = PSEmuPlane();
  ASSERT_EQ(ResizeDocument(4, 3, 72.0), 0);
  lines = Take();
  ASSERT_EQ(lines.size(), 2u);
  // The last nine characters are the result of the duplicate. Its failure only means that there is
  // nothing to carry, so ResizeDocument still returns 0.
  EXPECT_EQ(lines[0].substr(lines[0].size() - 9), "-> -25920");
  EXPECT_EQ(Doc().width, 4);
}

TEST_F(SizeActionsTest, ProfilesSendTheirDescriptors) {
  Open(Content({u"A"}));
  // The outer array is left open on purpose: each row below appends its own entries and the
  // closing bracket.
  const std::string document = R"([["null",{"ref":[{"class":"Dcmn","enum":["Ordn","Trgt"]}]}])";
  // The last row needs the x delimiter in its raw string, because the profile name puts a closing
  // parenthesis right before a quote, which would end a plain raw string.
  const RecordedPlay cases[] = {
      {"AssignICCProfile named", [] { return AssignICCProfile("sRGB IEC61966-2.1"); },
       "play $assignProfile 2 " + document + R"(,["$profile",{"string":"sRGB IEC61966-2.1"}]])"},
      {"AssignICCProfile none", [] { return AssignICCProfile(nullptr); },
       "play $assignProfile 2 " + document + R"(,["$manage",{"bool":false}]])"},
      {"ConvertToICCProfile", [] { return ConvertToICCProfile("Adobe RGB (1998)"); },
       "play $convertToProfile 2 " + document +
           R"x(,["T   ",{"string":"Adobe RGB (1998)"}],["Inte",{"enum":["Inte","Clrm"]}],["MpBl",{"bool":true}],["Dthr",{"bool":true}]])x"},
  };
  ASSERT_NO_FATAL_FAILURE(ExpectPlays(cases));
  // Our host converts to the named profile.
  EXPECT_EQ(ConvertToICCProfile("Adobe RGB (1998)"), 0);
  EXPECT_FALSE(Doc().iccProfile.empty());
}

TEST_F(SizeActionsTest, WorkingProfilesByMode) {
  Open(Content({u"A"}));
  std::string name = "kept";
  // Modes 2 and 9 are refused before the host is asked, which the empty record below confirms.
  EXPECT_EQ(GetWorkingProfile(name, 2), -1);
  EXPECT_EQ(GetWorkingProfile(name, 9), -1);
  EXPECT_TRUE(Take().empty());  // no host call
  sSPBasic = SpySuite::Install();
  // Answers with a descriptor that holds one object under colorSettings, and in it a single
  // workingRGB name. The same id serves as key and as class of the object.
  SpySuite::sGet = [this](PIActionDescriptor* result, PIActionReference) -> SPErr {
    uint32_t settings = 0, rgb = 0;
    mControl->StringIDToTypeID("colorSettings", &settings);
    mControl->StringIDToTypeID("workingRGB", &rgb);
    PIActionDescriptor object = nullptr;
    mDescriptors->Make(&object);
    mDescriptors->PutString(object, rgb, "sRGB IEC61966-2.1");
    mDescriptors->Make(result);
    mDescriptors->PutObject(*result, settings, settings, object);
    mDescriptors->Free(object);
    return 0;
  };
  // The prefix shows that the profile name is appended to the text, and that a failed lookup
  // appends nothing.
  name = "> ";
  ASSERT_EQ(GetWorkingProfile(name, 3), 0);
  EXPECT_EQ(name, "> sRGB IEC61966-2.1");
  EXPECT_NE(GetWorkingProfile(name, 4), 0);  // no CMYK entry
  EXPECT_EQ(name, "> sRGB IEC61966-2.1");
}

}  // namespace
