// The legacy Photo Filter record and its position presets over a fixture of the earlier
// product's folders: defaults, the older form's position folded into the custom preset's
// distance, stored placements found by name, the comparisons by filter type, assignment,
// and the placement's undo and redo.
#include "LegacyRecordsTestSupport.h"

#include "KEFilterDataPhotoFilter.h"
#include "KEPresetPhotoFilter.h"

#include <HBX/EEUndoCommand.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using legacytest::Dict;
using legacytest::Int;
using legacytest::LegacyFolders;
using legacytest::Record;
using legacytest::StoredInt;
using legacytest::Text;
using zrtest::Owned;
using zrtest::Utf8;

ZRString Key(const char* key) { return ZRString(key); }

// The "angle" key is what the preset answers as rotation(): Top's 90 comes back from there in the
// undo test.
std::string PositionFile(const std::string& name, int distance, int angle, int transition) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + Text("presetName", name) +
         Int("distance", distance) + Int("angle", angle) + Int("transition", transition) + "</dict></plist>";
}

class PositionFolders : public ::testing::Test {
 protected:
  // The tests use index 0 for Left and index 1 for Top. The two differ in distance, angle and
  // transition, so a wrong choice shows in any of them.
  void SetUp() override {
    folders.write("PhotoFilterPresets/Left.ZREffects", PositionFile("Left", -40, 0, 20));
    folders.write("PhotoFilterPresets/Top.ZREffects", PositionFile("Top", 30, 90, 70));
  }
  LegacyFolders folders;
};

using legacy_records_photo_filter = PositionFolders;

TEST_F(legacy_records_photo_filter, NewRecordsAndPositionPresetsHoldTheirDefaults) {
  Record<KEFilterDataPhotoFilter> photo;
  EXPECT_EQ(Utf8(photo->displayName()), "Photo Filter");
  EXPECT_EQ(photo->filterType(), 0);
  EXPECT_EQ(photo->strength1(), 50);
  EXPECT_EQ(photo->strength2(), 50);
  EXPECT_EQ(photo->mode(), KEBlendMode("over"));
  EXPECT_TRUE(photo->color1() == ZRColor(0, 0, 0, 255));
  EXPECT_TRUE(photo->color2() == ZRColor(0, 0, 0, 255));
  EXPECT_EQ(photo->radialTransition(), 50);
  EXPECT_EQ(photo->radialSize(), 50);
  EXPECT_EQ(photo->radialDirection(), 0);
  // Counts the stored placements alone. The custom entry has an index of its own but is not
  // included.
  EXPECT_EQ(photo->positionPresetCount(), 2);
  EXPECT_EQ(Utf8(photo->positionPresetFolder()), folders.system() + "/PhotoFilterPresets/");
  EXPECT_EQ(StoredInt(photo->presetData(), "photoFilterVersion"), 8);

  // A preset made without a dictionary starts with a transition of 50, unlike the one loaded below
  // from a dictionary that lacks the key.
  KEPresetPhotoFilter fresh;
  EXPECT_EQ(fresh.transition(), 50);
  EXPECT_EQ(fresh.rotation(), 0);
  EXPECT_EQ(fresh.distance(), 0);
  // Loading reads a missing transition as 0.
  Owned<CFMutableDictionaryRef> named(legacytest::Layer(Text("presetName", "Only")));
  KEPresetPhotoFilter loaded(named.get());
  EXPECT_EQ(loaded.transition(), 0);
  EXPECT_EQ(Utf8(loaded.name()), "Only");
  EXPECT_EQ(StoredInt(loaded.presetData(), "presetPhotoFilterVersion"), 8);
}

