// The preset combos of the Vintage (curve styles) and Antique (toners) panes: the combo
// follows the stored values and shows no entry for values of no preset, which no reload
// rewrites; an open list previews, closing it without a choice shows the stored values
// again, and a choice is one undo entry from the values before the list opened.
#include "DevelopPaneTestSupport.h"

#include "PCBundleSupport.h"
#include "ZRCoreStackBundleVintage.h"
#include "ZRCoreStackPaneAntique.h"
#include "ZRCoreStackPaneVintage.h"

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelComboBox.h>

namespace {

using namespace developtest;

// The curve table the look's filter renders with: the stored curves or a previewed style.
QByteArray RenderedTable(ZRCoreStackBundle* bundle) {
  for (int i = 0; i < bundle->stackItemCount(); ++i) {
    const QByteArray table = bundle->stackItemAtIndex(i)->filter()->curveTable(1);
    if (!table.isEmpty()) return table;
  }
  return {};
}

template <class Pane>
struct PresetCombo {
  MavrelComboBox* combo;
  // The list opened, the pointer over an entry, the list closed (on a choice or not).
  void highlight(int index) { emit combo->highlighted(index); }
  void close() { emit combo->hidingPopup(); }
  void choose(int index) {
    highlight(index);
    close();
    combo->setCurrentIndex(index);
  }
  int indexOf(const char* text) const { return combo->findText(QString::fromLatin1(text)); }
};

struct Vintage : PresetCombo<ZRCoreStackPaneVintage> {
  DevelopStack stack{"group_effects"};
  ZRCoreStackBundleVintage* bundle = stack.add<ZRCoreStackBundleVintage>("bundle_vintage");
  PaneOn<ZRCoreStackPaneVintage> pane{stack, bundle};
  Vintage() { combo = pane->ui()->colorComboBox; }
};

TEST(effects_panes_2_vintage, ANewBundleOfNoStyleShowsNoEntryAndKeepsItsCurves) {
  Vintage v;
  ASSERT_EQ(0, v.pane.result);
  ASSERT_EQ(10, v.combo->count());
  // The new bundle's straight curves are none of the styles.
  EXPECT_EQ(-1, v.combo->currentIndex());
  CF<CFMutableDictionaryRef> stored(Snapshot(v.bundle));
  v.pane->reload();
  EXPECT_EQ(-1, v.combo->currentIndex());
  CF<CFMutableDictionaryRef> after(Snapshot(v.bundle));
  EXPECT_TRUE(SameState(stored.get(), after.get()));
  EXPECT_EQ(0, v.stack.undo.count());
}

TEST(effects_panes_2_vintage, AHighlightPreviewsOnlyAndAChoiceIsOneEntryBackToTheCurvesBeforeTheList) {
  Vintage v;
  // The filter's table of the stored (straight) curves, as a load of the bundle makes it.
  v.bundle->pushCurves();
  CF<CFMutableDictionaryRef> before(Snapshot(v.bundle));
  const QByteArray storedTable = RenderedTable(v.bundle);
  const int earth = v.indexOf("Earth");
  const int teal = v.indexOf("Teal");
  ASSERT_EQ(8, teal);

  // Highlight, then the list closes without a choice (Escape).
  v.highlight(earth);
  EXPECT_NE(storedTable, RenderedTable(v.bundle));
  v.close();
  EXPECT_EQ(storedTable, RenderedTable(v.bundle));
  CF<CFMutableDictionaryRef> afterEscape(Snapshot(v.bundle));
  EXPECT_TRUE(SameState(before.get(), afterEscape.get()));
  EXPECT_EQ(0, v.stack.undo.count());

  v.highlight(earth);
  v.choose(teal);
  ASSERT_EQ(1, v.stack.undo.count());
  const auto chosen = ZRCoreStackPaneCurvesData::curvesDataAt(v.combo, teal);
  for (ZRBezierCurveType type = kZRBezierCurveComposite; type <= kZRBezierCurveBlue; ++type)
    EXPECT_TRUE(*v.bundle->getCurve(type) == *chosen.curve(type)) << type;
  v.stack.undo.undo();
  CF<CFMutableDictionaryRef> undone(Snapshot(v.bundle));
  EXPECT_TRUE(SameState(before.get(), undone.get()));
  v.pane->reload();
  EXPECT_EQ(-1, v.combo->currentIndex());
  v.stack.undo.redo();
  v.pane->reload();
  EXPECT_EQ(teal, v.combo->currentIndex());
  EXPECT_EQ(1, v.stack.undo.count());
}

struct Antique : PresetCombo<ZRCoreStackPaneAntique> {
  DevelopStack stack{"group_effects"};
  ZRCoreStackBundle* bundle = stack.add("bundle_antique");
  PaneOn<ZRCoreStackPaneAntique> pane{stack, bundle};
  ZRCoreStackItem* item = bundle->stackItemWithClassID(QStringLiteral("ZRCoreFilterAntique"));
  Antique() { combo = pane->ui()->colorComboBox; }
  ZRVec3F vec(CFStringRef key) const { return item->paramZRVec3F(key); }
};

TEST(effects_panes_2_antique, ValuesOfNoPresetShowNoEntryAndStayWithoutACommand) {
  Antique a;
  ASSERT_EQ(0, a.pane.result);
  ASSERT_NE(nullptr, a.item);
  ASSERT_EQ(13, a.combo->count());
  EXPECT_EQ(QStringLiteral("Athens"), a.combo->itemText(0));
  EXPECT_EQ(-1, a.combo->currentIndex());
  CF<CFMutableDictionaryRef> stored(Snapshot(a.bundle));
  a.pane->reload();
  CF<CFMutableDictionaryRef> after(Snapshot(a.bundle));
  EXPECT_TRUE(SameState(stored.get(), after.get()));
  EXPECT_EQ(0, a.stack.undo.count());
}

TEST(effects_panes_2_antique, StockholmIsWrittenExactlyAsOneEntryAndAHighlightClosedWithoutAChoiceGoesBack) {
  Antique a;
  CF<CFMutableDictionaryRef> before(Snapshot(a.bundle));
  const int berlin = a.indexOf("Berlin");
  const int stockholm = a.indexOf("Stockholm");
  ASSERT_GE(berlin, 0);
  ASSERT_GE(stockholm, 0);

  a.highlight(berlin);
  EXPECT_FLOAT_EQ(0.39f, a.item->paramFloat(CFSTR(ZRPARAM_AntiqueBalance)));
  EXPECT_TRUE(a.pane->isPreviewingPreset());
  a.close();
  CF<CFMutableDictionaryRef> afterEscape(Snapshot(a.bundle));
  EXPECT_TRUE(SameState(before.get(), afterEscape.get()));
  EXPECT_EQ(0, a.stack.undo.count());
  EXPECT_FALSE(a.pane->isPreviewingPreset());

  a.highlight(berlin);
  a.choose(stockholm);
  ASSERT_EQ(1, a.stack.undo.count());
  EXPECT_EQ(0.5f, a.item->paramFloat(CFSTR(ZRPARAM_AntiqueBalance)));
  EXPECT_EQ(0.08f, a.item->paramFloat(CFSTR(ZRPARAM_AntiqueHiliteAmount)));
  EXPECT_EQ(0.15f, a.item->paramFloat(CFSTR(ZRPARAM_AntiqueShadowAmount)));
  const ZRVec3F hilite = a.vec(CFSTR(ZRPARAM_AntiqueHiliteColor));
  EXPECT_FLOAT_EQ(1.0f, hilite.x);
  EXPECT_FLOAT_EQ(1.0f, hilite.y);
  EXPECT_FLOAT_EQ(1.0f, hilite.z);
  const ZRVec3F shadow = a.vec(CFSTR(ZRPARAM_AntiqueShadowColor));
  EXPECT_FLOAT_EQ(0.0f, shadow.x);
  EXPECT_FLOAT_EQ(99.0f / 255.0f, shadow.y);
  EXPECT_FLOAT_EQ(189.0f / 255.0f, shadow.z);
  EXPECT_EQ(stockholm, a.combo->currentIndex());

  a.stack.undo.undo();
  CF<CFMutableDictionaryRef> undone(Snapshot(a.bundle));
  EXPECT_TRUE(SameState(before.get(), undone.get()));
}

TEST(effects_panes_2_antique, ColoursReadBackAsTheNearestWholeComponentAndSoMayMatchAPreset) {
  const struct {
    float stored;
    int component;
  } cases[] = {
      {0.0f, 0}, {1.0f, 255}, {99.4f / 255.0f, 99}, {99.5f / 255.0f, 100}, {98.6f / 255.0f, 99}, {0.001f, 0},
  };
  Antique a;
  for (const auto& c : cases) {
    a.item->setParamZRVec3F(CFSTR(ZRPARAM_AntiqueShadowColor), ZRVec3F{c.stored, c.stored, c.stored});
    EXPECT_EQ(c.component, a.pane->shadowColor().green()) << c.stored;
    EXPECT_EQ(255, a.pane->shadowColor().alpha());
  }
  // Stockholm's values, its shadow colour a little off the 8-bit steps, is Stockholm.
  const int stockholm = a.indexOf("Stockholm");
  a.choose(stockholm);
  a.item->setParamZRVec3F(CFSTR(ZRPARAM_AntiqueShadowColor), ZRVec3F{0.3f / 255.0f, 98.7f / 255.0f, 189.2f / 255.0f});
  a.pane->reload();
  EXPECT_EQ(stockholm, a.combo->currentIndex());
}

}  // namespace
