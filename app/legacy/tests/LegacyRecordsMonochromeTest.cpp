// The legacy Black & White and Antique records over a fixture of the earlier product's
// folders: their toner lists, the older Black & White form folded into the custom toner,
// stored toners found by name, the film grain menu, the comparisons that depend on the
// conversion mode and auto contrast, and the toner's undo and redo.
#include "DocTestSupport.h"
#include "LegacyRecordsTestSupport.h"

#include "KEFilterDataAntique.h"
#include "KEFilterDataBlackWhite.h"
#include "KEPresetToner.h"

#include <HBX/EEUndoCommand.h>

#include <ZRCore/ZRImage.h>

#include <string>
#include <vector>

namespace {

using legacytest::Bool;
using legacytest::Dict;
using legacytest::Int;
using legacytest::LegacyFolders;
using legacytest::Record;
using legacytest::StoredInt;
using legacytest::Text;
using zrtest::Utf8;

ZRString Key(const char* key) { return ZRString(key); }

// Gives only the inner colour keys, so the caller wraps them in a Dict under its own key. Alpha is
// fixed at 255, which is why the expected colours below all end in 255.
std::string Color(int red, int green, int blue) {
  return Int("red", red) + Int("green", green) + Int("blue", blue) + Int("alpha", 255);
}

// One amount serves both highlight and shadow, while the red argument goes to the red channel of
// the highlight and the blue channel of the shadow, so swapped colours would show.
// TonerFile("Sepia", 60, 200) gives amounts of 60, highlight (200, 0, 0) and shadow (0, 0, 200).
// The undo test relies on the balance of 40.
std::string TonerFile(const std::string& name, int amount, int red) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + Text("presetName", name) +
         Int("highlightAmount", amount) + Int("shadowAmount", amount) + Int("balance", 40) +
         Int("tonerBlendMode", KEBlendMode("mul ")) + Int("presetTonerVersion", 8) +
         Dict("highlightColor", Color(red, 0, 0)) + Dict("shadowColor", Color(0, 0, red)) + "</dict></plist>";
}

// Reads the names in list order. The custom entry is not part of this list: the tests expect just
// Cool and Sepia even while the custom toner is the current one.
std::vector<std::string> Names(const KEFilterData& record) {
  std::vector<std::string> names;
  for (EEPreset* preset : record.presetList()) names.push_back(Utf8(preset->name()));
  return names;
}

// Toners "Cool" and "Sepia" in both toner folders; grains listed out of order.
class TonerFolders : public ::testing::Test {
 protected:
  // Runs before the test body, so the files exist when a record is constructed there. Sepia is
  // written first but listed second: in these tests index 0 is Cool and index 1 is Sepia.
  void SetUp() override {
    for (const char* folder : {"BWPresets/", "AntiqueColorPresets/"}) {
      folders.write(std::string(folder) + "Sepia.ZREffects", TonerFile("Sepia", 60, 200));
      folders.write(std::string(folder) + "Cool.ZREffects", TonerFile("Cool", 20, 90));
    }
    // Empty files are enough here, because the menu is built from the names alone. A test that
    // needs a grain image has to write a real one over them.
    for (const char* grain : {"Fine.tif", "Coarse 10.tif", "Coarse 9.tif"}) folders.write(std::string("FilmGrains/") + grain, "");
  }
  // Belongs to the fixture, so it outlives the records, which are locals of the test bodies.
  LegacyFolders folders;
};

using legacy_records_monochrome = TonerFolders;

