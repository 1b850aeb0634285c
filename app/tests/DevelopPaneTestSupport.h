// Shared by the develop panes' tests: a stack controller with the real develop group and
// bundle classes, the module's undo stack beside it, a personality controller whose tool
// controller runs real one-shot sessions (Escape, another tool and another session end
// them and tell the signal hub), and a pane of any class set up on a bundle.
#pragma once

#include "BundleTestSupport.h"
#include "AppServicesForTests.h"
#include "PaneTestSupport.h"
#include "PCToolController.h"
#include "ZRCoreStackBundleChild.h"
#include "ZRCoreStackBundleColorTone.h"
#include "ZRCoreStackPane.h"

#include <HBX/HBXUndoStack.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackItem.h>

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>

#include <gtest/gtest.h>

namespace developtest {

using bundletest::CF;
using bundletest::Ref;
using panetest::RenderCounter;

// A tool controller whose one-shot sessions are the real ones; it records the tools it
// began sessions with.
class SessionTools : public PCToolController {
 public:
  SessionTools() : PCToolController(PCServices{apptest::context()}) {}
  ~SessionTools() override = default;
  QList<int> begun;
  int ends = 0;
  void beginOneShotToolSession(int tool) override {
    begun.append(tool);
    PCToolController::beginOneShotToolSession(tool);
  }
  void endOneShotToolSession() override {
    ++ends;
    PCToolController::endOneShotToolSession();
  }
  int32_t activate() override { return 0; }
  int32_t deactivate() override { return 0; }
  void logToolAnalytics(int) override {}
};

class SessionController : public panetest::FakeController {
 public:
  SessionController() { sessions.initialize(this); }
  ~SessionController() override { sessions.cleanup(true); }
  SessionTools sessions;
  PCToolController* toolController() const override { return const_cast<SessionTools*>(&sessions); }
  // Escape while a session runs.
  void pressEscape() {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(qApp, &escape);
  }
};

// A stack controller with a develop group and the module's undo stack.
struct DevelopStack {
  Ref<ZRCoreStackCtrlr> ctrlr{new ZRCoreStackCtrlr()};
  ZRCoreStackGroup* group = nullptr;  // lent
  HBXUndoStack undo;
  RenderCounter renders;

  explicit DevelopStack(const char* groupClassID = "group_develop") {
    panetest::App();
    bundletest::RegisterOnce();
    ZRCoreStackBundleColorTone::initStatics();
    auto* made = new ZRCoreStackGroup();
    made->setClassID(QString::fromLatin1(groupClassID));
    EXPECT_EQ(0, ctrlr->insertGroupAtIndex(made, -1));
    group = made;
    made->Release();
    ctrlr->addListener(&renders);
  }
  ~DevelopStack() { ctrlr->removeListener(&renders); }

  // A bundle of the class, added to the group (lent; the group keeps it).
  template <class T = ZRCoreStackBundle>
  T* add(const char* classID) {
    Ref<T> bundle = bundletest::MakeBundle<T>(group->classID().toLatin1().constData(), classID);
    if (!bundle.get()) return nullptr;
    EXPECT_EQ(0, ctrlr->insertBundleAtIndex(group, -1, bundle.get()));
    return bundle.get();
  }
  // A child bundle (details, lens correction) with its Tone & Color parent in the group.
  template <class T>
  T* addChild(const char* classID, ZRCoreStackBundleColorTone*& parent) {
    parent = add<ZRCoreStackBundleColorTone>("bundle_color_tone");
    T* child = add<T>(classID);
    if (child) child->setParentBundle(parent);
    return child;
  }
};

// A pane of the class set up on the bundle (its initialize result in `result`).
template <class Pane>
struct PaneOn {
  Ref<Pane> pane{new Pane(nullptr)};
  int32_t result = -1;
  PaneOn(DevelopStack& stack, ZRCoreStackBundle* bundle, PCController* controller = nullptr) {
    ZRCoreStackPaneParams params;
    params.bundle = bundle;
    params.stackCtrlr = stack.ctrlr.get();
    params.undoStack = &stack.undo;
    params.controller = controller;
    result = pane->initialize(params);
  }
  Pane* operator->() const { return pane.get(); }
  Pane* get() const { return pane.get(); }
};

inline CFMutableDictionaryRef Snapshot(ZRCoreStackBundle* bundle) { return panetest::Snapshot(bundle); }
inline bool SameState(CFDictionaryRef a, CFDictionaryRef b) { return panetest::SameState(a, b); }

}  // namespace developtest
