#include <PSCommon/PSActionHelpers.h>

#include "ActionTestSupport.h"

#include <PSHostAPI/PIErrors.h>

namespace {

using actiontest::ActionTest;
using actiontest::Content;
using actiontest::SpySuite;

constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

class HistoryActionsTest : public ActionTest {};

constexpr const char* kPreferences = R"({"class":"Prpr","prop":"HstP"},{"class":"capp","enum":["Ordn","Trgt"]})";

TEST_F(HistoryActionsTest, PreferencesAndHistoryEditsSendTheirDescriptors) {
  Open(Content({u"A"}));
  unsigned char enabled = 9;
  ASSERT_EQ(GetNonLinearHistoryEnabled(enabled), 0);
  int count = -1;
  ASSERT_EQ(GetMaxHistory(count), 0);
  EXPECT_GT(count, 0);
  Take();
  const RecordedPlay cases[] = {
      {"SetNonLinearHistoryEnabled", [] { return SetNonLinearHistoryEnabled(1); },
       R"(play setd 2 [["null",{"ref":[)" + std::string(kPreferences) + R"(]}],["T   ",{"keys":[["NnLn",{"bool":true}]],"object":"CHsP"}]])"},
      {"SetMaxHistory", [] { return SetMaxHistory(40); },
       R"(play setd 2 [["null",{"ref":[)" + std::string(kPreferences) + R"(]}],["T   ",{"keys":[["MxmS",{"int":40}]],"object":"CHsP"}]])"},
      {"SelectHistory", [] { return SelectHistory(-2); }, R"(play slct 2 [["null",{"ref":[{"class":"HstS","offset":-2}]}]])"},
      {"ClearHistory", [] { return ClearHistory(); },
       R"(play Cler 2 [["null",{"ref":[{"class":"Prpr","prop":"HsSt"},{"class":"Dcmn","enum":["Ordn","Trgt"]}]}]])"},
      {"CreateSnapshot named", [] { return CreateSnapshot("Mine"); },
       R"(play Mk   2 [["null",{"ref":[{"class":"SnpS"}]}],["From",{"ref":[{"class":"HstS","prop":"CrnH"}]}],)"
       R"(["Usng",{"enum":["HstS","FllD"]}],["Nm  ",{"string":"Mine"}]])"},
      {"SelectSnapshot", [] { return SelectSnapshot("Mine"); }, R"(play slct 2 [["null",{"ref":[{"class":"SnpS","name":"Mine"}]}]])"},
      {"DeleteSnapshot", [] { return DeleteSnapshot("Mine"); }, R"(play Dlt  2 [["null",{"ref":[{"class":"SnpS","name":"Mine"}]}]])"},
  };
  ASSERT_NO_FATAL_FAILURE(ExpectPlays(cases));
  // The host refuses a name no snapshot has with its own code.
  EXPECT_NE(SelectSnapshot("none"), 0);
}

TEST_F(HistoryActionsTest, AutomaticSnapshotNamesCount) {
  Open(Content({u"A"}));
  std::string name = "x";
  ASSERT_EQ(CreateSnapshot(name), 0);
  EXPECT_EQ(name, "__pt_0__");
  EXPECT_EQ(PSEmulatorHost::CurrentDocument()->snapshots.back().name, u"__pt_0__");
  // A failed make still uses up its number and leaves the name.
  PSEmulatorHost::CloseDocument(PSEmulatorHost::CurrentDocument()->documentID);
  EXPECT_NE(CreateSnapshot(name), 0);
  EXPECT_EQ(name, "__pt_1__");
  Open(Content({u"A"}));
  ASSERT_EQ(CreateSnapshot(name), 0);
  EXPECT_EQ(name, "__pt_2__");
}

TEST_F(HistoryActionsTest, DeletingThePreviousStateSwitchesNonLinearHistoryOnForTheCall) {
  Open(Content({u"A"}));
  sSPBasic = SpySuite::Install();
  // Our host keeps its history preferences; "setd" of them is taken as done.
  SpySuite::sPretend = {C("setd")};
  ASSERT_EQ(NewLayer("B"), 0);
  SpySuite::sPlays.clear();
  Take();
  const int status = DeletePreviousHistory();
  // Off (our host's default): on, delete, off again, whatever the delete gave.
  EXPECT_EQ(SpySuite::sPlays, (std::vector<std::string>{"'setd'", "'Dlt '", "'setd'"}));
  const std::vector<std::string> lines = Take();
  EXPECT_NE(lines[1].find(R"(["NnLn",{"bool":true}])"), std::string::npos);
  EXPECT_EQ(lines[2], R"(play Dlt  2 [["null",{"ref":[{"class":"HstS","enum":["Ordn","Prvs"]}]}]] -> )" + std::to_string(status));
  EXPECT_NE(lines[3].find(R"(["NnLn",{"bool":false}])"), std::string::npos);

  // Already on: the preference is not written at all.
  const PSActionDescriptorProcs* descriptors = mDescriptors;
  SpySuite::sGet = [descriptors](PIActionDescriptor* result, PIActionReference) -> SPErr {
    PIActionDescriptor preferences = nullptr;
    descriptors->Make(&preferences);
    descriptors->PutBoolean(preferences, C("NnLn"), true);
    descriptors->Make(result);
    descriptors->PutObject(*result, C("HstP"), C("CHsP"), preferences);
    descriptors->Free(preferences);
    return 0;
  };
  SpySuite::sPlays.clear();
  DeletePreviousHistory();
  EXPECT_EQ(SpySuite::sPlays, std::vector<std::string>{"'Dlt '"});

  // A failed read of the preferences writes nothing.
  SpySuite::sGet = [](PIActionDescriptor*, PIActionReference) -> SPErr { return errAENoSuchObject; };
  SpySuite::sPlays.clear();
  EXPECT_EQ(DeletePreviousHistory(), errAENoSuchObject);
  EXPECT_TRUE(SpySuite::sPlays.empty());
}

TEST_F(HistoryActionsTest, DeletingTheLastStateReselectsTheLayer) {
  Open(Content({u"A", u"B"}));
  const int a = Doc().layers[1].id;
  ASSERT_EQ(SetLayerVisible(0, a), 0);
  ASSERT_EQ(NewLayer("C"), 0);
  Take();
  ASSERT_EQ(DeleteLastHistory(a), 0);
  const std::vector<std::string> lines = Take();
  EXPECT_EQ(lines[0], R"(play Dlt  2 [["null",{"ref":[{"class":"HstS","prop":"CrnH"}]}]] -> 0)");
  EXPECT_EQ(Doc().layers.size(), 3u);  // the new layer is undone
  EXPECT_EQ(Doc().TargetID(), a);
}

}  // namespace
