// Shared by the filter-pane tests: a personality controller and tool controller that
// record what panes ask of them, a pane with one widget of every kind a control map binds,
// bundles made from rows of the tests' own group table, and a stack controller holding
// them with an undo stack beside it.
#pragma once

#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "BundleTestSupport.h"
#include "PCController.h"
#include "PCEmitter.h"
#include "PCToolController.h"
#include "ZRCoreStackPane.h"

#include <HBX/HBXUndoStack.h>

#include <ZRWidgets/MavrelBlendModeComboBox.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelSteppedHSliderEditWidget.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRCoreStackListener.h>

#include <CoreFoundation/CoreFoundation.h>

#include <QFormLayout>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace panetest {

using apptest::App;
using bundletest::CF;
using bundletest::Ref;

// The tests' group: rows of every flag the registry reads.
inline const char* GroupID() { return "group_panetest"; }

// Both MakeBundle and Stack call this, so either can be used first. The function-local static runs
// its lambda on the first call in the process, and later calls find it initialised and do nothing.
inline void RegisterTableOnce() {
  static const bool done = [] {
    bundletest::RegisterOnce();
    // Apart from the plain one, the rows hold one filter or none and differ in one flag or weight,
    // so a test can pick the row for the case it needs. They are not listed by weight: the third
    // row weighs 4000 and the second 3000, so sorting by display_weight gives another order than
    // reading the table from top to bottom.
    const QByteArray table = R"([
      {"bundle_class_id": "bundle_pt_plain", "group_class_id": "group_panetest",
       "filters": ["ZRCoreFilterBorders", "ZRCoreFilterGlow"], "display_weight": 5000,
       "category_name": "Plain"},
      {"bundle_class_id": "bundle_pt_first", "group_class_id": "group_panetest",
       "filters": ["ZRCoreFilterVignette"], "display_weight": 3000},
      {"bundle_class_id": "bundle_pt_blend", "group_class_id": "group_panetest",
       "filters": ["ZRCoreFilterVignette"], "blending_options": true, "display_weight": 4000},
      {"bundle_class_id": "bundle_pt_single", "group_class_id": "group_panetest",
       "filters": ["ZRCoreFilterVignette"], "single_use": true, "display_weight": 2000},
      {"bundle_class_id": "bundle_pt_hidden", "group_class_id": "group_panetest",
       "filters": ["ZRCoreFilterVignette"], "display_weight": -1},
      {"bundle_class_id": "bundle_pt_permanent", "group_class_id": "group_panetest",
       "filters": ["ZRCoreFilterVignette"], "permanent": true, "display_weight": 1000},
      {"bundle_class_id": "bundle_pt_empty", "group_class_id": "group_panetest", "filters": [], "empty": true}
    ])";
    // The result is checked inside the static's initialiser, so a failed registration is reported
    // once, in whichever test gets here first, and is not tried again.
    EXPECT_EQ(0, ZRCoreStackCtrlr::registerBundleInfoMgr(QString::fromLatin1(GroupID()), table));
    return true;
  }();
  (void)done;
}

// A new bundle (+1) of a row of the tests' group.
inline Ref<ZRCoreStackBundle> MakeBundle(const char* classID) {
  RegisterTableOnce();
  ZRCoreStackBundleInfo* info =
      ZRCoreStackCtrlr::bundleInfoWithClassID(QString::fromLatin1(GroupID()), QString::fromLatin1(classID));
  // An EXPECT and not an ASSERT, because gtest's ASSERT macros return without a value and this
  // function returns one. An unknown class ID therefore fails the test here and the code runs on,
  // giving the caller a Ref that holds null.
  EXPECT_NE(nullptr, info) << classID;
  ZRCoreStackBundle* bundle = nullptr;
  if (info) {
    EXPECT_EQ(0, ZRCoreStackCtrlr::createBundleInstance(info, bundle));
  }
  return Ref<ZRCoreStackBundle>(bundle);
}

// Counts the renders the stack asks for.
class RenderCounter : public ZRCoreStackListener {
 public:
  // Counts both kinds of change, while wholeStackRenders counts a subset: two partial changes and
  // one of the whole stack leave 3 here and 1 there.
  int renders = 0;
  int wholeStackRenders = 0;
  void stackDidChange(bool wholeStack) override {
    ++renders;
    if (wholeStack) ++wholeStackRenders;
  }
};

