// The tool base: what its defaults are, how overlay messages reach the tool and its
// handlers, where its commands go, and the document link it hands them.
#include "HBXTestApplication.h"

#include <HBX/HBXToolCtrlrBase.h>
#include <HBX/HBXToolUndoRedoCommand.h>
#include <HBX/HBXUndoStack.h>

#include <TestKit/FakeDoc.h>

#include <ZRImaging/ZRMessageParams.h>
#include <ZRImaging/ZRPreviewOverlay.h>

#include <ZRQtView/ZRCoreViewController.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// Notes what it receives in the journal, so that a test can compare the order of deliveries. The
// journal is held by reference and must outlive the tool.
class OverlayTool : public HBXToolCtrlrBase {
 public:
  explicit OverlayTool(Journal& journal, bool synchronous = false, bool coreView = false)
      : mJournal(journal), mSynchronous(synchronous) {
    // Set during construction because the choice has to be in place before Init() connects the
    // tool to the document's controller.
    SetCoreViewTool(coreView);
  }
  __ZRPreviewOverlay* CreateOverlay() override { return ZRPreviewOverlayCreateWithType(kZRPreviewOverlayCustom); }
  QString OverlayID() const override { return QStringLiteral("OverlayTool::Overlay"); }
  void OverlayMessage(ZRMessageParams* params) override {
    // The suffix "own" records that the handler data was the tool itself at delivery, not the user
    // of some registered handler.
    mJournal.push_back("tool " + std::to_string(params->GetCode()) + (params->GetHandlerData() == this ? " own" : ""));
  }
  bool ForwardSynchronously() const override { return mSynchronous; }

 private:
  Journal& mJournal;
  bool mSynchronous;
};

// The user pointer given at registration, which comes back as the message's handler data. A null
// unregisterFrom leaves the handler registered.
struct HandlerUser {
  Journal* journal;
  const char* name;
  HBXToolCtrlrBase* unregisterFrom = nullptr;
};

void handler(ZRMessageParams* params) {
  // The cast is valid only if the tool puts this handler's own user into the message before the
  // call; the tool's own pointer here would be read as the wrong type.
  auto* user = static_cast<HandlerUser*>(params->GetHandlerData());
  user->journal->push_back(std::string("handler ") + user->name);
  if (user->unregisterFrom) user->unregisterFrom->UnregisterEventHandler(&handler, user);
}

// Its reference count is all the test looks at, so it makes no command.
class CountingFactory : public HBXToolUndoRedoCommandFactory {
 public:
  QUndoCommand* createUndoRedoCommand() override { return nullptr; }
};

