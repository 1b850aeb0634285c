// The curves style preset and the toner preset of the legacy records: lookup tables, the
// stored form, shared curves, undo and redo, the engine's result codes, and stored curves
// and toners from hostile files (too many points, coordinates out of range, NaN, curves
// that cannot be tabled).
#include "LegacyRecordsTestSupport.h"

#include "KECurves.h"
#include "KECurvesPresetFactory.h"
#include "KEPresetCurves.h"
#include "KEPresetToner.h"
#include "KETonerPresetFactory.h"

#include <HBX/EEUndoCommand.h>

#include <ZRCore/ZRErrors.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using legacytest::Dict;
using legacytest::HasKey;
using legacytest::Int;
using legacytest::Layer;
using legacytest::Real;
using legacytest::StoredInt;
using legacytest::Text;
using zrtest::LogCapture;
using zrtest::Owned;
using zrtest::Utf8;

// On the identity, entry i of each row is i / 255, so entry 128 is about 0.502. The first entry
// must be exactly 0, while the rest may differ by rounding. The inner check is fatal so that one
// wrong row reports a single entry and not hundreds.
void ExpectIdentityRows(const KECurveTable& table) {
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(table[row][0], 0.0f);
    EXPECT_NEAR(table[row][255], 1.0f, 1e-6);
    for (int i = 0; i < 256; ++i) ASSERT_NEAR(table[row][i], static_cast<float>(i) / 255.0f, 1e-5) << row << " " << i;
  }
}

// The check is not a fatal one because those can be used only in functions that return nothing.
std::unique_ptr<KEPresetCurves> Loaded(const std::string& body) {
  Owned<CFMutableDictionaryRef> dictionary(Layer(body));
  EXPECT_TRUE(dictionary.get());
  return std::make_unique<KEPresetCurves>(dictionary.get());
}

// ---- Curves ----------------------------------------------------------------------------------------

TEST(legacy_records_curves, ANewPresetTablesTheIdentityFromItsTwoHundredTenSamples) {
  KEPresetCurves preset;
  EXPECT_EQ(preset.channel(), 0);
  for (int channel = 0; channel < 4; ++channel) {
    ASSERT_TRUE(preset.curve(channel));
    EXPECT_EQ(preset.curve(channel)->id(), channel);
    // A table row has 256 entries but a curve has 210 samples, so a row cannot be a plain copy of
    // the samples. The identity checks below hold the stretching from one to the other, with the
    // last entry still reaching 1.
    EXPECT_EQ(preset.curve(channel)->sampleCount(), 210);
  }
  KECurveTable composite;
  KECurveTable rgb;
  KECurveTable combined;
  EXPECT_EQ(preset.getCompositeCurves(composite), 0);
  EXPECT_EQ(preset.getRGBCurves(rgb), 0);
  EXPECT_EQ(preset.getCombinedCurves(combined), 0);
  ExpectIdentityRows(composite);
  ExpectIdentityRows(rgb);
  ExpectIdentityRows(combined);
}

TEST(legacy_records_curves, TheStoredFormCarriesVersionCurvesAndOnlyASetChannel) {
  KEPresetCurves preset;
  CFDictionaryRef stored = preset.presetData();
  EXPECT_EQ(StoredInt(stored, "presetCurvesVersion"), 8);
  for (const char* key : {"curveComposite", "curveRed", "curveGreen", "curveBlue"}) EXPECT_TRUE(HasKey(stored, key)) << key;
  // The channel is written once it has been set. Until then the key is absent, though channel()
  // already answers 0.
  EXPECT_FALSE(HasKey(stored, "channel"));
  preset.setChannel(2);
  EXPECT_EQ(StoredInt(preset.presetData(), "channel"), 2);
  EXPECT_EQ(preset.channel(), 2);
  preset.setChannel(4);  // refused
  EXPECT_EQ(preset.channel(), 2);

  // The channel is not read back: a preset stored with channel 3 reloads as 0.
  preset.setChannel(3);
  // This copy is shallow: the dictionaries of the four curves inside it are the same objects that
  // the first preset stores.
  Owned<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, preset.presetData()));
  KEPresetCurves reloaded(copy.get());
  EXPECT_EQ(reloaded.channel(), 0);
  for (int channel = 0; channel < 4; ++channel) EXPECT_TRUE(*reloaded.curve(channel) == *preset.curve(channel));
  // The stored curve forms outlive the curves that wrote them (a curve empties its own
  // dictionary when it goes).
  Owned<CFDictionaryRef> kept(static_cast<CFDictionaryRef>(CFRetain(preset.presetData())));
  // This makes new curves and lets the old ones go, while the retained dictionary still refers to
  // the forms they wrote. The point count below can be read only if those forms were not emptied
  // together with their curves.
  preset.initCurves();
  CFDictionaryRef red = static_cast<CFDictionaryRef>(CFDictionaryGetValue(kept.get(), CFSTR("curveRed")));
  ASSERT_TRUE(red);
  EXPECT_EQ(StoredInt(red, "controlPointCount"), 11);
}