// A stack controller with the tests' group, and the module's undo stack.
struct Stack {
  Ref<ZRCoreStackCtrlr> ctrlr{new ZRCoreStackCtrlr()};
  ZRCoreStackGroup* group = nullptr;  // lent
  HBXUndoStack undo;
  // Members are destroyed in reverse order of declaration, so this listener goes before the
  // controller it is registered with; the destructor takes it off the controller's list first.
  RenderCounter renders;

  Stack() {
    App();
    RegisterTableOnce();
    auto* made = new ZRCoreStackGroup();
    made->setClassID(QString::fromLatin1(GroupID()));
    EXPECT_EQ(0, ctrlr->insertGroupAtIndex(made, -1));
    // The bare pointer stays usable after the Release below because the controller holds the
    // inserted group, so it must not be used once ctrlr is gone.
    group = made;
    made->Release();
    // Registered after the group is inserted, so that the setup is not counted and a test starts
    // with both counters at 0.
    ctrlr->addListener(&renders);
  }
  ~Stack() { ctrlr->removeListener(&renders); }

  // A bundle of the row, added to the group (lent; the group keeps it).
  ZRCoreStackBundle* add(const char* classID, int index = -1) {
    Ref<ZRCoreStackBundle> bundle = MakeBundle(classID);
    // MakeBundle has already failed the test when this is null, so callers get nullptr without a
    // second message.
    if (!bundle.get()) return nullptr;
    EXPECT_EQ(0, ctrlr->insertBundleAtIndex(group, index, bundle.get()));
    return bundle.get();
  }
};

// The bundle's undo snapshot (+1).
inline CFMutableDictionaryRef Snapshot(ZRCoreStackBundle* bundle) {
  CFMutableDictionaryRef info = nullptr;
  EXPECT_EQ(0, bundle->createInfoUndo(info));
  return info;
}

// A null on either side counts as different, even when both are null, so two snapshots that failed
// cannot pass for equal states. The check also comes first because CFEqual must not be given null.
// Dictionaries are compared by their contents, so two separate snapshots of an unchanged bundle
// match.
inline bool SameState(CFDictionaryRef a, CFDictionaryRef b) { return a && b && CFEqual(a, b); }

// Only the one-shot sessions leave a trace, in the order they were asked for: beginning tool 3 and
// ending it gives "begin 3", "end". The other overrides record nothing.
class FakeToolController : public PCToolController {
 public:
  FakeToolController() : PCToolController(PCServices{apptest::context()}) {}
  ~FakeToolController() override = default;
  QStringList calls;
  void beginOneShotToolSession(int tool) override { calls << QStringLiteral("begin %1").arg(tool); }
  void endOneShotToolSession() override { calls << QStringLiteral("end"); }
  int32_t activate() override { return 0; }
  int32_t deactivate() override { return 0; }
  void logToolAnalytics(int) override {}
};

// Made before the controller that keeps a reference to it.
struct FakeUndoHolder {
  HBXUndoStack ownUndo;
};

// The holder is a base and not a member because bases are built in the order listed, before any
// member: ownUndo exists when PCController's constructor is given it, and is destroyed after
// PCController. Swapping the two bases would hand over an object not yet constructed. This undo
// stack is separate from the one in Stack, which is the one PaneOf gives its pane.
class FakeController : private FakeUndoHolder, public PCController {
 public:
  FakeController() : PCController(PCServices{apptest::context()}, ownUndo) {}
  explicit FakeController(const PCServices& services) : PCController(services, ownUndo) {}
  ~FakeController() override = default;
  PCEmitter hub;
  // Has a call list of its own, so the order between a tool session and a call on the controller
  // cannot be read from either list.
  FakeToolController tools;
  QStringList calls;
  // The bundle last passed to setTargetBundle, as a bare pointer that keeps nothing alive.
  ZRCoreStackBundle* target = nullptr;
  bool pasteAllowed = false;