TEST_F(legacy_records_monochrome, BlackWhiteDefaultsTonerListAndGrainMenu) {
  Record<KEFilterDataBlackWhite> bw;
  EXPECT_EQ(Utf8(bw->displayName()), "Black & White");
  EXPECT_EQ(Utf8(bw->filterDataID()), "filterBlackWhite");
  EXPECT_EQ(bw->filter(), 100);
  EXPECT_TRUE(bw->autoContrast());
  EXPECT_EQ(Utf8(bw->grain()), "None");
  EXPECT_EQ(bw->grainAmount(), 70);
  EXPECT_EQ(bw->grainSize(), 100);
  EXPECT_FALSE(bw->blacksInitialized() || bw->blacksOverriden());
  EXPECT_EQ(Names(*bw), (std::vector<std::string>{"Cool", "Sepia"}));
  // Version 8 marks the current form. The rows further down with versions 7 and 0 are read as the
  // older form, and layers that name no version are read as current.
  EXPECT_EQ(StoredInt(bw->presetData(), "blackWhiteVersion"), 8);

  // Natural order: Coarse 9 before Coarse 10.
  EXPECT_EQ(bw->getGrainList(), (QStringList{"Coarse 9", "Coarse 10", "Fine"}));
  EXPECT_EQ(bw->grainSuffix(), ".tif");
  // Menu index 0 is the added "None" entry, so the files start at 1: Coarse 9 is 1, Coarse 10 is 2
  // and Fine is 3. An index into getGrainList() is therefore one less than the menu index.
  EXPECT_EQ(Utf8(bw->getGrainStringFromMenuIndex(0)), "None");
  EXPECT_EQ(Utf8(bw->getGrainStringFromMenuIndex(2)), "Coarse 10");
  EXPECT_EQ(Utf8(bw->getGrainFileNameFromMenuIndex(3)), "Fine.tif");
  // "None" has no file, so its file name is empty and does not become "None.tif".
  EXPECT_EQ(Utf8(bw->getGrainFileNameFromMenuIndex(0)), "");
  EXPECT_EQ(bw->getGrainMenuIndexFromString(ZRString("Coarse 9")), 1);
  EXPECT_EQ(bw->getGrainMenuIndexFromString(ZRString("None")), 0);

  // The control's value is a menu index, but the record keeps the grain's name: 2 is stored as
  // "Coarse 10".
  ZRVariant second(2);
  EXPECT_TRUE(bw->setValue(Key("grain"), second, false));
  EXPECT_EQ(Utf8(bw->grain()), "Coarse 10");
  // With "None" and three files the valid indexes are 0 to 3, so 4 is the first one past the end.
  // A refused index, too high or negative, returns false and leaves the former grain in place.
  ZRVariant outside(4);
  EXPECT_FALSE(bw->setValue(Key("grain"), outside, false));
  ZRVariant negative(-1);
  EXPECT_FALSE(bw->setValue(Key("grain"), negative, false));
  EXPECT_EQ(Utf8(bw->grain()), "Coarse 10");
}

TEST_F(legacy_records_monochrome, TheGrainNameOnlySelectsAListedFile) {
  // The fixture's Fine.tif is empty and could not give a texture, so a real image replaces it
  // before the record is made.
  __ZRDoc* grain = doctest::makeLayeredDoc(6, 5, 8, {{"Grain", {0.5f, 0.5f, 0.5f, 1}}});
  ASSERT_TRUE(doctest::writeDoc(grain, QString::fromStdString(folders.system() + "/FilmGrains/Fine.tif"),
                                kZRImageFormatTIFF));
  ZRDocRelease(grain);
  // This file lies one level above the grain folder, exactly where "../Secret.tif" would lead.
  // Since it exists, the missing image in that row comes from how the name is handled and not from
  // an absent file.
  folders.write("Secret.tif", "");
  Record<KEFilterDataBlackWhite> bw;
  struct Row {
    std::string grain;
    std::string stored;
    bool image;
  };
  // The stored name ends before the first dot: "Fine.tif" becomes "Fine" and "A.B.C" becomes "A".
  // A name that matches no listed file can still be stored, as "A" is, but it yields no texture.
  const std::vector<Row> rows = {
      {"Fine.tif", "Fine", true},
      {"Fine", "Fine", true},
      {"A.B.C", "A", false},
      {"../Secret.tif", "", false},  // cut at the first dot: nothing listed
      {"None", "None", false},
  };
  // All rows load into the same record, so each load must also replace the grain left by the row
  // before: "A.B.C" follows "Fine" and must no longer give an image.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.grain);
    bw.load(Text("grain", row.grain));
    EXPECT_EQ(Utf8(bw->grain()), row.stored);
    __ZRImage* image = bw->getGrainTexture();
    EXPECT_EQ(image != nullptr, row.image);
    // The caller owns the returned image and releases it. Null is the normal answer when there is
    // no grain, so the release is guarded.
    if (image) ZRImageRelease(image);
  }
}