TEST(legacy_records_curves, CopiesShareTheirCurvesAndTheCurvesOutliveTheirSource) {
  auto a = std::make_unique<KEPresetCurves>();
  a->setName(ZRString("A"));
  KEPresetCurves b;
  b = *a;
  EXPECT_EQ(Utf8(b.name()), "A");
  EXPECT_EQ(b.curve(kCurvesChannelRed), a->curve(kCurvesChannelRed));
  // One reference is held by each of the two presets, as assignment shares the curve objects and
  // does not clone them.
  EXPECT_EQ(a->curve(kCurvesChannelRed)->GetRefCount(), 2);

  ZRBezierCurve* lifted = KECurves::createDefaultCurve(kCurvesChannelRed);
  // Point 5 is the middle one of the eleven. Its y counts down from the top of the square, so a
  // small value such as 20 raises the curve.
  lifted->setControlPoint(5, ZRPoint{104, 20});
  lifted->calculateCurve();
  // The values are copied into the curve that b already holds and the pointer is not replaced.
  // That is why the change shows through a as well, and why the test still has to release its own
  // curve at the end.
  b.setCurve(kCurvesChannelRed, lifted);
  EXPECT_TRUE(*a->curve(kCurvesChannelRed) == *lifted);  // the one object both hold

  KEPresetCurves c;
  c.setName(ZRString("C"));
  c.copyParameterData(*a);
  EXPECT_EQ(Utf8(c.name()), "C");  // curves only
  EXPECT_EQ(c.curve(kCurvesChannelBlue), a->curve(kCurvesChannelBlue));

  // With the first preset gone, the red curve is held by b and c alone, and it must keep the
  // lifted shape.
  a.reset();
  EXPECT_TRUE(*b.curve(kCurvesChannelRed) == *lifted);
  EXPECT_EQ(b.curve(kCurvesChannelRed)->GetRefCount(), 2);  // b and c
  KECurveTable table;
  EXPECT_EQ(c.getRGBCurves(table), 0);
  // On the identity this entry would be about 0.50, so the bound shows that the table comes from
  // the lifted curve.
  EXPECT_GT(table[0][128], 0.85f);
  lifted->Release();
}

TEST(legacy_records_curves, UndoAndRedoTakeOnlyChannelsAndCurvesOfTheFourChannels) {
  KEPresetCurves preset;
  EXPECT_TRUE(preset.supportsControl(ZRString("channel")));
  EXPECT_TRUE(preset.supportsControl(ZRString("curves")));
  EXPECT_FALSE(preset.supportsControl(ZRString("curveRed")));

  // The command takes the key, then the new value, then the old one: redo applies 3 and undo
  // applies 1.
  EEUndoCommand channel(ZRString("channel"), ZRVariant(3), ZRVariant(1));
  EXPECT_TRUE(preset.undo(&channel));
  EXPECT_EQ(preset.channel(), 1);
  EXPECT_TRUE(preset.redo(&channel));
  EXPECT_EQ(preset.channel(), 3);
  // A key the preset does not know counts as handled: undo returns true and changes nothing. The
  // toner preset returns false for a key that is not its own.
  EEUndoCommand other(ZRString("saturation"), ZRVariant(3), ZRVariant(1));
  EXPECT_TRUE(preset.undo(&other));
  EXPECT_EQ(preset.channel(), 3);

  // Neither value is one of the channels 0 to 3, so both directions fail and the channel stays at
  // 3.
  EEUndoCommand stray(ZRString("channel"), ZRVariant(-1), ZRVariant(77));
  EXPECT_FALSE(preset.undo(&stray));
  EXPECT_FALSE(preset.redo(&stray));
  EXPECT_EQ(preset.channel(), 3);

  ZRBezierCurve* before = KECurves::createDefaultCurve(kCurvesChannelBlue);
  ZRBezierCurve* after = KECurves::createDefaultCurve(kCurvesChannelBlue);
  after->setControlPoint(5, ZRPoint{104, 170});
  after->calculateCurve();
  // The key "curves" names no channel. The curve's own id, here the blue channel, decides which of
  // the four curves is changed.
  EEUndoCommand edit(ZRString("curves"), ZRVariant(static_cast<CBaseCore*>(after)),
                     ZRVariant(static_cast<CBaseCore*>(before)));
  EXPECT_TRUE(preset.redo(&edit));
  EXPECT_TRUE(*preset.curve(kCurvesChannelBlue) == *after);
  EXPECT_TRUE(preset.undo(&edit));
  EXPECT_TRUE(*preset.curve(kCurvesChannelBlue) == *before);
  // Id 4 is one past the last channel, so a curve carrying it has no place to go.
  after->setId(4);
  // The two directions fail for different reasons: redo finds a curve with an id out of range,
  // undo finds a number where a curve is needed.
  EEUndoCommand wrongId(ZRString("curves"), ZRVariant(static_cast<CBaseCore*>(after)), ZRVariant(1));
  EXPECT_FALSE(preset.redo(&wrongId));
  EXPECT_FALSE(preset.undo(&wrongId));  // not a curve at all
  EXPECT_EQ(preset.curve(4), nullptr);
  before->Release();
  after->Release();
}

