// The base of the develop personality's undo commands on the editing module activated on a
// photo: a command holds its controller while it lives and takes the develop view, hub,
// tool controller, host and document from it; it follows the hub's deactivating notice
// and stops following it when it goes.
#include "EditingModuleFixture.h"

#include "DPController.h"
#include "DPEmitter.h"
#include "DPUndoCommand.h"
#include "DPView.h"
#include "PCPersonality.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <memory>

namespace {

using edittest::EditingModuleFixture;

const QString kDevelop = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDDevelop);

// The smallest develop command: it counts its runs.
class CountingCommand : public DPUndoCommand {
 public:
  using DPUndoCommand::DPUndoCommand;
  void undo() override { ++undone; }
  void redo() override { ++redone; }
  int undone = 0;
  int redone = 0;
};

class DevelopUndoCommand : public EditingModuleFixture {};

TEST_F(DevelopUndoCommand, HoldsItsControllerTakesWhatItWorksWithAndFollowsTheDeactivatingNotice) {
  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kDevelop));
  auto* controller = dynamic_cast<DPController*>(mModule->currentPersonality()->controller());
  ASSERT_NE(nullptr, controller);
  ASSERT_NE(nullptr, controller->getEHEmitter());
  const int32_t held = controller->GetRefCount();
  auto command = std::make_unique<CountingCommand>(controller, QStringLiteral("Straighten"));
  EXPECT_EQ(held + 1, controller->GetRefCount());
  EXPECT_EQ(QStringLiteral("Straighten"), command->text());
  EXPECT_EQ(controller, command->controller());
  EXPECT_EQ(controller->getEHView(), command->view());
  EXPECT_NE(nullptr, command->view());
  EXPECT_EQ(controller->getEHEmitter(), command->emitter());
  EXPECT_EQ(controller->toolController(), command->toolController());
  EXPECT_EQ(static_cast<HBXHost*>(&mHost), command->host());
  EXPECT_EQ(static_cast<HBXDoc*>(mDoc.get()), command->doc());
  EXPECT_FALSE(command->deactivating());
  controller->getEHEmitter()->emitDeactivating(true);
  EXPECT_TRUE(command->deactivating());
  controller->getEHEmitter()->emitDeactivating(false);
  EXPECT_FALSE(command->deactivating());
  // The subclass's undo and redo are what the stack runs.
  command->redo();
  command->undo();
  EXPECT_EQ(1, command->redone);
  EXPECT_EQ(1, command->undone);
  // Gone, it lets go of the controller and hears the hub no more.
  DPEmitter* emitter = controller->getEHEmitter();
  command.reset();
  EXPECT_EQ(held, controller->GetRefCount());
  emitter->emitDeactivating(true);  // reaches no command that is gone
  ASSERT_EQ(0, deactivate(run, kHBXExitModeLeave));
}

TEST_F(DevelopUndoCommand, WithoutAControllerItHasNothingToHoldOrFollow) {
  CountingCommand command(nullptr, QStringLiteral("Nothing"));
  EXPECT_EQ(nullptr, command.controller());
  EXPECT_EQ(nullptr, command.emitter());
  EXPECT_EQ(nullptr, command.doc());
  EXPECT_FALSE(command.deactivating());
}

}  // namespace
