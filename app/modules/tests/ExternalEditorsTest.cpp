// External editors from desktop entries: which applications are listed and how, how a
// command line is split and filled with the photos, and what a send does with read-only
// photos, declined duplications and failed preparations.
#include "KLDesktopEntry.h"
#include "AppServicesForTests.h"
#include "KLExternalEditorMgr.h"
#include "KLSettings.h"

#include "AppTestSupport.h"
#include "FreshSettingsTest.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

// Runs the external editor manager over a temporary applications folder filled with hand-written
// desktop entries. Each test writes its entries first and builds the manager afterwards, because
// the list is loaded as the manager is made. In the sending tests, hooks replace the steps around
// a send (the write check, duplication, opening, embedding, launch and warning), so a test can
// steer each answer and record what got through. Splitting a command line needs no folder and is
// tested on the parser alone.
class bridge_editors : public apptest::FreshSettingsTest {
 protected:
  void SetUp() override {
    apptest::FreshSettingsTest::SetUp();
    // A fatal failure in SetUp keeps gtest from running the test body, so no entry is written
    // under a path built from an invalid folder.
    ASSERT_TRUE(mDir.isValid());
    mApps = mDir.path() + QStringLiteral("/applications");
    // Creates the applications folder as well, as the parent. The subfolder has to exist
    // beforehand because opening a QFile for writing creates no folders.
    QDir().mkpath(mApps + QStringLiteral("/vendor"));
  }

  // Writes a minimal entry and returns its path, which tests can hand to addExternalEditorStatic.
  // Without a version the version key is left out altogether. Without a folder the entry goes to
  // mApps, the one folder the manager is given; an entry written elsewhere stays unlisted until a
  // test adds it by path.
  QString entry(const QString& file, const QString& name, const QString& version = QString(),
                const QString& exec = QStringLiteral("editor %F"), const QString& folder = QString()) {
    const QString path = (folder.isEmpty() ? mApps : folder) + QLatin1Char('/') + file;
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    // The exec text goes in as it stands, so a caller has to pass it already quoted and escaped by
    // the desktop entry rules.
    QByteArray text = "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=" + exec.toUtf8() + "\n";
    if (!version.isEmpty()) text += "X-AppImage-Version=" + version.toUtf8() + "\n";
    // The text is flushed when `out` goes out of scope, so the entry is complete on disk once the
    // path is returned.
    out.write(text);
    return path;
  }
  // Entries written after this call are not in the list it loads. The default hooks are empty,
  // which is enough for tests that only list or store editors.
  std::unique_ptr<KLExternalEditorMgr> manager(const KLExternalEditorMgr::Hooks& hooks = {}) {
    auto made = std::make_unique<KLExternalEditorMgr>(apptest::context(), QStringList{mApps}, hooks);
    made->load();
    return made;
  }
  // Gives one line per editor in display order, name and three-part version together, so one
  // comparison checks order, selection and version parsing: an entry with version 17.0 reads "...
  // 17.0.0".
  static QStringList shown(const KLExternalEditorMgr& mgr) {
    QStringList out;
    for (const KLExternalEditor* editor : mgr.displayEditors())
      out << QStringLiteral("%1 %2.%3.%4").arg(editor->displayName()).arg(editor->major).arg(editor->minor).arg(editor->third);
    return out;
  }

  QTemporaryDir mDir;
  QString mApps;
};