// The engine's concatenation, scripted.
int32_t Cancelled(int32_t, const float*, const float*, float*) { return kUserCancelledErr; }
int32_t Broken(int32_t, const float*, const float*, float*) { return kZRUnexpectedErr; }

// The two scripted functions above take the place of the engine call and return a fixed code
// without writing to the output. The preset must hand that code back unchanged. A cancellation is
// an ordinary outcome and leaves no log entry, while an unexpected error leaves exactly one.
TEST(legacy_records_curves, CombinedCurvesPassTheEngineResultOnAndLogOnlyFailures) {
  KEPresetCurves preset;
  KECurveTable table;
  LogCapture log;
  EXPECT_EQ(preset.getCombinedCurves(table, &Cancelled), kUserCancelledErr);
  EXPECT_EQ(log.events(kUserCancelledErr), 0);
  EXPECT_EQ(preset.getCombinedCurves(table, &Broken), kZRUnexpectedErr);
  EXPECT_EQ(log.events(kZRUnexpectedErr), 1);
}

TEST(legacy_records_curves, StoredCurvesKeepElevenPointsInsideTheSquare) {
  // Forty stored points, among them NaN, infinite, negative, beyond 1 and not left to right.
  std::string points = "<key>controlPoints</key><array>";
  // The eleven x values repeat through the forty points, so the order breaks again at each repeat.
  // The list also holds an equal pair, 0.6 and 0.6, which strictly rising points cannot both keep.
  const char* xs[] = {"0", "nan", "0.1", "5", "0.05", "-3", "0.3", "inf", "0.6", "0.6", "0.9"};
  for (int i = 0; i < 40; ++i) {
    const std::string x = xs[i % 11];
    // None of the y values lies inside the square: they run through 7.5, -2 and NaN in turn, so
    // each point that is kept needs its y corrected.
    points += "<dict><key>controlPointX</key><real>" + x + "</real><key>controlPointY</key><real>" +
              (i % 3 == 0 ? "7.5" : i % 3 == 1 ? "-2" : "nan") + "</real></dict>";
  }
  points += "</array>";
  // The stored id 99 and the huge selected index are hostile too. The curve's id must follow from
  // the key it is stored under, curveRed, and not from the file.
  auto preset = Loaded(Dict("curveRed", Int("controlPointCount", 40) + points + Int("id", 99) +
                                            Int("selectedControlPoint", 1 << 30)));
  ZRBezierCurve* red = preset->curve(kCurvesChannelRed);
  EXPECT_EQ(red->id(), kCurvesChannelRed);
  EXPECT_EQ(red->controlPointCount(), 11);
  std::vector<ZRPointF> controlPoints;
  red->getControlPoints(controlPoints);
  ASSERT_EQ(controlPoints.size(), 11u);
  // Starting below 0 lets a first point at x = 0 pass the strict comparison.
  float lastX = -1.0f;
  int filled = 0;
  for (const ZRPointF& slot : controlPoints) {
    // A negative x marks an empty slot among the eleven. NaN is not less than 0, so it is not
    // skipped here and would fail the checks that follow.
    if (slot.x < 0) continue;
    ++filled;
    EXPECT_GT(slot.x, lastX);
    EXPECT_LE(slot.x, 1.0f);
    EXPECT_GE(slot.y, 0.0f);
    EXPECT_LE(slot.y, 1.0f);
    lastX = slot.x;
  }
  // Without this check a curve whose slots are all empty would pass the loop untested.
  EXPECT_GT(filled, 0);
  KECurveTable table;
  EXPECT_EQ(preset->getRGBCurves(table), 0);
  for (int i = 0; i < 256; ++i) {
    ASSERT_TRUE(std::isfinite(table[0][i]));
    ASSERT_GE(table[0][i], 0.0f);
    ASSERT_LE(table[0][i], 1.0f);
  }
}

