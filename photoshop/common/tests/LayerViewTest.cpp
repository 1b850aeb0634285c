/*
 * Tests how MavrelLayerViewHandler divides the layers around the target into a view above and a
 * view below. The split tests fill mAllLayers by hand and call CreateUpperAndLowerLayerList, so
 * they need no host. The LayerViewTest cases run CreateViews on an emulated document, where a view
 * is either an existing layer or a merged copy, and then let the handler go out of scope to check
 * that the document is as it was. PlatformSpecific must be initialised before CreateViews, because
 * the host's identity decides whether copies are made.
 */
#include <PSCommon/MavrelLayerViewHandler.h>
#include <PSCommon/PSActionHelpers.h>
#include <PSCommon/PlatformSpecific.h>

#include "ActionTestSupport.h"

namespace {

using actiontest::ActionTest;
using actiontest::Content;
using actiontest::SpySuite;

// An entry of the layer list: name, kind, visible, target, background. Ids count from 10.
struct Entry {
  const char* name;
  int32_t kind;
  // The defaults keep the tables short: {"a", L} is a visible plain layer that is neither the
  // target nor the background.
  bool visible = true;
  bool target = false;
  bool background = false;
};
// Lists run from the top down, so a group's G entry comes before its layers and the matching E
// entry after them.
constexpr int32_t L = AdobeLayerInfo::kLayer, G = AdobeLayerInfo::kGroup, E = AdobeLayerInfo::kGroupEnd;

// Keeps the order of the list, so one comparison checks both which layers are in a view and how
// they are stacked.
std::vector<std::string> Names(const std::vector<AdobeLayerInfo>& list) {
  std::vector<std::string> names;
  for (const AdobeLayerInfo& info : list) names.push_back(info.mName);
  return names;
}

TEST(LayerViewSplitTest, SidesOfTheTarget) {
  struct Case {
    const char* what;
    std::vector<Entry> layers;  // top first
    // Copied to mTargetBelow; when set, the target itself counts as part of the below view.
    bool targetBelow;
    std::vector<std::string> above, below;
    bool mergeAbove, mergeBelow;
  };
  // In these rows a view needs no merge when it is empty or holds one plain layer right next to
  // the target. With {a, t, b} both sides qualify. With {a, g, hidden, end, t} the view above also
  // holds just "a", but the group lies between it and the target, so a merge is required. The
  // background and a target that joins the below view force one even when they are alone there.
  const std::vector<Case> cases = {
      {"one plain layer on each side", {{"a", L}, {"t", L, true, true}, {"b", L}}, false, {"a"}, {"b"}, false, false},
      {"hidden layers join no view", {{"a", L, false}, {"a2", L}, {"t", L, true, true}, {"b", L, false}}, false, {"a2"}, {},
       false, false},
      {"a visible background forces a merged copy",
       {{"a", L}, {"t", L, true, true}, {"Background", L, true, false, true}}, false, {"a"}, {"Background"}, false, true},
      {"target below: the target joins the below view", {{"a", L}, {"t", L, true, true}}, true, {"a"}, {"t"}, false, true},
      {"layers of a hidden group are in no view; sections never are",
       {{"g", G, false}, {"in", L}, {"</Layer group>", E}, {"t", L, true, true}}, false, {}, {}, false, false},
      {"a group above with a gap to the target forces a merge",
       {{"a", L}, {"g", G}, {"hidden", L, false}, {"</Layer group>", E}, {"t", L, true, true}}, false, {"a"}, {}, true,
       false},
      {"nested groups: after an inner end the outer group no longer counts",
       {{"outer", G, false}, {"inner", G, false}, {"x", L}, {"</Layer group>", E}, {"after", L}, {"</Layer group>", E},
        {"t", L, true, true}},
       false, {"after"}, {}, true, false},
      {"a target inside a group with a gap below forces a merge",
       {{"g", G}, {"t", L, true, true}, {"</Layer group>", E}, {"hidden", L, false}, {"b", L}}, false, {}, {"b"}, false,
       true},
      {"a target inside a group next to the layer below needs no merge",
       {{"g", G}, {"t", L, true, true}, {"b", L}, {"</Layer group>", E}}, false, {}, {"b"}, false, false},
  };
  for (const Case& c : cases) {
    // A new handler per row, since the entries are appended to its list.
    MavrelLayerViewHandler handler;
    int32_t id = 10;
    for (const Entry& e : c.layers) {
      AdobeLayerInfo info;
      info.mLayerID = id++;
      info.mName = e.name;
      info.mKind = e.kind;
      // True for the opening entry and the closing entry alike; mKind tells them apart.
      info.mGroup = e.kind != L;
      info.mVisible = e.visible;
      info.mTarget = e.target;
      info.mBackground = e.background;
      handler.mAllLayers.push_back(info);
      // Kept in step with the list by hand, because the split is given a finished list here and
      // nothing else in this test sets the flag.
      if (e.background) handler.mHasBackground = true;
    }
    handler.mTargetBelow = c.targetBelow;
    ASSERT_EQ(handler.CreateUpperAndLowerLayerList(), 0) << c.what;
    EXPECT_EQ(Names(handler.mAboveView.mLayers), c.above) << c.what;
    EXPECT_EQ(Names(handler.mBelowView.mLayers), c.below) << c.what;
    EXPECT_EQ(handler.mAboveView.mMergeRequired, c.mergeAbove) << c.what;
    EXPECT_EQ(handler.mBelowView.mMergeRequired, c.mergeBelow) << c.what;
  }
}

TEST(LayerViewSplitTest, MarkersNameTheViewsAndPositionsFollowTheTarget) {
  MavrelLayerViewHandler handler;
  // Ids run from 20 in list order: the upper marker is 20, the target 21, the lower marker 22, and
  // a second "above" marker under the target is 23. That last one must be ignored, so the views
  // have to end up with ids 20 and 22.
  const std::vector<std::pair<std::string, bool>> layers = {
      {MavrelLayerViewHandler::kLayerAboveName, false}, {"t", true}, {MavrelLayerViewHandler::kLayerBelowName, false},
      {MavrelLayerViewHandler::kLayerAboveName, false}};
  int32_t id = 20;
  for (const auto& [name, target] : layers) {
    AdobeLayerInfo info;
    info.mLayerID = id++;
    info.mName = name;
    info.mVisible = true;
    info.mTarget = target;
    handler.mAllLayers.push_back(info);
  }
  handler.mTargetIndex = 2;
  handler.mHasBackground = true;
  ASSERT_EQ(handler.CreateUpperAndLowerLayerList(), 0);
  EXPECT_EQ(handler.mAboveView.mName, MavrelLayerViewHandler::kLayerAboveName);
  EXPECT_EQ(handler.mAboveView.mLayerID, 20);
  // Only the marker of its own side names a view.
  EXPECT_EQ(handler.mBelowView.mName, MavrelLayerViewHandler::kLayerBelowName);
  EXPECT_EQ(handler.mBelowView.mLayerID, 22);
  // With mTargetIndex at 2, the above view goes one place higher, to 3, and the below view takes
  // the target's own place, 2.
  EXPECT_EQ(handler.mAboveView.mPosition, 3);
  EXPECT_EQ(handler.mBelowView.mPosition, 2);
}

// Adds lookups on the host's document, so that tests can name layers instead of relying on ids
// given out by the emulator.
class LayerViewTest : public ActionTest {
 protected:
  // Lists the names from the bottom up. Each UTF-16 unit is narrowed to one char, which suits the
  // ASCII names used in these tests.
  std::vector<std::string> LayerNames() {
    std::vector<std::string> names;
    for (const PSEmuLayer& layer : Doc().layers) names.push_back(std::string(layer.name.begin(), layer.name.end()));
    return names;
  }
  // Gives the first match from the bottom. Pass a name that exists: -1 is also the id of a view
  // that has no layer.
  int32_t IdOf(const char16_t* name) {
    for (const PSEmuLayer& layer : Doc().layers)
      if (layer.name == name) return layer.id;
    return -1;
  }
};

TEST_F(LayerViewTest, ViewsAreMadeNextToTheTargetAndRemovedAfterwards) {
  Open(Content({u"A", u"B", u"T", u"D", u"E"}));
  // Moves the target to the middle of the stack, so that there are layers on both sides of it.
  Doc().targetIDs = {IdOf(u"T")};
  ASSERT_EQ(PlatformSpecific::InitAutomation(), 0);  // our host counts as Photoshop
  const std::vector<std::string> before = LayerNames();
  {
    // The inner block matters: the layers made for the views are removed when the handler is
    // destroyed, so the document can be compared with its earlier state only after the closing
    // brace.
    MavrelLayerViewHandler handler;
    ASSERT_EQ(handler.CreateViews(true, true, false), 0);
    std::string name;
    handler.GetTargetLayerName(name);
    EXPECT_EQ(name, "T");
    // Above: D and E merged into one copy right above the target.
    ASSERT_TRUE(handler.mAboveView.mCreated);
    EXPECT_EQ(Names(handler.mAboveView.mLayers), (std::vector<std::string>{"E", "D"}));
    // Below: B, A and the background, merged (the background forces it).
    ASSERT_TRUE(handler.mBelowView.mCreated);
    const std::vector<PSEmuLayer>& layers = Doc().layers;
    // Six layers including the background, plus one merged copy on each side.
    ASSERT_EQ(layers.size(), 8u);
    // The target started at position 3, above the background, A and B. The lower copy goes in
    // beneath it, which moves the target to 4, with the lower copy at 3 and the upper one at 5.
    int32_t targetPosition = Doc().PositionOfID(IdOf(u"T"));
    EXPECT_EQ(layers[static_cast<size_t>(targetPosition) + 1].id, handler.mAboveView.mLayerID);
    EXPECT_EQ(layers[static_cast<size_t>(targetPosition) - 1].id, handler.mBelowView.mLayerID);
    handler.GetCreateAboveLayerName(name);
    EXPECT_EQ(name, std::string(layers[static_cast<size_t>(targetPosition) + 1].name.begin(),
                                layers[static_cast<size_t>(targetPosition) + 1].name.end()));
    // Making the copies must not leave one of them as the target; the original target is back
    // while the views still exist.
    EXPECT_EQ(Doc().targetIDs, std::vector<int32_t>{IdOf(u"T")});
  }
  EXPECT_EQ(LayerNames(), before);
  EXPECT_EQ(Doc().targetIDs, std::vector<int32_t>{IdOf(u"T")});
}

TEST_F(LayerViewTest, ASinglePlainLayerIsItsOwnView) {
  PSEmuContent content = Content({u"T", u"Above"}, false);
  // Without a background index 0 is T, so the target is the bottom layer and its below side is
  // empty.
  content.targetIDs = {content.layers[0].id};
  Open(content);
  ASSERT_EQ(PlatformSpecific::InitAutomation(), 0);
  {
    MavrelLayerViewHandler handler;
    ASSERT_EQ(handler.CreateViews(true, true, false), 0);
    EXPECT_FALSE(handler.mAboveView.mCreated);
    // The view borrows the user's own layer. Since mCreated stays false, destroying the handler
    // must not delete it, which the count after the block confirms.
    EXPECT_EQ(handler.mAboveView.mLayerID, IdOf(u"Above"));
    EXPECT_EQ(handler.mBelowView.mLayerID, -1);  // nothing below
    EXPECT_EQ(Doc().layers.size(), 2u);
  }
  EXPECT_EQ(Doc().layers.size(), 2u);
}

TEST_F(LayerViewTest, OtherHostsGetNoLayersButMarkersStillNameTheViews) {
  Open(Content({u"T", u"--zr-layer_above--", u"X"}));
  Doc().targetIDs = {IdOf(u"T")};
  // A filter call from another host sets its signature.
  FilterRecord record = {};
  PropertyProcs properties = {};
  // Answers every property request with 65536 and touches no handle. It captures nothing, as a
  // lambda must to convert to a plain function pointer.
  properties.getPropertyProc = [](PIType, PIType, int32_t, intptr_t* simple, Handle*) -> OSErr {
    *simple = 1 << 16;
    return 0;
  };
  record.propertyProcs = &properties;
  record.hostSig = PSFourCC("HBX ");
  ASSERT_EQ(PlatformSpecific::InitFilter(&record), 0);
  ASSERT_FALSE(PlatformSpecific::GetHostIsPhotoshop());
  {
    MavrelLayerViewHandler handler;
    ASSERT_EQ(handler.CreateViews(true, true, false), 0);
    // Two visible layers lie above the target, yet no copy is made for this host. The view takes
    // its name and id from the marker layer instead, and the count stays at 4 during and after the
    // handler's life.
    EXPECT_FALSE(handler.mAboveView.mCreated);
    EXPECT_EQ(handler.mAboveView.mName, "--zr-layer_above--");
    EXPECT_EQ(handler.mAboveView.mLayerID, IdOf(u"--zr-layer_above--"));
    EXPECT_EQ(Doc().layers.size(), 4u);
  }
  EXPECT_EQ(Doc().layers.size(), 4u);
}

}  // namespace