TEST_F(legacy_records_photo_filter, OlderPositionsBecomeTheCustomPresetsDistance) {
  struct Row {
    int angle;
    long long x, y;
    int distance;
  };
  // The distance is the position projected on the direction of the angle, x * cos(angle) + y *
  // sin(angle), held within -100 to 100. For 45 degrees and (10, 10) that is 14.14, read as 14;
  // for 30 degrees and (-10, 5) it is -8.66 + 2.5 = -6.16, read as -6. The rows at the limits of a
  // 32-bit integer must end at 100 and -100 without wrapping round.
  const std::vector<Row> rows = {
      {90, 30, 40, 40}, {0, 30, 40, 30},  {180, 25, 0, -25}, {0, 250, 0, 100}, {45, 10, 10, 14},
      {30, -10, 5, -6}, {0, 2147483647, 0, 100}, {0, -2147483648LL, 0, -100}, {90, 0, -5, -5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.angle) + " " + std::to_string(row.x) + " " + std::to_string(row.y));
    Record<KEFilterDataPhotoFilter> photo;
    // The older form keeps its values in a sub-dictionary and names the type "filterType", where
    // the current form has "photoFilterType" at the top level.
    photo.load(Int("photoFilterVersion", 7) +
               Dict("photoFilterData", Int("angle", row.angle) + Int("xPosition", row.x) + Int("yPosition", row.y) +
                                           Int("filterType", 2) + Int("polarizer", 80) + Int("strength1", 15) +
                                           Dict("color2", Int("red", 90))));
    KEPresetPhotoFilter* placement = photo->presetPhotoFilter();
    // The checks below dereference the placement, so a null one ends the test here.
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->distance(), row.distance);
    EXPECT_EQ(placement->rotation(), row.angle);
    // The older form holds no transition, so the custom preset gets 50 and not the 0 that a preset
    // dictionary without the key would give.
    EXPECT_EQ(placement->transition(), 50);
    EXPECT_EQ(placement, photo->presetFromIndex(photo->customPresetIndex()));
    EXPECT_EQ(photo->currentPresetIndex(), photo->customPresetIndex());
    EXPECT_EQ(photo->filterType(), 2);
    EXPECT_EQ(photo->polarizer(), 0);  // not part of the older form
    EXPECT_EQ(photo->strength1(), 15);
    // A missing mode reads 0 when a layer is loaded, while a new record starts with "over".
    EXPECT_EQ(photo->mode(), 0);
    // The layer gives red alone: missing green and blue read 0 and missing alpha reads 255.
    EXPECT_TRUE(photo->color2() == ZRColor(90, 0, 0, 255));
    // The older position lives on only as the placement's distance; the record's own position
    // stays 0.
    EXPECT_EQ(photo->xPos(), 0);
    EXPECT_TRUE(*photo == *photo.reloaded());
  }
  // Without the older sub-dictionary every value takes its default.
  Record<KEFilterDataPhotoFilter> bare;
  // The version alone selects the older form, so the missing sub-dictionary has to be handled
  // there too.
  bare.load(Int("photoFilterVersion", 3));
  EXPECT_EQ(bare->presetPhotoFilter()->distance(), 0);
  EXPECT_EQ(bare->strength2(), 50);
}

TEST_F(legacy_records_photo_filter, CurrentLayersLoadTheirValuesAndFindThePlacementByName) {
  Record<KEFilterDataPhotoFilter> photo;
  // The layer names Top but brings its own distance. The name finds entry 1, and -3 then replaces
  // the 30 from the file.
  photo.load(Int("photoFilterType", 1) + Int("strength1", 70) + Int("xPosition", 40) + Dict("color1", Int("green", 9)) +
             Dict("positionPreset", Text("presetName", "Top") + Int("distance", -3)));
  EXPECT_EQ(photo->filterType(), 1);
  EXPECT_EQ(photo->strength1(), 70);
  EXPECT_EQ(photo->mode(), 0);     // a layer without "mode" reads 0
  EXPECT_EQ(photo->xPos(), 0);     // never read from a layer
  EXPECT_TRUE(photo->color1() == ZRColor(0, 9, 0, 255));
  EXPECT_EQ(photo->currentPresetIndex(), 1);
  EXPECT_EQ(Utf8(photo->presetPhotoFilter()->name()), "Top");
  EXPECT_EQ(photo->presetPhotoFilter()->distance(), -3);
  // The stored form holds the placement's dictionary, where the integer getter reads 0.
  EXPECT_EQ(photo->photoFilterPositionPreset(), 0);
  EXPECT_TRUE(*photo == *photo.reloaded());

  photo.load(Dict("positionPreset", Text("presetName", "Gone") + Int("distance", 9)));
  // A name that is not listed goes to the custom entry, which takes over both the name and the
  // values of the layer.
  EXPECT_EQ(photo->currentPresetIndex(), photo->customPresetIndex());
  EXPECT_EQ(Utf8(photo->presetPhotoFilter()->name()), "Gone");
  EXPECT_EQ(photo->presetPhotoFilter()->distance(), 9);
  // A placement of another kind is no placement: the current one stays.
  photo.load(Int("positionPreset", 1));
  // The number 1 would be a valid index for Top, but a layer must hold a dictionary here, so the
  // number is not used to choose a placement.
  EXPECT_EQ(Utf8(photo->presetPhotoFilter()->name()), "Gone");
}