TEST(legacy_records_curves, ACurveOfMoreSamplesThanATableHoldsIsRefused) {
  KEPresetCurves preset;
  // A table row holds 256 entries, fewer than this curve's 300 samples. The curve lives on the
  // stack and is destroyed before the preset, which works because setCurve copies its values.
  ZRBezierCurve wide(kCurvesChannelGreen, 300, 11);
  preset.setCurve(kCurvesChannelGreen, &wide);
  EXPECT_EQ(preset.curve(kCurvesChannelGreen)->sampleCount(), 300);
  KECurveTable table;
  LogCapture log;
  // The call reports the error yet still fills all three rows, so the table is usable even after a
  // failure.
  EXPECT_EQ(preset.getRGBCurves(table), kZRBadArgumentErr);
  EXPECT_EQ(log.events(kZRBadArgumentErr), 1);
  ExpectIdentityRows(table);  // the refused row is the identity, the others the curves'
  // The composite table does not use the green curve, so the refusal does not reach it.
  EXPECT_EQ(preset.getCompositeCurves(table), 0);
}

TEST(legacy_records_curves, TheFactoryMakesNewDefaultPresets) {
  KECurvesPresetFactory factory;
  ZRPreset* made = factory.create();
  auto* curves = dynamic_cast<KEPresetCurves*>(made);
  ASSERT_TRUE(curves);
  EXPECT_EQ(curves->channel(), 0);
  // The factory's preset belongs to the caller and is given back through deletePreset.
  made->deletePreset();
}

// ---- Toner ---------------------------------------------------------------------------------------

TEST(legacy_records_toner, ANewTonerHoldsItsDefaultsAndWritesBothColours) {
  KEPresetToner toner;
  EXPECT_EQ(toner.highlightAmount(), 100);
  EXPECT_EQ(toner.shadowAmount(), 100);
  EXPECT_EQ(toner.balance(), 50);
  EXPECT_EQ(toner.blendMode(), KEBlendMode("norm"));
  EXPECT_TRUE(toner.highlightColor() == ZRColor(255, 255, 255, 255));
  EXPECT_TRUE(toner.shadowColor() == ZRColor(0, 0, 0, 255));
  CFDictionaryRef stored = toner.presetData();
  EXPECT_EQ(StoredInt(stored, "presetTonerVersion"), 8);
  for (const char* key : {"highlightColor", "shadowColor"}) {
    // The key string is a temporary that lives until the end of this statement, long enough for
    // the lookup. The colour found is borrowed from the stored dictionary and is not released.
    auto color = static_cast<CFDictionaryRef>(CFDictionaryGetValue(stored, zrtest::Owned<CFStringRef>(zrtest::Cf(key)).get()));
    ASSERT_TRUE(color) << key;
    EXPECT_EQ(StoredInt(color, "qColorVersion"), 1);
  }
  toner.setBalance(250);
  EXPECT_EQ(toner.balance(), 250);  // kept; the filter's table holds the range
}

TEST(legacy_records_toner, LoadingTakesStoredValuesAndDefaultsForTheRest) {
  struct Row {
    const char* what;
    std::string body;
    int32_t highlight;
    int32_t balance;
    ZRBlendMode mode;
    ZRColor highlightColor;
    ZRColor shadowColor;
  };
  const ZRColor white(255, 255, 255, 255);
  const ZRColor black(0, 0, 0, 255);
  // A stored colour starts from opaque black and not from the default of its key: red 10 and green
  // 20 give (10, 20, 0, 255), and a highlight holding only red and alpha does not keep white's
  // green and blue. Components are held to 0..255, so 999 becomes 255 and -4 becomes 0. NaN and
  // text fall back to the default, while 1e40 becomes the largest 32-bit integer, which is kept as
  // the blend mode.
  const Row rows[] = {
      {"name only", Text("presetName", "Sepia"), 100, 50, KEBlendMode("norm"), white, black},
      {"values", Int("highlightAmount", 30) + Int("balance", 70) + Int("tonerBlendMode", KEBlendMode("colr")) +
                     Dict("shadowColor", Int("red", 10) + Int("green", 20)),
       30, 70, KEBlendMode("colr"), white, ZRColor(10, 20, 0, 255)},
      {"hostile", Real("highlightAmount", "nan") + Text("balance", "x") + Real("tonerBlendMode", "1e40") +
                      Dict("highlightColor", Int("red", 999) + Int("alpha", -4)),
       100, 50, 2147483647, ZRColor(255, 0, 0, 0), black},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Owned<CFMutableDictionaryRef> dictionary(Layer(row.body));
    KEPresetToner toner(dictionary.get());
    EXPECT_EQ(toner.highlightAmount(), row.highlight);
    // No row stores this amount, so it must keep its default beside whatever the other keys hold.
    EXPECT_EQ(toner.shadowAmount(), 100);
    EXPECT_EQ(toner.balance(), row.balance);
    EXPECT_EQ(toner.blendMode(), row.mode);
    EXPECT_TRUE(toner.highlightColor() == row.highlightColor);
    EXPECT_TRUE(toner.shadowColor() == row.shadowColor);
  }
  Owned<CFMutableDictionaryRef> named(Layer(Text("presetName", "Sepia")));
  EXPECT_EQ(Utf8(KEPresetToner(named.get()).name()), "Sepia");
}

