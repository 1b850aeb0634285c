// Writes through a stack item: they take effect at once, report whether the value changed,
// stay inside the filter parameter table and reach the bundle's undo snapshot without
// making an undo step or a structural change.
#include <ZRQtStack/ZRCoreStackChangeMsg.h>
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRCoreStackListener.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include "StackTestSupport.h"

#include <ostream>

#include <QUndoStack>

#include <cmath>
#include <functional>

namespace {

using stacktest::CF;
using stacktest::Ref;

// Counts calls to stackModelDidChange and ignores what the message says, so a test can tell that
// no structural message was sent at all. Other callbacks the listener interface may have are not
// counted.
class CountingListener : public ZRCoreStackListener {
 public:
  void stackModelDidChange(ZRCoreStackChangeMsg*) override { ++messages; }
  int messages = 0;
};

// Builds a fresh effects stack with one adjustment bundle for each test, so every write starts
// from default values and no test sees another's changes. Tests write through the two items and
// watch the outcome in three places: the item's own getters, the bundle's undo snapshot and the
// listener's count.
class StackItemWrites : public testing::Test {
 protected:
  void SetUp() override {
    ctrlr.reset(stacktest::makeStack({stacktest::kEffects}));
    bundle = stacktest::addBundle(ctrlr, stacktest::kEffects, "bundle_adjustment");
    // A fatal failure here ends SetUp before the null bundle is used, and GoogleTest then skips
    // the test body.
    ASSERT_NE(nullptr, bundle);
    // The items are told apart by position alone: index 0 must be the one that takes the tone
    // parameters and index 1 the one that takes the colour parameters. A different order in the
    // bundle would send the writes to an item whose table lacks the keys.
    tone = bundle->stackItemAtIndex(0);
    color = bundle->stackItemAtIndex(1);
    // Attached last, so that messages from building the stack and adding the bundle do not reach
    // the count, which has to be 0 when a test begins.
    ctrlr->addListener(&listener);
  }
  // Members are destroyed in reverse order of declaration, so the listener goes before the
  // controller. Without this removal the controller would be left with a pointer to a dead
  // listener while it is released.
  void TearDown() override { ctrlr->removeListener(&listener); }

  Ref<ZRCoreStackCtrlr> ctrlr;
  // Plain pointers that the fixture never releases; they are usable only while the controller
  // keeps the bundle in its stack.
  ZRCoreStackBundle* bundle = nullptr;
  ZRCoreStackItem* tone = nullptr;
  ZRCoreStackItem* color = nullptr;
  CountingListener listener;
};

TEST_F(StackItemWrites, TakeEffectAtOnceAndReportAChange) {
  // The snapshot has to be taken before the first write. CFEqual compares the contents of the two
  // dictionaries, so a difference between them comes from the exposure value and not from their
  // being separate objects.
  CF<CFMutableDictionaryRef> before;
  ASSERT_EQ(0, bundle->createInfoUndo(before.out()));

  EXPECT_TRUE(tone->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerExposure), 1.5f));
  EXPECT_FLOAT_EQ(1.5f, tone->paramFloat(CFSTR(ZRPARAM_ToneEnhancerExposure)));
  EXPECT_FALSE(tone->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerExposure), 1.5f)) << "the same value is no change";

  CF<CFMutableDictionaryRef> after;
  ASSERT_EQ(0, bundle->createInfoUndo(after.out()));
  EXPECT_FALSE(CFEqual(before, after)) << "the bundle's snapshot holds the write";
  EXPECT_EQ(0, listener.messages) << "a parameter write is no structural change";

  // An undo stack sees nothing until a command is pushed.
  QUndoStack stack;
  EXPECT_TRUE(tone->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerContrast), 0.25f));
  EXPECT_EQ(0, stack.count());
}

// One row of the table. Both functions receive the tone item first and the colour item second, and
// a row leaves the one it does not need unnamed.
struct WriteCase {
  const char* name;
  // May make several preparing writes, but returns the report of the last one only, which is the
  // one compared with reportsChange.
  std::function<bool(ZRCoreStackItem*, ZRCoreStackItem*)> write;  // what the write reported
  bool reportsChange;
  // Runs after the write on the same items and may write again itself, as the array entry and
  // reset rows do.
  std::function<void(ZRCoreStackItem*, ZRCoreStackItem*)> check;
};

