// The panes of the effects personality's second share: each is registered under its
// bundle class and sets up with its real control map (a map naming a control or label the
// form lacks fails the set-up), and the behaviour each adds to its bound controls.
#include "DevelopPaneTestSupport.h"

#include "DPView.h"
#include "KEView.h"
#include "PCModel.h"
#include "ZRCoreStackPaneCtrlr.h"
#include "ZRCoreStackPaneGlow.h"
#include "ZRCoreStackPaneInfo.h"

#include <ZRWidgets/MavrelComboBox.h>

#include <QPixmap>
#include <ZRQtStack/ZRFilterParameterKeys.h>

namespace {

using namespace developtest;

TEST(effects_panes_2_registry, EachPaneIsRegisteredAndSetsUpWithItsMapOnABundleOfItsClass) {
  const struct {
    QString classID;
    const char* title;
    // A minimum and not an exact count, which is why the check further down compares with
    // less-or-equal.
    int bindings;  // the rows of the pane's own map (the base may add blending rows)
  } rows[] = {
      {PCModel::kBundleGlow, "Glow", 4},
      {PCModel::kBundleHDRLook, "HDR Look", 9},
      {PCModel::kBundleVintage, "Vintage", 5},
      {PCModel::kBundleAntique, "Antique", 6},
      {PCModel::kBundlePhotoFilter, "Photo Filter", 13},
      {PCModel::kBundleTextures, "Textures", 12},
      {PCModel::kBundleBorders, "Borders", 13},
  };
  DevelopStack stack{"group_effects"};
  SessionController controller;
  ZRCoreStackPaneCtrlr local;
  ZRCoreStackPaneOverallSettings* overall = nullptr;
  auto* view = new KEView(local, overall);
  view->initialize(&controller, nullptr);
  // The panes are looked up in the registry the view reports, so the test goes through the same
  // one the view does.
  ZRCoreStackPaneCtrlr& registry = view->registry();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.classID.toStdString());
    ZRCoreStackPaneInfo* info = registry.stackPaneInfoWithID(row.classID);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(QString::fromLatin1(row.title), info->name);
    EXPECT_TRUE(info->paneOption);
    EXPECT_TRUE(info->movable);
    ZRCoreStackBundle* bundle = stack.add(row.classID.toLatin1().constData());
    ASSERT_NE(nullptr, bundle);
    Ref<ZRCoreStackPane> pane(info->factory());
    ZRCoreStackPaneParams params;
    params.bundle = bundle;
    params.stackCtrlr = stack.ctrlr.get();
    params.undoStack = &stack.undo;
    params.controller = &controller;
    // One stack serves all the rows, so the count is taken afresh for each pane. Setting a pane up
    // must not push anything.
    const int start = stack.undo.count();
    ASSERT_EQ(0, pane->initialize(params));
    EXPECT_EQ(QString::fromLatin1(row.title), pane->windowTitle());
    EXPECT_LE(row.bindings, pane->bindings().size());
    EXPECT_EQ(start, stack.undo.count());
    // The pane is never shown, so it is given its preferred size here; grab then draws it off
    // screen.
    pane->resize(pane->sizeHint());
    const QPixmap shot = pane->grab();
    ASSERT_FALSE(shot.isNull());
    // The picture is there to be looked at. The result of saving is not checked, so a folder that
    // can't be written to doesn't fail the test.
    shot.save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/effects-pane-") + row.classID +
              QStringLiteral(".png"));
  }
  view->Release();
}

TEST(effects_panes_2_registry, TheDevelopViewOffersTheGlowPaneAsOneOfItsFixedPanes) {
  // This test builds no DevelopStack, and widgets need an application object before the first one
  // is made.
  panetest::App();
  SessionController controller;
  ZRCoreStackPaneCtrlr local;
  ZRCoreStackPaneOverallSettings* overall = nullptr;
  auto* view = new DPView(local, overall);
  ASSERT_EQ(0, view->initialize(&controller, nullptr));
  ZRCoreStackPaneInfo* info = view->registry().stackPaneInfoWithID(PCModel::kBundleGlow);
  ASSERT_NE(nullptr, info);
  // The same bundle class is an optional, movable pane in the effects view tested above; here it
  // must be neither.
  EXPECT_FALSE(info->paneOption);
  EXPECT_FALSE(info->movable);
  EXPECT_EQ(QStringLiteral("Glow"), info->name);
  Ref<ZRCoreStackPane> pane(info->factory());
  // The title alone could come from another pane, so the cast checks the type of what the factory
  // makes.
  EXPECT_NE(nullptr, dynamic_cast<ZRCoreStackPaneGlow*>(pane.get()));
  view->Release();
}

TEST(effects_panes_2_glow, TheModeComboStandsForGlowStyleBothWays) {
  DevelopStack stack{"group_effects"};
  ZRCoreStackBundle* bundle = stack.add("bundle_glow");
  PaneOn<ZRCoreStackPaneGlow> p{stack, bundle};
  ASSERT_EQ(0, p.result);
  MavrelComboBox* mode = p->ui()->modeComboBox;
  ZRCoreStackItem* item = bundle->stackItemWithClassID(QStringLiteral("ZRCoreFilterGlow"));
  ASSERT_NE(nullptr, item);
  // Eight entries cover the style values 0 to 7, so both styles used below, 5 and 7, lie within
  // the list.
  ASSERT_EQ(8, mode->count());

  // findText gives -1 for a name the list lacks, which would clear the choice; the style check
  // that follows would then fail.
  mode->setCurrentIndex(mode->findText(QStringLiteral("Overlay Strong")));
  EXPECT_EQ(5, item->paramInt(CFSTR(ZRPARAM_GlowStyle)));
  ASSERT_EQ(1, stack.undo.count());
  stack.undo.undo();
  EXPECT_EQ(0, item->paramInt(CFSTR(ZRPARAM_GlowStyle)));

  // Set on the item directly, past the combo, to test the other direction: 7 is the last entry,
  // and only the reload can bring it into the combo.
  item->setParamInt(CFSTR(ZRPARAM_GlowStyle), 7);
  p->reload();
  EXPECT_EQ(QStringLiteral("Softlight Strong"), mode->currentText());
  // The undone choice still counts as 1, so the number shows that the reload moved the combo
  // without pushing an entry.
  EXPECT_EQ(1, stack.undo.count());
}

}  // namespace