  QString displayName() const override { return QStringLiteral("Test"); }
  CFStringRef productKey() const override { return CFSTR("Test"); }
  PCMenuController* createMenuController() override { return nullptr; }
  int32_t info(HBXPluginInfo&, HBXPluginPersonality&) override { return 0; }
  // The getter is const but must give out a mutable pointer, hence the cast; it holds as long as
  // the FakeController itself is not declared const. The same goes for toolController.
  PCEmitter* emitter() const override { return const_cast<PCEmitter*>(&hub); }
  HBXHost* host() const override { return nullptr; }
  PCToolController* toolController() const override { return const_cast<FakeToolController*>(&tools); }
  QString pluginID() const override { return QStringLiteral("com.test.panes"); }
  // The call list says only that a target was set; which bundle it was is read from `target`.
  void setTargetBundle(ZRCoreStackBundle* bundle) override {
    target = bundle;
    calls << QStringLiteral("target");
  }
  bool canPasteMask(ZRCoreStackBundle*) override { return pasteAllowed; }
  QMenu* getMaskMenu() override { return nullptr; }
  void reset() override { calls << QStringLiteral("reset"); }
  void resetAdjustment() override { calls << QStringLiteral("resetAdjustment"); }
  void savePhotoSettingsAsPreset() override { calls << QStringLiteral("savePreset"); }
  void invertMask() override { calls << QStringLiteral("invertMask"); }
  void resetAllMasks() override { calls << QStringLiteral("resetAllMasks"); }
  void copyMask() override { calls << QStringLiteral("copyMask"); }
  void pasteMask() override { calls << QStringLiteral("pasteMask"); }
  // Moves nothing and only notes the indexes: from 2 to 0 is recorded as "move 2 0".
  void moveBundle(int from, int to) override { calls << QStringLiteral("move %1 %2").arg(from).arg(to); }
};

// A pane whose form holds one control of every kind, named as the maps below use them.
// The mode combo's entries stand for the values 8, 6, 4, 2, 0 ("MenuEntry" properties).
class TestPane : public ZRCoreStackPane {
 public:
  explicit TestPane(QWidget* parent = nullptr) : ZRCoreStackPane(parent) {
    setWindowTitle(QStringLiteral("Test Pane"));
    auto* form = new QFormLayout(this);
    // Names the widget so that a control map can refer to it, and puts it in the form. A label
    // takes its object name from its own text. The widget comes back as a plain QWidget, so each
    // caller casts it to the type it has just created.
    auto add = [&](QWidget* widget, const char* name, const char* labelName = nullptr) {
      widget->setObjectName(QString::fromLatin1(name));
      if (labelName) {
        auto* label = new MavrelLabel(QString::fromLatin1(labelName), this);
        label->setObjectName(QString::fromLatin1(labelName));
        form->addRow(label, widget);
      } else {
        form->addRow(widget);
      }
      return widget;
    };
    brightness = static_cast<MavrelHSliderEditWidget*>(add(new MavrelHSliderEditWidget(this), "brightnessSlider",
                                                           "brightnessLabel"));
    stepped = static_cast<MavrelSteppedHSliderEditWidget*>(
        add(new MavrelSteppedHSliderEditWidget(this), "steppedSlider", "steppedLabel"));
    steppedDouble = static_cast<MavrelSteppedHSliderDoubleEditWidget*>(
        add(new MavrelSteppedHSliderDoubleEditWidget(this), "doubleSlider"));
    invert = static_cast<MavrelCheckBox*>(add(new MavrelCheckBox(this), "invertCheckBox"));
    mode = static_cast<MavrelComboBox*>(add(new MavrelComboBox(this), "modeCombo"));
    // Entry i stands for 8 - 2 * i, so entry 0 is 8 and entry 4 is 0. No index equals its own
    // value, which shows up code that stores the index where the value belongs.
    for (int i = 0; i < 5; ++i) {
      mode->addItem(QStringLiteral("Mode %1").arg(8 - 2 * i));
      mode->setProperty(QByteArray("MenuEntry") + QByteArray::number(i), 8 - 2 * i);
    }
    category = static_cast<MavrelComboBox*>(add(new MavrelComboBox(this), "categoryCombo"));
    // The first two entries carry data that differs from their text ("Paper" and "paper"), while
    // the last has text alone, so both ways of finding a string value can be tried.
    category->addItem(QStringLiteral("Paper"), QStringLiteral("paper"));
    category->addItem(QStringLiteral("Stone"), QStringLiteral("stone"));
    category->addItem(QStringLiteral("wood"));
    blend = static_cast<MavrelBlendModeComboBox*>(add(new MavrelBlendModeComboBox(this), "blendCombo"));
  }

