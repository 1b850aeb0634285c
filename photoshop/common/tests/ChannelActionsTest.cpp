#include <PSCommon/PSActionHelpers.h>

#include "ActionTestSupport.h"

#include <PSHostAPI/PIErrors.h>

namespace {

using actiontest::ActionTest;
using actiontest::Content;
using actiontest::SpySuite;

constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

class ChannelActionsTest : public ActionTest {
 protected:
  // Every Get answers this mode value and depth.
  void AnswerMode(uint32_t mode, int32_t depth) {
    sSPBasic = SpySuite::Install();
    SpySuite::sGet = [this, mode, depth](PIActionDescriptor* result, PIActionReference) -> SPErr {
      mDescriptors->Make(result);
      mDescriptors->PutEnumerated(*result, C("Md  "), C("Md  "), mode);
      mDescriptors->PutInteger(*result, C("Dpth"), depth);
      return 0;
    };
  }
};

TEST_F(ChannelActionsTest, DocumentModeFlagsAndTheCompositeChannelSelected) {
  struct Case {
    const char* mode;
    int32_t depth;
    unsigned flag;
    const char* selected;  // the composite channel's reference, as the host records it
  } cases[] = {
      {"Gryc", 8, 2, R"({"class":"Chnl","enum":["Chnl","Blck"]})"},
      {"Gryc", 16, 1024, R"({"class":"Chnl","enum":["Chnl","Blck"]})"},
      {"Gryc", 32, 131072, R"({"class":"Chnl","enum":["Chnl","Blck"]})"},
      {"RGBC", 8, 8, R"({"class":"Chnl","enum":["Chnl","RGB "]})"},
      {"RGBC", 16, 2048, R"({"class":"Chnl","enum":["Chnl","RGB "]})"},
      {"RGBC", 32, 65536, R"({"class":"Chnl","enum":["Chnl","RGB "]})"},
      {"ECMY", 8, 16, R"({"class":"Chnl","enum":["Chnl","CMYK"]})"},
      {"ECMY", 16, 8192, R"({"class":"Chnl","enum":["Chnl","CMYK"]})"},
      {"ECMY", 32, 0, R"({"class":"Chnl","index":0})"},
      {"LbCl", 8, 512, R"({"class":"Chnl","enum":["Chnl","Lab "]})"},
      {"LbCl", 16, 4096, R"({"class":"Chnl","enum":["Chnl","Lab "]})"},
      {"LbCl", 32, 0, R"({"class":"Chnl","index":0})"},
      {"Dtn ", 8, 256, R"({"class":"Chnl","index":0})"},  // duotone has no composite to name
      {"Dtn ", 16, 32768, R"({"class":"Chnl","index":0})"},
      {"Btmp", 1, 0, R"({"class":"Chnl","index":0})"},
      {"IndC", 8, 0, R"({"class":"Chnl","index":0})"},
      {"MltC", 8, 0, R"({"class":"Chnl","index":0})"},
      {"RGBC", 12, 8, R"({"class":"Chnl","enum":["Chnl","RGB "]})"},  // 12 / 8 truncates to 1
      {"RGBC", 24, 0, R"({"class":"Chnl","index":0})"},
  };
  Open(Content({u"A"}));
  for (const Case& c : cases) {
    AnswerMode(PSFourCC(*reinterpret_cast<const char(*)[5]>(c.mode)), c.depth);
    unsigned flag = 99;
    EXPECT_EQ(GetDocumentMode(flag), 0) << c.mode << c.depth;
    EXPECT_EQ(flag, c.flag) << c.mode << c.depth;
    Take();
    SelectImageChannels();
    const std::vector<std::string> lines = Take();
    ASSERT_EQ(lines.size(), 1u) << c.mode << c.depth;
    EXPECT_EQ(lines[0].substr(0, lines[0].rfind(" -> ")),
              std::string(R"(play slct 2 [["null",{"ref":[)") + c.selected + R"(]}],["MkVs",{"bool":true}]])")
        << c.mode << c.depth;
    PIUSuitesRelease();
  }
}

TEST_F(ChannelActionsTest, OurHostsDocumentsReportTheirModes) {
  struct Case {
    int32_t mode;
    unsigned flag;
  } cases[] = {{3, kDocumentModeRGB8}, {1, kDocumentModeGray8}, {11, kDocumentModeRGB16}, {4, kDocumentModeCMYK8}};
  for (const Case& c : cases) {
    PSEmuContent content = Content({});
    content.mode = c.mode;
    content.colourPlanes = PSEmuColourPlanesOfMode(c.mode);
    const size_t bytes = content.PlaneBytes();
    content.layers[0].colour.assign(static_cast<size_t>(content.colourPlanes), PSEmuPlane{std::vector<uint8_t>(bytes, 0)});
    Open(content);
    unsigned flag = 0;
    ASSERT_EQ(GetDocumentMode(flag), 0) << c.mode;
    EXPECT_EQ(flag, c.flag) << c.mode;
    PSEmulatorHost::Reset();
  }
  // A failed read leaves 0.
  unsigned flag = 5;
  EXPECT_NE(GetDocumentMode(flag), 0);
  EXPECT_EQ(flag, 0u);
}

TEST_F(ChannelActionsTest, ChannelAndSelectionEditsSendTheirDescriptors) {
  Open(Content({u"A"}));
  const RecordedPlay cases[] = {
      {"SelectChannel index", [] { return SelectChannel(2); }, R"(play slct 2 [["null",{"ref":[{"class":"Chnl","index":2}]}]])"},
      {"SelectChannel RGB", [] { return SelectChannel("RGB"); },
       R"(play slct 2 [["null",{"ref":[{"class":"Chnl","enum":["Chnl","RGB "]}]}]])"},
      {"SelectChannel rgb", [] { return SelectChannel("rgb"); }, R"(play slct 2 [["null",{"ref":[{"class":"Chnl","name":"rgb"}]}]])"},
      {"SelectChannel RGB-blank", [] { return SelectChannel("RGB "); },
       R"(play slct 2 [["null",{"ref":[{"class":"Chnl","name":"RGB "}]}]])"},
      {"DeleteChannel", [] { return DeleteChannel(4); }, R"(play Dlt  2 [["null",{"ref":[{"class":"Chnl","index":4}]}]])"},
      {"NewChannel", [] { return NewChannel("Mask"); },
       R"(play Mk   2 [["Nw  ",{"keys":[["Nm  ",{"string":"Mask"}]],"object":"Chnl"}]])"},
      {"SelectAll", [] { return SelectAll(); },
       R"(play setd 2 [["null",{"ref":[{"class":"Chnl","prop":"fsel"}]}],["T   ",{"enum":["Ordn","Al  "]}]])"},
      {"SelectNone", [] { return SelectNone(); },
       R"(play setd 2 [["null",{"ref":[{"class":"Chnl","prop":"fsel"}]}],["T   ",{"enum":["Ordn","None"]}]])"},
      {"CopyImage", [] { return CopyImage(); }, "play copy 2 null"},  // no descriptor at all
      {"PasteImage", [] { return PasteImage(); }, R"(play past 2 [["AntA",{"enum":["Annt","Anno"]}]])"},
  };
  ASSERT_NO_FATAL_FAILURE(ExpectPlays(cases));
}

TEST_F(ChannelActionsTest, ChannelQueries) {
  PSEmuContent content = Content({u"A"});
  PSEmuAlpha alpha;
  alpha.name = u"Alpha \u00E9";
  alpha.plane.bytes.assign(content.PlaneBytes(), 0);
  content.alphas.push_back(alpha);
  Open(content);
  int count = 9;
  ASSERT_EQ(GetChannelCount(count), 0);
  EXPECT_EQ(count, 4);  // red, green, blue and the alpha channel
  std::string name = "> ";
  ASSERT_EQ(GetChannelName(4, name), 0);
  EXPECT_EQ(name, "> Alpha \xC3\xA9");
  std::string target = "kept";
  EXPECT_EQ(GetTargetChannel(target), 0);
  EXPECT_EQ(target, "RGB");  // the composite is the target channel
  name = "kept";
  EXPECT_NE(GetChannelName(40, name), 0);
  EXPECT_EQ(name, "kept");
}

}  // namespace
