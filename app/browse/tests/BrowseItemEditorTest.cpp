// The item editor's edits and turns as the module hands them on: which edit a rating, a
// label or a like flag makes, where a turn goes while browse is not the active module, and
// how auto-advance scopes nest.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRItemEditor.h"
#include "BRUndoCmdEditMetaData.h"
#include "KLSettings.h"
#include "PCRotateCommand.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <memory>
#include <utility>

namespace {

// Compared by value, so a whole list of expected turns can be checked against the recorded one:
// the photos, their order and the direction must all match.
struct Turn {
  QList<ZRExploreKey> keys;
  bool clockwise;
  bool operator==(const Turn& other) const { return keys == other.keys && clockwise == other.clockwise; }
};

// The module seen by the editor: no grid, no central widget; it records the edits it is
// asked to make and push, and the turns handed to the active module.
struct Recorder {
  bool active = false;
  QList<BREditMetaDataMsg> made;
  int pushed = 0;
  QList<Turn> turns;
  int rotateCommandsMade = 0;

  // The callbacks hold a pointer to this recorder and read its fields when called, so a later
  // change to active is seen. The recorder must therefore stay in place and outlive the editor
  // built from it; the tests declare it first for that reason.
  BRItemEditor::Module module() {
    BRItemEditor::Module m;
    m.grid = [] { return nullptr; };
    m.preview = [] { return nullptr; };
    m.active = [this] { return active; };
    // The message is noted before the command is built, so a test can check the edit without
    // running it.
    m.makeEdit = [this](const QList<ZRExploreKey>& keys, const BREditMetaDataMsg& message) {
      made << message;
      return new BRUndoCmdEditMetaData(BRSearchServices(apptest::context()), nullptr, keys, message);
    };
    // No undo stack takes the command here, so the recorder owns it and must delete it. Nothing in
    // between calls its redo; the push is only counted.
    m.pushUndo = [this](QUndoCommand* command) {
      ++pushed;
      delete command;
    };
    m.undoStack = [] { return nullptr; };
    m.rotateInCurrentModule = [this](const QList<ZRExploreKey>& keys, bool clockwise) {
      turns << Turn{keys, clockwise};
    };
    return m;
  }
};

class browse_item_editor : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    // The setting lives in a shared instance that outlasts the test, so its value is kept here and
    // put back in TearDown, which also runs after a failed assertion.
    mAdvance = KLSettings::sharedInstance()->browseDoAutoAdvance();
  }
  void TearDown() override { KLSettings::sharedInstance()->setBrowseDoAutoAdvance(mAdvance); }

 private:
  bool mAdvance = false;
};

