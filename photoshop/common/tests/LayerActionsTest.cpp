/*
 * Runs the layer actions against an emulated host and checks both what they send and what they
 * change. A test opens a document, calls an action, then compares the status, the logged command
 * lines or the document itself. Take() hands over the lines logged so far and starts the log
 * afresh, so a test that counts lines calls it once beforehand to drop earlier ones. Swapping
 * sSPBasic for the spy, or for null, lets a test watch single puts or see how the actions fail
 * without suites.
 */
#include <PSCommon/PSActionHelpers.h>

#include "ActionTestSupport.h"

#include <PSHostAPI/PIErrors.h>

#include <functional>

namespace {

using actiontest::ActionTest;
using actiontest::Content;
using actiontest::SpySuite;

// Adds nothing to ActionTest, which supplies Open, Take and Doc; it gives these tests a suite name
// of their own.
class LayerActionsTest : public ActionTest {};

// Layers: Background (id 1), A (id 2), B (id 3, the target).
constexpr const char* kTarget = R"({"class":"Lyr ","enum":["Ordn","Trgt"]})";
// The background is addressed by property, not by id: in the table below SetLayerVisible is called
// with id 0 and with id 1, and both calls must produce this form.
constexpr const char* kBackground = R"({"class":"Lyr ","prop":"Bckg"})";

// Leaves the outer list open. The caller closes it with "]" when the reference is the sole entry,
// or goes on with ",[key,value]" pairs and then "]".
std::string Null(const std::string& reference) { return R"([["null",{"ref":[)" + reference + "]}]"; }

TEST_F(LayerActionsTest, EditsSendTheirDescriptorsInKeyOrder) {
  struct Case {
    const char* what;
    std::function<int()> call;
    // A list, because one call may play several commands: MoveLayerPosition first selects the
    // layer and then moves it.
    std::vector<std::string> lines;
  };
  const std::string layer2 = R"({"class":"Lyr ","id":2})";
  // Each expected line is the complete log entry: command, play mode, descriptor and result code.
  // A negative id gives the target form, so SetLayerName with -1 expects kTarget, and an opacity
  // of 0.5 is sent as 50 percent. In the last row 0x100000002 is 2^32 + 2, of which the low 32
  // bits leave index 2. The name in the first row is passed as UTF-8 bytes, so this source must
  // stay UTF-8 for the two spellings to match.
  const std::vector<Case> cases = {
      {"SetLayerName", [] { return SetLayerName("N\xC3\xA9", -1); },
       {"play setd 2 " + Null(kTarget) + R"(,["T   ",{"keys":[["Nm  ",{"string":"Né"}]],"object":"Lyr "}]] -> 0)"}},
      {"SetLayerOpacity", [] { return SetLayerOpacity(0.5, 2); },
       {"play setd 2 " + Null(layer2) + R"(,["T   ",{"keys":[["Opct",{"unit":"#Prc","value":50}]],"object":"Lyr "}]] -> 0)"}},
      {"SetLayerVisible off", [] { return SetLayerVisible(0, 0); }, {"play Hd   2 " + Null(kBackground) + "] -> 0"}},
      {"SetLayerVisible on", [] { return SetLayerVisible(1, 1); }, {"play Shw  2 " + Null(kBackground) + "] -> 0"}},
      {"MoveLayer", [] { return MoveLayer(3, -4); },
       {"play move 2 " + Null(kTarget) +
        R"(,["T   ",{"keys":[["Hrzn",{"unit":"#Pxl","value":3}],["Vrtc",{"unit":"#Pxl","value":-4}]],"object":"Ofst"}]] -> -25920)"}},
      {"SelectSingleLayer", [] { return SelectSingleLayer(2); },
       {"play slct 2 " + Null(layer2) + R"(,["MkVs",{"bool":false}]] -> 0)"}},
      {"SelectLayer add", [] { return SelectLayer(2, true); },
       {"play slct 2 " + Null(layer2) + R"(,["$selectionModifier",{"enum":["$selectionModifierType","$addToSelection"]}]] -> 0)"}},
      {"SelectLayer remove", [] { return SelectLayer(2, false); },
       {"play slct 2 " + Null(layer2) +
        R"(,["$selectionModifier",{"enum":["$selectionModifierType","$removeFromSelection"]}]] -> 0)"}},
      {"NewLayer named", [] { return NewLayer("L"); },
       {"play Mk   2 " + Null(R"({"class":"Lyr "})") + R"(,["Usng",{"keys":[["Nm  ",{"string":"L"}]],"object":"Lyr "}]] -> 0)"}},
      {"NewLayer unnamed", [] { return NewLayer(nullptr); }, {"play Mk   2 " + Null(R"({"class":"Lyr "})") + "] -> 0"}},
      {"DuplicateLayer named", [] { return DuplicateLayer("D"); },
       {"play Dplc 2 " + Null(kTarget) + R"(,["Nm  ",{"string":"D"}],["Vrsn",{"int":2}]] -> 0)"}},
      {"DuplicateLayer unnamed", [] { return DuplicateLayer(nullptr); },
       {"play Dplc 2 " + Null(kTarget) + R"(,["Vrsn",{"int":2}]] -> 0)"}},
      {"DeleteCurrentLayer", [] { return DeleteCurrentLayer(); }, {"play Dlt  2 " + Null(kTarget) + "] -> 0"}},
      {"DeleteLayer", [] { return DeleteLayer(2); }, {"play Dlt  2 " + Null(layer2) + "] -> 0"}},
      {"GroupLayers", [] { return GroupLayers("G"); },
       {"play Mk   2 " + Null(R"({"class":"$layerSection"})") + R"(,["From",{"ref":[)" + kTarget +
        R"(]}],["Usng",{"keys":[["Nm  ",{"string":"G"}]],"object":"$layerSection"}]] -> 0)"}},
      {"MergeLayers", [] { return MergeLayers(); }, {"play Mrg2 2 null -> 0"}},
      {"MergeVisibleLayer", [] { return MergeVisibleLayer(); }, {"play MrgV 2 null -> -25920"}},
      {"StampVisible", [] { return StampVisible(); },
       {R"(play MrgV 2 [["Dplc",{"bool":true}],["Nm  ",{"string":"jfdljaf"}]] -> -25920)"}},
      {"BringToFront", [] { return BringToFront(2); },
       {"play move 2 " + Null(layer2) + R"(,["T   ",{"ref":[{"class":"Lyr ","enum":["Ordn","Frnt"]}]}]] -> 0)"}},
      {"FlattenImage", [] { return FlattenImage(); }, {"play FltI 2 null -> -25920"}},
      {"BackgroundFromLayer", [] { return BackgroundFromLayer(); },
       {"play Mk   2 " + Null(R"({"class":"BckL"})") + R"(,["Usng",{"ref":[)" + kTarget + "]}]] -> -25920"}},
      {"RasterizeLayer", [] { return RasterizeLayer(); }, {"play $rasterizeLayer 2 " + Null(kTarget) + "] -> -25920"}},
      {"MoveLayerPosition sends the low 32 bits", [] { return MoveLayerPosition(2, 0x100000002ul); },
       {"play slct 2 " + Null(layer2) + R"(,["MkVs",{"bool":false}]] -> 0)",
        "play move 2 " + Null(layer2) + R"(,["T   ",{"ref":[{"class":"Lyr ","index":2}]}],["Adjs",{"bool":false}]] -> 0)"}},
  };
  for (const Case& c : cases) {
    // A new document for each row, because rows delete, merge and reorder layers while later rows
    // still count on A having id 2 and B being the target.
    Open(Content({u"A", u"B"}));
    const int status = c.call();
    const std::vector<std::string> lines = Take();
    // Compares whole lines, so a missing command, an extra one or a changed order of keys fails
    // the row. It does not stop the loop; the remaining rows still run.
    EXPECT_EQ(lines, c.lines) << c.what;
    // The status is the play's result: the last line's code.
    if (!lines.empty()) {
      // Takes the text after the last space, so "... -> -25920" yields "-25920". This also covers
      // the rows that the emulated host does not accept: their code must reach the caller
      // unchanged. The guard is needed because back() on an empty list is undefined.
      EXPECT_EQ(std::to_string(status), lines.back().substr(lines.back().rfind(' ') + 1)) << c.what;
    }
    PSEmulatorHost::Reset();
  }
}

TEST_F(LayerActionsTest, EditsChangeTheHostDocument) {
  Open(Content({u"A", u"B"}));
  ASSERT_EQ(NewLayer("Made"), 0);
  int id = 0;
  ASSERT_EQ(GetTargetLayerID(id), 0);
  std::string name;
  ASSERT_EQ(GetLayerName(name, id), 0);
  EXPECT_EQ(name, "Made");  // the new layer became the target
  ASSERT_EQ(SetLayerOpacity(0.5, id), 0);
  double opacity = 0;
  ASSERT_EQ(GetLayerOpacity(opacity, id), 0);
  // The host keeps opacity in steps of 1/255: 0.5 * 255 = 127.5 is stored as 128, so 128/255,
  // about 0.502, is read back instead of 0.5.
  EXPECT_NEAR(opacity, 128 / 255.0, 1e-9);
  ASSERT_EQ(SetLayerVisible(0, 2), 0);
  unsigned char visible = 1;
  ASSERT_EQ(GetLayerVisible(visible, 2), 0);
  EXPECT_EQ(visible, 0);
  // Selecting for the target shows a hidden layer only when asked.
  ASSERT_EQ(SetTargetLayerID(2, false), 0);
  ASSERT_EQ(GetLayerVisible(visible, 2), 0);
  EXPECT_EQ(visible, 0);
  // Drops the lines of the edits above, so that the list taken next starts with the
  // SetTargetLayerID call.
  Take();
  ASSERT_EQ(SetTargetLayerID(2, true), 0);
  ASSERT_EQ(GetLayerVisible(visible, 2), 0);
  EXPECT_EQ(visible, 1);
  const std::vector<std::string> lines = Take();
  ASSERT_EQ(lines.size(), 4u);
  // This select carries no "MkVs" entry, unlike the one SelectSingleLayer plays.
  EXPECT_EQ(lines[1], "play slct 2 " + Null(R"({"class":"Lyr ","id":2})") + "] -> 0");
  EXPECT_EQ(lines[2], "play Shw  2 " + Null(R"({"class":"Lyr ","id":2})") + "] -> 0");
  // A visible layer gets the select only.
  ASSERT_EQ(SetTargetLayerID(3, true), 0);
  // The visibility read and the select; a third line would mean the layer had been shown again
  // without need.
  EXPECT_EQ(Take().size(), 2u);

  // Index 0 is the bottom of the stack. The layer stays there and keeps its name, and only its
  // background state is given up.
  ASSERT_EQ(LayerFromBackground(), 0);
  EXPECT_FALSE(Doc().layers[0].background);
  EXPECT_EQ(Doc().layers[0].name, u"Background");
}

// Both objects go under the same key of one descriptor, so the order of the puts decides which one
// is left there. The test therefore watches the puts through the spy, where each entry reads as
// key, class and then the keys inside the object.
TEST_F(LayerActionsTest, LayerFromBackgroundPutsBothObjectsUnderToInOrder) {
  Open(Content({u"A"}));
  // Goes in after Open and before the call it has to observe.
  sSPBasic = SpySuite::Install();
  ASSERT_EQ(LayerFromBackground(), 0);
  // Opacity and mode first, the name last.
  EXPECT_EQ(SpySuite::sObjects, (std::vector<std::string>{"'T   ' 'Lyr ' 'Opct' 'Md  '", "'T   ' 'Lyr ' 'Nm  '"}));
  const std::vector<std::string> lines = Take();
  ASSERT_EQ(lines.size(), 2u);
  // The name is read from the background before the play, so that the new layer can be given the
  // same one.
  EXPECT_EQ(lines[0], R"(get [{"class":"Prpr","prop":"Nm  "},{"class":"Lyr ","prop":"Bckg"}] -> 0)");
}

TEST_F(LayerActionsTest, QueriesAddressTheBackgroundTargetAndIds) {
  PSEmuContent content = Content({u"A", u"B"});
  // Index 0 holds the background, so these two settings belong to A (id 2) and B (id 3).
  content.layers[1].opacity = 128;
  content.layers[2].transparencyProtected = true;
  Open(content);
  int value = 0;
  ASSERT_EQ(GetTargetLayerID(value), 0);
  EXPECT_EQ(value, 3);
  ASSERT_EQ(GetLayerCount(value), 0);
  EXPECT_EQ(value, 2);  // the background is not counted
  // Indexes start at 0 with the background, so index 1 is A, whose id is 2. The overload that
  // takes a name searches for the layer instead.
  ASSERT_EQ(GetLayerID(1, value), 0);
  EXPECT_EQ(value, 2);
  ASSERT_EQ(GetLayerID("B", value), 0);
  EXPECT_EQ(value, 3);
  // The 99 must be gone afterwards: the list is replaced, not extended. The background's id 1 is
  // left out, in line with the count of 2 above.
  std::list<int> ids = {99};
  ASSERT_EQ(GetLayerIDs(ids), 0);
  EXPECT_EQ(ids, (std::list<int>{2, 3}));

  // Ids 3, 2 and 1 sit at indexes 2, 1 and 0. The unknown id 77 gives index -1 and still status 0,
  // so with a background present a caller has to test the index, not just the status.
  struct IndexCase {
    int id;
    int index;
  } indexes[] = {{3, 2}, {2, 1}, {1, 0}, {77, -1}};
  for (const IndexCase& c : indexes) {
    // Starts at a value that no row expects, so an output left unwritten would show.
    int index = 5;
    EXPECT_EQ(GetLayerIndex(c.id, index), 0) << c.id;
    EXPECT_EQ(index, c.index) << c.id;
  }

  // Ids 0 and 1 are the background, negative ids the target.
  std::string name = "> ";
  ASSERT_EQ(GetLayerName(name, 0), 0);
  ASSERT_EQ(GetLayerName(name, -7), 0);
  EXPECT_EQ(name, "> BackgroundB");  // appended
  unsigned char flag = 0;
  ASSERT_EQ(GetLayerIsBackground(flag, 1), 0);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(GetLayerIsBackground(flag, 2), 0);
  EXPECT_EQ(flag, 0);
  double opacity = 0;
  ASSERT_EQ(GetLayerOpacity(opacity, 2), 0);
  EXPECT_DOUBLE_EQ(opacity, 128 / 255.0);

  // Empties the log, so that the size check below counts the reads of a single query.
  Take();
  ASSERT_EQ(GetLayerTransparencyProtected(flag, 0), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(Take().size(), 1u);  // the background needs no "PrsT"
  ASSERT_EQ(GetLayerTransparencyProtected(flag, 2), 0);
  EXPECT_EQ(flag, 0);
  ASSERT_EQ(GetLayerTransparencyProtected(flag, 3), 0);
  EXPECT_EQ(flag, 1);
}

TEST_F(LayerActionsTest, GroupsAndSmartObjects) {
  Open(Content({u"A", u"B"}));
  ASSERT_EQ(GroupLayers("G"), 0);
  int group = 0;
  ASSERT_EQ(GetTargetLayerID(group), 0);
  unsigned char isGroup = 0;
  ASSERT_EQ(GetLayerIsGroup(isGroup, group), 0);
  EXPECT_EQ(isGroup, 1);
  int end = 0;
  // GroupLayers adds a pair of layers, the group itself and a closing section with this name,
  // which is why the lookup by name finds it.
  ASSERT_EQ(GetLayerID("</Layer group>", end), 0);
  ASSERT_EQ(GetLayerIsGroup(isGroup, end), 0);
  EXPECT_EQ(isGroup, 1);  // the closing section counts too
  ASSERT_EQ(GetLayerIsGroup(isGroup, 0), 0);
  EXPECT_EQ(isGroup, 0);

  bool smart = true;
  ASSERT_EQ(IsSmartObject(smart), 0);
  EXPECT_FALSE(smart);
  // Set straight in the emulated document. The target must be moved as well, because IsSmartObject
  // takes no id and asks about the target.
  Doc().layers.back().smartObject = true;
  const int target = Doc().layers.back().id;
  Doc().targetIDs = {target};
  ASSERT_EQ(IsSmartObject(smart), 0);
  EXPECT_TRUE(smart);
}

TEST_F(LayerActionsTest, FailuresReturnTheFirstHostCodeAndSetOutputsFirst) {
  // Only a background: no layer list, and an unknown id is -1 with status 0.
  Open(Content({}));
  std::list<int> ids = {4};
  EXPECT_EQ(GetLayerIDs(ids), 0);
  EXPECT_TRUE(ids.empty());

  // Without a background, an unknown id reports the failed read of index 0.
  Open(Content({u"A"}, false));
  int index = 3;
  // With no background there is nothing to read at index 0. The failure of that read becomes the
  // status, while the same unknown id gave status 0 in the document that had a background.
  const int status = GetLayerIndex(42, index);
  EXPECT_NE(status, 0);
  EXPECT_EQ(index, -1);
  int id = 5;
  EXPECT_EQ(GetLayerID(9, id), status);  // an index out of range: the host's code
  EXPECT_EQ(id, -1);
  unsigned char flag = 7;
  EXPECT_NE(GetLayerVisible(flag, 0), 0);
  EXPECT_EQ(flag, 7);  // written only on success
  bool smart = true;
  Take();
  EXPECT_NE(DeleteLayer(123), 0);
  // The failed delete is logged too, and nothing else is played before or after it.
  EXPECT_EQ(Take().size(), 1u);
  // Both calls ask for the visibility of the same missing layer, so equal codes show that
  // SetTargetLayerID passes on the code of its read. The two lines counted next are one read from
  // each call.
  EXPECT_EQ(SetTargetLayerID(123, true), GetLayerVisible(flag, 123));
  EXPECT_EQ(Take().size(), 2u);  // the failed read ends it: no select is played

  // Without the host's suites: -1, and outputs set before any call.
  PIUSuitesRelease();
  // Both steps are needed: the release drops the suites already acquired, and the null pointer
  // keeps the next call from acquiring them again.
  sSPBasic = nullptr;
  int count = 9;
  EXPECT_EQ(GetLayerCount(count), -1);
  // The 9 has become 0 although the call failed, while the name below stays as it was. What an
  // output holds after a failure differs from one query to the next, so callers must look at the
  // status first.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(IsSmartObject(smart), -1);
  EXPECT_TRUE(smart);
  EXPECT_EQ(NewLayer("x"), -1);
  EXPECT_EQ(GroupLayers("x"), -1);
  // The merges hand on the kit's own acquisition error.
  EXPECT_EQ(MergeLayers(), kSPSuiteNotFoundError);
  EXPECT_EQ(MergeVisibleLayer(), kSPSuiteNotFoundError);
  std::string text = "kept";
  EXPECT_EQ(GetLayerName(text, 2), -1);
  EXPECT_EQ(text, "kept");
}

}  // namespace