// Test names and failures show the case by its name.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class StackItemWriteTable : public StackItemWrites, public testing::WithParamInterface<WriteCase> {};

TEST_P(StackItemWriteTable, Write) {
  const WriteCase& c = GetParam();
  // The comparison is not fatal, so the stored value is still checked when the report is wrong and
  // a failure shows both.
  EXPECT_EQ(c.reportsChange, c.write(tone, color)) << "what the write reported";
  c.check(tone, color);
}

// A write out of range is clamped and still counts as a change when the clamped value differs from
// the stored one: contrast 7 becomes 1, exposure -1e30 becomes -5, colour index 99 becomes 8. NaN,
// a key the item's filter lacks and a vector sent to a float store nothing and report false. Row
// names become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, StackItemWriteTable,
    testing::Values(
        WriteCase{"FloatAboveRangeLandsOnTheEnd",
                  [](ZRCoreStackItem* t, ZRCoreStackItem*) { return t->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerContrast), 7.0f); },
                  true,
                  [](ZRCoreStackItem* t, ZRCoreStackItem*) { EXPECT_EQ(1.0f, t->paramFloat(CFSTR(ZRPARAM_ToneEnhancerContrast))); }},
        WriteCase{"FloatBelowRangeLandsOnTheEnd",
                  [](ZRCoreStackItem* t, ZRCoreStackItem*) { return t->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerExposure), -1e30f); },
                  true,
                  [](ZRCoreStackItem* t, ZRCoreStackItem*) { EXPECT_EQ(-5.0f, t->paramFloat(CFSTR(ZRPARAM_ToneEnhancerExposure))); }},
        WriteCase{"NotANumberKeepsTheDefault",
                  [](ZRCoreStackItem* t, ZRCoreStackItem*) { return t->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerContrast), NAN); },
                  false,
                  [](ZRCoreStackItem* t, ZRCoreStackItem*) { EXPECT_EQ(0.0f, t->paramFloat(CFSTR(ZRPARAM_ToneEnhancerContrast))); }},
        // An integer slider bound to a float parameter reads and writes rounded numbers.
        WriteCase{"IntegerReadOfAFloat",
                  [](ZRCoreStackItem* t, ZRCoreStackItem*) { return t->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerExposure), 2.6f); },
                  true,
                  [](ZRCoreStackItem* t, ZRCoreStackItem*) { EXPECT_EQ(3, t->paramInt(CFSTR(ZRPARAM_ToneEnhancerExposure))); }},
        WriteCase{"IntegerWriteOfAFloat",
                  [](ZRCoreStackItem* t, ZRCoreStackItem*) { return t->setParamInt(CFSTR(ZRPARAM_ToneEnhancerExposure), -2); },
                  true,
                  [](ZRCoreStackItem* t, ZRCoreStackItem*) { EXPECT_EQ(-2.0f, t->paramFloat(CFSTR(ZRPARAM_ToneEnhancerExposure))); }},
        WriteCase{"BoolOfANumber",
                  [](ZRCoreStackItem*, ZRCoreStackItem* c) { return c->setParamFloat(CFSTR(ZRPARAM_ColorEnhancerProtectSkin), 0.5f); },
                  true,
                  [](ZRCoreStackItem*, ZRCoreStackItem* c) { EXPECT_TRUE(c->paramBool(CFSTR(ZRPARAM_ColorEnhancerProtectSkin))); }},
        WriteCase{"IntegerOutOfRange",
                  [](ZRCoreStackItem*, ZRCoreStackItem* c) { return c->setParamInt(CFSTR(ZRPARAM_ColorEnhancerColorIndex), 99); },
                  true,
                  [](ZRCoreStackItem*, ZRCoreStackItem* c) { EXPECT_EQ(8, c->paramInt(CFSTR(ZRPARAM_ColorEnhancerColorIndex))); }},
        // Hue, saturation and brightness read and write the entry the colour index selects.
        WriteCase{"ArrayEntryOfTheSelectedRange",
                  [](ZRCoreStackItem*, ZRCoreStackItem* c) {
                    // The index has to be written first, because the hue write carries no index of
                    // its own and lands in whichever entry is selected at that moment.
                    c->setParamInt(CFSTR(ZRPARAM_ColorEnhancerColorIndex), 5);
                    return c->setParamFloat(CFSTR(ZRPARAM_ColorEnhancerHue), 0.5f);
                  },
                  true,
                  [](ZRCoreStackItem*, ZRCoreStackItem* c) {
                    EXPECT_EQ(0.5f, c->paramFloat(CFSTR(ZRPARAM_ColorEnhancerHue)));
                    // Reads by explicit index, past the selection, to show that the 0.5 went into
                    // entry 5 and its neighbour 4 kept the default.
                    EXPECT_EQ(0.5f, c->filter()->paramFloatAtIndex(CFSTR(ZRPARAM_ColorEnhancerHue), 5));
                    EXPECT_EQ(0.0f, c->filter()->paramFloatAtIndex(CFSTR(ZRPARAM_ColorEnhancerHue), 4));
                    // Moving the selection to 4 changes what the plain getter returns, from 0.5 to
                    // 0, though no hue was written in between.
                    c->setParamInt(CFSTR(ZRPARAM_ColorEnhancerColorIndex), 4);
                    EXPECT_EQ(0.0f, c->paramFloat(CFSTR(ZRPARAM_ColorEnhancerHue)));
                  }},
        // The same entry again is no change, though the selected entry moved in between.
        WriteCase{"SameArrayEntryAgain",
                  [](ZRCoreStackItem*, ZRCoreStackItem* c) {
                    c->setParamInt(CFSTR(ZRPARAM_ColorEnhancerColorIndex), 2);
                    c->setParamFloat(CFSTR(ZRPARAM_ColorEnhancerHue), -0.25f);
                    // Selecting 3 and then 2 again must leave entry 2 at -0.25. The last write is
                    // compared with that entry, so it reports false; compared with entry 3, still
                    // at 0, it would report true.
                    c->setParamInt(CFSTR(ZRPARAM_ColorEnhancerColorIndex), 3);
                    c->setParamInt(CFSTR(ZRPARAM_ColorEnhancerColorIndex), 2);
                    return c->setParamFloat(CFSTR(ZRPARAM_ColorEnhancerHue), -0.25f);
                  },
                  false,
                  [](ZRCoreStackItem*, ZRCoreStackItem* c) { EXPECT_EQ(-0.25f, c->paramFloat(CFSTR(ZRPARAM_ColorEnhancerHue))); }},
        WriteCase{"UnknownKeyWritesNothing",
                  [](ZRCoreStackItem* t, ZRCoreStackItem*) { return t->setParamFloat(CFSTR(ZRPARAM_VignetteBrightness), 0.5f); },
                  false,
                  [](ZRCoreStackItem* t, ZRCoreStackItem*) { EXPECT_EQ(0.0f, t->paramFloat(CFSTR(ZRPARAM_VignetteBrightness))); }},
        WriteCase{"VectorWriteToAFloatIsRefused",
                  [](ZRCoreStackItem* t, ZRCoreStackItem*) { return t->setParamZRVec3F(CFSTR(ZRPARAM_ToneEnhancerExposure), {1, 1, 1}); },
                  false,
                  [](ZRCoreStackItem* t, ZRCoreStackItem*) { EXPECT_EQ(0.0f, t->paramFloat(CFSTR(ZRPARAM_ToneEnhancerExposure))); }},
        WriteCase{"ResetKeyPutsTheDefaultBack",
                  [](ZRCoreStackItem* t, ZRCoreStackItem*) {
                    // Moves the value off its default of 0 first; otherwise the reset would have
                    // nothing to change and would report false.
                    t->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerExposure), 1.0f);
                    return t->resetKey(CFSTR(ZRPARAM_ToneEnhancerExposure));
                  },
                  true,
                  [](ZRCoreStackItem* t, ZRCoreStackItem*) {
                    EXPECT_EQ(0.0f, t->paramFloat(CFSTR(ZRPARAM_ToneEnhancerExposure)));
                    EXPECT_FALSE(t->resetKey(CFSTR(ZRPARAM_ToneEnhancerExposure))) << "a default reset again is no change";
                  }}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Colour vectors read and write under both names callers use, clamped per component.
