// The wait dialog and about box through their flat interface, on the offscreen platform
// with a settable clock: the first-show callback, stop and cancel results, the progress
// delay, transparency, the queued main-thread calls the modal loop serves, and the about
// box's texts as the alert answerer sees them.
#include <ZRProxySupport/ZRProxySupport.h>

#include "ZRWaitDlgCtrlr10.h"

#include <ZRAppKit/ZRAlertAnswerer.h>

#include <ZRCore/ZRProcess.h>

#include <CoreFoundation/CoreFoundation.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <thread>

namespace {

QApplication* App() {
  static int argc = 1;
  static char name[] = "proxysupport_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* const sApp = new QApplication(argc, argv);
  return sApp;
}

class WaitDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    ZRProcessInit();
    ZRWaitDlgCtrlr10::setClock([this] { return mNow; });
    mHandle = ZRProxyWaitCtrlrCreate();
    ASSERT_NE(nullptr, mHandle);
  }
  void TearDown() override {
    ZRProxyWaitCtrlrRelease(mHandle);
    ZRWaitDlgCtrlr10::setClock({});
  }

  ZRWaitDlgCtrlr10* ctrlr() const { return static_cast<ZRWaitDlgCtrlr10*>(mHandle); }

  // Runs the dialog; `onShown` runs as the first-show callback.
  int32_t run(bool visible, std::function<void()> onShown) {
    mOnShown = std::move(onShown);
    return ZRProxyWaitCtrlrRun(mHandle, "Corvane Lumex", visible, &WaitDialogTest::shown, this);
  }
  static void shown(void* context) {
    auto* self = static_cast<WaitDialogTest*>(context);
    ++self->mCallbacks;
    if (self->mOnShown) self->mOnShown();
  }

  ZRProxyWaitCtrlrRef mHandle = nullptr;
  double mNow = 100.0;
  int mCallbacks = 0;
  std::function<void()> mOnShown;
};