  // The drag-pair steps of a pane's own slots.
  using ZRCoreStackPane::dropPendingCommand;
  using ZRCoreStackPane::openPendingCommand;
  using ZRCoreStackPane::pushPendingCommand;

  // The controls are children of the pane, which deletes them, so these pointers last as long as
  // the pane does.
  MavrelHSliderEditWidget* brightness;
  MavrelSteppedHSliderEditWidget* stepped;
  MavrelSteppedHSliderDoubleEditWidget* steppedDouble;
  MavrelCheckBox* invert;
  MavrelComboBox* mode;
  MavrelComboBox* category;
  MavrelBlendModeComboBox* blend;
};

// A map binding every control of TestPane to the plain bundle's filters.
inline const char* FullMap() {
  // The widget and label names are the object names TestPane's constructor sets, so renaming one
  // means changing both places. The last row binds to the Glow filter and the others to Borders,
  // so the bundle needs both, as bundle_pt_plain has. The three sliders differ in range and scale:
  // one has both, one a range only and one neither.
  return R"([
    {"widget": "brightnessSlider", "label": "brightnessLabel", "stack_item": "ZRCoreFilterBorders",
     "key": "BordersBrightness", "item_type": "sliderFloat", "range": "Automatic", "scale": 10},
    {"widget": "steppedSlider", "label": "steppedLabel", "stack_item": "ZRCoreFilterBorders",
     "key": "BordersOpacity", "item_type": "sliderSteppedFloat", "range": "0To100"},
    {"widget": "doubleSlider", "stack_item": "ZRCoreFilterBorders", "key": "BordersColorizeAmount",
     "item_type": "sliderSteppedDouble"},
    {"widget": "invertCheckBox", "stack_item": "ZRCoreFilterBorders", "key": "BordersInvert", "item_type": "checkbox"},
    {"widget": "modeCombo", "stack_item": "ZRCoreFilterBorders", "key": "BordersMode", "item_type": "combo"},
    {"widget": "categoryCombo", "stack_item": "ZRCoreFilterBorders", "key": "BordersCategory", "item_type": "combo",
     "item_value_type": "string"},
    {"widget": "blendCombo", "stack_item": "ZRCoreFilterGlow", "key": "GlowBlendMode", "item_type": "blendModeCombo"}
  ])";
}

// A pane of the stack's bundle, initialised with the map (the result in `result`).
struct PaneOf {
  Ref<TestPane> pane{new TestPane()};
  int32_t result = -1;
  // The parameters carry bare pointers into the Stack, so declare the Stack before the PaneOf,
  // which is then destroyed first.
  PaneOf(Stack& stack, ZRCoreStackBundle* bundle, const char* map, PCController* controller = nullptr,
         bool wholeStack = false) {
    ZRCoreStackPaneParams params;
    params.bundle = bundle;
    params.stackCtrlr = stack.ctrlr.get();
    params.undoStack = &stack.undo;
    params.controller = controller;
    params.wholeStackLiveUpdate = wholeStack;
    // Each step runs only if the one before returned 0, so `result` keeps the code of the first
    // step that failed. Nothing is asserted here, which lets a test expect a failure, for instance
    // from a faulty map; other tests should check for 0 before they use the pane.
    result = pane->initialize(params);
    if (result == 0) result = pane->initCtrls(bundle, map);
    if (result == 0) result = pane->reload();
  }
  TestPane* operator->() const { return pane.get(); }
};

// Takes a filter's class ID, such as "ZRCoreFilterBorders", and not the class ID of a table row.
inline ZRCoreStackItem* Item(ZRCoreStackBundle* bundle, const char* classID) {
  return bundle->stackItemWithClassID(QString::fromLatin1(classID));
}

}  // namespace panetest
