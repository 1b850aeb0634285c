// The control map of a filter pane: what a faulty map answers and how much of it stays
// bound, slider positions and values both ways, stepped tables built from anchors, and
// combo entries that carry their own values.
#include "PaneTestSupport.h"

#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>

#include <cmath>
#include <vector>
#include <ZRQtStack/ZRFilterParameterKeys.h>

namespace {

using namespace panetest;

// Builds panes from JSON control maps on a test bundle and checks the result code, the bindings
// and the values passed between widget and filter parameter. Some tests write parameters on the
// filter item and call reload to bring them into the widgets; others move a widget and read the
// parameter back. The static helpers for combo values and slider ranges are tested on widgets
// without a pane, and those tests call App() first because Qt widgets need an application object.
TEST(PaneControlMap, FaultsAnswerTheirCodeAndKeepWhatWasBoundBefore) {
  // Every faulty entry follows one good entry, which must stay bound.
  const char* const good =
      R"({"widget": "invertCheckBox", "stack_item": "ZRCoreFilterBorders", "key": "BordersInvert", "item_type": "checkbox"})";
  const struct {
    const char* name;
    const char* entry;  // null: the whole text is not JSON
    int32_t code;
  } cases[] = {
      {"not JSON", nullptr, 1005},
      {"no item_type", R"({"widget": "modeCombo", "stack_item": "ZRCoreFilterBorders", "key": "BordersMode"})", 1016},
      {"unknown item_type",
       R"({"widget": "modeCombo", "stack_item": "ZRCoreFilterBorders", "key": "BordersMode", "item_type": "knob"})", 1016},
      {"no stack_item", R"({"widget": "modeCombo", "key": "BordersMode", "item_type": "combo"})", 1016},
      {"unresolved stack_item",
       R"({"widget": "modeCombo", "stack_item": "ZRCoreFilterSharpen", "key": "BordersMode", "item_type": "combo"})", 1016},
      {"no widget", R"({"stack_item": "ZRCoreFilterBorders", "key": "BordersMode", "item_type": "combo"})", 1016},
      {"unknown widget",
       R"({"widget": "nope", "stack_item": "ZRCoreFilterBorders", "key": "BordersMode", "item_type": "combo"})", 1016},
      {"unknown label",
       R"({"widget": "brightnessSlider", "label": "nope", "stack_item": "ZRCoreFilterBorders", "key": "BordersBrightness", "item_type": "sliderFloat"})",
       1016},
      {"unknown key",
       R"({"widget": "modeCombo", "stack_item": "ZRCoreFilterBorders", "key": "GlowAmount", "item_type": "combo"})", 1016},
      {"empty key", R"({"widget": "modeCombo", "stack_item": "ZRCoreFilterBorders", "key": "", "item_type": "combo"})",
       1016},
      {"unknown range",
       R"({"widget": "brightnessSlider", "stack_item": "ZRCoreFilterBorders", "key": "BordersBrightness", "item_type": "sliderFloat", "range": "huge"})",
       1016},
      {"range on a combo",
       R"({"widget": "modeCombo", "stack_item": "ZRCoreFilterBorders", "key": "BordersMode", "item_type": "combo", "range": "Actual"})",
       1016},
      {"gradient on a plain slider",
       R"({"widget": "brightnessSlider", "stack_item": "ZRCoreFilterBorders", "key": "BordersBrightness", "item_type": "sliderFloat", "gradient_colors": [[0,0,0],[255,255,255]]})",
       1016},
      {"slider kind on a check box",
       R"({"widget": "invertCheckBox", "stack_item": "ZRCoreFilterBorders", "key": "BordersInvert", "item_type": "sliderInt"})",
       1016},
  };
  Stack stack;
  ZRCoreStackBundle* bundle = stack.add("bundle_pt_plain");
  for (const auto& c : cases) {
    // A real entry gives "[good, faulty]", two well-formed objects of which only the second is at
    // fault. The null entry gives "[{]", which no JSON parser accepts.
    const QByteArray map = c.entry ? "[" + QByteArray(good) + ", " + QByteArray(c.entry) + "]" : QByteArray("[{]");
    PaneOf pane(stack, bundle, map.constData());
    EXPECT_EQ(c.code, pane.result) << c.name;
    // One binding shows that the fault did not undo the good entry before it. The unparsable text
    // yields zero, since there was no entry to bind.
    EXPECT_EQ(c.entry ? 1 : 0, pane->bindings().size()) << c.name;
  }
  // Bad JSON inside an entry list is caught before any binding; groupButtons need no key.
  PaneOf styles(stack, bundle,
                R"([{"widget": "invertCheckBox", "stack_item": "ZRCoreFilterBorders", "item_type": "groupButtons"}])");
  EXPECT_EQ(0, styles.result);
  // An empty map binds nothing and leaves the pane enabled.
  PaneOf empty(stack, bundle, "[ ]");
  EXPECT_EQ(0, empty.result);
  EXPECT_TRUE(empty->bindings().isEmpty());
  EXPECT_TRUE(empty->isEnabled());
}

TEST(PaneControlMap, GradientStopsReachAGradientSlider) {
  Stack stack;
  ZRCoreStackBundle* bundle = stack.add("bundle_pt_plain");
  Ref<TestPane> pane(new TestPane());
  auto* gradient = new MavrelGradientHSliderEditWidget(pane.get());
  // The map refers to widgets by object name, so the slider needs its name before initCtrls runs.
  // The pane is its Qt parent and deletes it.
  gradient->setObjectName(QStringLiteral("gradientSlider"));
  ZRCoreStackPaneParams params;
  params.bundle = bundle;
  params.stackCtrlr = stack.ctrlr.get();
  ASSERT_EQ(0, pane->initialize(params));
  EXPECT_EQ(0, pane->initCtrls(bundle, R"([{"widget": "gradientSlider", "stack_item": "ZRCoreFilterBorders",
      "key": "BordersBrightness", "item_type": "sliderFloat", "gradient_colors": [[0,0,0],[64,64,64],[255,255,255]]}])"));
  // Three colour triples in the map make three stops. The same property on a plain slider is one
  // of the faults answered with 1016 above.
  EXPECT_EQ(3, gradient->gradientStops().size());
}