namespace {

TEST_F(LayerViewTest, ShowingAndHidingTakesTheKindsEachAsksFor) {
  Open(Content({u"A", u"B", u"C"}));
  MavrelLayerViewHandler handler;
  std::vector<AdobeLayerInfo> list(3);
  // The kinds exist only in this list; in the document all three are plain layers. The handler
  // therefore has to go by mKind, not by what the host would report.
  const int32_t kinds[] = {AdobeLayerInfo::kLayer, AdobeLayerInfo::kGroup, AdobeLayerInfo::kInGroup};
  for (size_t i = 0; i < 3; ++i) {
    // The + 1 steps over the background at index 0.
    list[i].mLayerID = Doc().layers[i + 1].id;
    list[i].mVisible = true;
    list[i].mKind = kinds[i];
  }
  auto visible = [&] {
    std::vector<bool> shown;
    for (size_t i = 1; i < Doc().layers.size(); ++i) shown.push_back(Doc().layers[i].visible);
    return shown;
  };
  ASSERT_EQ(handler.ShowHideLayers(list, false), 0);
  EXPECT_EQ(visible(), (std::vector<bool>{false, false, true}));  // plain layers and groups
  ASSERT_EQ(handler.ShowHideLayers2(list, true), 0);
  // A is shown again, while B stays hidden because this variant passes over groups.
  EXPECT_EQ(visible(), (std::vector<bool>{true, false, true}));  // plain layers and layers in groups
  // Deleting goes through the whole list and empties it.
  list[1].mLayerID = 999;
  // The middle id is unknown, so one delete fails and its status is reported. The entries before
  // and after it are still deleted, which leaves the background and B.
  EXPECT_NE(handler.DeleteLayerList(list), 0);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(Doc().layers.size(), 2u);
}

}  // namespace
