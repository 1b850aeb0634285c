#include <PSCommon/PSActionHelpers.h>

#include "ActionTestSupport.h"

#include <PSHostAPI/PIErrors.h>

namespace {

using actiontest::ActionTest;
using actiontest::Content;
using actiontest::SpySuite;

constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

class DocumentActionsTest : public ActionTest {};

TEST_F(DocumentActionsTest, DocumentQueries) {
  Open(Content({u"A"}));
  int count = 0;
  ASSERT_EQ(GetDocumentCount(count), 0);
  EXPECT_EQ(count, 1);
  int id = 0;
  ASSERT_EQ(GetCurrentDocumentID(id), 0);
  EXPECT_EQ(id, PSEmulatorHost::CurrentDocument()->documentID);
  int byIndex = 0;
  ASSERT_EQ(GetDocumentID(1, byIndex), 0);
  EXPECT_EQ(byIndex, id);
  EXPECT_NE(GetDocumentID(7, byIndex), 0);  // the host refuses the index
  EXPECT_EQ(byIndex, -1);
  std::string name = "> ";
  ASSERT_EQ(GetDocumentName(name), 0);
  EXPECT_EQ(name, "> Test");
  // Our host answers "fsel" only when there is a selection: the failed read leaves the flag.
  unsigned char flag = 9;
  EXPECT_EQ(GetDocumentHasSelection(flag), errAEDescNotFound);
  EXPECT_EQ(flag, 9);
  Doc().hasSelection = true;
  Doc().selection.bytes.assign(Doc().PlaneBytes(), 255);
  ASSERT_EQ(GetDocumentHasSelection(flag), 0);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(GetIsDirty(flag), 0);
  EXPECT_EQ(flag, 0);
  const std::vector<std::string> lines = Take();
  EXPECT_EQ(lines[0], R"(get [{"class":"Prpr","prop":"NmbD"},{"class":"capp","enum":["Ordn","Trgt"]}] -> 0)");
  EXPECT_EQ(lines[2], R"(get [{"class":"Prpr","prop":"DocI"},{"class":"Dcmn","index":1}] -> 0)");
}

TEST_F(DocumentActionsTest, EditsSendTheirDescriptors) {
  Open(Content({u"A"}));
  const RecordedPlay cases[] = {
      {"NewDocument", [] { return NewDocument(1000, 800, 16, C("RGBM"), C("Wht ")); },
       R"(play Mk   2 [["Nw  ",{"keys":[["Md  ",{"class":"RGBM"}],["Wdth",{"unit":"#Rlt","value":1000}],)"
       R"(["Hght",{"unit":"#Rlt","value":800}],["Rslt",{"unit":"#Rsl","value":72}],["Fl  ",{"enum":["Fl  ","Wht "]}],)"
       R"(["Dpth",{"int":16}]],"object":"Dcmn"}]])"},
      {"SetImageDepth", [] { return SetImageDepth(16); }, R"(play CnvM 2 [["Dpth",{"int":16}]])"},
      {"CloseDocument", [] { return CloseDocument(); }, R"(play Cls  2 [["Svng",{"enum":["YsN ","N   "]}]])"},
      {"SetCurrentDocumentID", [] { return SetCurrentDocumentID(77); }, R"(play slct 2 [["null",{"ref":[{"class":"Dcmn","id":77}]}]])"},
  };
  ASSERT_NO_FATAL_FAILURE(ExpectPlays(cases));
}

TEST_F(DocumentActionsTest, DuplicatesCarryTheSelectionOver) {
  PSEmuContent content = Content({u"A"});
  content.hasSelection = true;
  content.selection.bytes.assign(content.PlaneBytes(), 0);
  content.selection.bytes[1] = 255;
  Open(content);
  const int32_t source = PSEmulatorHost::CurrentDocument()->documentID;
  ASSERT_EQ(DuplicateDocument(), 0);
  const PSEmuDocument* duplicate = PSEmulatorHost::CurrentDocument();
  ASSERT_NE(duplicate->documentID, source);
  EXPECT_TRUE(duplicate->content.hasSelection);
  EXPECT_EQ(duplicate->content.selection.bytes, content.selection.bytes);
  EXPECT_TRUE(duplicate->content.alphas.empty());  // the carrying channel is gone

  // Without a selection the host answers -25920: the duplicate stays current, and nothing is
  // loaded or deleted.
  Open(Content({u"B"}));
  const int32_t plain = PSEmulatorHost::CurrentDocument()->documentID;
  Take();
  ASSERT_EQ(DuplicateDocument(), 0);
  std::vector<std::string> lines = Take();
  // Source id, duplicate, duplicate's id, back to the source, carry the selection (refused),
  // the duplicate current again; then no load and no delete.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3].substr(0, 9), "play slct");
  EXPECT_NE(lines[4].find(R"(play Dplc 2 [["null",{"ref":[{"class":"Chnl","prop":"fsel"}]}],["T   ",{"ref":[{"class":"Dcmn","id":)"),
            std::string::npos);
  EXPECT_NE(lines[4].find(R"(["Nm  ",{"string":"__Mavrel_Temp__"}]] -> -25920)"), std::string::npos);
  EXPECT_EQ(lines[5].substr(0, 9), "play slct");
  EXPECT_NE(PSEmulatorHost::CurrentDocument()->documentID, plain);
  EXPECT_FALSE(PSEmulatorHost::CurrentDocument()->content.hasSelection);

  // Without the selection: one play, the duplicate.
  ASSERT_EQ(DuplicateDocumentSansSelection(), 0);
  lines = Take();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], R"(play Dplc 2 [["null",{"ref":[{"class":"Dcmn","enum":["Ordn","Trgt"]}]}]] -> 0)");
}

}  // namespace
