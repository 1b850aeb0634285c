#include <PSCommon/PSActionHelpers.h>

#include "ActionTestSupport.h"

namespace {

using actiontest::ActionTest;
using actiontest::Content;

class FilterActionsTest : public ActionTest {};

TEST_F(FilterActionsTest, MembersSendTheirDescriptorsInKeyOrder) {
  Open(Content({u"A"}));
  const std::string layer = R"([["null",{"ref":[{"class":"Lyr ","enum":["Ordn","Trgt"]}]}])";
  const RecordedPlay cases[] = {
      {"DoGaussianBlur", [] { return DoGaussianBlur(2.5f); }, R"(play GsnB 2 [["Rds ",{"unit":"#Pxl","value":2.5}]])"},
      {"GaussianBlur", [] { return GaussianBlur(1.0f); }, R"(play GsnB 2 [["Rds ",{"unit":"#Pxl","value":1}]])"},
      {"DoRadialBlur", [] { return DoRadialBlur(30); },
       R"(play RdlB 2 [["Amnt",{"int":30}],["BlrM",{"enum":["BlrM","Zm  "]}],["BlrQ",{"enum":["BlrQ","Drft"]}]])"},
      {"DoMotionBlur", [] { return DoMotionBlur(45, 7.5f); },
       R"(play MtnB 2 [["Angl",{"int":45}],["Dstn",{"unit":"#Pxl","value":7.5}]])"},
      {"DoBoxBlur", [] { return DoBoxBlur(3.0f); }, R"(play $boxblur 2 [["Rds ",{"unit":"#Pxl","value":3}]])"},
      {"PlayEventDelete", [] { return PlayEventDelete(); }, "play Dlt  2 null"},
      {"FlipHorizontal", [] { return FlipHorizontal(); }, "play Flip 2 " + layer + R"(,["Axis",{"enum":["Ornt","Hrzn"]}]])"},
      {"FlipVertical", [] { return FlipVertical(); }, "play Flip 2 " + layer + R"(,["Axis",{"enum":["Ornt","Vrtc"]}]])"},
      {"SelectArea", [] { return SelectArea(Rect{10, 20, 110, 220}); },
       R"(play setd 2 [["null",{"ref":[{"class":"Chnl","prop":"fsel"}]}],["Axis",{"enum":["Ornt","Vrtc"]}],)"
       R"(["T   ",{"keys":[["Top ",{"unit":"#Pxl","value":10}],["Left",{"unit":"#Pxl","value":20}],)"
       R"(["Btom",{"unit":"#Pxl","value":110}],["Rght",{"unit":"#Pxl","value":220}]],"object":"Rctn"}]])"},
      {"Transform one side", [] { return Transform(10, -5, 0, 50); },
       "play Trnf 2 " + layer + R"(,["FTcs",{"enum":["QCSt","Qcsa"]}],)"
       R"(["Ofst",{"keys":[["Hrzn",{"unit":"#Pxl","value":10}],["Vrtc",{"unit":"#Pxl","value":-5}]],"object":"Ofst"}],)"
       R"(["Hght",{"unit":"#Prc","value":50}]])"},
      {"Transform nothing", [] { return Transform(0, 0, 0, 0); },
       "play Trnf 2 " + layer + R"(,["FTcs",{"enum":["QCSt","Qcsa"]}],)"
       R"(["Ofst",{"keys":[["Hrzn",{"unit":"#Pxl","value":0}],["Vrtc",{"unit":"#Pxl","value":0}]],"object":"Ofst"}]])"},
      {"ResizeCanvas", [] { return ResizeCanvas(6, 5); },
       R"(play CnvS 2 [["Wdth",{"unit":"#Pxl","value":6}],["Hght",{"unit":"#Pxl","value":5}],)"
       R"(["Hrzn",{"enum":["HrzL","Cntr"]}],["Vrtc",{"enum":["VrtL","Cntr"]}]])"},
  };
  ASSERT_NO_FATAL_FAILURE(ExpectPlays(cases));
  // The canvas grows around the centre on our host.
  EXPECT_EQ(Doc().width, 6);
  EXPECT_EQ(Doc().height, 5);
}

TEST_F(FilterActionsTest, SelectionQuestions) {
  Open(Content({u"A"}));
  unsigned char has = 7;
  ASSERT_EQ(DoesTargetLayerHavingSelection(has), 0);
  EXPECT_EQ(has, 0);
  Doc().hasSelection = true;
  Doc().selection.bytes.assign(Doc().PlaneBytes(), 255);
  ASSERT_EQ(IsAnySelection(has), 0);
  EXPECT_EQ(has, 1);
  EXPECT_EQ(Take()[0], R"(get [{"class":"Dcmn","enum":["Ordn","Trgt"]}] -> 0)");
  // A failed get: the first clears its output, the second leaves it.
  PSEmulatorHost::CloseDocument(PSEmulatorHost::CurrentDocument()->documentID);
  has = 7;
  EXPECT_NE(DoesTargetLayerHavingSelection(has), 0);
  EXPECT_EQ(has, 0);
  has = 7;
  EXPECT_NE(IsAnySelection(has), 0);
  EXPECT_EQ(has, 7);
}

}  // namespace
