// The sixth milestone's host-bridge check, as one run of the application's window: a host
// plug-in's scripted client hands a photo over loopback for a round-trip export and follows
// the conduit's status until it reports the session completed; then an editor declared by a
// desktop entry in the user's application folder is sent the photo and receives it.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "ConduitClientSupport.h"

#include "KLExportDestination.h"
#include "KLExportDlg.h"
#include "KLExportLocationPane.h"
#include "KLDocEditOptions.h"
#include "KLExternalEditorMgr.h"
#include "KLMainWindow.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRWidgets/MavrelComboBox.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using conduittest::ask;
using conduittest::q;

using apptest::waitUntil;

// Presses Export in the Export dialog once it is up, with what a host run proposes: the
// results go back to the host application.
void pressExportWhenShown(int& shown, int& destination) {
  auto* poll = new QTimer();
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, &shown, &destination] {
    KLExportDlg* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* candidate = qobject_cast<KLExportDlg*>(widget); candidate != nullptr && candidate->isVisible())
        dialog = candidate;
    if (dialog == nullptr) return;
    poll->stop();
    poll->deleteLater();
    ++shown;
    destination = dialog->destination()->locationPane()->saveToComboBox()->currentIndex();
    dialog->exportButton()->click();
  });
  poll->start();
}

class bridge_m6 : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_TRUE(mDir.isValid());
    mWindow = std::make_unique<KLMainWindow>(apptest::context());
    ASSERT_EQ(0, mWindow->initialize());
    ASSERT_NE(0, mWindow->serverPort());
    // The user's application is running in its browser (its first folder the one offered):
    // a session's end leaves it open.
    apptest::ScopedAnswerer answers({0});
    KLPluginMgr::sharedInstance()->switchToDefaultPlugin();
    ASSERT_TRUE(waitUntil([] { return KLPluginMgr::sharedInstance()->pendingEventCount() == 0; }));
    ASSERT_NE(nullptr, KLPluginMgr::sharedInstance()->currentPlugin());
  }
  void TearDown() override {
    KLShutdownCmd command;
    mWindow->addShutdownSteps(command);
    command.execute();
    mWindow.reset();
    KLSettings::destroySharedInstance();
  }
  // The conduit's status as the client polls it; -1 when it did not answer.
  int conduitStatus() {
    const conduittest::Reply reply = ask(mWindow->serverPort(), "check_conduit_status", {});
    return reply.answered ? reply.entries.value(QStringLiteral("conduit_status"), -1).toInt() : -1;
  }

  QTemporaryDir mDir;
  std::unique_ptr<KLMainWindow> mWindow;
};

TEST_F(bridge_m6, AHostClientFollowsARoundTripToCompletedAndAnEditorReceivesThePhoto) {
  const QString photo = mDir.path() + QStringLiteral("/Trip 1.jpg");
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(qRgb(30, 90, 200));
  ASSERT_TRUE(picture.save(photo, "JPEG", 95));

  // The host's client: the photo goes to the export module as a batch.
  int shown = 0, destination = -1;
  pressExportWhenShown(shown, destination);
  const conduittest::Reply handed = ask(mWindow->serverPort(), "open_layers",
                                        {{"hbx_plugin_ID", q(kZRHBXPluginIDExport)},
                                         {"batch_mode", QStringLiteral("1")},
                                         {"host", QStringLiteral("lightroom")},
                                         {"path", photo}});
  ASSERT_TRUE(handed.answered);
  EXPECT_EQ(200, handed.status);
  // The client polls while the application works: processing, then completed once, then
  // nothing more to report.
  QList<int> seen;
  ASSERT_TRUE(waitUntil([&] {
    const int status = conduitStatus();
    if (seen.isEmpty() || seen.last() != status) seen << status;
    return status == 4 || status == 5 || status == -1;
  })) << "statuses seen: " << QStringList([&] {
    QStringList out;
    for (int s : seen) out << QString::number(s);
    return out;
  }()).join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(1, shown) << "the export dialog came up once";
  EXPECT_EQ(2, destination) << "a host run proposes the way back to the host";
  EXPECT_EQ(4, seen.last()) << "completed";
  // The session's end runs after the poll that reported it; the application stays up.
  EXPECT_EQ(0, conduitStatus()) << "completion is reported once";
  EXPECT_EQ(QStringLiteral("Not loading"),
            ask(mWindow->serverPort(), "check_load_status", {}).entries.value(QStringLiteral("LoadStatus:")).toString());
  EXPECT_EQ(QSize(64, 48), QImageReader(photo).size()) << "the photo went back whole";

  // An editor of the known products, declared by a desktop entry; the program is a script
  // that writes down the arguments it was started with.
  const QString script = mDir.path() + QStringLiteral("/editor.sh");
  const QString received = mDir.path() + QStringLiteral("/received.txt");
  {
    QFile out(script);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + received.toUtf8() + ".part\"\nmv \"" +
              received.toUtf8() + ".part\" \"" + received.toUtf8() + "\"\n");
  }
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
  ASSERT_TRUE(QDir().mkpath(applications));
  {
    QFile entry(applications + QStringLiteral("/fixture-editor.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Adobe Photoshop 2020\nExec=" + script.toUtf8() + " %f\n");
  }
  KLExternalEditorMgr* editors = &apptest::services().externalEditors();
  editors->load();
  ASSERT_NE(nullptr, editors->editorWithName(QStringLiteral("Adobe Photoshop 2020")));
  // The photo itself, as the user chose before with the "Edit In" dialog switched off.
  KLSettings::sharedInstance()->setShowDocEditOptions(false);
  KLSettings::sharedInstance()->mDocEditOptions.mAction = kKLDocEditOriginal;
  QList<ZRQtPath> paths{ZRQtPath(photo)};
  editors->editItems(paths, QStringLiteral("Adobe Photoshop 2020"));
  ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(received); })) << "the editor never started";
  EXPECT_EQ(photo.toUtf8() + "\n", apptest::readFile(received));
}

}  // namespace