TEST(legacy_records_toner, CopyingParametersKeepsTheNameAndAssignmentTakesIt) {
  KEPresetToner source;
  source.setName(ZRString("Gold"));
  source.setHighlightAmount(10);
  source.setBalance(20);
  // The blend mode is made from four characters, and the trailing space is one of them.
  source.setBlendMode(KEBlendMode("mul "));
  source.setHighlightColor(ZRColor(1, 2, 3, 255));
  KEPresetToner target;
  target.setName(ZRString("Custom"));
  // The copy takes amounts, colours and blend mode but leaves the name, so a preset can take over
  // another's settings under its own name. Assignment and the copy constructor below take the name
  // too.
  target.copyParameterData(source);
  EXPECT_EQ(Utf8(target.name()), "Custom");
  EXPECT_EQ(target.highlightAmount(), 10);
  EXPECT_EQ(target.balance(), 20);
  EXPECT_EQ(target.blendMode(), KEBlendMode("mul "));
  EXPECT_TRUE(target.highlightColor() == ZRColor(1, 2, 3, 255));
  target = source;
  EXPECT_EQ(Utf8(target.name()), "Gold");
  KEPresetToner copy(source);
  EXPECT_EQ(Utf8(copy.name()), "Gold");
  EXPECT_EQ(copy.balance(), 20);
}

TEST(legacy_records_toner, UndoAndRedoAnswerOnlyForTheSixTonerKeys) {
  KEPresetToner toner;
  for (const char* key : {"highlightAmount", "shadowAmount", "balance", "tonerBlendMode", "highlightColor", "shadowColor"}) {
    EXPECT_TRUE(toner.supportsControl(ZRString(key))) << key;
  }
  EXPECT_FALSE(toner.supportsControl(ZRString("presetTonerVersion")));
  EXPECT_FALSE(toner.supportsControl(ZRString("strength")));

  // The old value is a default colour, and the check after undo shows that it equals opaque black.
  EEUndoCommand color(ZRString("highlightColor"), ZRVariant(ZRColor(10, 20, 30, 255)), ZRVariant(ZRColor()));
  EXPECT_TRUE(toner.redo(&color));
  EXPECT_TRUE(toner.highlightColor() == ZRColor(10, 20, 30, 255));
  EXPECT_TRUE(toner.undo(&color));
  EXPECT_TRUE(toner.highlightColor() == ZRColor(0, 0, 0, 255));
  // The key is close to the toner's names but is not one of the six, so redo returns false.
  EEUndoCommand strength(ZRString("tonerStrength"), ZRVariant(5), ZRVariant(6));
  EXPECT_FALSE(toner.redo(&strength));
  // Undo is called without a redo before it: it applies the command's old value, 40, whatever the
  // balance is now.
  EEUndoCommand balance(ZRString("balance"), ZRVariant(80), ZRVariant(40));
  EXPECT_TRUE(toner.undo(&balance));
  EXPECT_EQ(toner.balance(), 40);
  // A float is refused for an integer key and is not rounded, so the balance keeps the 40 from the
  // undo above.
  EEUndoCommand wrongKind(ZRString("balance"), ZRVariant(1.5f), ZRVariant(ZRString("x")));
  EXPECT_FALSE(toner.redo(&wrongKind));
  EXPECT_EQ(toner.balance(), 40);

  KETonerPresetFactory factory;
  ZRPreset* made = factory.create();
  ASSERT_TRUE(dynamic_cast<KEPresetToner*>(made));
  made->deletePreset();
}

}  // namespace