TEST_F(bridge_editors, KnownProductsAreFoundOnePerProduct) {
  // Two releases of one product: the 2020 entry with 21.2.0 is listed and the 2019 entry with
  // 20.0.9 is dropped.
  entry(QStringLiteral("ps2020.desktop"), QStringLiteral("Adobe Photoshop 2020"), QStringLiteral("21.2.0"));
  entry(QStringLiteral("ps2019.desktop"), QStringLiteral("Adobe Photoshop 2019"), QStringLiteral("20.0.9"));
  entry(QStringLiteral("el.desktop"), QStringLiteral("Adobe Photoshop Elements 2019"), QStringLiteral("17.0"));
  // Lies one folder down, so the scan has to descend to find it. With no version key it is shown
  // as 0.0.0.
  entry(QStringLiteral("vendor/lr.desktop"), QStringLiteral("Adobe Photoshop Lightroom 6"));
  // A version that is not a number does not cost the editor its place; it falls back to 0.0.0.
  entry(QStringLiteral("viveza.desktop"), QStringLiteral("Viveza 2"), QStringLiteral("x.y"));
  // A valid entry with a readable version, but its name matches none of the products looked for.
  entry(QStringLiteral("gimp.desktop"), QStringLiteral("GNU Image Manipulation Program"), QStringLiteral("2.10"));
  // Its version 99 would beat 21.2.0 if the file were read; only files with the .desktop suffix
  // count.
  entry(QStringLiteral("notes.txt"), QStringLiteral("Adobe Photoshop 2030"), QStringLiteral("99"));
  QFile hidden(mApps + QStringLiteral("/hidden.desktop"));
  ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
  hidden.write("[Desktop Entry]\nType=Application\nName=Adobe Photoshop 2031\nExec=ps\nHidden=true\n");
  // Closed by hand because `hidden` is still in scope when the manager loads, and buffered text
  // might not have reached the disk by then.
  hidden.close();

  const auto mgr = manager();
  EXPECT_EQ((QStringList{QStringLiteral("Adobe Photoshop 2020 21.2.0"), QStringLiteral("Adobe Photoshop Elements 2019 17.0.0"),
                         QStringLiteral("Adobe Photoshop Lightroom 6 0.0.0"), QStringLiteral("Viveza 2 0.0.0")}),
            shown(*mgr));
  struct Case {
    const char* name;
    KLEditorType type;
  };
  // The longer product names begin with the same two words as the plain one, so they must be
  // recognised as products of their own. Matching ignores case, yet the last row shows that one
  // word of the name is not enough.
  const Case cases[] = {{"Adobe Photoshop Elements 2019", kKLEditorElements},
                        {"Adobe Photoshop Lightroom 6", kKLEditorLightroom},
                        {"adobe photoshop cc", kKLEditorPhotoshop},
                        {"Nik Collection", kKLEditorNikAnalog},
                        {"Silver Efex Pro 2", kKLEditorNikSilver},
                        {"Photoshop", kKLEditorNone}};
  for (const Case& c : cases) EXPECT_EQ(c.type, mgr->productsWeAreLookingFor(QString::fromLatin1(c.name))) << c.name;
  // The lookup goes by the display name with its year, while `name` holds the short product name.
  EXPECT_EQ(QStringLiteral("Elements"), mgr->editorWithName(QStringLiteral("Adobe Photoshop Elements 2019"))->name);
}

// The release name outranks the version key: the entry says 3.1 and the list shows 11.0.0.
TEST_F(bridge_editors, OldReleasesGetTheirFixedVersion) {
  entry(QStringLiteral("cs4.desktop"), QStringLiteral("Adobe Photoshop CS4"), QStringLiteral("3.1"));
  const auto mgr = manager();
  EXPECT_EQ(QStringList{QStringLiteral("Adobe Photoshop CS4 11.0.0")}, shown(*mgr));
}

TEST_F(bridge_editors, UserEditorsAreStoredOnceAndShownWithTheirAmpersand) {
  entry(QStringLiteral("ps.desktop"), QStringLiteral("Adobe Photoshop 2020"), QStringLiteral("21.0.0"));
  // This entry and the two after it lie beside the applications folder, not in it, so loading does
  // not list them and each has to be added by path.
  const QString own = entry(QStringLiteral("ab.desktop"), QStringLiteral("A&B"), QString(), QStringLiteral("ab %f"),
                            mDir.path());
  const QString samePs = entry(QStringLiteral("ps-copy.desktop"), QStringLiteral("Adobe Photoshop 2020"),
                               QStringLiteral("21.0.0"), QStringLiteral("ps %F"), mDir.path());
  const QString olderPs = entry(QStringLiteral("ps-old.desktop"), QStringLiteral("Adobe Photoshop 7"),
                                QStringLiteral("7.0.0"), QStringLiteral("ps7 %F"), mDir.path());
  auto mgr = manager();
  ASSERT_NE(nullptr, mgr->addExternalEditorStatic(own));
  // The same product and version as a listed one: no second entry, recorded the first time.
  EXPECT_EQ(mgr->editorWithName(QStringLiteral("Adobe Photoshop 2020")), mgr->addExternalEditorStatic(samePs));
  // The repeated call must not store the path again: four calls in this test leave three stored
  // paths.
  mgr->addExternalEditorStatic(samePs);
  // An older copy of a listed product is an entry of its own.
  ASSERT_NE(nullptr, mgr->addExternalEditorStatic(olderPs));
  QStringList stored;
  KLSettings::sharedInstance()->externalEditors(stored);
  // Sorted so that the check does not depend on the order of storing. By file name the order is
  // ab, ps-copy, ps-old.
  stored.sort();
  EXPECT_EQ((QStringList{own, samePs, olderPs}), stored);

  QMenu menu;
  // The entry ending in 7 comes before the one ending in 2020, which a character-by-character sort
  // would reverse. In a Qt action text a single ampersand marks the shortcut letter, so it is
  // doubled to be shown as one.
  const QList<QAction*> actions = mgr->fillMenu(&menu, nullptr, true);
  QStringList texts;
  for (QAction* action : actions) texts << action->text();
  EXPECT_EQ((QStringList{QStringLiteral("Send to A&&B"), QStringLiteral("Send to Adobe Photoshop 7"),
                         QStringLiteral("Send to Adobe Photoshop 2020"), QStringLiteral("Send to Other Application...")}),
            texts);
  // The action's data keeps the name with its single ampersand, the form in which editors are
  // looked up; the escaped text would not match.
  EXPECT_EQ(QStringLiteral("A&B"), actions[0]->data().value<KLExternalEditorData>().editorName);
  // The closing separator is in the menu but not among the returned actions.
  EXPECT_TRUE(menu.actions().last()->isSeparator());

  // At the next start a stored entry that is gone leaves the settings.
  QFile::remove(own);
  // A second manager stands for the next start. Loading it drops the path whose file was removed
  // above and keeps the other two, whose files still exist.
  mgr = manager();
  // Emptied first, so the check holds whether the call replaces the list or appends to it.
  stored.clear();
  KLSettings::sharedInstance()->externalEditors(stored);
  stored.sort();
  EXPECT_EQ((QStringList{samePs, olderPs}), stored);
  EXPECT_EQ(nullptr, mgr->editorWithName(QStringLiteral("A&B")));
}

