// The effects view's pane table: every pane of the effects filters is registered under its
// bundle class, builds with the real control map on a bundle of that class, and shows its
// form (the forms are saved as pictures beside the test executable).
#include "DevelopPaneTestSupport.h"

#include "KEView.h"
#include "PCModel.h"
#include "ZRCoreStackPaneCtrlr.h"
#include "ZRCoreStackPaneInfo.h"

#include "ZRCoreStackPaneItemDesc.h"

#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRWidgets/MavrelHSliderEditWidgetBase.h>
#include <ZRWidgets/MavrelSteppedHSliderEditWidgetBase.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>

#include <QAbstractButton>
#include <QPixmap>

namespace {

using namespace developtest;

// Takes a table of class IDs and titles through one shared stack, session controller and view.
// Each row looks up its registry entry, adds a bundle of that class, has the entry's factory build
// a pane and initializes the pane on the bundle. The pane is then drawn to a picture, and its
// bound sliders are moved one step to see that parameter and undo stack follow. The view is
// released last, because the registry is borrowed from it.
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
    // The Latin-1 bytes are a temporary that lives until the end of this statement, so the pointer
    // is valid for the call but must not be kept in a variable.
    ZRCoreStackBundle* bundle = stack.add(row.classID.toLatin1().constData());
    ASSERT_NE(nullptr, bundle);
    // The undo stack is shared by all rows and already holds the slider entries of earlier ones,
    // so the checks compare with this count and not with zero.
    const int start = stack.undo.count();
    Ref<ZRCoreStackPane> pane(info->factory());
    ZRCoreStackPaneParams params;
    params.bundle = bundle;
    params.stackCtrlr = stack.ctrlr.get();
    params.undoStack = &stack.undo;
    params.controller = &controller;
    ASSERT_EQ(0, pane->initialize(params));
    // Setting up and showing the bundle's values is no edit.
    EXPECT_EQ(start, stack.undo.count());
    // The pane is never shown, so no window gives it a size. Taking its size hint first lets the
    // picture cover the whole form.
    pane->resize(pane->sizeHint());
    const QPixmap shot = pane->grab();
    EXPECT_FALSE(shot.isNull());
    QString file = row.classID;
    shot.save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/effects-pane-") + file + QStringLiteral(".png"));

    // Every bound slider reaches its key, each release one undo entry.
    for (ZRCoreStackPaneItemDesc* binding : pane->bindings()) {
      ZRCoreStackItem* item = binding->stackItem();
      if (!item || !binding->key()) continue;
      // The two slider families are cast separately, and a widget of neither kind, such as a combo
      // or check box, gives null twice and is skipped.
      auto* plain = qobject_cast<MavrelHSliderEditWidgetBase*>(binding->widget());
      auto* stepped = qobject_cast<MavrelSteppedHSliderEditWidgetBase*>(binding->widget());
      if (!plain && !stepped) continue;
      SCOPED_TRACE(binding->widget()->objectName().toStdString());
      const int value = plain ? plain->value() : stepped->value();
      const int maximum = plain ? plain->maximum() : stepped->maximum();
      // The target must differ from the current value, or the parameter could not change. A slider
      // at 0 of 100 goes to 1, one already at 100 goes back to 99.
      const int target = value < maximum ? value + 1 : value - 1;
      const float before = item->paramFloat(binding->key());
      const int entries = stack.undo.count();
      // The handle moves, then the slider tells.
      if (plain) {
        {
          // With signals blocked, setValue moves the handle silently. The explicit emit below is
          // then the only release the pane hears, which is what makes exactly one undo entry the
          // right expectation.
          const QSignalBlocker blocker(plain);
          plain->setValue(target);
        }
        emit plain->valueChanged(target);
      } else {
        {
          const QSignalBlocker blocker(stepped);
          stepped->setValue(target);
        }
        emit stepped->valueChanged(target);
      }
      EXPECT_EQ(entries + 1, stack.undo.count());
      EXPECT_NE(before, item->paramFloat(binding->key()));
    }
  }
  view->Release();
}

}  // namespace
