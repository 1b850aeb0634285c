// The host bridge against the running program: a host plug-in's scripted client finds the
// program's server through "ServerData.plist", hands it a photo for a round-trip export
// over loopback and follows the conduit's status to "completed"; and an editor declared by
// a desktop entry in the user's applications folder receives a copy of a photo through
// File > Send to … > "Edit a Copy".
#include "BrowseWindowSupport.h"
#include "ConduitClientSupport.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <QDialogButtonBox>
#include <QImageReader>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

using wintest::WindowTest;

// The tests reach the running program both through its window and from outside. Two of them poll
// serverPort() after startOn() has launched the program and then send requests to that port; the
// third exchanges files with it through a desktop entry and a script.
class HostBridgeWindow : public WindowTest {
 protected:
  // The port the running program wrote for its peers, 0 while there is none.
  static uint16_t serverPort() {
    const QString folder = ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary).text();
    QFile file(folder + QStringLiteral("/ServerData.plist"));
    // A file that is not there yet is an ordinary state while the program starts. The 0 returned
    // here makes a caller's waitUntil() ask again.
    if (!file.open(QIODevice::ReadOnly)) return 0;
    // The plist is searched as text, so the integer has to follow its key with nothing but
    // whitespace between. A file without that pair gives 0, the same answer as no file.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("<key>listen_port</key>\\s*<integer>(\\d+)</integer>"))
            .match(QString::fromUtf8(file.readAll()));
    return match.hasMatch() ? static_cast<uint16_t>(match.captured(1).toUInt()) : 0;
  }
  // The photos are made before the launch, and the wait for the grid comes last, so a caller can
  // select a photo at once. The checks are EXPECT because an ASSERT cannot return from a function
  // with a value; a failed step is recorded and the test goes on.
  QString startOn(const QString& folder, const QList<wintest::PhotoSpec>& photos) {
    EXPECT_TRUE(wintest::makePhotos(folder, photos));
    wintest::answerFirstBrowseQuestion(folder);
    EXPECT_TRUE(launch({folder}));
    wintest::closeWelcome();
    EXPECT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, photos.size()); }));
    return folder;
  }
};

TEST_F(HostBridgeWindow, AHostClientHandsAPhotoForExportAndFollowsTheStatusToCompleted) {
  const QString folder =
      startOn(wintest::homePath(QStringLiteral("Pictures/Trip")), {wintest::PhotoSpec(QStringLiteral("A.jpg"), QStringLiteral("red"))});
  const QString photo = folder + QStringLiteral("/A.jpg");
  uint16_t port = 0;
  // The assignment inside the condition keeps the very port that ended the wait, so the file is
  // not read again.
  ASSERT_TRUE(wintest::waitUntil([&] { return (port = serverPort()) != 0; })) << "no ServerData.plist";

  // The Export dialog a host run brings up is answered as a user does: Export.
  int exports = 0;
  // Set before the request that brings the dialog up. Counting the clicks lets the test demand
  // exactly one Export dialog for the one photo handed over.
  wintest::whenModal([&](QWidget* modal) {
    if (!modal->inherits("KLExportDlg")) return false;
    QAbstractButton* exportButton = wintest::button(QStringLiteral("Export"), modal);
    if (exportButton == nullptr) return false;
    shot(QStringLiteral("export-dialog"));
    ++exports;
    wintest::click(exportButton);
    return true;
  });
  const conduittest::Reply handed =
      conduittest::ask(port, "open_layers",
                       {{"hbx_plugin_ID", conduittest::q(kZRHBXPluginIDExport)},
                        {"batch_mode", QStringLiteral("1")},
                        {"host", QStringLiteral("lightroom")},
                        {"path", photo}});
  ASSERT_TRUE(handed.answered);
  EXPECT_EQ(200, handed.status);
  QList<int> seen;
  // Yields -1 both when the server does not answer and when its reply has no conduit_status.
  const auto statusNow = [&] {
    const conduittest::Reply reply = conduittest::ask(port, "check_conduit_status", {});
    return reply.answered ? reply.entries.value(QStringLiteral("conduit_status"), -1).toInt() : -1;
  };
  // Only changes are recorded: polls of 1, 1, 2, 4 leave 1, 2, 4 in the list. 5 and -1 also end
  // the wait, so a failed run reaches the check for 4 at once instead of using up the 90 seconds.
  // Each round asks once and reuses the value, since the read that returns 4 is expected to use it
  // up.
  ASSERT_TRUE(wintest::waitUntil([&] {
    const int status = statusNow();
    if (seen.isEmpty() || seen.last() != status) seen << status;
    return status == 4 || status == 5 || status == -1;
  }, 90000));
  QStringList statuses;
  for (int status : seen) statuses << QString::number(status);
  EXPECT_EQ(4, seen.last()) << "statuses seen: " << statuses.join(' ').toStdString();
  EXPECT_EQ(1, exports);
  // This is a fresh request after the one that returned 4, so it has to find the status back at 0.
  EXPECT_EQ(0, statusNow()) << "completion is reported once";
  EXPECT_TRUE(QImageReader(photo).size().isValid()) << "the photo went back whole";
  shot(QStringLiteral("completed"));
  EXPECT_TRUE(quit());
}

