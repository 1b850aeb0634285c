// Colour fill presets: what a preset stores comes back as it was, and what a preset file
// holds is kept in range on reading.
#include "KLNewFillLayerPreset.h"

#include <ZRCore/ZRDictionary.h>
#include <ZRWidgets/MavrelBlendModeComboBoxBase.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr ZRBlendMode kMultiply = 0x6D756C20;  // "mul "

// Presets are given up through their own deletePreset(), so the pointer type carries that call
// instead of a plain delete.
struct Deleter {
  void operator()(KLNewFillLayerPreset* preset) const { preset->deletePreset(); }
};
using Preset = std::unique_ptr<KLNewFillLayerPreset, Deleter>;

// Sends a preset through its dictionary form: the source's data is copied and a blank preset from
// the factory reads it. The copy belongs to this function, which releases it after the read.
Preset reload(KLNewFillLayerPreset& source) {
  CFMutableDictionaryRef copy = ZRDictionary::copyDictionary(source.presetData());
  Preset loaded(static_cast<KLNewFillLayerPreset*>(KLNewFillLayerPresetFactory().create()));
  loaded->initWithPresetData(copy);
  CFRelease(copy);
  return loaded;
}

TEST(layers_fill, APresetComesBackAsItWasStored) {
  // Reading replaces an unknown blend mode with Normal, so the mode must be a listed one for the
  // round trip to return it.
  ASSERT_TRUE(MavrelBlendModeComboBoxBase::blendModes().contains(kMultiply));
  Preset made(KLNewFillLayerPresetFactory::create("warm", "Warm Tone", 0xffc08040, kMultiply, 35, true, 7));
  Preset loaded = reload(*made);
  EXPECT_EQ(loaded->version(), 1);
  EXPECT_EQ(loaded->displayName(), "Warm Tone");
  EXPECT_EQ(loaded->rgb(), 0xffc08040u);
  EXPECT_EQ(loaded->blendMode(), kMultiply);
  EXPECT_EQ(loaded->opacity(), 35);
  EXPECT_TRUE(loaded->separatorAfter());
  EXPECT_EQ(loaded->name(), ZRString("warm"));
  // The author is not passed to create(), so this checks what the preset fills in by itself.
  EXPECT_EQ(loaded->author(), ZRString("Corvane"));
  EXPECT_EQ(loaded->customSortOrder(), 7);
}

// The values go straight into a dictionary, as a file edited by hand could hold them. Channels are
// clamped one by one: 300, -5, 255 become 255, 0, 255, giving 0xffff00ff with full alpha. Opacity
// 250 becomes 100 and -3 becomes 0. A version other than 1 is not read at all, so its blend mode
// is 0 and not Normal.
TEST(layers_fill, PresetFileValuesAreKeptInRange) {
  struct Case {
    const char* what;
    int version, r, g, b, blend, opacity;
    uint32_t rgb;
    ZRBlendMode mode;
    int expectedOpacity;
  } const cases[] = {
      {"in range", 1, 10, 20, 30, kMultiply, 50, 0xff0a141e, kMultiply, 50},
      {"channels beyond 0-255", 1, 300, -5, 255, kMultiply, 50, 0xffff00ff, kMultiply, 50},
      {"opacity beyond 0-100", 1, 0, 0, 0, kMultiply, 250, 0xff000000, kMultiply, 100},
      {"negative opacity", 1, 0, 0, 0, kMultiply, -3, 0xff000000, kMultiply, 0},
      {"unknown blend mode", 1, 0, 0, 0, 0x12345678, 40, 0xff000000, kZRBlendModeNormal, 40},
      {"another version: black, 0, 0", 2, 200, 200, 200, kMultiply, 80, 0xff000000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZRDictionary file;
    file.setIntValue(CFSTR("version"), c.version);
    file.setStringValue(CFSTR("displayName"), CFSTR("Outside"));
    file.setIntValue(CFSTR("r"), c.r);
    file.setIntValue(CFSTR("g"), c.g);
    file.setIntValue(CFSTR("b"), c.b);
    file.setIntValue(CFSTR("blendingMode"), c.blend);
    file.setIntValue(CFSTR("opacity"), c.opacity);
    Preset loaded(static_cast<KLNewFillLayerPreset*>(KLNewFillLayerPresetFactory().create()));
    // A copy that the test owns and releases after the read.
    CFMutableDictionaryRef data = file.copyDictionary();
    loaded->initWithPresetData(data);
    CFRelease(data);
    EXPECT_EQ(loaded->rgb(), c.rgb);
    EXPECT_EQ(loaded->blendMode(), c.mode);
    EXPECT_EQ(loaded->opacity(), c.expectedOpacity);
    // The name is written in every case, so an empty one shows that the other version's contents
    // were skipped.
    EXPECT_EQ(loaded->displayName().isEmpty(), c.version != 1);
  }
}

}  // namespace
