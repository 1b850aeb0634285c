// A host plug-in's client on loopback against the application's window: what the running
// application answers to the conduit commands, and that requests from web pages never
// reach them.
#include "AppTestSupport.h"
#include "ConduitClientSupport.h"
#include "ZRTestSupport.h"

#include "KLMainWindow.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"

#include <ZRCore/CBaseProductConstants.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>

#include <memory>

namespace {

using conduittest::ask;
using conduittest::q;
using conduittest::Reply;

// Runs a real KLMainWindow for each test and checks what its server sends back, which messages
// come up and what is logged. Each request goes through ask, which keeps the event loop turning so
// that the window can serve it while the test waits. Where a message may come up, an answerer is
// set up before the request, and its recorded requests are examined afterwards. SetUp and TearDown
// both drop the shared settings, so one test's settings don't carry over to the next.
class bridge_conduit_loopback : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    mWindow = std::make_unique<KLMainWindow>();
    ASSERT_EQ(0, mWindow->initialize());
    // The tests connect to this port, and a fatal failure in SetUp keeps the test body from
    // running without one.
    ASSERT_NE(0, mWindow->serverPort());
  }
  void TearDown() override {
    KLShutdownCmd command;
    // The window contributes its own shutdown steps, so they must be executed while it still
    // exists, before the reset below.
    mWindow->addShutdownSteps(command);
    command.execute();
    mWindow.reset();
    KLSettings::destroySharedInstance();
  }
  std::unique_ptr<KLMainWindow> mWindow;
};

// Each exchange has its own block, so its answerer, dialog or log capture is gone before the next
// one starts.
TEST_F(bridge_conduit_loopback, OpenLayersStartOverTheServer) {
  const QString exportID = q(kZRHBXPluginIDExport);
  {
    apptest::ScopedAnswerer answers({0});
    const Reply reply = ask(mWindow->serverPort(), "open_layers_start", {{"hbx_plugin_ID", exportID}});
    ASSERT_TRUE(reply.answered);
    EXPECT_EQ(1, reply.entries.value(QStringLiteral("layer_operation"), -1).toInt());
    for (const char* key : {"color_space", "file_type", "bit_depth", "resolution", "resolution_units",
                            "stack_with_original", "use_original_for_single_PSD"})
      EXPECT_TRUE(reply.entries.contains(QString::fromLatin1(key))) << key;
    EXPECT_TRUE(answers.requests.empty());
  }
  {
    // With the layers flag and no document: a new document with the others as layers.
    const Reply reply =
        ask(mWindow->serverPort(), "open_layers_start", {{"hbx_plugin_ID", exportID}, {"open_layers_as_layers", "1"}});
    EXPECT_EQ(3, reply.entries.value(QStringLiteral("layer_operation"), -1).toInt());
  }
  {
    apptest::ScopedAnswerer answers({0});
    const Reply reply = ask(mWindow->serverPort(), "open_layers_start", {{"hbx_plugin_ID", "com.example.none"}});
    // The fallback of -1 separates a refusal from a missing entry: without it, an absent
    // layer_operation would also read as 0.
    EXPECT_EQ(0, reply.entries.value(QStringLiteral("layer_operation"), -1).toInt());
    EXPECT_FALSE(reply.entries.contains(QStringLiteral("color_space")));
    ASSERT_EQ(1u, answers.requests.size());
    EXPECT_EQ(QStringLiteral("Can not run plugin"), answers.requests[0].title);
  }
  {
    // A modal window is up: busy.
    QDialog modal(mWindow.get());
    modal.setModal(true);
    modal.show();
    // Gives the dialog's show events a chance to be handled before the request arrives.
    QCoreApplication::processEvents();
    apptest::ScopedAnswerer answers({0});
    const Reply reply = ask(mWindow->serverPort(), "open_layers_start", {{"hbx_plugin_ID", exportID}});
    modal.hide();
    EXPECT_EQ(0, reply.entries.value(QStringLiteral("layer_operation"), -1).toInt());
    ASSERT_EQ(1u, answers.requests.size());
    EXPECT_EQ(QStringLiteral("Plugin in use"), answers.requests[0].title);
  }
  {
    // An unknown command: logged, answered without content.
    zrtest::LogCapture log;
    const Reply reply = ask(mWindow->serverPort(), "open_sesame", {});
    ASSERT_TRUE(reply.answered);
    EXPECT_TRUE(reply.entries.isEmpty());
    EXPECT_EQ(1, log.count("KLConduitMgr::handleServerRequest() 1005"));
  }
}

TEST_F(bridge_conduit_loopback, ABrowserPageCannotDriveTheConduit) {
  apptest::ScopedAnswerer answers({0});
  // The same command and plug-in ID succeed in the test above, so the added Origin header is what
  // brings the 403.
  const Reply refused =
      ask(mWindow->serverPort(), "open_layers_start", {{"hbx_plugin_ID", q(kZRHBXPluginIDExport)}}, "Origin", "http://x");
  ASSERT_TRUE(refused.answered);
  EXPECT_EQ(403, refused.status);
  EXPECT_TRUE(refused.entries.isEmpty());
  const Reply status = ask(mWindow->serverPort(), "check_load_status", {}, "Sec-Fetch-Site", "cross-site");
  EXPECT_EQ(403, status.status);
  EXPECT_TRUE(status.entries.isEmpty());
  // Without the header the same command is answered, which shows that the refusal depends on the
  // request and not on the command.
  EXPECT_EQ(QStringLiteral("Not loading"),
            ask(mWindow->serverPort(), "check_load_status", {}).entries.value(QStringLiteral("LoadStatus:")).toString());
}

}  // namespace
