/*
 * Tests the selection, mask and clipping actions by the descriptors they play, then two helpers
 * that do more than send one command. GetLayerMaskStatus is checked against real mask states and
 * against a forced host error. InvertLayerTransparency runs a chain of plays, so the spy suite
 * records their order and stands in for the commands that the emulated host does not carry out.
 */
#include <PSCommon/PSActionHelpers.h>

#include "ActionTestSupport.h"

#include <PSHostAPI/PIErrors.h>

namespace {

using actiontest::ActionTest;
using actiontest::Content;
using actiontest::SpySuite;

// The parameter type accepts exactly four characters plus the terminator, so a code of another
// length does not compile. Short codes need their spaces, as in C("Fl  ").
constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

class MaskActionsTest : public ActionTest {};

constexpr const char* kTarget = R"({"class":"Lyr ","enum":["Ordn","Trgt"]})";
constexpr const char* kMask = R"({"class":"Chnl","enum":["Chnl","Msk "]})";
// The source layer of both "Below" copies; their destination is the target.
constexpr const char* kBelow = R"({"class":"Lyr ","enum":["Ordn","Bckw"]})";
constexpr const char* kVector = R"({"class":"Path","enum":["Path","$vectorMask"]})";

// Takes one or more forms separated by commas. Their order is part of what is tested: the mask
// followed by a layer means the mask of that layer.
std::string Ref(const std::string& forms) { return R"({"ref":[)" + forms + "]}"; }

TEST_F(MaskActionsTest, MembersSendTheirDescriptorsInKeyOrder) {
  const std::string mask = kMask;
  const std::string target = kTarget;
  struct Case {
    const char* what;
    std::function<int()> call;
    // The result is left out because the loop appends the status the call returned. A row thus
    // holds whether the host accepts the command or refuses it, provided that the code reaches the
    // caller.
    std::string descriptor;  // the played line without its result
  } cases[] = {
      {"SelectLayerTransparency", [] { return SelectLayerTransparency(); },
       R"(play setd 2 [["null",{"ref":[{"class":"Chnl","prop":"fsel"}]}],["T   ",{"ref":[{"class":"Chnl","enum":["Chnl","Trsp"]}]}]])"},
      {"InvertSelected", [] { return InvertSelected(); }, "play Invs 2 null"},
      {"FillWithBlack", [] { return FillWithBlack(); },
       R"(play Fl   2 [["Usng",{"enum":["FlCn","Blck"]}],["Opct",{"unit":"#Prc","value":100}],["Md  ",{"enum":["BlnM","Nrml"]}]])"},
      {"Deselect", [] { return Deselect(); },
       R"(play setd 2 [["null",{"ref":[{"class":"Chnl","prop":"fsel"}]}],["T   ",{"enum":["Ordn","None"]}]])"},
      {"AddLayerMask reveal", [] { return AddLayerMask(true); },
       R"(play Mk   2 [["At  ",)" + Ref(mask) + R"(],["Nw  ",{"class":"Chnl"}],["Usng",{"enum":["UsrM","RvlA"]}]])"},
      {"AddLayerMask hide", [] { return AddLayerMask(false); },
       R"(play Mk   2 [["At  ",)" + Ref(mask) + R"(],["Nw  ",{"class":"Chnl"}],["Usng",{"enum":["UsrM","HdAl"]}]])"},
      {"SelectLayerMask", [] { return SelectLayerMask(); },
       R"(play slct 2 [["null",)" + Ref(mask) + R"(],["MkVs",{"bool":false}]])"},
      // The layer first here, the mask first everywhere else.
      {"DeleteLayerMask", [] { return DeleteLayerMask(); }, R"(play Dlt  2 [["null",)" + Ref(target + "," + mask) + "]]"},
      {"DeleteVectorMask", [] { return DeleteVectorMask(); },
       R"(play Dlt  2 [["null",)" + Ref(std::string(kVector) + "," + target) + "]]"},
      {"CopyLayerMaskBelow", [] { return CopyLayerMaskBelow(); },
       R"(play Mk   2 [["Nw  ",{"class":"Chnl"}],["At  ",)" + Ref(mask + "," + target) + R"(],["Usng",)" +
           Ref(mask + "," + kBelow) + R"(],["Dplc",{"bool":true}]])"},
      {"CopyLayerMaskFrom target", [] { return CopyLayerMaskFrom(-1); },
       R"(play Mk   2 [["Nw  ",{"class":"Chnl"}],["At  ",)" + Ref(mask + "," + target) + R"(],["Usng",)" +
           Ref(mask + "," + target) + R"(],["Dplc",{"bool":true}]])"},
      {"CopyLayerMaskFrom id", [] { return CopyLayerMaskFrom(2); },
       R"(play Mk   2 [["Nw  ",{"class":"Chnl"}],["At  ",)" + Ref(mask + "," + target) + R"(],["Usng",)" +
           Ref(mask + R"(,{"class":"Lyr ","id":2})") + R"(],["Dplc",{"bool":true}]])"},
      {"CopyVectorMaskBelow", [] { return CopyVectorMaskBelow(); },
       R"(play Mk   2 [["null",{"ref":[{"class":"Path"}]}],["At  ",)" + Ref(std::string(kVector) + "," + target) +
           R"(],["Usng",)" + Ref(std::string(kVector) + "," + kBelow) + R"(],["Dplc",{"bool":true}]])"},
      {"CreateClippingMask", [] { return CreateClippingMask(); }, R"(play GrpL 2 [["null",)" + Ref(target) + "]]"},
  };
  for (const Case& c : cases) {
    Open(Content({u"A", u"B"}));
    const int status = c.call();
    const std::vector<std::string> lines = Take();
    // Stops here unless exactly one line was logged, because the next check reads lines[0].
    ASSERT_EQ(lines.size(), 1u) << c.what;
    // For InvertSelected returning 0 the expected line would be "play Invs 2 null -> 0".
    EXPECT_EQ(lines[0], c.descriptor + " -> " + std::to_string(status)) << c.what;
    PSEmulatorHost::Reset();
  }
}

TEST_F(MaskActionsTest, MaskStatusTellsAbsentFromSwitchedOff) {
  Open(Content({u"A"}));
  // Both start at 1, so the zeros below prove that the call wrote them.
  unsigned char has = 1, enabled = 1;
  ASSERT_EQ(GetLayerMaskStatus(has, enabled), 0);
  EXPECT_EQ(has, 0);
  EXPECT_EQ(enabled, 0);
  ASSERT_EQ(AddLayerMask(false), 0);
  ASSERT_EQ(GetLayerMaskStatus(has, enabled), 0);
  EXPECT_EQ(has, 1);
  EXPECT_EQ(enabled, 1);
  // Switches the mask off in the document directly. Now "enabled" is 0 just as with no mask at
  // all, and "has" is the output that tells the two states apart.
  Doc().layers.back().maskEnabled = false;
  ASSERT_EQ(GetLayerMaskStatus(has, enabled), 0);
  EXPECT_EQ(has, 1);
  EXPECT_EQ(enabled, 0);

  // A failed get is reported, with both outputs false.
  sSPBasic = SpySuite::Install();
  // Replaces the host's get, so the error comes from the read itself and not from a missing mask,
  // which counts as success above.
  SpySuite::sGet = [](PIActionDescriptor*, PIActionReference) -> SPErr { return errAENoSuchObject; };
  has = enabled = 1;
  EXPECT_EQ(GetLayerMaskStatus(has, enabled), errAENoSuchObject);
  EXPECT_EQ(has, 0);
  EXPECT_EQ(enabled, 0);
}

TEST_F(MaskActionsTest, InvertingTransparencyReplacesTheLayerUnderItsName) {
  Open(Content({u"A", u"Shape"}));
  const int oldID = Doc().layers.back().id;
  // Our host carries out neither the selection edits nor the fill: they are taken as done.
  sSPBasic = SpySuite::Install();
  // Commands listed here report success even where the host cannot perform them. The others, such
  // as making, deleting and selecting layers, must really work, since the checks below look at the
  // document.
  SpySuite::sPretend = {C("setd"), C("Invs"), C("Fl  ")};
  // The target's id is found first, so the new layer (the target once made) is never the
  // one deleted.
  ASSERT_EQ(InvertLayerTransparency(-1), 0);
  // The old layer is deleted only after the new one has been made and filled, so a failure before
  // that point cannot lose it.
  EXPECT_EQ(SpySuite::sPlays,
            (std::vector<std::string>{"'slct'", "'setd'", "'Invs'", "'Mk  '", "'Fl  '", "'setd'", "'Dlt '", "'setd'", "'slct'"}));
  // This reference points into the layer vector, which the next run enlarges, so it must not be
  // read once that call has returned.
  const PSEmuLayer& made = Doc().layers.back();
  EXPECT_NE(made.id, oldID);
  EXPECT_EQ(Doc().LayerWithID(oldID), nullptr);
  EXPECT_EQ(made.name, u"Shape");
  EXPECT_EQ(Doc().targetIDs, std::vector<int32_t>{made.id});
  // One layer made and one deleted: still the background, A and the replacement.
  EXPECT_EQ(Doc().layers.size(), 3u);

  // A failing step ends it there, with nothing undone.
  SpySuite::sPretend = {C("setd"), C("Invs")};  // now the fill fails
  SpySuite::sPlays.clear();
  // The status is the fill's own code, handed on unchanged by the chain.
  EXPECT_EQ(InvertLayerTransparency(made.id), errPSCommandNotAvailable);
  EXPECT_EQ(SpySuite::sPlays, (std::vector<std::string>{"'slct'", "'setd'", "'Invs'", "'Mk  '", "'Fl  '"}));
  // The three layers from before plus the new one that was never filled; the delete was not
  // reached, so the source layer is still there.
  EXPECT_EQ(Doc().layers.size(), 4u);
}

}  // namespace