TEST(bridge_desktop_entry, ExecIsSplitByTheDesktopEntryRules) {
  // An empty `starts` means the parser has to refuse the entry. Otherwise it holds one list per
  // expected start, since one command line can start the program several times.
  struct Case {
    const char* exec;
    QStringList files;
    QList<QStringList> starts;  // program first
  };
  // The space in the first path shows that a file name is never split again after it is filled in,
  // and that it becomes %20 in a URL.
  const QString a = QStringLiteral("/p/a b.jpg"), b = QStringLiteral("/p/c.tif");
  const Case cases[] = {
      {"editor %F", {a, b}, {{"editor", a, b}}},
      {"editor %f", {a, b}, {{"editor", a}, {"editor", b}}},
      {"editor --open %U", {a}, {{"editor", "--open", "file:///p/a%20b.jpg"}}},
      {"\"/opt/My Editor/run\" -x %F", {a}, {{"/opt/My Editor/run", "-x", a}}},
      {"sh -c \"echo \\\\\"$1\\\\\"\" %f", {a}, {{"sh", "-c", "echo \"$1\"", a}}},
      {"editor --file=%f 100%%", {a}, {{"editor", "--file=" + a, "100%"}}},
      // No file field: the files go last.
      {"editor %c %d %k", {a}, {{"editor", "Name", "/e.desktop", a}}},
      {"editor", {a, b}, {{"editor", a, b}}},
      {"editor \"unclosed %F", {a}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    const QByteArray text = QByteArray("[Desktop Entry]\nType=Application\nName=Name\nExec=") + c.exec + "\n";
    // The path passed here is not opened; it is what %k expands to.
    const std::optional<KLDesktopEntry> entry = KLDesktopEntry::parse(text, QStringLiteral("/e.desktop"));
    // Leaves the round before the optional is read, as a refused entry has no value.
    if (c.starts.isEmpty()) {
      EXPECT_FALSE(entry.has_value());
      continue;
    }
    ASSERT_TRUE(entry.has_value());
    const QList<KLDesktopEntry::Command> commands = entry->commandsFor(c.files);
    QList<QStringList> got;
    for (const KLDesktopEntry::Command& command : commands) got.append(QStringList{command.program} + command.arguments);
    EXPECT_EQ(c.starts, got);
  }
  // Name and Exec are present in both texts, so the refusal comes from the wrong type here and
  // from the wrong group heading in the next check.
  EXPECT_FALSE(KLDesktopEntry::parse("[Desktop Entry]\nType=Link\nName=x\nExec=x\n", QString()).has_value());
  EXPECT_FALSE(KLDesktopEntry::parse("[Other]\nType=Application\nName=x\nExec=x\n", QString()).has_value());
}

// A send with the application's own launch road replaced by one that runs the program to
// its end: the photo's name, shell characters and all, arrives as one argument.
TEST_F(bridge_editors, TheEditorReceivesThePhotoAsOneArgumentWithoutAShell) {
  const QString photos = mDir.path() + QStringLiteral("/photos");
  QDir().mkpath(photos);
  // If a shell saw this name, the semicolon would end the command, $(touch y) would run and the
  // quotes would vanish. The space would split it in two.
  const QString photo = photos + QStringLiteral("/x; $(touch y) \"q\".jpg");
  QFile(photo).open(QIODevice::WriteOnly);
  const QString received = mDir.path() + QStringLiteral("/received.txt");
  const QString script = mDir.path() + QStringLiteral("/editor.sh");
  {
    // The inner scope closes the script before it is started, as Linux can refuse to run a file
    // that is still open for writing.
    QFile out(script);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Writes each argument on a line of its own to a file named after the script plus ".out". A
    // name split into several arguments would therefore show up as several lines.
    out.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out\"\n");
  }
  // A newly written file is not executable, so the launch would fail without the owner's execute
  // right.
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  entry(QStringLiteral("ps.desktop"), QStringLiteral("Adobe Photoshop 2020"), QString(), script + QStringLiteral(" %F"));

  KLExternalEditorMgr::Hooks hooks;
  int launches = 0;
  // Waits up to ten seconds for the program to end, because the test reads the script's output
  // right after the send.
  hooks.launch = [&](const QString& program, const QStringList& arguments) {
    ++launches;
    QProcess process;
    // A `touch y` run by a shell would leave its file here, which is the place checked at the end.
    process.setWorkingDirectory(photos);
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitCode() == 0;
  };
  hooks.writeable = [](const ZRQtPath&) { return true; };
  // Succeeds without adding to the last list, so there is no edited copy and the original itself
  // goes to the editor.
  hooks.loadDoc = [](const QString&, const QList<ZRQtPath>&, QList<ZRQtPath>&) { return true; };
  QList<ZRQtPath> embedded;
  hooks.embed = [&](const QList<ZRQtPath>& list) {
    embedded = list;
    return 0;
  };
  auto mgr = manager(hooks);
  QList<ZRQtPath> added;
  QObject::connect(mgr.get(), &KLExternalEditorMgr::favoriteAdded, [&](const ZRQtPath& path) { added.append(path); });
  QList<ZRQtPath> paths{ZRQtPath(photo)};
  mgr->editItems(paths, QStringLiteral("Adobe Photoshop 2020"));
  EXPECT_EQ(1, launches);
  QFile out(script + QStringLiteral(".out"));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  // Comparing the whole output proves two things at once: the name is unchanged byte for byte, and
  // there was exactly one argument.
  EXPECT_EQ(photo.toUtf8() + "\n", out.readAll());
  EXPECT_FALSE(QFileInfo::exists(photos + QStringLiteral("/y")));
  EXPECT_EQ(1, added.size());
  EXPECT_EQ(1, embedded.size()) << "the original is sent with its metadata embedded";
  (void)received;
}