TEST(PaneControlMap, ScaledPositionsRoundHalfAwayFromZeroAndWriteBack) {
  Stack stack;
  ZRCoreStackBundle* bundle = stack.add("bundle_pt_plain");
  PaneOf pane(stack, bundle, FullMap());
  ASSERT_EQ(0, pane.result);
  ZRCoreStackItem* borders = Item(bundle, "ZRCoreFilterBorders");
  // "Automatic" with scale 10 gives the parameter's -1 .. 1 as -10 .. 10.
  EXPECT_EQ(-10, pane->brightness->minimum());
  EXPECT_EQ(10, pane->brightness->maximum());
  const struct {
    float value;
    // The scale of 10 turns 0.25 into 2.5 and then 3, and -0.25 into -2.5 and then -3, while 0.24
    // becomes 2.4 and then 2. Truncating, or rounding halves to even, would give 2 and -2 for the
    // first two.
    int position;
  } cases[] = {{0.25f, 3}, {-0.25f, -3}, {0.24f, 2}, {-1.0f, -10}, {0.0f, 0}};
  for (const auto& c : cases) {
    borders->setParamFloat(CFSTR(ZRPARAM_BordersBrightness), c.value);
    ASSERT_EQ(0, pane->reload());
    EXPECT_EQ(c.position, pane->brightness->value()) << c.value;
  }
  // A position writes position / scale.
  pane->brightness->setValue(3);
  // The last case left the parameter at 0, so 0.3 can only come from the slider: position 3
  // divided by scale 10.
  EXPECT_FLOAT_EQ(0.3f, borders->paramFloat(CFSTR(ZRPARAM_BordersBrightness)));
}

