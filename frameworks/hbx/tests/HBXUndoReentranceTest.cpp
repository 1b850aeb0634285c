// The undo stack when a command's first redo undoes the commands below it.
#include <HBX/HBXUndoCommand.h>
#include <HBX/HBXUndoStack.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// Each step leaves a mark in the journal, and so does the destructor, which lets the test see when
// the stack deletes a command.
class StepCommand : public HBXUndoCommand {
 public:
  StepCommand(Journal& journal, std::string name) : mJournal(journal), mName(std::move(name)) {}
  ~StepCommand() override { mJournal.push_back("~" + mName); }

 protected:
  void redoCommand() override { mJournal.push_back("+" + mName); }
  void undoCommand() override { mJournal.push_back("-" + mName); }

 private:
  Journal& mJournal;
  std::string mName;
};

// Closes a shape: its first redo takes back the corner steps that built it.
class CloseCommand : public HBXUndoCommand {
 public:
  CloseCommand(Journal& journal, HBXUndoStack& stack, int corners)
      : mJournal(journal), mStack(stack), mCorners(corners) {}

 protected:
  void redoCommand() override {
    // Only the first redo takes steps back; a redo after an undo of this command must leave the
    // steps below alone. The canUndo check ends the loop early, as in the case with no corners and
    // a count of 3.
    if (mFirst)
      for (int i = 0; i < mCorners && mStack.canUndo(); ++i) mStack.undo();
    mFirst = false;
    mJournal.push_back("+close");
  }
  void undoCommand() override { mJournal.push_back("-close"); }

 private:
  Journal& mJournal;
  HBXUndoStack& mStack;
  int mCorners;
  bool mFirst = true;
};

TEST(hbx_undo, FirstRedoMayUndoTheStepsBelowAndThePushDropsThem) {
  struct Case {
    const char* name;
    int pushedCorners;
    int undoneInRedo;
    int expectedCount;
    Journal expectedJournal;
  } cases[] = {
      {"all corners", 3, 3, 1, {"+A", "+B", "+C", "-C", "-B", "-A", "+close", "~C", "~B", "~A"}},
      {"the last two corners", 3, 2, 2, {"+A", "+B", "+C", "-C", "-B", "+close", "~C", "~B"}},
      {"nothing below", 0, 3, 1, {"+close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the stack and so destroyed after it: commands the stack still owns write to
    // the journal as they are deleted.
    Journal journal;
    HBXUndoStack stack;
    for (int i = 0; i < c.pushedCorners; ++i) stack.push(new StepCommand(journal, std::string(1, char('A' + i))));
    auto* close = new CloseCommand(journal, stack, c.undoneInRedo);
    stack.push(close);
    // With three corners and two undone, the push runs the redo, which undoes C and B; both are
    // then deleted from the top, and the close command lands above A, so count and index are 2.
    EXPECT_EQ(c.expectedJournal, journal);
    EXPECT_EQ(c.expectedCount, stack.count());
    EXPECT_EQ(c.expectedCount, stack.index());
    EXPECT_EQ(close, stack.command(stack.count() - 1));

    // The history goes on as usual from there.
    journal.clear();
    stack.undo();
    stack.redo();
    EXPECT_EQ(Journal({"-close", "+close"}), journal);
  }
}

}  // namespace