TEST_F(WaitDialogTest, ResultIsTheStopValueOrZeroOnCancel) {
  struct Case {
    const char* name;
    std::function<void(ZRProxyWaitCtrlrRef, ZRWaitDlgCtrlr10*)> end;
    int32_t expected;
  };
  const Case cases[] = {
      {"stop 1", [](ZRProxyWaitCtrlrRef h, ZRWaitDlgCtrlr10*) { ZRProxyWaitCtrlrStop2(h, 1); }, 1},
      {"stop -128", [](ZRProxyWaitCtrlrRef h, ZRWaitDlgCtrlr10*) { ZRProxyWaitCtrlrStop2(h, -128); }, -128},
      {"Cancel button",
       [](ZRProxyWaitCtrlrRef, ZRWaitDlgCtrlr10* c) { c->window()->findChild<QPushButton*>("Cancel")->click(); }, 0},
      {"Escape", [](ZRProxyWaitCtrlrRef, ZRWaitDlgCtrlr10* c) { c->window()->reject(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZRProxyWaitCtrlrRef handle = ZRProxyWaitCtrlrCreate();
    ZRWaitDlgCtrlr10* controller = static_cast<ZRWaitDlgCtrlr10*>(handle);
    mOnShown = [&] { c.end(handle, controller); };
    EXPECT_EQ(c.expected, ZRProxyWaitCtrlrRun(handle, "P", false, &WaitDialogTest::shown, this));
    EXPECT_EQ(nullptr, controller->window()) << "the window is gone once the run ends";
    ZRProxyWaitCtrlrRelease(handle);
  }
  EXPECT_EQ(4, mCallbacks);
}

TEST_F(WaitDialogTest, CancelKeepsAValueStoppedEarlier) {
  // Cancel ends the loop without touching the result a stop gave before.
  EXPECT_EQ(7, run(false, [&] { ZRProxyWaitCtrlrStop2(mHandle, 7); }));
  // The callback belongs to the first showing only; the second run is cancelled from
  // inside its loop.
  QTimer::singleShot(0, [this] { ctrlr()->window()->findChild<QPushButton*>("Cancel")->click(); });
  EXPECT_EQ(7, run(false, [&] { ADD_FAILURE() << "callback ran twice"; }));
  EXPECT_EQ(1, mCallbacks);
}

TEST_F(WaitDialogTest, InvisibleDialogStaysTransparentAndServesQueuedCalls) {
  double opacityAtCallback = -1;
  int32_t result = run(false, [&] {
    opacityAtCallback = ctrlr()->window()->windowOpacity();
    EXPECT_TRUE(ctrlr()->window()->isVisible());
    // The application's requests arrive from another thread, queued for the main thread:
    // the modal loop must run them, or the stop below never comes.
    std::thread peer([this] {
      ZRProcessRunOnMainThread([](void* handle, CFDictionaryRef) { ZRProxyWaitCtrlrStop2(handle, 42); }, mHandle,
                               nullptr);
    });
    peer.join();
  });
  EXPECT_EQ(42, result);
  EXPECT_EQ(1, mCallbacks) << "the first-show callback runs once";
  EXPECT_EQ(0.0, opacityAtCallback);
}

TEST_F(WaitDialogTest, VisibleDialogIsOpaqueOnlyWhileTheCallerIsInFront) {
  std::vector<double> opacities;
  run(true, [&] {
    QDialog* window = ctrlr()->window();
    opacities.push_back(window->windowOpacity());
    ctrlr()->appActivating();
    opacities.push_back(window->windowOpacity());
    ctrlr()->appDeactivating();
    opacities.push_back(window->windowOpacity());
    ZRProxyWaitCtrlrStop2(mHandle, 1);
  });
  EXPECT_EQ((std::vector<double>{0.0, 1.0, 0.0}), opacities);
}

TEST_F(WaitDialogTest, ProgressShowsOnlyAfterTwoSeconds) {
  struct Step {
    double at;
    const char* what;
    int32_t value;
    bool shown;
  };
  // The window first shows at 100 s.
  const Step steps[] = {
      {100.5, "begin", 50, false},   {101.0, "update", 10, false}, {102.0, "update", 20, false},
      {102.01, "update", 30, true},  {102.5, "end", 0, false},     {102.6, "update", 40, true},
  };
  run(false, [&] {
    for (const Step& s : steps) {
      SCOPED_TRACE(std::string(s.what) + " at " + std::to_string(s.at));
      mNow = s.at;
      if (std::string(s.what) == "begin") {
        ZRProxyWaitCtrlrBeginProgress(mHandle, s.value);
        EXPECT_EQ(s.value, ctrlr()->progressMaximum());
        EXPECT_EQ(0, ctrlr()->progressValue());
      } else if (std::string(s.what) == "update") {
        ZRProxyWaitCtrlrUpdateProgress(mHandle, s.value);
        EXPECT_EQ(s.value, ctrlr()->progressValue()) << "the bar moves even while hidden";
      } else {
        ZRProxyWaitCtrlrEndProgress(mHandle, 0);
      }
      EXPECT_EQ(s.shown, ctrlr()->progressShown());
    }
    ZRProxyWaitCtrlrStop2(mHandle, 1);
  });
}

TEST_F(WaitDialogTest, WindowShowsTheProductName) {
  QString title, message;
  run(false, [&] {
    title = ctrlr()->window()->windowTitle();
    message = ctrlr()->message();
    ZRProxyWaitCtrlrStop2(mHandle, 1);
  });
  EXPECT_EQ(QStringLiteral("Corvane Lumex"), title);
  EXPECT_EQ(3, message.count(QStringLiteral("Corvane Lumex")));
  EXPECT_FALSE(message.contains(QStringLiteral("%@")));
}

TEST_F(WaitDialogTest, NullHandlesAreIgnored) {
  EXPECT_EQ(0, ZRProxyWaitCtrlrRun(nullptr, "P", true, nullptr, nullptr));
  ZRProxyWaitCtrlrStop2(nullptr, 1);
  ZRProxyWaitCtrlrUpdateProgress(nullptr, 1);
  ZRProxyAboutCtrlrDoAbout(nullptr);
}

// A bundle folder with the info entries, made known to the process as the host does when it
// loads a plug-in.
void MakeBundle(const QString& folder, const QString& identifier, const QString& name, const QString& version,
                std::vector<CFBundleRef>& made) {
  QDir().mkpath(folder);
  QFile info(folder + QStringLiteral("/Info.plist"));
  ASSERT_TRUE(info.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QString text = QStringLiteral("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                "<key>CFBundleIdentifier</key><string>%1</string>"
                                "<key>CFBundleName</key><string>%2</string>")
                     .arg(identifier, name);
  if (!version.isEmpty())
    text += QStringLiteral("<key>CFBundleShortVersionString</key><string>%1</string>").arg(version);
  text += QStringLiteral("</dict></plist>");
  info.write(text.toUtf8());
  info.close();
  const QByteArray path = folder.toUtf8();
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.constData()),
                                                         path.size(), true);
  ASSERT_NE(nullptr, url);
  // Kept while the test runs, as a loaded plug-in's bundle is while it is loaded.
  made.push_back(CFBundleCreate(nullptr, url));
  ASSERT_NE(nullptr, made.back());
  CFRelease(url);
}

TEST(AboutBoxTest, ShowsTheBundlesNameAndVersion) {
  App();
  const QString home = QString::fromLocal8Bit(qgetenv("TMPDIR"));
  std::vector<CFBundleRef> bundles;
  MakeBundle(home + QStringLiteral("/With.bundle"), QStringLiteral("com.example.with"), QStringLiteral("With Version"),
             QStringLiteral("2.5"), bundles);
  MakeBundle(home + QStringLiteral("/Without.bundle"), QStringLiteral("com.example.without"),
             QStringLiteral("No Version"), QString(), bundles);
  const QString copyright = QStringLiteral("Copyright Corvane. All rights reserved.");
  struct Case {
    const char* identifier;
    QString title;
    QString text;
  };
  const Case cases[] = {
      {"com.example.with", QStringLiteral("With Version"), QStringLiteral("Version 2.5") + QChar(0x2028) + copyright},
      {"com.example.without", QStringLiteral("No Version"), QStringLiteral("Version") + QChar(0x2028) + copyright},
      {"com.example.unknown", QString(), QStringLiteral("Version") + QChar(0x2028) + copyright},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    std::vector<ZRAlertRequest> asked;
    ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
      asked.push_back(request);
      return 0;
    });
    ZRProxyAboutCtrlrRef about = ZRProxyAboutCtrlrCreate(c.identifier);
    ZRProxyAboutCtrlrDoAbout(about);
    ZRProxyAboutCtrlrRelease(about);
    ZRAlertAnswerer::setAnswerer({});
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(c.title, asked[0].title);
    EXPECT_EQ(c.text, asked[0].text);
  }
  for (CFBundleRef bundle : bundles) CFRelease(bundle);
}

}  // namespace