TEST(PaneControlMap, ReloadShowsEveryKindWithoutEmitting) {
  Stack stack;
  ZRCoreStackBundle* bundle = stack.add("bundle_pt_plain");
  PaneOf pane(stack, bundle, FullMap());
  ASSERT_EQ(0, pane.result);
  ZRCoreStackItem* borders = Item(bundle, "ZRCoreFilterBorders");
  borders->setParamFloat(CFSTR(ZRPARAM_BordersOpacity), 0.42f);
  borders->setParamFloat(CFSTR(ZRPARAM_BordersColorizeAmount), 0.5f);
  borders->setParamBool(CFSTR(ZRPARAM_BordersInvert), true);
  borders->setParamInt(CFSTR(ZRPARAM_BordersMode), 4);
  borders->setParamCFString(CFSTR(ZRPARAM_BordersCategory), QStringLiteral("stone"));
  int changes = 0;
  QObject::connect(pane.pane.get(), &ZRCoreStackPane::modelChanged, [&] { ++changes; });
  // Taken after the direct writes and just before the reload, so that the final comparison covers
  // the reload alone.
  const int commands = stack.undo.count();
  ASSERT_EQ(0, pane->reload());
  // This slider shows the opacity in hundredths, so 0.42 appears as 42, while the double slider
  // below shows its 0.5 unscaled.
  EXPECT_EQ(42, pane->stepped->value());
  EXPECT_DOUBLE_EQ(0.5, pane->steppedDouble->value());
  EXPECT_TRUE(pane->invert->isChecked());
  EXPECT_EQ(2, pane->mode->currentIndex());  // the entry whose MenuEntry value is 4
  EXPECT_EQ(1, pane->category->currentIndex());
  EXPECT_EQ(0, changes);
  EXPECT_EQ(commands, stack.undo.count());
  // A string value that matches an entry's text (no data) selects it; one that matches
  // nothing leaves no selection.
  borders->setParamCFString(CFSTR(ZRPARAM_BordersCategory), QStringLiteral("wood"));
  pane->reload();
  EXPECT_EQ(2, pane->category->currentIndex());
  borders->setParamCFString(CFSTR(ZRPARAM_BordersCategory), QStringLiteral("glass"));
  pane->reload();
  EXPECT_EQ(-1, pane->category->currentIndex());
}

TEST(PaneControlMap, ComboValuesMapToTheirEntriesOrToNone) {
  App();
  MavrelComboBox withValues;
  for (int i = 0; i < 3; ++i) {
    withValues.addItem(QString::number(i));
    // The property name ends in the entry's index, so entries 0, 1 and 2 carry 10, 20 and 30.
    // Value 20 therefore finds index 1.
    withValues.setProperty(QByteArray("MenuEntry") + QByteArray::number(i), 10 * (i + 1));
  }
  // Without such properties the value is the index itself: 2 selects entry 2, and 7 lies beyond
  // the three entries and gives -1.
  MavrelComboBox plain;
  for (int i = 0; i < 3; ++i) plain.addItem(QString::number(i));
  const struct {
    QComboBox* combo;
    int value, index;
  } cases[] = {
      {&withValues, 20, 1}, {&withValues, 10, 0},
      {&withValues, 1, -1},  // a value no entry carries selects nothing, not entry 1
      {&plain, 2, 2},       {&plain, 7, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.index, ZRCoreStackPane::comboBoxValueToIndex(c.combo, c.value)) << c.value;
    // The way back is checked only where an entry was found, since -1 has no value to return.
    if (c.index >= 0) {
      EXPECT_EQ(c.value, ZRCoreStackPane::comboBoxIndexToValue(c.combo, c.index));
    }
  }
  // Through reload: a stored mode no entry stands for shows no entry.
  Stack stack;
  ZRCoreStackBundle* bundle = stack.add("bundle_pt_plain");
  PaneOf pane(stack, bundle, FullMap());
  Item(bundle, "ZRCoreFilterBorders")->setParamInt(CFSTR(ZRPARAM_BordersMode), 3);
  pane->reload();
  EXPECT_EQ(-1, pane->mode->currentIndex());
}

