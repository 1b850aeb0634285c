#include <HBX/HBXUndoCommand.h>
#include <HBX/HBXUndoStack.h>

#include "ZRTestSupport.h"

#include <ZRCore/ZRErrors.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

Q_DECLARE_METATYPE(QUndoCommand*)

#include <string>
#include <vector>

namespace {

// A command that appends its steps to a journal: "+name" for a redo, "-name" for an undo.
class JournalCommand : public HBXUndoCommand {
 public:
  JournalCommand(std::vector<std::string>& journal, std::string name, int32_t layerID = -1, int mergeID = -1)
      : HBXUndoCommand(layerID), mJournal(journal), mName(std::move(name)), mMergeID(mergeID) {}

  int id() const override { return mMergeID; }
  bool mergeWith(const QUndoCommand* other) override {
    mName += "+" + static_cast<const JournalCommand*>(other)->mName;
    return true;
  }

 protected:
  void redoCommand() override { mJournal.push_back("+" + mName); }
  void undoCommand() override { mJournal.push_back("-" + mName); }

 private:
  std::vector<std::string>& mJournal;
  std::string mName;
  int mMergeID;
};

// A plain Qt command, to tell framework commands from others.
class PlainCommand : public QUndoCommand {
 public:
  void redo() override {}
  void undo() override {}
};

using Journal = std::vector<std::string>;

TEST(HBXUndoStack, PushRunsRedoUnlessTheCommandWasAlreadyApplied) {
  Journal journal;
  HBXUndoStack stack;
  stack.push(new JournalCommand(journal, "a"));
  auto* applied = new JournalCommand(journal, "b");
  applied->setApplied(true);
  stack.push(applied);
  // The applied command's change was made by its caller: its first redo is skipped, and only
  // that one.
  EXPECT_EQ(Journal({"+a"}), journal);
  EXPECT_FALSE(applied->isApplied());

  stack.undo();
  stack.undo();
  stack.redo();
  stack.redo();
  EXPECT_EQ(Journal({"+a", "-b", "-a", "+a", "+b"}), journal);
  EXPECT_EQ(2, stack.count());
  EXPECT_FALSE(stack.canRedo());
}

TEST(HBXUndoStack, AnAppliedMarkDoesNotOutliveAnUndo) {
  Journal journal;
  HBXUndoStack stack;
  auto* command = new JournalCommand(journal, "a");
  stack.push(command);
  // Marked after the push (a caller that changed its mind late): the undo clears the mark, so
  // the redo that follows is not swallowed.
  command->setApplied(true);
  stack.undo();
  stack.redo();
  EXPECT_EQ(Journal({"+a", "-a", "+a"}), journal);
}

TEST(HBXUndoStack, UndoLimitOfOneKeepsOnlyTheLastCommand) {
  Journal journal;
  HBXUndoStack stack;
  stack.setUndoLimit(1);
  stack.push(new JournalCommand(journal, "a"));
  stack.push(new JournalCommand(journal, "b"));
  stack.push(new JournalCommand(journal, "c"));
  EXPECT_EQ(1, stack.count());
  ASSERT_TRUE(stack.canUndo());
  stack.undo();
  EXPECT_FALSE(stack.canUndo());
  stack.redo();
  EXPECT_EQ(Journal({"+a", "+b", "+c", "-c", "+c"}), journal);
}

TEST(HBXUndoStack, EveryPushIsAnnouncedWithTheCommandOnTop) {
  Journal journal;
  qRegisterMetaType<QUndoCommand*>();
  HBXUndoStack stack;
  QSignalSpy pushed(&stack, &HBXUndoStack::undoCommandPushed);
  auto* first = new JournalCommand(journal, "a", 3, 7);
  stack.push(first);
  // The second command merges into the first and is deleted by the push: the notice names
  // the command that survives.
  stack.push(new JournalCommand(journal, "b", 3, 7));
  ASSERT_EQ(2, pushed.count());
  EXPECT_EQ(first, pushed.at(0).at(0).value<QUndoCommand*>());
  EXPECT_EQ(first, pushed.at(1).at(0).value<QUndoCommand*>());
  EXPECT_EQ(1, stack.count());
  stack.undo();
  EXPECT_EQ(Journal({"+a", "+b", "-a+b"}), journal);
}

TEST(HBXUndoStack, NullCommandIsRefusedAndLogged) {
  qRegisterMetaType<QUndoCommand*>();
  zrtest::LogCapture log;
  HBXUndoStack stack;
  QSignalSpy pushed(&stack, &HBXUndoStack::undoCommandPushed);
  stack.push(nullptr);
  EXPECT_EQ(0, stack.count());
  EXPECT_EQ(0, pushed.count());
  EXPECT_EQ(1, log.events(kZRBadArgumentErr));
}

TEST(HBXUndoStack, FrameworkCommandsCarryTheirLayer) {
  Journal journal;
  JournalCommand withLayer(journal, "a", 12);
  JournalCommand withoutLayer(journal, "b");
  PlainCommand plain;
  EXPECT_TRUE(HBXUndoStack::isHBXUndoCommand(&withLayer));
  EXPECT_FALSE(HBXUndoStack::isHBXUndoCommand(&plain));
  EXPECT_FALSE(HBXUndoStack::isHBXUndoCommand(nullptr));
  EXPECT_EQ(12, HBXUndoStack::layerID(&withLayer));
  EXPECT_EQ(-1, HBXUndoStack::layerID(&withoutLayer));
  EXPECT_EQ(-1, HBXUndoStack::layerID(&plain));
  EXPECT_EQ(-1, HBXUndoStack::layerID(nullptr));
}

}  // namespace