TEST_F(legacy_records_photo_filter, ComparisonsFollowTheFilterType) {
  struct Row {
    PhotoFilterType type;
    // Applied to the second record alone. The placement rows pass an entry of that same record's
    // list, not one belonging to the first record.
    std::function<void(KEFilterDataPhotoFilter&)> change;
    bool equal;
    const char* what;
  };
  // The types shown are 0 for one colour, 1 for graduated, 2 for two colours and 3 for radial.
  // Each row changes one value, and whether the records still compare equal depends on whether
  // their type uses it. The row with type 7 changes nothing and is still unequal.
  const std::vector<Row> rows = {
      {0, [](KEFilterDataPhotoFilter& p) { p.setColor2(ZRColor(1, 2, 3, 255)); }, true, "one colour ignores colour 2"},
      {0, [](KEFilterDataPhotoFilter& p) { p.setPresetData(p.presetFromIndex(1)); }, true, "and the placement"},
      {2, [](KEFilterDataPhotoFilter& p) { p.setColor2(ZRColor(1, 2, 3, 255)); }, false, "two colours compare it"},
      {2, [](KEFilterDataPhotoFilter& p) { p.setPresetData(p.presetFromIndex(1)); }, false, "and the placement"},
      {1, [](KEFilterDataPhotoFilter& p) { p.setStrength2(1); }, true, "graduated ignores strength 2"},
      {3, [](KEFilterDataPhotoFilter& p) { p.setRadialSize(10); }, false, "radial compares its size"},
      {0, [](KEFilterDataPhotoFilter& p) { p.setRadialSize(10); }, true, "others do not"},
      {0, [](KEFilterDataPhotoFilter& p) { p.setXPos(10); }, true, "positions are never compared"},
      {0, [](KEFilterDataPhotoFilter& p) { p.setPolarizer(10); }, false, "every type compares the polarizer"},
      {7, [](KEFilterDataPhotoFilter&) {}, false, "an unknown type is never equal"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Record<KEFilterDataPhotoFilter> a;
    Record<KEFilterDataPhotoFilter> b;
    a->setFilterType(row.type);
    b->setFilterType(row.type);
    // Both records start from Left, so that switching the second one to Top in a row is a real
    // difference.
    a->setPresetData(a->presetFromIndex(0));
    b->setPresetData(b->presetFromIndex(0));
    row.change(*b);
    EXPECT_EQ(*a == *b, row.equal);
  }
}

TEST_F(legacy_records_photo_filter, AssignmentCopiesValuesAndPlacementButNotColours) {
  Record<KEFilterDataPhotoFilter> from;
  from.load(Int("photoFilterType", 3) + Int("radialSize", 5) + Int("mode", KEBlendMode("mul ")) +
            Dict("color1", Int("red", 40)) + Dict("positionPreset", Text("presetName", "Left") + Int("distance", 11)));
  // The assignment below goes through the dereferenced records, so it is the filter data's own
  // assignment that runs and not that of the test's wrapper.
  Record<KEFilterDataPhotoFilter> to;
  *to = *from;
  EXPECT_EQ(to->filterType(), 3);
  EXPECT_EQ(to->radialSize(), 5);
  EXPECT_EQ(to->mode(), KEBlendMode("mul "));
  // The source has red 40, but the target keeps the black it was created with.
  EXPECT_TRUE(to->color1() == ZRColor(0, 0, 0, 255));
  // The 11 comes from the loaded layer, while the file for Left says -40, so the changed placement
  // is carried over and not looked up again by name.
  EXPECT_EQ(to->presetPhotoFilter()->distance(), 11);
}

TEST_F(legacy_records_photo_filter, ThePlacementIsChosenByUndoAndRedo) {
  Record<KEFilterDataPhotoFilter> photo;
  ZRVariant one(1);
  EXPECT_TRUE(photo->supportsControl(Key("positionPreset")));
  // The placement refuses an index through setValue, while an ordinary key such as radialDirection
  // takes its value that way.
  EXPECT_FALSE(photo->setValue(Key("positionPreset"), one, false));
  EXPECT_TRUE(photo->setValue(Key("radialDirection"), one, false));
  EXPECT_EQ(photo->radialDirection(), 1);

  const int32_t custom = photo->customPresetIndex();
  // Redo applies the first value, the custom entry, and undo the second, index 1 for Top. The
  // custom entry takes Top's distance of 30 and rotation of 90, although the test has not selected
  // Top before.
  EEUndoCommand toCustom(Key("positionPreset"), ZRVariant(custom), ZRVariant(1));
  EXPECT_TRUE(photo->redo(&toCustom));
  EXPECT_EQ(photo->currentPresetIndex(), custom);
  EXPECT_EQ(photo->presetPhotoFilter()->distance(), 30);  // Top's placement
  EXPECT_EQ(photo->presetPhotoFilter()->rotation(), 90);
  EXPECT_TRUE(photo->undo(&toCustom));
  EXPECT_EQ(Utf8(photo->presetPhotoFilter()->name()), "Top");

  // A key of the placement is passed on to the current one, which is Top after the undo above. The
  // undo value of 30 is Top's own distance, so the last check finds it as it was.
  EEUndoCommand distance(Key("distance"), ZRVariant(-60), ZRVariant(30));
  EXPECT_TRUE(photo->redo(&distance));
  EXPECT_EQ(photo->presetPhotoFilter()->distance(), -60);
  EXPECT_TRUE(photo->undo(&distance));
  EXPECT_EQ(photo->presetPhotoFilter()->distance(), 30);
}

}  // namespace