TEST(hbx_tools, BaseDefaults) {
  Journal journal;
  auto* tool = new OverlayTool(journal);
  // OverlayTool overrides three of these methods. Naming HBXToolCtrlrBase in the call bypasses the
  // override and reaches the base's default.
  HBXToolCtrlrBase& base = *tool;
  struct Case {
    const char* name;
    bool value;
    bool expected;
  } cases[] = {
      {"shows on enter", base.ShouldShowOnEnter(), true},  {"hides on leave", base.ShouldHideOnLeave(), true},
      {"zoom", base.SupportsZoom(), true},                 {"pan", base.SupportsPan(), true},
      {"forwards later", base.HBXToolCtrlrBase::ForwardSynchronously(), false},
      {"no modal state", base.HasModalState(), false},   {"not in one", base.IsInModalState(), false},
      {"not composite", base.IsCompositeTool(), false},  {"not a brush", base.IsBrushTool(), false},
      {"any facet", base.ShouldAllowEventInFacet(-1), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.value) << c.name;
  EXPECT_EQ(0, base.NumCompositeTools());
  EXPECT_EQ(nullptr, base.HBXToolCtrlrBase::CreateOverlay());
  EXPECT_EQ(QString(), base.HBXToolCtrlrBase::OverlayID());
  tool->Release();
}

TEST(hbx_tools, OverlayMessagesReachTheToolThenEachHandlerWithItsUser) {
  Journal journal;
  FakeDoc doc;
  auto* tool = new OverlayTool(journal);
  ASSERT_EQ(0, tool->Init(nullptr, nullptr, nullptr, &doc));
  ASSERT_NE(nullptr, tool->OverlayRef());
  EXPECT_EQ(kZRPreviewOverlayCustom, ZRPreviewOverlayGetType(tool->OverlayRef()));
  // Both users share one function, so a registration is identified by the function together with
  // its user: removing the first must leave the second in place.
  HandlerUser first{&journal, "first", tool};  // unregisters itself while being called
  HandlerUser second{&journal, "second"};
  EXPECT_EQ(0, tool->RegisterEventHandler(&handler, &first));
  EXPECT_EQ(0, tool->RegisterEventHandler(&handler, &second));
  EXPECT_EQ(0, tool->RegisterEventHandler(&handler, &second));  // once only
  EXPECT_EQ(1005, tool->RegisterEventHandler(nullptr, &second));

  // A message on the stack will do here, since both ways of sending used in this test deliver
  // before they return.
  ZRMessageParams down(kZRMessageMouseDown);
  down.SetHandlerData(tool);  // as the overlay hands it over
  EXPECT_EQ(0, tool->ForwardOverlayMessage(&down));
  // The handler data was changed for each handler's user on the way and has to be the tool again
  // afterwards.
  EXPECT_EQ(tool, down.GetHandlerData());
  ZRMessageParams up(kZRMessageMouseUp);
  // No handler data is set on this message, yet the journal expects "own": SendMessage() fills in
  // the tool itself.
  EXPECT_EQ(0, tool->SendMessage(&up));
  const std::string downCode = std::to_string(kZRMessageMouseDown), upCode = std::to_string(kZRMessageMouseUp);
  // The first message yields three entries: the tool, then both handlers in order of registration.
  // The first handler removing itself must not make the second be skipped. The next message yields
  // two, and the double registration of the second adds none.
  EXPECT_EQ(Journal({"tool " + downCode + " own", "handler first", "handler second", "tool " + upCode + " own",
                     "handler second"}),
            journal);
  // The first handler already removed itself during the mouse-down message, so there is nothing
  // left to remove.
  EXPECT_EQ(1016, tool->UnregisterEventHandler(&handler, &first));
  EXPECT_EQ(1005, tool->ForwardOverlayMessage(nullptr));
  tool->Release();
}

TEST(hbx_tools, ForwardedMessagesComeNowOrFromTheEventLoop) {
  HBXTestApplication();
  for (bool synchronous : {true, false}) {
    SCOPED_TRACE(synchronous ? "synchronous" : "queued");
    Journal journal;
    auto* tool = new OverlayTool(journal, synchronous);
    ZRMessageParams* params = ZRMessageParamsCreate(kZRMessageMouseDrag);
    EXPECT_EQ(0, tool->ForwardMessage(params));
    // Released before the event loop runs: in the queued case, the delivery below depends on the
    // reference the tool took.
    ZRMessageParamsRelease(params);  // the tool keeps what it still has to deliver
    EXPECT_EQ(synchronous ? 1u : 0u, journal.size());
    QCoreApplication::processEvents();
    // One entry either way: the queued message has now arrived, and the synchronous one is not
    // delivered a second time.
    EXPECT_EQ(1u, journal.size());
    tool->Release();
  }
}

TEST(hbx_tools, CommandsGoToTheSetStackOrTheDocumentsAndTheLinkIsCutOnLeaving) {
  Journal journal;
  FakeDoc doc;
  FakeDoc other;
  auto* tool = new OverlayTool(journal);
  // With neither a document nor a stack set there is nowhere to send commands, and the result is
  // null.
  EXPECT_EQ(nullptr, tool->UndoStack());
  ASSERT_EQ(0, tool->Init(nullptr, nullptr, nullptr, &doc));
  EXPECT_EQ(doc.undoStack(), tool->UndoStack());
  HBXUndoStack own;
  // A stack set explicitly takes precedence over the document's. It is a local that lives until
  // after the tool is released.
  tool->SetUndoStack(&own);
  EXPECT_EQ(&own, tool->UndoStack());

  // Holding the shared pointer keeps the link readable after the tool has moved on, as a command
  // still on an undo stack would need.
  std::shared_ptr<HBXDocLink> link = tool->docLink();
  ASSERT_TRUE(link);
  EXPECT_EQ(&doc, link->doc());
  // Changing the document cuts the old link instead of pointing it at the new one, so whoever
  // holds it sees null and cannot act on the wrong document.
  tool->SetDoc(&other);
  EXPECT_EQ(nullptr, link->doc());
  std::shared_ptr<HBXDocLink> otherLink = tool->docLink();
  EXPECT_EQ(&other, otherLink->doc());
  tool->Release();
  EXPECT_EQ(nullptr, otherLink->doc());

  auto* factory = new CountingFactory();
  auto* holder = new OverlayTool(journal);
  holder->RegisterUndoRedoCommandFactory(factory);
  // One reference from new and one taken by the registration; unregistering, or releasing the tool
  // as below, gives the second one back.
  EXPECT_EQ(2, factory->GetRefCount());
  holder->UnregisterUndoRedoCommandFactory();
  EXPECT_EQ(1, factory->GetRefCount());
  holder->RegisterUndoRedoCommandFactory(factory);
  holder->Release();
  EXPECT_EQ(1, factory->GetRefCount());
  factory->Release();
}

TEST(hbx_tools, CoreViewToolsGetTheDocumentsController) {
  HBXTestApplication();
  Journal journal;
  FakeDoc doc;
  auto* controller = new ZRCoreViewController();
  doc.setViewController(controller);
  auto* coreTool = new OverlayTool(journal, false, true);
  // Same document and same Init() call as the other tool, but without the core view flag, so its
  // controller stays null.
  auto* oldTool = new OverlayTool(journal);
  ASSERT_EQ(0, coreTool->Init(nullptr, nullptr, nullptr, &doc));
  ASSERT_EQ(0, oldTool->Init(nullptr, nullptr, nullptr, &doc));
  EXPECT_TRUE(coreTool->IsCoreViewTool());
  EXPECT_EQ(controller, coreTool->viewController());
  EXPECT_EQ(nullptr, oldTool->viewController());
  coreTool->Release();
  oldTool->Release();
  // The document lets go of the controller before the test drops its own reference, so it is not
  // left pointing at a destroyed object.
  doc.setViewController(nullptr);
  controller->Release();
}

}  // namespace
