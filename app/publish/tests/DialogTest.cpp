// The switch-service and reset dialogs: what they offer and how their boxes depend on
// each other.
#include "PublishTestSupport.h"
#include "AppServicesForTests.h"

#include "YSResetServiceDlg.h"
#include "YSSwitchServiceDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Widgets need the GUI application: made here when the process has none yet (ctest runs
// each test in a process of its own); a run of the whole binary skips.
bool guiApplication() {
  if (QCoreApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "publish_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

TEST(publish_dialogs, SwitchOffersEveryServiceButTheCurrentOne) {
  if (!guiApplication()) GTEST_SKIP() << "needs the GUI application";
  YSSwitchServiceDlg dialog(apptest::services().remoteServices(), nullptr);
  dialog.loadServices(kZRRemoteServiceLocalFolder);
  QList<int> offered;
  for (int i = 0; i < dialog.ui()->comboService->count(); ++i)
    offered << dialog.ui()->comboService->itemData(i).toInt();
  EXPECT_FALSE(offered.contains(kZRRemoteServiceLocalFolder));
  EXPECT_EQ(offered, (QList<int>{kZRRemoteServiceGoogleDrive, kZRRemoteServiceDropbox}));

  // Cancel (and the close button) answer 0; Change answers the chosen type.
  YSSwitchServiceDlg cancelled(apptest::services().remoteServices(), nullptr);
  QTimer::singleShot(0, &cancelled, [&]() { cancelled.ui()->btnCancel->click(); });
  EXPECT_EQ(cancelled.run(kZRRemoteServiceLocalFolder), 0);
  YSSwitchServiceDlg changed(apptest::services().remoteServices(), nullptr);
  QTimer::singleShot(0, &changed, [&]() { changed.ui()->btnChange->click(); });
  EXPECT_EQ(changed.run(kZRRemoteServiceLocalFolder), kZRRemoteServiceGoogleDrive);
  if (qEnvironmentVariableIsSet("YS_SCREENSHOTS")) {
    dialog.show();
    dialog.grab().save(qEnvironmentVariable("YS_SCREENSHOTS") + QStringLiteral("/switch.png"));
  }
}

TEST(publish_dialogs, RepublishNeedsStayingSignedIn) {
  if (!guiApplication()) GTEST_SKIP() << "needs the GUI application";
  YSResetServiceDlg dialog(nullptr);
  EXPECT_TRUE(dialog.leaveAuthorization());
  EXPECT_TRUE(dialog.leavePublishedItems());
  dialog.ui()->cbKeepMeSignedIn->click();
  EXPECT_FALSE(dialog.leaveAuthorization());
  EXPECT_FALSE(dialog.leavePublishedItems());
  EXPECT_FALSE(dialog.ui()->cbRepublish->isEnabled());
  dialog.ui()->cbKeepMeSignedIn->click();
  EXPECT_TRUE(dialog.ui()->cbRepublish->isEnabled());
  EXPECT_FALSE(dialog.leavePublishedItems()) << "checking it again leaves republishing off";
  if (qEnvironmentVariableIsSet("YS_SCREENSHOTS")) {
    dialog.show();
    dialog.grab().save(qEnvironmentVariable("YS_SCREENSHOTS") + QStringLiteral("/reset.png"));
  }
}
