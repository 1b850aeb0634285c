// A host plug-in's client on loopback against the application's window: what the running
// application answers to the conduit commands, and that requests from web pages never
// reach them.
#include "AppTestSupport.h"
#include "ZRTestSupport.h"

#include "KLMainWindow.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/CHTTPMessage.h>
#include <ZRCore/ZRHttpMessage.h>
#include <ZRCore/ZRSocket.h>
#include <ZRCore/ZRStream.h>
#include <ZRQtCore/ZRQtStringUtils.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

struct Reply {
  bool answered = false;
  int status = 0;
  QVariantMap entries;  // numbers and texts
};

// Sends one "layers" command with its parameters (and one extra header) from a client
// thread while the main thread serves it.
Reply ask(uint16_t port, const char* cmd, const std::vector<std::pair<const char*, QString>>& params,
          const char* header = nullptr, const char* value = nullptr) {
  Reply out;
  std::atomic<bool> done{false};
  std::thread client([&] {
    __ZRSocket* socket = ZRSocketCreate();
    ZRSocketSetAddressLoopback(socket, port);
    ZRSocketSetTimeouts(socket, 10, 10);
    if (ZRSocketOpen(socket) == 0) {
      __ZRStream* stream = ZRStreamCreateForSocket(socket);
      CFStringRef command = CFStringCreateWithCString(nullptr, cmd, kCFStringEncodingUTF8);
      __ZRHttpMessage* request = ZRHttpMessageCreateRequest(CFSTR("layers"), command);
      CFRelease(command);
      for (const auto& param : params) {
        CFStringRef name = CFStringCreateWithCString(nullptr, param.first, kCFStringEncodingUTF8);
        CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(param.second);
        ZRHttpMessageAddParamString(request, name, text);
        CFRelease(name);
        CFRelease(text);
      }
      if (header != nullptr) {
        CFStringRef name = CFStringCreateWithCString(nullptr, header, kCFStringEncodingUTF8);
        CFStringRef text = CFStringCreateWithCString(nullptr, value, kCFStringEncodingUTF8);
        static_cast<CHTTPMessage*>(request)->SetHeader(name, text);
        CFRelease(name);
        CFRelease(text);
      }
      __ZRHttpMessage* reply = ZRHttpMessageCreate();
      if (ZRHttpMessageWrite(request, stream) == 0 && ZRHttpMessageRead(reply, stream) == 0) {
        out.answered = true;
        out.status = static_cast<CHTTPMessage*>(reply)->GetStatusCode();
        CFDictionaryRef content = ZRHttpMessageGetContent(reply);
        const CFIndex count = content != nullptr ? CFDictionaryGetCount(content) : 0;
        std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
        if (count > 0) CFDictionaryGetKeysAndValues(content, keys.data(), values.data());
        for (CFIndex i = 0; i < count; ++i) {
          const QString key = q(static_cast<CFStringRef>(keys[static_cast<size_t>(i)]));
          auto entry = static_cast<CFTypeRef>(values[static_cast<size_t>(i)]);
          if (CFGetTypeID(entry) == CFNumberGetTypeID()) {
            int32_t number = 0;
            CFNumberGetValue(static_cast<CFNumberRef>(entry), kCFNumberSInt32Type, &number);
            out.entries.insert(key, number);
          } else if (CFGetTypeID(entry) == CFStringGetTypeID()) {
            out.entries.insert(key, q(static_cast<CFStringRef>(entry)));
          } else {
            out.entries.insert(key, QStringLiteral("<other>"));
          }
        }
      }
      ZRHttpMessageRelease(reply);
      ZRHttpMessageRelease(request);
      ZRStreamRelease(stream);
    }
    ZRSocketClose(socket);
    ZRSocketRelease(socket);
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  client.join();
  return out;
}

class bridge_conduit_loopback : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    mWindow = std::make_unique<KLMainWindow>();
    ASSERT_EQ(0, mWindow->initialize());
    ASSERT_NE(0, mWindow->serverPort());
  }
  void TearDown() override {
    KLShutdownCmd command;
    mWindow->addShutdownSteps(command);
    command.execute();
    mWindow.reset();
    KLSettings::destroySharedInstance();
  }
  std::unique_ptr<KLMainWindow> mWindow;
};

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
  const Reply refused =
      ask(mWindow->serverPort(), "open_layers_start", {{"hbx_plugin_ID", q(kZRHBXPluginIDExport)}}, "Origin", "http://x");
  ASSERT_TRUE(refused.answered);
  EXPECT_EQ(403, refused.status);
  EXPECT_TRUE(refused.entries.isEmpty());
  const Reply status = ask(mWindow->serverPort(), "check_load_status", {}, "Sec-Fetch-Site", "cross-site");
  EXPECT_EQ(403, status.status);
  EXPECT_TRUE(status.entries.isEmpty());
  EXPECT_EQ(QStringLiteral("Not loading"),
            ask(mWindow->serverPort(), "check_load_status", {}).entries.value(QStringLiteral("LoadStatus:")).toString());
}

}  // namespace
