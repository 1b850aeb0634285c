// The effects view's pane table: every pane of the effects filters is registered under its
// bundle class, builds with the real control map on a bundle of that class, and shows its
// form (the forms are saved as pictures beside the test executable).
#include "DevelopPaneTestSupport.h"

#include "KEView.h"
#include "PCModel.h"
#include "ZRCoreStackPaneCtrlr.h"
#include "ZRCoreStackPaneInfo.h"

#include <QPixmap>

namespace {

using namespace developtest;

TEST(effects_panes_registry, EveryEffectsPaneIsRegisteredAndSetsUpOnABundleOfItsClass) {
  const struct {
    QString classID;
    const char* title;
  } rows[] = {
      {PCModel::kBundleToneEnhancer, "Tone Enhancer"},   {PCModel::kBundleColorEnhancer, "Color Enhancer"},
      {PCModel::kBundleBleachBypass, "Bleach Bypass"},   {PCModel::kBundleBlur, "Blur"},
      {PCModel::kBundleGrunge, "Grunge"},                {PCModel::kBundleSunshine, "Sunshine"},
      {PCModel::kBundleCrossProcess, "Cross Process"},   {PCModel::kBundleLensFlare, "Lens Flare"},
      {PCModel::kBundleDynamicContrast, "Dynamic Contrast"}, {PCModel::kBundleLensBlur, "Lens Blur"},
      {PCModel::kBundleEffectsBlackAndWhite, "Black & White"},
  };
  DevelopStack stack{"group_effects"};
  SessionController controller;
  ZRCoreStackPaneCtrlr local;
  ZRCoreStackPaneOverallSettings* overall = nullptr;
  auto* view = new KEView(local, overall);
  view->initialize(&controller, nullptr);
  ZRCoreStackPaneCtrlr& registry = view->registry();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.classID.toStdString());
    ZRCoreStackPaneInfo* info = registry.stackPaneInfoWithID(row.classID);
    ASSERT_NE(nullptr, info);
    EXPECT_TRUE(info->paneOption);
    EXPECT_TRUE(info->movable);
    EXPECT_EQ(QString::fromLatin1(row.title), info->name);
    ZRCoreStackBundle* bundle = stack.add(row.classID.toLatin1().constData());
    ASSERT_NE(nullptr, bundle);
    Ref<ZRCoreStackPane> pane(info->factory());
    ZRCoreStackPaneParams params;
    params.bundle = bundle;
    params.stackCtrlr = stack.ctrlr.get();
    params.undoStack = &stack.undo;
    params.controller = &controller;
    ASSERT_EQ(0, pane->initialize(params));
    // Setting up and showing the bundle's values is no edit.
    EXPECT_EQ(0, stack.undo.count());
    pane->resize(pane->sizeHint());
    const QPixmap shot = pane->grab();
    EXPECT_FALSE(shot.isNull());
    QString file = row.classID;
    shot.save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/effects-pane-") + file + QStringLiteral(".png"));
  }
  view->Release();
}

}  // namespace