TEST(PaneControlMap, SteppedRangesKeepTheirAnchorsExactly) {
  App();
  const float kelvinMin = 2000.0f, kelvinMax = 50000.0f;
  const struct {
    std::vector<int> anchors;
    int steps;
  } cases[] = {
      // The kelvin scale of the Tone & Color pane and its tint.
      {{int(kelvinMin), 3500, 4500, 6000, 7500, 9000, 12500, 25000, int(kelvinMax)}, 40},
      {{-150, 150}, 150},
  };
  for (const auto& c : cases) {
    MavrelSteppedHSliderEditWidget slider;
    // The table is const, so the helper works on a copy and the checks below compare with the
    // untouched anchors.
    std::vector<int> anchors = c.anchors;
    ZRCoreStackPane::populateSteppedSliderRanges(&slider, anchors, c.steps);
    const std::vector<int> values = slider.steppedValues();
    // Each gap between neighbouring anchors is cut into c.steps parts, and the last anchor adds
    // one value. Nine kelvin anchors give 8 * 40 + 1 = 321 values, the two tint anchors 1 * 150 +
    // 1 = 151.
    ASSERT_EQ((c.anchors.size() - 1) * size_t(c.steps) + 1, values.size());
    EXPECT_EQ(c.anchors.front(), values.front());
    EXPECT_EQ(c.anchors.back(), values.back());
    // Anchor i sits at index i * steps, so 6000, the fourth anchor, is at index 120. An anchor
    // missed by rounding would show up here.
    for (size_t i = 0; i < c.anchors.size(); ++i) EXPECT_EQ(c.anchors[i], values[i * size_t(c.steps)]) << i;
    // Values must rise strictly, as a repeated one would give two slider positions the same
    // meaning. The narrowest kelvin gap, 1000 over 40 steps, still moves 25 at a time.
    for (size_t i = 1; i < values.size(); ++i) EXPECT_LT(values[i - 1], values[i]) << i;
  }
  // Halves round away from zero on both sides.
  const struct {
    std::vector<int> anchors;
    // With two steps the middle of 0 and 5 is 2.5 and becomes 3, and the middle of -5 and 0 is
    // -2.5 and becomes -3. Adding a half and rounding down would give -2 there. A single anchor
    // has no gap and yields just itself.
    std::vector<int> expected;
  } halves[] = {{{0, 5}, {0, 3, 5}}, {{-5, 0}, {-5, -3, 0}}, {{7}, {7}}};
  for (const auto& h : halves) {
    MavrelSteppedHSliderEditWidget slider;
    std::vector<int> anchors = h.anchors;
    ZRCoreStackPane::populateSteppedSliderRanges(&slider, anchors, 2);
    EXPECT_EQ(h.expected, slider.steppedValues());
  }
}

TEST(PaneControlMap, DoubleRangesCountStepsAndDecimals) {
  App();
  MavrelSteppedHSliderDoubleEditWidget slider;
  ZRCoreStackPane::populateSliderRange(&slider, 0.1f, 2.0f, 0.1);
  const std::vector<double> values = slider.steppedValues();
  // From 0.1 to 2.0 in steps of 0.1 there are 19 steps and so 20 values. The float 0.1f is
  // slightly above 0.1, so the quotient falls just short of 19, and cutting it off instead of
  // rounding would lose the last value.
  ASSERT_EQ(20u, values.size());
  // The limits come in as floats and are read back as doubles, so they agree only to float
  // precision.
  EXPECT_NEAR(0.1, values.front(), 1e-6);
  EXPECT_NEAR(2.0, values.back(), 1e-6);
  EXPECT_EQ(1, slider.decimals());
  ZRCoreStackPane::populateSliderRange(&slider, 0.0f, 1.0f, 0.25);
  // The second call replaces the first range on the same slider: 0, 0.25, 0.5, 0.75 and 1. The
  // decimals follow the step, one place for 0.1 and two for 0.25.
  EXPECT_EQ(5u, slider.steppedValues().size());
  EXPECT_EQ(2, slider.decimals());
}

}  // namespace
