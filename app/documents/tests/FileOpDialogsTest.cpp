// The questions of the file operations: the one-name dialog (a taken name compared as it
// stands), the batch rename dialog with its rules (serial numbers move on only when the
// rename is accepted), and the changed-sidecar question asked from another thread.
#include "FileOpTestSupport.h"
#include "AppServicesForTests.h"
#include "FreshSettingsTest.h"

#include "KLBatchNameEditor.h"
#include "KLBatchNameRule.h"
#include "KLBatchRenameDialog.h"
#include "KLRenameDialog.h"
#include "KLRenameFileRuleContainer.h"
#include "KLSidecarUpdateDialog.h"

#include <ZRCore/ZRUtils.h>

#include <QComboBox>
#include <QToolButton>

#include <thread>

namespace fileoptest {
namespace {

// Gives a test its own folder and fresh settings. The root is made canonical because results are
// compared as path text, and a temporary folder may lie behind a symbolic link.
class fileop_dialogs : public apptest::FreshSettingsTest {
 protected:
  void SetUp() override {
    apptest::FreshSettingsTest::SetUp();
    ASSERT_TRUE(mDir.isValid());
    mRoot = QDir(mDir.path()).canonicalPath();
  }
  QString at(const QString& name) const { return mRoot + QLatin1Char('/') + name; }
  QTemporaryDir mDir;
  QString mRoot;
};

TEST_F(fileop_dialogs, TheRenameDialogKeepsTheExtensionAndComparesTakenNamesAsTheyStand) {
  for (const char* name : {"IMG_1.CR2", "[ab].CR2", "a.CR2"}) ASSERT_TRUE(writeBytes(at(name), name));
  struct Case {
    const char* what;
    QStringList typed;       // one per press of OK
    QString chosen;          // empty: cancelled
    QStringList warnings;    // what kept the dialog open
  };
  const Case cases[] = {
      {"a new name", {"Trip"}, "Trip.CR2", {}},
      {"an empty name first", {"", "Trip"}, "Trip.CR2", {"A name requires at least one character."}},
      {"the shown name itself", {"IMG_1", "Beach"}, "Beach.CR2",
       {"An item with this name already exists, please choose another."}},
      // As a pattern "[ab]" would find a.CR2 first and let the name through.
      {"a name that is a pattern", {"[ab]"}, QString(),
       {"An item with this name already exists, please choose another."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counts the presses of OK across the dialog's repeated runs; a refused name brings the dialog
    // back for the next entry in typed.
    int press = 0;
    QStringList warnings;
    QString shown;
    // Called for the rename dialog and also for the warnings it raises. Warnings are collected in
    // order and do not use up a typed name.
    Answers answers([&](const ZRAlertRequest& request) {
      if (request.kind != "dialog") {
        warnings << request.text;
        return 0;
      }
      // Ends a case whose names were all refused. For "[ab]" the first press is warned about, the
      // second finds no name left and cancels, and the chosen path is empty.
      if (press >= c.typed.size()) return 1;  // Cancel
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<KLRenameDialog*>(window)) {
          // Read before the first name is typed over it; on a later press the field would hold the
          // test's own text.
          if (press == 0) shown = dialog->nameEdit()->text();
          dialog->nameEdit()->setText(c.typed.at(press));
        }
      ++press;
      return 0;
    });
    KLRenameDialog dialog;
    const ZRQtPath chosen = dialog.runUniqueNameForPath(ZRQtPath(at("IMG_1.CR2")));
    EXPECT_EQ(shown, "IMG_1");
    // The extension is put back by the dialog: "Trip" typed for IMG_1.CR2 gives Trip.CR2 in the
    // same folder.
    EXPECT_EQ(chosen.text(), c.chosen.isEmpty() ? QString() : at(c.chosen));
    EXPECT_EQ(warnings, c.warnings);
  }
  // A folder shows its whole name and gets no extension.
  ASSERT_TRUE(QDir().mkpath(at("Trip.2024")));
  Answers answers([](const ZRAlertRequest& request) {
    if (request.kind == "dialog") typeInto("KLRenameDialog", "mNameLE", "Trip.2025");
    return 0;
  });
  KLRenameDialog dialog;
  // The true marks a folder. Handled as a file, "Trip.2024" would show as "Trip" and the result
  // would end in an extra ".2024".
  EXPECT_EQ(dialog.runUniqueNameForPath(ZRQtPath(at("Trip.2024"), true)).text(), at("Trip.2025"));
}

// The rows of the dialog's container as rules: (type, text) pairs.
void setRows(KLRenameFileRuleContainer* container, const QList<QPair<KLBatchNameRuleType, QString>>& rows) {
  while (container->nameEditors().size() < rows.size()) container->insertNameEditor(-1);
  // Rows beyond the given ones are left as they are, so callers start from a container that has no
  // more rows than they set.
  for (int i = 0; i < rows.size(); ++i) {
    KLBatchNameEditor* row = container->nameEditors().at(i);
    // The rule types count from 1, the entries of the combo box from 0.
    row->comboBoxType()->setCurrentIndex(rows.at(i).first - 1);
    // The slot is called directly because QLineEdit sends textEdited only for a user's typing, not
    // for setText.
    row->on_lineEditText_textEdited(rows.at(i).second);
  }
}

TEST_F(fileop_dialogs, BatchRenameNumbersFromTheStoredSerialAndMovesItOnlyWhenApplied) {
  for (const char* name : {"a.jpg", "b.jpg", "c.png"}) ASSERT_TRUE(writeBytes(at(name), name));
  // Two extensions on purpose: the serial number runs on across them, so c.png becomes Trip03.png,
  // and each file keeps its own extension.
  const QList<ZRQtPath> paths{ZRQtPath(at("a.jpg")), ZRQtPath(at("b.jpg")), ZRQtPath(at("c.png"))};
  // Another key of the stored export job is kept.
  KLSettings::sharedInstance()->mBatchSettingsBM =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>dest_folder</key>"
      "<string>/out</string></dict></plist>";
  {
    // The dialog lives only in this block. The numbers read after it therefore come from the
    // stored settings and not from a row still in memory.
    KLBatchRenameDialog dialog(apptest::context().settings(), nullptr, paths);
    // Answering 1 closes the dialog at once, but the object and its rows remain and are driven by
    // hand below.
    Answers answers([](const ZRAlertRequest&) { return 1; });  // shown, then cancelled
    ASSERT_EQ(0, dialog.showBatchRenameDialog());
    KLRenameFileRuleContainer* container = dialog.findRuleContainer();
    ASSERT_EQ(container->nameEditors().size(), 1);
    setRows(container, {{kBatchNameRuleText, "Trip"}, {kBatchNameRuleSerialNumber, "01"}});
    EXPECT_EQ(container->exampleText(), "Trip01");
    // Built twice, refused or not: the rows' number stays.
    EXPECT_EQ(dialog.getRenamedPathsGivenRules(), (QList<ZRQtPath>{ZRQtPath(at("Trip01.jpg")), ZRQtPath(at("Trip02.jpg")),
                                                                   ZRQtPath(at("Trip03.png"))}));
    EXPECT_EQ(dialog.getRenamedPathsGivenRules().first().text(), at("Trip01.jpg"));
    // Building the names counts on a copy of the number. If it moved the row's own, a second build
    // would start at Trip04.
    EXPECT_EQ(container->nameEditors().at(1)->rule()->serialNumber(), 1);
    EXPECT_EQ(container->exampleText(), "Trip01");
    // Called directly in place of a press of OK; it checks the names, keeps the paths and stores
    // the rules.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.renamedPaths().last().text(), at("Trip03.png"));
  }
  // Stored: the next rename numbers on from 4; the export's key is still there.
  CFArrayRef stored = KLBatchRenameDialog::readBatchNameRules(*KLSettings::sharedInstance());
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(CFArrayGetCount(stored), 2);
  auto* serial = new KLBatchNameRule();
  // Index 1 is the second row, the serial number after the "Trip" text.
  serial->load(static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(stored, 1)));
  // The three photos took 1, 2 and 3, so 4 is next. The text keeps the two digits typed as "01"
  // and reads "04".
  EXPECT_EQ(serial->serialNumber(), 4);
  EXPECT_EQ(serial->text(), "04");
  serial->Release();
  // The caller owns the array that readBatchNameRules returns.
  CFRelease(stored);
  // The rules are written into the plist already there, beside the other keys, and do not replace
  // it.
  EXPECT_TRUE(KLSettings::sharedInstance()->mBatchSettingsBM.contains("dest_folder"));
}

TEST_F(fileop_dialogs, BatchRenameRefusesWhatIsNoSingleFreeName) {
  for (const char* name : {"a.jpg", "b.jpg", "Trip.jpg"}) ASSERT_TRUE(writeBytes(at(name), name));
  const QList<ZRQtPath> paths{ZRQtPath(at("a.jpg")), ZRQtPath(at("b.jpg"))};
  struct Case {
    const char* what;
    QList<QPair<KLBatchNameRuleType, QString>> rows;
    const char* warning;  // the start of the refusal's text
  };
  // Worked names: "x" alone gives x.jpg for both photos; "Trip" with the current name gives
  // Tripa.jpg, which is created below; the current name alone gives a.jpg, which is taken by the
  // photo itself. In the last case 300 letters, "a" and ".jpg" make 305 characters, 50 over a
  // limit of 255.
  const Case cases[] = {
      {"a separator", {{kBatchNameRuleText, "a/b"}, {kBatchNameRuleSerialNumber, "1"}}, "The item a.jpg cannot be renamed"},
      {"an empty base", {{kBatchNameRuleSerialNumber, ""}}, "The item a.jpg cannot be renamed"},
      {"the same name twice", {{kBatchNameRuleText, "x"}}, "The renamed files would contain duplicate"},
      {"a name that is taken", {{kBatchNameRuleText, "Trip"}, {kBatchNameRuleCurrentName, ""}}, "An item with the name Tripa.jpg"},
      {"each keeps its own name", {{kBatchNameRuleCurrentName, ""}}, "An item with the name a.jpg already exists"},
      {"too long", {{kBatchNameRuleText, QString(300, 'x')}, {kBatchNameRuleCurrentName, ""}},
       "The destination file name exceeds the maximum size allowed by 50."},
  };
  ASSERT_TRUE(writeBytes(at("Tripa.jpg"), "taken"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new dialog for each case, so rows from the case before do not mix in.
    KLBatchRenameDialog dialog(apptest::context().settings(), nullptr, paths);
    QString warning;
    Answers answers([&](const ZRAlertRequest& request) {
      if (request.kind == "warning") warning = request.text;
      return 1;
    });
    dialog.showBatchRenameDialog();
    setRows(dialog.findRuleContainer(), c.rows);
    dialog.accept();
    // The cancelled showing has already set Rejected; a refused accept leaves it so and yields no
    // paths.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(warning.startsWith(c.warning)) << warning.toStdString();
    EXPECT_TRUE(dialog.renamedPaths().isEmpty());
  }
  // Counts every path that shares its name, not just the extra ones: two equal paths give 2, not
  // 1.
  EXPECT_EQ(KLBatchRenameDialog::countDuplicates({ZRQtPath("/a"), ZRQtPath("/a"), ZRQtPath("/b")}), 2);
}

TEST_F(fileop_dialogs, TheRuleRowsOfferAddWhileFewerThanSix) {
  KLBatchRenameDialog dialog(apptest::context().settings(), nullptr, {ZRQtPath(at("a.jpg"))});
  Answers answers([](const ZRAlertRequest&) { return 1; });
  dialog.showBatchRenameDialog();
  KLRenameFileRuleContainer* container = dialog.findRuleContainer();
  KLBatchNameEditor* first = container->nameEditors().first();
  // A new row is a current-name row without a field.
  EXPECT_EQ(first->ruleType(), kBatchNameRuleCurrentName);
  EXPECT_TRUE(first->lineEditText()->isHidden());
  // One row is there already, so seven more would make eight. Inserts beyond the limit are ignored
  // and the count stays at six.
  for (int i = 0; i < 7; ++i) container->insertAfterNameEditor(container->nameEditors().last());
  EXPECT_EQ(container->nameEditors().size(), KLRenameFileRuleContainer::kMaxNameEditors);
  for (KLBatchNameEditor* row : container->nameEditors()) EXPECT_FALSE(row->addButton()->isEnabled());
  container->removeNameEditor(container->nameEditors().last());
  // One removal makes room again, and the button comes back on all the rows, not only on the last.
  for (KLBatchNameEditor* row : container->nameEditors()) EXPECT_TRUE(row->addButton()->isEnabled());
  while (container->nameEditors().size() > 1) container->removeNameEditor(container->nameEditors().last());
  // Removing the only row does nothing; the container keeps at least one.
  container->removeNameEditor(container->nameEditors().first());
  EXPECT_EQ(container->nameEditors().size(), 1);
}

TEST_F(fileop_dialogs, TheSidecarQuestionFromAnotherThreadNeverWaitsForABusyMainThread) {
  QObject parent;
  KLSidecarUpdateDialog::initialize(apptest::context(), &parent);
  // With the setting on, the question would be answered without being asked.
  KLSettings::sharedInstance()->setAlwaysUpdateFromSidecar(false);
  const ZRQtPath photo(at("IMG_1.CR2"));
  // The main thread blocked (waiting for the asking thread): no answer within the time, no
  // question later.
  KLSidecarUpdateDialog::setPickUpTimeout(std::chrono::milliseconds(20));
  // goOn starts as true, so the false expected below must come from the call.
  bool local = false, fromSidecar = false, goOn = true;
  std::thread asker([&] { goOn = KLSidecarUpdateDialog::runOnMainThread(photo, local, fromSidecar); });
  // Waiting here keeps the main thread from handling events, so only the 20 ms limit can let the
  // asker return. Without that limit the two threads would wait for each other for good.
  asker.join();
  EXPECT_FALSE(goOn);
  // Stays in place while events are handled: a question left in the queue would turn up now and
  // fail the test.
  Answers nothingAsked([](const ZRAlertRequest&) {
    ADD_FAILURE() << "asked after the asker gave up";
    return 0;
  });
  QCoreApplication::processEvents();

  // The main thread free: the question runs there, and "Use Local Settings" answers.
  KLSidecarUpdateDialog::setPickUpTimeout(std::chrono::milliseconds(60000));
  // Takes over from nothingAsked, which is still alive and fails the test on any question. The
  // long limit above keeps a slow machine from looking like a busy main thread.
  Answers answers([](const ZRAlertRequest& request) { return Answers::button(request, "Use Local Settings"); });
  goOn = false;
  // Set after the results are written. The main thread loops on it and keeps handling events,
  // which the question needs in order to run there; a plain join would block it again.
  std::atomic<bool> done{false};
  std::thread second([&] {
    goOn = KLSidecarUpdateDialog::runOnMainThread(photo, local, fromSidecar);
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  second.join();
  EXPECT_TRUE(goOn);
  EXPECT_TRUE(local);
  EXPECT_FALSE(fromSidecar);
  ASSERT_EQ(answers.asked.size(), 1u);
  // The title is the photo's name without its extension.
  EXPECT_EQ(answers.asked.front().title, "IMG_1");

  // On the main thread it asks at once; with the setting on it asks nothing.
  local = false;
  // Handling it through the queue would wait for the very thread that is asking, so the main
  // thread asks directly. The count goes from 1 to 2.
  EXPECT_TRUE(KLSidecarUpdateDialog::runOnMainThread(photo, local, fromSidecar));
  EXPECT_EQ(answers.asked.size(), 2u);
  KLSettings::sharedInstance()->setAlwaysUpdateFromSidecar(true);
  fromSidecar = false;
  // The setting itself chooses the sidecar: fromSidecar becomes true and the count of questions
  // stays at 2.
  EXPECT_TRUE(KLSidecarUpdateDialog::runOnMainThread(photo, local, fromSidecar));
  EXPECT_TRUE(fromSidecar);
  EXPECT_EQ(answers.asked.size(), 2u);
  // The limit is static and outlasts this test, so the 60 seconds must not be left for later ones.
  KLSidecarUpdateDialog::setPickUpTimeout(std::chrono::milliseconds(100));
}

}  // namespace
}  // namespace fileoptest