TEST_F(HostBridgeWindow, AnEditorDeclaredByADesktopEntryReceivesACopyOfThePhoto) {
  // The editor: a script that writes down the arguments it was started with.
  const QString script = wintest::homePath(QStringLiteral("editor.sh"));
  const QString received = wintest::homePath(QStringLiteral("received.txt"));
  {
    // Leaving the block closes the file, so its content is on disk before anything starts the
    // script.
    QFile out(script);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The list is written under a .part name and then renamed, so received.txt never exists half
    // written and the later wait can go by existence alone. The quoted "$@" keeps a path with
    // spaces as one argument on one line.
    out.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + received.toUtf8() + ".part\"\nmv \"" +
              received.toUtf8() + ".part\" \"" + received.toUtf8() + "\"\n");
  }
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
  ASSERT_TRUE(QDir().mkpath(applications));
  {
    // Written before startOn() launches the program, so the entry is there whenever the program
    // looks for editors.
    QFile entry(applications + QStringLiteral("/fixture-editor.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The Name is what the menu item chosen below ends with, so the two must change together. %f
    // stands for a single file path, which is why one argument is expected.
    entry.write("[Desktop Entry]\nType=Application\nName=Adobe Photoshop 2020\nExec=" + script.toUtf8() + " %f\n");
  }
  const QString folder =
      startOn(wintest::homePath(QStringLiteral("Pictures/Trip")), {wintest::PhotoSpec(QStringLiteral("A.jpg"), QStringLiteral("red"))});
  const QString photo = folder + QStringLiteral("/A.jpg");
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("A.jpg")}));

  // The "Edit In" dialog: a copy with the settings applied.
  bool asked = false;
  wintest::whenModal([&](QWidget* modal) {
    if (modal->objectName() != QStringLiteral("KLSendToExternalAppDlg")) return false;
    auto* copy = modal->findChild<QRadioButton*>(QStringLiteral("radioEditACopy"));
    auto* buttons = modal->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (copy == nullptr || buttons == nullptr) return false;
    // The click lands near the left edge, on the radio indicator; Qt ignores clicks on the empty
    // part of a button wider than its label.
    if (!copy->isChecked()) wintest::click(copy, QPoint(8, copy->height() / 2));
    shot(QStringLiteral("edit-in"));
    wintest::click(buttons->button(QDialogButtonBox::Ok));
    asked = true;
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Send to Adobe Photoshop 2020")}));
  EXPECT_TRUE(wintest::waitUntil([&] { return asked; }, 20000)) << "no Edit In dialog";
  ASSERT_TRUE(wintest::waitUntil([&] { return QFileInfo::exists(received); }, 60000))
      << "the editor never started; messages: " << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
  QFile file(received);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The script ends each argument with a newline, so a plain split of one path would give two
  // parts, the second empty.
  const QStringList arguments = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(1, arguments.size()) << arguments.join(' ').toStdString();
  // A copy beside the photo, which stays as it was, and one a reader takes.
  EXPECT_NE(photo, arguments.first());
  EXPECT_TRUE(QFileInfo::exists(arguments.first())) << arguments.first().toStdString();
  // A .psd copy is accepted by its suffix, as Qt may have no reader for that format.
  EXPECT_TRUE(QImageReader(arguments.first()).canRead() || arguments.first().endsWith(QStringLiteral(".psd")))
      << arguments.first().toStdString();
  EXPECT_TRUE(QFileInfo::exists(photo));
  EXPECT_TRUE(wintest::messagesShown().filter(QStringLiteral("error")).isEmpty())
      << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(quit());
}

TEST_F(HostBridgeWindow, TheTestEndpointRunsAScriptOnlyWithTheConfiguredToken) {
  const QString token = QStringLiteral("0123456789abcdef0123456789abcdef");
  const QString settings = wintest::homePath(QStringLiteral("config/Mavrel/CorvaneLumex2017.plist"));
  // The test runs in two phases: the first prepares the settings file and returns, the next takes
  // the path below. The program has quit before the file is edited, so it cannot write its own
  // settings over the token.
  if (phase() == 1) {
    // A first start writes the settings file; the token is then set in it, as the harness
    // and the program share it.
    wintest::chooseFolder(wintest::homePath(QString()));
    ASSERT_TRUE(launch());
    ASSERT_TRUE(quit());
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // The outermost dictionary closes last, so inserting before the last closing tag puts the key
    // at the top level even when other dictionaries are nested inside.
    const int end = text.lastIndexOf("</dict>");
    ASSERT_GE(end, 0);
    text.insert(end, "\t<key>FunctionalTestToken</key>\n\t<string>" + token.toUtf8() + "</string>\n");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(text.size(), file.write(text));
    file.close();
    EXPECT_TRUE(runNextPhase());
    return;
  }
  startOn(wintest::homePath(QStringLiteral("Pictures/Trip")), {wintest::PhotoSpec(QStringLiteral("A.jpg"), QStringLiteral("red"))});
  uint16_t port = 0;
  ASSERT_TRUE(wintest::waitUntil([&] { return (port = serverPort()) != 0; })) << "no ServerData.plist";
  // The script reports what it found of the browse module and succeeds.
  const QString script = wintest::homePath(QStringLiteral("check.js"));
  {
    QFile out(script);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("testlog(typeof BRController == 'object' ? 'browse' : 'none');\nkTestCase = 'bridge';\nsuccess = true;\n");
  }
  struct Case {
    const char* name;
    QString auth;
    bool runs;
  };
  // The refused cases differ in kind: a token of equal length, the first 31 of the 32 characters,
  // which a comparison over the shorter length would accept, and no auth parameter at all. The
  // accepted case runs first, so the later replies also show that its results do not carry over.
  const Case cases[] = {
      {"the configured token", token, true},
      {"another token", QStringLiteral("fedcba9876543210fedcba9876543210"), false},
      {"the token's prefix", token.left(31), false},
      {"no token", QString(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<const char*, QString>> params{{"file", script}};
    // Tests for null, not empty: QString() leaves the parameter out, while an empty but non-null
    // string would be sent.
    if (!c.auth.isNull()) params.push_back({"auth", c.auth});
    const conduittest::Reply reply = conduittest::askServer(port, CFSTR("test"), nullptr, params);
    ASSERT_TRUE(reply.answered);
    EXPECT_EQ(c.runs ? QStringLiteral("1") : QStringLiteral("0"), reply.entries.value(QStringLiteral("Authorized")).toString());
    EXPECT_EQ(c.runs ? QStringLiteral("2") : QStringLiteral("0"), reply.entries.value(QStringLiteral("Success")).toString());
    // The message and the test case come from the script itself, so they show whether it ran. For
    // a refused request an absent entry and an empty one both pass, as a null QString equals an
    // empty one.
    EXPECT_EQ(c.runs ? QStringLiteral("browse") : QString(), reply.entries.value(QStringLiteral("Test Message")).toString());
    EXPECT_EQ(c.runs ? QStringLiteral("bridge") : QString(), reply.entries.value(QStringLiteral("Test Case")).toString());
  }
  EXPECT_TRUE(quit());
}

}  // namespace