TEST_F(legacy_records_monochrome, OlderBlackWhitePresetsFoldIntoTheCustomToner) {
  struct Row {
    std::string layer;
    int32_t filter;
    ZRColor highlight;
    ZRColor shadow;
    int32_t amount;
    const char* what;
  };
  // The older form uses other keys: colorFilter becomes the filter, tonerStrength becomes both
  // amounts and tonerColor both colours. In the first row 40, 30 and red arrive that way. In the
  // last row "filter" 12 is a current key, so the filter reads its default of 100.
  const std::vector<Row> rows = {
      {Int("blackWhiteVersion", 7) + Int("colorFilter", 40) + Int("tonerStrength", 30) +
           Dict("tonerColor", Color(255, 0, 0)),
       40, ZRColor(255, 0, 0, 255), ZRColor(255, 0, 0, 255), 30, "one colour for both"},
      // Without a colour the toner keeps its own, never an unusable one.
      {Int("blackWhiteVersion", 7) + Int("tonerStrength", 10), 100, ZRColor(255, 255, 255, 255),
       ZRColor(0, 0, 0, 255), 10, "no colour"},
      {Int("blackWhiteVersion", 0) + Text("tonerColor", "red") + Int("filter", 12), 100, ZRColor(255, 255, 255, 255),
       ZRColor(0, 0, 0, 255), 0, "colour of another kind, current keys ignored"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Record<KEFilterDataBlackWhite> bw;
    // Set before loading, because the older form leaves brightness alone: the 9 has to survive the
    // load.
    bw->setBrightness(9);
    // Both added keys are ignored in the older form. Auto contrast ends up false although the
    // layer says true and a new record has it on, and detail reads 0 instead of 5.
    bw.load(row.layer + Bool("autoContrast", true) + Int("detail", 5));
    EXPECT_EQ(bw->filter(), row.filter);
    EXPECT_FALSE(bw->autoContrast());
    EXPECT_EQ(bw->detail(), 0);
    EXPECT_EQ(bw->brightness(), 9);  // not part of the older form
    EXPECT_EQ(bw->currentPresetIndex(), bw->customPresetIndex());
    KEPresetToner* toner = bw->presetToner();
    // Stops the test on null, since the checks below dereference the toner.
    ASSERT_TRUE(toner);
    // Compares pointers: the current toner is the custom entry itself, not a copy of it.
    EXPECT_EQ(toner, bw->presetFromIndex(bw->customPresetIndex()));
    EXPECT_TRUE(toner->highlightColor() == row.highlight);
    EXPECT_TRUE(toner->shadowColor() == row.shadow);
    EXPECT_EQ(toner->highlightAmount(), row.amount);
    EXPECT_EQ(toner->shadowAmount(), row.amount);
    // No row holds a balance or blend mode, so 50 and "colr" are what folding gives the custom
    // toner.
    EXPECT_EQ(toner->balance(), 50);
    EXPECT_EQ(toner->blendMode(), KEBlendMode("colr"));
    EXPECT_EQ(Names(*bw), (std::vector<std::string>{"Cool", "Sepia"}));
    // Written in the current form, it reads back equal.
    EXPECT_TRUE(*bw == *bw.reloaded());
  }
}

TEST_F(legacy_records_monochrome, CurrentBlackWhitePresetsLoadTonesAndFindTheirTonerByName) {
  Record<KEFilterDataBlackWhite> bw;
  bw.load(Bool("autoContrast", false) + Int("blacks", -32) + Int("whites", 200) + Int("filter", 55) +
          Int("conversionMode", 1) + Int("colorResponseBlue", -20) +
          Dict("tonerPreset", Text("presetName", "Sepia") + Int("highlightAmount", 5)));
  EXPECT_TRUE(bw->blacksOverriden());
  // The layer holds levels and the getter answers in slider units, where 64 levels make 100.
  // Blacks of -32 thus read 32 / 64 * 100 = 50, with the sign turned. Whites of 200 are held at
  // 100, which is written back as 64.
  EXPECT_EQ(bw->blacks(), 50);
  EXPECT_EQ(bw->whites(), 100);  // beyond the slider: held
  EXPECT_EQ(StoredInt(bw->presetData(), "whites"), 64);
  // The black points use the stored level over 255, not the slider value of 50.
  EXPECT_FLOAT_EQ(bw->getBlackPoints()[2], -32.0f / 255.0f);
  EXPECT_EQ(bw->filter(), 55);
  EXPECT_EQ(bw->colorResponse(4), -20);
  EXPECT_EQ(bw->currentPresetIndex(), 1);
  // The name only picks the entry. The values in the layer then win over the toner file, so the
  // amount is 5 and not Sepia's 60.
  EXPECT_EQ(bw->presetToner()->highlightAmount(), 5);
  EXPECT_EQ(Utf8(bw->presetToner()->name()), "Sepia");

  // An unlisted toner becomes the custom entry, name and all.
  bw.load(Dict("tonerPreset", Text("presetName", "Gone") + Int("balance", 7)));
  // Loading does not merge with the earlier layer: keys missing here fall back to their defaults,
  // so auto contrast is on again and the blacks are no longer overridden.
  EXPECT_TRUE(bw->autoContrast());
  EXPECT_FALSE(bw->blacksOverriden());
  EXPECT_EQ(bw->currentPresetIndex(), bw->customPresetIndex());
  EXPECT_EQ(Utf8(bw->presetToner()->name()), "Gone");
  EXPECT_EQ(bw->presetToner()->balance(), 7);
  EXPECT_EQ(Names(*bw), (std::vector<std::string>{"Cool", "Sepia"}));
  EXPECT_TRUE(*bw == *bw.reloaded());
}

TEST_F(legacy_records_monochrome, BlackWhiteComparesWhatItsModeAndAutoContrastUse) {
  struct Row {
    std::string both;
    std::string second;
    bool equal;
    const char* what;
  };
  // "both" is loaded into both records and "second" into the second one alone, so the key in
  // "second" is compared with the first record's default, for example filter 3 with 100.
  const std::vector<Row> rows = {
      {Int("conversionMode", 1), Int("filter", 3), true, "colour response ignores the filter"},
      {Int("conversionMode", 0), Int("filter", 3), false, "colour filter compares it"},
      {Int("conversionMode", 1), Int("colorResponseRed", 3), false, "colour response compares responses"},
      {Int("conversionMode", 1) + Bool("colorResponseAutoMix", true), Int("colorResponseRed", 3), true,
       "unless they are mixed automatically"},
      {Int("conversionMode", 0), Int("colorResponseRed", 3), true, "colour filter ignores responses"},
      {Bool("autoContrast", true), Int("brightness", 3), true, "auto contrast ignores brightness"},
      {Bool("autoContrast", true), Int("blacks", 10), true, "and blacks"},
      {Bool("autoContrast", false), Int("brightness", 3), false, "manual contrast compares it"},
      {Bool("autoContrast", false), Int("blacks", 10), false, "and blacks"},
      {"", Text("grain", "Fine"), false, "grain"},
      {"", Dict("tonerPreset", Text("presetName", "Cool")), false, "toner name"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Record<KEFilterDataBlackWhite> a;
    Record<KEFilterDataBlackWhite> b;
    a.load(row.both + Dict("tonerPreset", Text("presetName", "Sepia")));
    // Both records get the Sepia toner so that it cannot cause a difference by accident. It is
    // left out when the row brings its own toner, because the layer would then hold the
    // tonerPreset key twice.
    b.load(row.both + row.second + (row.second.find("tonerPreset") == std::string::npos
                                        ? Dict("tonerPreset", Text("presetName", "Sepia"))
                                        : std::string()));
    EXPECT_EQ(*a == *b, row.equal);
  }
}

TEST_F(legacy_records_monochrome, TheTonerIsChosenByUndoAndRedoNotBySetValue) {
  Record<KEFilterDataBlackWhite> bw;
  ZRVariant one(1);
  EXPECT_TRUE(bw->supportsControl(Key("tonerPreset")));
  // A supported control can still refuse setValue: the toner key is handled by undo and redo
  // alone.
  EXPECT_FALSE(bw->setValue(Key("tonerPreset"), one, false));

  const int32_t custom = bw->customPresetIndex();
  // The command takes the key, the value for redo and the value for undo. Redo selects the custom
  // entry and undo goes back to index 1, Sepia. The test does not select Sepia beforehand, yet the
  // custom entry receives its values.
  EEUndoCommand toCustom(Key("tonerPreset"), ZRVariant(custom), ZRVariant(1));
  EXPECT_TRUE(bw->redo(&toCustom));
  EXPECT_EQ(bw->currentPresetIndex(), custom);
  // The custom entry starts from the toner shown before (Sepia) but keeps its own name.
  EXPECT_EQ(bw->presetToner()->highlightAmount(), 60);
  EXPECT_TRUE(bw->presetToner()->highlightColor() == ZRColor(200, 0, 0, 255));
  EXPECT_NE(Utf8(bw->presetToner()->name()), "Sepia");
  EXPECT_TRUE(bw->undo(&toCustom));
  EXPECT_EQ(bw->currentPresetIndex(), 1);
  EXPECT_EQ(Utf8(bw->presetToner()->name()), "Sepia");

  // A toner key goes to the current toner.
  EEUndoCommand balance(Key("balance"), ZRVariant(12), ZRVariant(40));
  EXPECT_TRUE(bw->redo(&balance));
  EXPECT_EQ(bw->presetToner()->balance(), 12);
  EXPECT_TRUE(bw->undo(&balance));
  EXPECT_EQ(bw->presetToner()->balance(), 40);
  // An index of another kind or outside the list changes nothing.
  EEUndoCommand bad(Key("tonerPreset"), ZRVariant(99), ZRVariant(true));
  // Redo and undo return true here although the selection stays at 1, so the result does not tell
  // whether anything changed.
  EXPECT_TRUE(bw->redo(&bad));
  EXPECT_TRUE(bw->undo(&bad));
  EXPECT_EQ(bw->currentPresetIndex(), 1);
}

TEST_F(legacy_records_monochrome, AntiqueKeepsItsToneAndChoosesItsTonerByIndex) {
  Record<KEFilterDataAntique> antique;
  EXPECT_EQ(Utf8(antique->displayName()), "Antique");
  EXPECT_EQ(antique->filmGrainSize(), 100);
  // The bitwise or is 0 only if all four values are 0, so one check covers them.
  EXPECT_EQ(antique->haze() | antique->brightness() | antique->saturation() | antique->filmGrainAmount(), 0);
  EXPECT_EQ(Names(*antique), (std::vector<std::string>{"Cool", "Sepia"}));
  EXPECT_EQ(StoredInt(antique->presetData(), "antiqueVersion"), 8);

  ZRVariant second(1);
  EXPECT_TRUE(antique->supportsControl(Key("antiqueColor")));
  // Unlike the Black & White toner, this one can be chosen by its index through setValue. An index
  // outside the list is refused and the selection stays.
  EXPECT_TRUE(antique->setValue(Key("antiqueColor"), second, false));
  EXPECT_EQ(Utf8(antique->presetToner()->name()), "Sepia");
  ZRVariant outside(7);
  EXPECT_FALSE(antique->setValue(Key("antiqueColor"), outside, false));
  EXPECT_EQ(antique->currentPresetIndex(), 1);

  Record<KEFilterDataAntique> loaded;
  // As in Black & White, the entry is found by name and the layer's values replace those of the
  // file: balance 3 instead of 40.
  loaded.load(Int("antiqueHaze", 30) + Dict("antiqueColor", Text("presetName", "Sepia") + Int("balance", 3)));
  EXPECT_EQ(loaded->haze(), 30);
  EXPECT_EQ(loaded->currentPresetIndex(), 1);
  EXPECT_EQ(loaded->presetToner()->balance(), 3);
  EXPECT_TRUE(*loaded == *loaded.reloaded());
  // Only the toner's name takes part in a comparison.
  Record<KEFilterDataAntique> other;
  other.load(Int("antiqueHaze", 30) + Dict("antiqueColor", Text("presetName", "Sepia") + Int("balance", 90)));
  EXPECT_TRUE(*loaded == *other);
  // The haze stays at 30, so the toner's name is the one difference left.
  other.load(Int("antiqueHaze", 30) + Dict("antiqueColor", Text("presetName", "Cool")));
  EXPECT_FALSE(*loaded == *other);
}

}  // namespace
