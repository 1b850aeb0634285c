// Live editing through a pane: every finished gesture is one undo command that restores
// the state before it, live steps push nothing, a combo chosen from the keyboard is both
// written and undoable, and the three command forms panes use undo and redo exactly.
#include "PaneTestSupport.h"

#include "ZRCoreStackOptionsWidget.h"

#include <ZRQtStack/ZRCoreFilterBlendingOptions.h>
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRWidgets/MavrelColorPickerButton.h>


namespace {

using namespace panetest;

// The pane's plain bundle with its before-state, so each case can check its command.
struct Gesture {
  Stack stack;
  ZRCoreStackBundle* bundle = stack.add("bundle_pt_plain");
  ZRCoreStackItem* borders = Item(bundle, "ZRCoreFilterBorders");
  PaneOf pane{stack, bundle, FullMap()};
  CF<CFMutableDictionaryRef> before{Snapshot(bundle)};

  // One command on the stack whose undo gives the before-state back and whose redo gives
  // `after` back.
  void expectOneExactCommand(const char* name) {
    ASSERT_EQ(1, stack.undo.count()) << name;
    CF<CFMutableDictionaryRef> after(Snapshot(bundle));
    stack.undo.undo();
    CF<CFMutableDictionaryRef> undone(Snapshot(bundle));
    EXPECT_TRUE(SameState(before.get(), undone.get())) << name;
    stack.undo.redo();
    CF<CFMutableDictionaryRef> redone(Snapshot(bundle));
    EXPECT_TRUE(SameState(after.get(), redone.get())) << name;
    EXPECT_FALSE(SameState(before.get(), after.get())) << name;
  }
};

TEST(PaneEditing, EachGestureIsOneCommandAndLiveStepsAreNone) {
  {
    Gesture g;
    ASSERT_EQ(0, g.pane.result);
    // A drag: many live positions, then the release.
    for (int position : {1, 3, 5, 7}) emit g.pane->brightness->valueChanging(position);
    EXPECT_EQ(0, g.stack.undo.count()) << "live steps push nothing";
    EXPECT_TRUE(g.stack.ctrlr->liveUpdate());
    EXPECT_FLOAT_EQ(0.7f, g.borders->paramFloat(CFSTR(ZRPARAM_BordersBrightness)));
    emit g.pane->brightness->valueChanged(8);
    EXPECT_FALSE(g.stack.ctrlr->liveUpdate());
    EXPECT_FLOAT_EQ(0.8f, g.borders->paramFloat(CFSTR(ZRPARAM_BordersBrightness)));
    g.expectOneExactCommand("slider drag");
  }
  {
    Gesture g;
    // A typed value: a release without a drag still records the state before it.
    emit g.pane->stepped->valueChanged(30);
    EXPECT_FLOAT_EQ(0.3f, g.borders->paramFloat(CFSTR(ZRPARAM_BordersOpacity)));
    g.expectOneExactCommand("typed value");
  }
  {
    Gesture g;
    emit g.pane->steppedDouble->valueChanging(0.2);
    emit g.pane->steppedDouble->valueChanged(0.4);
    g.expectOneExactCommand("double slider");
  }
  {
    Gesture g;
    // A popup that previews three entries and closes without a choice (Escape): the value
    // the combo still shows is the bundle's again, the view is asked to draw it, and
    // nothing is pushed.
    const int shown = g.borders->paramInt(CFSTR(ZRPARAM_BordersMode));
    for (int index : {1, 2, 3}) emit g.pane->mode->highlighted(index);
    EXPECT_EQ(2, g.borders->paramInt(CFSTR(ZRPARAM_BordersMode))) << "the previews are written while the list is open";
    const int rendersBefore = g.stack.renders.renders;
    emit g.pane->mode->hidingPopup();
    // What no choice took is put back once the closing event is over.
    QCoreApplication::processEvents();
    EXPECT_EQ(0, g.stack.undo.count());
    EXPECT_EQ(shown, g.borders->paramInt(CFSTR(ZRPARAM_BordersMode)));
    EXPECT_TRUE(SameState(g.before.get(), CF<CFMutableDictionaryRef>(Snapshot(g.bundle)).get()));
    EXPECT_GT(g.stack.renders.renders, rendersBefore);
    EXPECT_FALSE(g.stack.ctrlr->liveUpdate());
    // A choice made after such a close is still one exact step.
    g.pane->mode->setCurrentIndex(3);
    g.expectOneExactCommand("combo chosen after an escaped list");
  }
  {
    Gesture g;
    // A popup choice: previews, then the choice, in either order with the close.
    emit g.pane->mode->highlighted(1);
    emit g.pane->mode->highlighted(2);
    g.pane->mode->setCurrentIndex(2);
    emit g.pane->mode->hidingPopup();
    EXPECT_EQ(4, g.borders->paramInt(CFSTR(ZRPARAM_BordersMode)));
    g.expectOneExactCommand("combo popup");
  }
  {
    Gesture g;
    // The keyboard on a closed combo: no preview came first.
    g.pane->mode->setCurrentIndex(3);
    EXPECT_EQ(2, g.borders->paramInt(CFSTR(ZRPARAM_BordersMode)));
    g.expectOneExactCommand("combo keyboard");
  }
  {
    Gesture g;
    g.pane->category->setCurrentIndex(1);
    CF<CFStringRef> expected(CFStringCreateWithCString(nullptr, "stone", kCFStringEncodingUTF8));
    EXPECT_EQ(kCFCompareEqualTo, CFStringCompare(expected.get(), g.borders->paramCFString(CFSTR(ZRPARAM_BordersCategory)), 0));
    g.expectOneExactCommand("string combo keyboard");
  }
  {
    Gesture g;
    emit g.pane->blend->highlighted(g.pane->blend->indexOfBlendMode(0x6D756C20));  // "mul "
    g.pane->blend->setCurrentIndex(g.pane->blend->indexOfBlendMode(0x6D756C20));
    emit g.pane->blend->hidingPopup();
    EXPECT_EQ(0x6D756C20, Item(g.bundle, "ZRCoreFilterGlow")->paramInt(CFSTR(ZRPARAM_GlowBlendMode)));
    g.expectOneExactCommand("blend mode");
  }
  {
    Gesture g;
    g.pane->invert->setChecked(true);
    g.expectOneExactCommand("check box");
  }
  {
    Gesture g;
    // The on/off box of the pane.
    g.pane->setOnOffChecked(false);
    EXPECT_FALSE(g.bundle->isEnabled());
    g.expectOneExactCommand("on/off");
  }
}

TEST(PaneEditing, NoChangeGesturesStillReportButPushOnlyWhereTheyMust) {
  Gesture g;
  int changed = 0;
  QObject::connect(g.pane.pane.get(), &ZRCoreStackPane::modelChanged, [&] { ++changed; });
  // A check box set to the state it has: nothing pushed, the change still reported.
  {
    const QSignalBlocker blocker(g.pane->invert);
    g.pane->invert->setChecked(true);
  }
  emit g.pane->invert->stateChanged(Qt::Unchecked);
  EXPECT_EQ(0, g.stack.undo.count());
  EXPECT_EQ(1, changed);
  // A label double click on a parameter at its default still pushes its command.
  auto* label = g.pane->findChild<MavrelLabel*>(QStringLiteral("brightnessLabel"));
  ASSERT_NE(nullptr, label);
  emit label->doubleClicked();
  EXPECT_EQ(1, g.stack.undo.count());
  // After a change, the double click puts the default back as one undoable step.
  emit g.pane->brightness->valueChanged(5);
  emit label->doubleClicked();
  EXPECT_EQ(3, g.stack.undo.count());
  EXPECT_FLOAT_EQ(0.0f, g.borders->paramFloat(CFSTR(ZRPARAM_BordersBrightness)));
  EXPECT_EQ(0, g.pane->brightness->value());
  g.stack.undo.undo();
  EXPECT_FLOAT_EQ(0.5f, g.borders->paramFloat(CFSTR(ZRPARAM_BordersBrightness)));
}

TEST(PaneEditing, WholeStackFlagMarksTheStackAndRendersIt) {
  Stack stack;
  ZRCoreStackBundle* bundle = stack.add("bundle_pt_plain");
  PaneOf pane(stack, bundle, FullMap(), nullptr, true);
  ASSERT_EQ(0, pane.result);
  emit pane->brightness->valueChanging(2);
  emit pane->brightness->valueChanging(2);  // no change: no render
  emit pane->brightness->valueChanging(4);
  EXPECT_EQ(2, stack.renders.wholeStackRenders);
  emit pane->brightness->valueChanged(4);
  EXPECT_EQ(2, stack.renders.wholeStackRenders);  // the release renders the bundle only
  EXPECT_EQ(1, stack.undo.count());
}

TEST(PaneEditing, RangeDropperDragIsOneCommandAndItsClearPushesNothing) {
  Stack stack;
  ZRCoreStackBundle* bundle = stack.add("bundle_pt_blend");
  FakeController controller;
  PaneOf pane(stack, bundle, "[]", &controller);
  ASSERT_EQ(0, pane.result);
  ZRCoreStackOptionsWidget* options = pane->optionsWidget();
  ASSERT_NE(nullptr, options);
  EXPECT_EQ(7, pane->bindings().size());  // the blending controls only
  ZRCoreStackItem* blending = bundle->blendingOptionsItem();
  CF<CFMutableDictionaryRef> before(Snapshot(bundle));

  // A colour arriving while the dropper is off changes nothing.
  emit controller.hub.dropperColorChanging(ZRColor(255, 0, 0, 255));
  EXPECT_EQ(0, blending->paramInt(CFSTR(ZRPARAM_BlendingOptionsApplyType)));

  options->rangeDropperButton()->click();
  EXPECT_EQ(QStringList{QStringLiteral("begin 11")}, controller.tools.calls);
  for (int red : {10, 120, 200}) emit controller.hub.dropperColorChanging(ZRColor(red, 20, 30, 255));
  EXPECT_EQ(0, stack.undo.count());
  emit controller.hub.dropperColorChanged(ZRColor(200, 20, 30, 255));
  ASSERT_EQ(1, stack.undo.count());
  EXPECT_EQ(ZRCoreFilterBlendingOptions::kBlendingOptionsApplyTypeCustomColor,
            blending->paramInt(CFSTR(ZRPARAM_BlendingOptionsApplyType)));
  EXPECT_EQ(ZRCoreStackOptionsWidget::kCustomText(), options->ui()->blendingOptionsApplyToComboBox->currentText());
  EXPECT_EQ(QStringLiteral("end"), controller.tools.calls.last());
  stack.undo.undo();
  CF<CFMutableDictionaryRef> undone(Snapshot(bundle));
  EXPECT_TRUE(SameState(before.get(), undone.get()));

  // The session ended elsewhere: the button unchecks, nothing is pushed, and later colours
  // are not heard.
  stack.undo.redo();
  emit controller.hub.clearOneShotToolSession();
  EXPECT_FALSE(options->rangeDropperButton()->isChecked());
  emit controller.hub.dropperColorChanging(ZRColor(1, 2, 3, 255));
  emit controller.hub.dropperColorChanged(ZRColor(1, 2, 3, 255));
  EXPECT_EQ(1, stack.undo.count());
  EXPECT_EQ(nullptr, pane->pendingCommand());
}

TEST(PaneEditing, ApplyToComboKeepsItsCustomEntryOnlyWhileCurrent) {
  Stack stack;
  ZRCoreStackBundle* bundle = stack.add("bundle_pt_blend");
  PaneOf pane(stack, bundle, "[]");
  ASSERT_EQ(0, pane.result);
  MavrelComboBox* applyTo = pane->optionsWidget()->ui()->blendingOptionsApplyToComboBox;
  ZRCoreStackItem* blending = bundle->blendingOptionsItem();
  // "All" disables the range row.
  EXPECT_FALSE(pane->optionsWidget()->ui()->blendingOptionsRangeSlider->isEnabled());
  // A picked colour (an apply type no entry stands for) shows the custom entry, current.
  blending->setParamInt(CFSTR(ZRPARAM_BlendingOptionsApplyType), ZRCoreFilterBlendingOptions::kBlendingOptionsApplyTypeCustomColor);
  pane->reload();
  EXPECT_EQ(14, applyTo->count());
  EXPECT_EQ(13, applyTo->currentIndex());
  EXPECT_TRUE(pane->optionsWidget()->ui()->blendingOptionsRangeSlider->isEnabled());
  // Choosing "Reds" removes it again, as one undoable change.
  applyTo->setCurrentIndex(4);
  EXPECT_EQ(13, applyTo->count());
  EXPECT_EQ(4, blending->paramInt(CFSTR(ZRPARAM_BlendingOptionsApplyType)));
  EXPECT_EQ(1, stack.undo.count());
}

TEST(PaneEditing, AColourPickIsOneCommandAndACancelLeavesNone) {
  // A pane's colour picker drives the drag pair: the tried colours write live, the pick
  // pushes, a cancel drops the pending command.
  Gesture g;
  MavrelColorPickerButton picker(g.pane.pane.get());
  TestPane* pane = g.pane.pane.get();
  ZRCoreStackItem* borders = g.borders;
  auto write = [borders](const QColor& c) {
    borders->setParamZRVec3F(CFSTR(ZRPARAM_BordersColorizeColor),
                             ZRVec3F{float(c.redF()), float(c.greenF()), float(c.blueF())});
  };
  QObject::connect(&picker, &MavrelColorPickerButton::colorChanging, [&](const QColor& c) {
    pane->openPendingCommand();
    write(c);
  });
  QObject::connect(&picker, &MavrelColorPickerButton::colorChanged, [&](const QColor& c) {
    write(c);
    pane->pushPendingCommand();
  });
  QObject::connect(&picker, &MavrelColorPickerButton::colorPickerCanceled, [&] {
    pane->dropPendingCommand();
    CF<CFMutableDictionaryRef> now(Snapshot(g.bundle));
    if (!SameState(now.get(), g.before.get())) g.bundle->reloadInfo(g.before.get());
  });
  MavrelColorPickerButton::setChooser([](QWidget*, const QColor&, const auto& step, QColor&) {
    step(QColor(200, 0, 0));
    return false;
  });
  picker.click();
  EXPECT_EQ(0, g.stack.undo.count());
  EXPECT_EQ(nullptr, pane->pendingCommand());
  MavrelColorPickerButton::setChooser([](QWidget*, const QColor&, const auto& step, QColor& chosen) {
    for (int red : {10, 90, 170}) step(QColor(red, 0, 0));
    chosen = QColor(170, 0, 0);
    return true;
  });
  picker.click();
  MavrelColorPickerButton::setChooser(nullptr);
  g.expectOneExactCommand("colour picker");
}

TEST(PaneEditing, CommandFormsUndoAndRedoExactly) {
  enum Form { kSnapshot, kLoad, kDragPair };
  for (Form form : {kSnapshot, kLoad, kDragPair}) {
    Stack stack;
    ZRCoreStackBundle* bundle = stack.add("bundle_pt_plain");
    PaneOf pane(stack, bundle, FullMap());
    ASSERT_EQ(0, pane.result);
    ZRCoreStackItem* borders = Item(bundle, "ZRCoreFilterBorders");
    CF<CFMutableDictionaryRef> before(Snapshot(bundle));
    switch (form) {
      case kSnapshot: {
        // Recorded both ways, not applied: the push applies the after-state.
        auto* command = new ZRCoreStackCmdBundleChange(stack.ctrlr.get(), pane->group(), bundle);
        CF<CFMutableDictionaryRef> orig(Snapshot(bundle));
        command->setOrigInfo(orig.get());
        borders->setParamFloat(CFSTR(ZRPARAM_BordersOpacity), 0.25f);
        borders->setParamInt(CFSTR(ZRPARAM_BordersMode), 6);
        CF<CFMutableDictionaryRef> after(Snapshot(bundle));
        command->setInfo(after.get());
        stack.undo.push(command);
        break;
      }
      case kLoad: {
        auto* command = new ZRCoreStackCmdBundleChange(stack.ctrlr.get(), ZRCoreStackGroupFromBundle(bundle), bundle);
        command->loadOrigInfoFromBundle(bundle);
        borders->setParamFloat(CFSTR(ZRPARAM_BordersOpacity), 0.25f);
        borders->setParamInt(CFSTR(ZRPARAM_BordersMode), 6);
        command->loadInfoFromBundle(bundle);
        command->applied = true;
        stack.undo.push(command);
        break;
      }
      case kDragPair:
        for (float opacity : {0.9f, 0.6f, 0.25f}) {
          pane->openPendingCommand();  // the first call opens it, later ones keep it
          borders->setParamFloat(CFSTR(ZRPARAM_BordersOpacity), opacity);
        }
        borders->setParamInt(CFSTR(ZRPARAM_BordersMode), 6);
        pane->pushPendingCommand();
        pane->pushPendingCommand();  // a changed call without a pending command pushes nothing
        break;
    }
    ASSERT_EQ(1, stack.undo.count()) << form;
    EXPECT_FLOAT_EQ(0.25f, borders->paramFloat(CFSTR(ZRPARAM_BordersOpacity))) << form;
    EXPECT_EQ(6, borders->paramInt(CFSTR(ZRPARAM_BordersMode))) << form;
    CF<CFMutableDictionaryRef> after(Snapshot(bundle));
    stack.undo.undo();
    CF<CFMutableDictionaryRef> undone(Snapshot(bundle));
    EXPECT_TRUE(SameState(before.get(), undone.get())) << form;
    stack.undo.redo();
    CF<CFMutableDictionaryRef> redone(Snapshot(bundle));
    EXPECT_TRUE(SameState(after.get(), redone.get())) << form;
  }
}

TEST(PaneEditing, APaneLetsGoOfAnUnpushedCommand) {
  // Run under the sanitizers: the command opened by a drag that never ended is freed with
  // the pane, and it lets go of the bundle and controller it held.
  Stack stack;
  ZRCoreStackBundle* bundle = stack.add("bundle_pt_plain");
  {
    PaneOf pane(stack, bundle, FullMap());
    pane->openPendingCommand();
    EXPECT_NE(nullptr, pane->pendingCommand());
  }
  EXPECT_EQ(0, stack.undo.count());
}

}  // namespace