// Checks the order of a send by what each stopped case leaves behind. Read-only photos are
// duplicated first, then the photos are opened, then originals get their metadata embedded, and
// the launch comes last. A refusal at one step keeps the later ones from happening.
TEST_F(bridge_editors, SendingPreparesThePhotosFirst) {
  entry(QStringLiteral("ps.desktop"), QStringLiteral("Adobe Photoshop 2020"));
  // These paths are not created on disk; the hooks judge them by their text alone.
  const ZRQtPath writeable(QStringLiteral("/w/a.jpg")), readOnly(QStringLiteral("/ro/b.jpg"));
  const QString copyFolder = mDir.path();
  // The inputs are the user's answers and the results of the hooks. `embedded` lists the photos
  // handed to the embed hook, so it is filled even where embedding then fails.
  struct Case {
    const char* name;
    QList<ZRQtPath> paths;
    bool agree;
    QString folder;
    bool loadDocOk;
    QList<ZRQtPath> loaded;    // copies the edit options made
    int32_t embedResult;
    bool launched;
    QStringList sent;
    QStringList embedded;
  };
  // Must equal the path the copy hook makes: the chosen folder plus the photo's file name.
  const ZRQtPath copy(copyFolder + QStringLiteral("/b.jpg"));
  const ZRQtPath editCopy(QStringLiteral("/w/a-edit.tif"));
  // Embedding result 1 lets the send go on, while 1006 stops it after the hook was called. When
  // opening yields an edited copy, that copy is sent in place of the original and nothing is
  // embedded. With the duplicate agreed, /ro/b.jpg is replaced by its copy in second place, and
  // both photos are embedded and sent.
  const Case cases[] = {
      {"original", {writeable}, false, QString(), true, {}, 0, true, {"/w/a.jpg"}, {"/w/a.jpg"}},
      {"a copy: no embedding", {writeable}, false, QString(), true, {editCopy}, 0, true, {"/w/a-edit.tif"}, {}},
      {"open refused", {writeable}, false, QString(), false, {}, 0, false, {}, {}},
      {"embedding failed", {writeable}, false, QString(), true, {}, 1006, false, {}, {"/w/a.jpg"}},
      {"not writeable: check skips embedding", {writeable}, false, QString(), true, {}, 1, true, {"/w/a.jpg"}, {"/w/a.jpg"}},
      {"duplicate agreed", {writeable, readOnly}, true, copyFolder, true, {}, 0, true, {"/w/a.jpg", copy.text()},
       {"/w/a.jpg", copy.text()}},
      {"duplicate declined", {writeable, readOnly}, false, copyFolder, true, {}, 0, false, {}, {}},
      {"no folder chosen", {writeable, readOnly}, true, QString(), true, {}, 0, false, {}, {}},
      {"folder not writeable", {writeable, readOnly}, true, QStringLiteral("/ro"), true, {}, 0, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLExternalEditorMgr::Hooks hooks;
    // Recorded afresh for each case; both lists stay empty if the send stops before the hook
    // concerned.
    QStringList sent, embedded;
    bool launched = false;
    hooks.launch = [&](const QString&, const QStringList& arguments) {
      launched = true;
      sent = arguments;
      return true;
    };
    // Answers for the photos and for the chosen folder alike, which is how the last case fails:
    // "/ro" is picked as the folder for the copies.
    hooks.writeable = [](const ZRQtPath& path) { return !path.text().startsWith(QLatin1String("/ro")); };
    hooks.agreeToDuplicate = [&] { return c.agree; };
    hooks.chooseFolder = [&] { return c.folder; };
    // Only names the copies and writes nothing. The result 0 reports success.
    hooks.copy = [](const QList<ZRQtPath>& photos, const QString& folder, QList<ZRQtPath>& copies) {
      for (const ZRQtPath& photo : photos) copies.append(ZRQtPath(folder + QLatin1Char('/') + QFileInfo(photo.text()).fileName()));
      return 0;
    };
    hooks.loadDoc = [&](const QString&, const QList<ZRQtPath>&, QList<ZRQtPath>& loaded) {
      // An empty list means opening made no copies, so the original paths stay in use.
      loaded = c.loaded;
      return c.loadDocOk;
    };
    hooks.embed = [&](const QList<ZRQtPath>& photos) {
      for (const ZRQtPath& photo : photos) embedded << photo.text();
      return c.embedResult;
    };
    auto mgr = manager(hooks);
    QList<ZRQtPath> paths = c.paths;
    mgr->editItems(paths, QStringLiteral("Adobe Photoshop 2020"));
    EXPECT_EQ(c.launched, launched);
    EXPECT_EQ(c.sent, sent);
    EXPECT_EQ(c.embedded, embedded);
  }
}

// The entry is valid and listed, since its program is not looked for when the list is made; the
// failure comes only at the start. The user gets one warning with the editor's display name, not
// the path of the program.
TEST_F(bridge_editors, AFailedStartIsShown) {
  entry(QStringLiteral("ps.desktop"), QStringLiteral("Adobe Photoshop 2020"), QString(),
        mDir.path() + QStringLiteral("/no-such-program %F"));
  KLExternalEditorMgr::Hooks hooks;
  // Uses the real detached start, so the failure is the system's own answer to a program that does
  // not exist.
  hooks.launch = [](const QString& program, const QStringList& arguments) { return QProcess::startDetached(program, arguments); };
  hooks.writeable = [](const ZRQtPath&) { return true; };
  hooks.loadDoc = [](const QString&, const QList<ZRQtPath>&, QList<ZRQtPath>&) { return true; };
  QStringList warnings;
  hooks.warn = [&](const QString& text) { warnings << text; };
  auto mgr = manager(hooks);
  QList<ZRQtPath> paths{ZRQtPath(QStringLiteral("/w/a.jpg"))};
  mgr->editItems(paths, QStringLiteral("Adobe Photoshop 2020"));
  EXPECT_EQ(QStringList{QStringLiteral("Adobe Photoshop 2020 could not be started.")}, warnings);
}

}  // namespace