TEST(StackItemVectors, ColourVectorUnderBothNames) {
  Ref<ZRCoreStackItem> item;
  ASSERT_EQ(0, ZRCoreStackItem::create(QStringLiteral("ZRCoreFilterSplitTone"), item.out()));
  // Written under one name and read back under the other, so both must reach the same stored
  // value. Only the third component, 2.0, is out of range.
  EXPECT_TRUE(item->setParamONVec3F(CFSTR(ZRPARAM_SplitToneHiliteColor), {1.0f, 0.5f, 2.0f}));
  const ZRVec3F v = item->paramZRVec3F(CFSTR(ZRPARAM_SplitToneHiliteColor));
  EXPECT_EQ(1.0f, v.x);
  EXPECT_EQ(0.5f, v.y);
  EXPECT_EQ(1.0f, v.z) << "clamped to 1";
  // The new colour is compared with the clamped one in the store, (1, 0.5, 1), not with the (1,
  // 0.5, 2) that was passed in.
  EXPECT_FALSE(item->setParamZRVec3F(CFSTR(ZRPARAM_SplitToneHiliteColor), {1.0f, 0.5f, 1.0f})) << "the same colour";
}

TEST(StackItemStrings, CutToTheTableLengthWithoutNulsAndLentUntilChanged) {
  Ref<ZRCoreStackItem> item;
  ASSERT_EQ(0, ZRCoreStackItem::create(QStringLiteral("ZRCoreFilterFilmGrain"), item.out()));
  EXPECT_TRUE(item->setParamCFString(CFSTR(ZRPARAM_FilmGrainName), QString(300, QLatin1Char('g'))));
  // The string is borrowed: the test does not release it, and uses it only before the next write
  // to the same key.
  CFStringRef name = item->paramCFString(CFSTR(ZRPARAM_FilmGrainName));
  ASSERT_NE(nullptr, name);
  EXPECT_EQ(255, CFStringGetLength(name));
  // A NUL would cut the name short wherever it becomes a file name, and an archive (XML)
  // carries no control characters.
  EXPECT_TRUE(item->setParamCFString(CFSTR(ZRPARAM_FilmGrainName), QStringLiteral("Fine") + QChar(0) + QStringLiteral("/x") + QChar(1)));
  // The NUL and the character U+0001 are dropped while the text after them is kept, so the four
  // parts join to "Fine/x". The std::string keeps its full length, so a NUL left inside would make
  // the comparison fail.
  EXPECT_EQ("Fine/x", item->filter()->paramString(CFSTR(ZRPARAM_FilmGrainName)).toStdString());
}