TEST_F(browse_item_editor, RatingsLabelsAndFlagsMakeOneEditOfTheirField) {
  const QList<ZRExploreKey> keys{ZRExploreKey(QStringLiteral("/p/a.jpg"))};
  struct Case {
    const char* name;
    std::function<bool(BRItemEditor&, const QList<ZRExploreKey>&)> save;
    bool saved;
    BREditMetaDataType type;
    // An invalid variant means the value is not compared, as for the like flag. A variant holding
    // QString() is still valid, so the label cases are compared.
    QVariant value;
  };
  const Case cases[] = {
      {"rating 0", [](BRItemEditor& e, auto& k) { return e.saveRating(k, 0); }, true, kBREditRating, 0},
      {"rating 5", [](BRItemEditor& e, auto& k) { return e.saveRating(k, 5); }, true, kBREditRating, 5},
      {"rating 6", [](BRItemEditor& e, auto& k) { return e.saveRating(k, 6); }, false, kBREditRating, {}},
      {"rating -1", [](BRItemEditor& e, auto& k) { return e.saveRating(k, -1); }, false, kBREditRating, {}},
      {"label", [](BRItemEditor& e, auto& k) { return e.saveLabel(k, QStringLiteral("Red")); }, true, kBREditLabel,
       QStringLiteral("Red")},
      // "None" and nothing clear the label: an empty text, never a null one.
      {"label None", [](BRItemEditor& e, auto& k) { return e.saveLabel(k, QStringLiteral("None")); }, true,
       kBREditLabel, QString()},
      {"label empty", [](BRItemEditor& e, auto& k) { return e.saveLabel(k, QString()); }, true, kBREditLabel,
       QString()},
      {"like", [](BRItemEditor& e, auto& k) { return e.saveUserFlag(k, kBrowserItemUserFlagLiked); }, true,
       kBREditUserFlag, {}},
      {"unchanged flag", [](BRItemEditor& e, auto& k) { return e.saveUserFlag(k, kBrowserItemUserFlagUnchanged); },
       false, kBREditUserFlag, {}},
      {"no photos", [](BRItemEditor& e, auto&) { return e.saveRating({}, 3); }, false, kBREditRating, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh recorder for each case starts the counts at zero, so one edit and one push belong to
    // this case alone.
    Recorder recorder;
    BRItemEditor editor(BRSearchServices(apptest::context()), recorder.module());
    EXPECT_EQ(c.saved, c.save(editor, keys));
    // This must stop the test on a mismatch, because first() below needs a list that is not empty.
    ASSERT_EQ(c.saved ? 1 : 0, recorder.made.size());
    EXPECT_EQ(c.saved ? 1 : 0, recorder.pushed);
    if (!c.saved) continue;
    EXPECT_EQ(c.type, recorder.made.first().metaDataType());
    if (c.value.isValid()) {
      EXPECT_EQ(c.value, recorder.made.first().value());
      // A null QString equals an empty one, so the comparison above cannot tell them apart; this
      // line asks about null separately.
      EXPECT_FALSE(recorder.made.first().value().isNull());
    }
  }
}

TEST_F(browse_item_editor, TurnsGoToTheActiveModuleWhileBrowseIsAway) {
  const QList<ZRExploreKey> keys{ZRExploreKey(QStringLiteral("/p/a.jpg"))};
  struct Case {
    QList<ZRExploreKey> keys;
    ZRCoreRotateDirection direction;
    QList<Turn> turns;
  };
  const Case cases[] = {
      {keys, kZRCoreRotate90, {Turn{keys, true}}},
      {keys, kZRCoreRotateMinus90, {Turn{keys, false}}},
      {keys, static_cast<ZRCoreRotateDirection>(7), {}},
      {{}, kZRCoreRotate90, {}},
  };
  int made = 0;
  // The maker is set for the class, not for one editor, and refers to the local counter. Returning
  // null gives browse no command to run, yet rotate still reports 0.
  PCRotateCommand::setMaker([&made]() -> PCRotateCommand* {
    ++made;
    return nullptr;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction << " " << c.keys.size());
    Recorder recorder;
    BRItemEditor editor(BRSearchServices(apptest::context()), recorder.module());
    // An unknown direction such as 7 and an empty photo list also give 0, so only the recorded
    // turns tell them from a turn that was handed on.
    EXPECT_EQ(0, editor.rotate(c.keys, c.direction));
    EXPECT_EQ(c.turns, recorder.turns);
    EXPECT_EQ(0, recorder.pushed);
  }
  // Browse's own command is made only while browse is active.
  EXPECT_EQ(0, made);
  Recorder recorder;
  recorder.active = true;
  BRItemEditor editor(BRSearchServices(apptest::context()), recorder.module());
  EXPECT_EQ(0, editor.rotate(keys, kZRCoreRotate90));
  EXPECT_EQ(1, made);
  EXPECT_TRUE(recorder.turns.isEmpty());
  // Must be reached before the counter goes out of scope. The checks above are EXPECTs, which
  // carry on after a failure; an ASSERT could return early and leave the maker with a dangling
  // reference.
  PCRotateCommand::setMaker(nullptr);
}

TEST_F(browse_item_editor, AutoAdvanceScopesNestAndNeverGoBelowNone) {
  Recorder recorder;
  BRItemEditor editor(BRSearchServices(apptest::context()), recorder.module());
  // Set explicitly because the stored value may be either. The next check shows that the setting
  // alone, with no scope open, is not enough.
  KLSettings::sharedInstance()->setBrowseDoAutoAdvance(true);
  EXPECT_FALSE(editor.isAutoAdvanceActive());
  editor.beginAutoAdvanceScope();
  editor.beginAutoAdvanceScope();
  editor.endAutoAdvanceScope();
  EXPECT_TRUE(editor.isAutoAdvanceActive());
  editor.endAutoAdvanceScope();
  editor.endAutoAdvanceScope();  // one end too many
  EXPECT_FALSE(editor.isAutoAdvanceActive());
  // Shows that the extra end was not counted: the depth went 1, 2, 1, 0 and stayed at 0, so one
  // begin makes it 1. Had it dropped to -1, this begin would only reach 0 and the check below
  // would fail.
  editor.beginAutoAdvanceScope();
  EXPECT_TRUE(editor.isAutoAdvanceActive());
  // The setting off: no scope advances.
  KLSettings::sharedInstance()->setBrowseDoAutoAdvance(false);
  // The scope from the last begin is still open, so the setting alone turns the answer, and it is
  // read at the time of asking.
  EXPECT_FALSE(editor.isAutoAdvanceActive());
}

}  // namespace