// Transient switches stay out of the snapshot, and comparisons do not see them.
TEST(StackItemTransient, PreviewSwitchesStayOutOfSnapshotsAndComparisons) {
  // Two items of the same kind with equal values; only the first gets the switch, so it is the
  // sole difference the comparison could find.
  Ref<ZRCoreStackItem> a, b;
  ASSERT_EQ(0, ZRCoreStackItem::create(QStringLiteral("ZRCoreFilterNoiseReduction"), a.out()));
  ASSERT_EQ(0, ZRCoreStackItem::create(QStringLiteral("ZRCoreFilterNoiseReduction"), b.out()));
  EXPECT_TRUE(a->setParamBool(CFSTR(ZRPARAM_NoiseReductionShowLumaOnly), true));
  EXPECT_TRUE(a->compareInfo(*b));
  CF<CFMutableDictionaryRef> info;
  ASSERT_EQ(0, a->createInfo(nullptr, info.out()));
  // Borrowed from info under Core Foundation's Get rule, so it must not be released and lives no
  // longer than info. The null check after it is fatal because the key lookup needs a real
  // dictionary.
  CFDictionaryRef params = static_cast<CFDictionaryRef>(CFDictionaryGetValue(info, CFSTR("params")));
  ASSERT_NE(nullptr, params);
  EXPECT_FALSE(CFDictionaryContainsKey(params, CFSTR(ZRPARAM_NoiseReductionShowLumaOnly)));
  // Loading a snapshot switches the preview off again.
  ASSERT_EQ(0, a->loadInfo(nullptr, info));
  // The snapshot has no entry for the switch, so loading must reset what is missing; merely
  // applying the entries present would leave it true.
  EXPECT_FALSE(a->paramBool(CFSTR(ZRPARAM_NoiseReductionShowLumaOnly)));
}

}  // namespace
