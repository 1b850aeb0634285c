// The share manager: which services it offers and finds by name, and how a service's
// outcome and the share's messages reach the main thread.
#include "HBXTestApplication.h"

#include <HBX/HBXShareManager.h>
#include <HBX/HBXShareService.h>
#include <TestKit/FakeShareService.h>
#include <ZRAppKit/ZRAlertAnswerer.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>

#include <vector>

namespace {

// Lets the queued announcements arrive.
void settle() {
  // One pass delivers what is queued at that moment; the further passes pick up events that the
  // first deliveries post in turn.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The manager is one shared instance for the whole process, so a service left registered would
// still be offered in the next test and break its hasServices() checks. The fixture therefore
// tracks what make() creates and takes it back out after the test.
class hbx_share : public ::testing::Test {
 protected:
  void SetUp() override { HBXTestApplication(); }
  void TearDown() override {
    for (FakeShareService* service : mServices) {
      // Removing a service that was never added, such as the twin below, just returns false, so
      // the loop needs no record of which ones were accepted.
      HBXShareManager::sharedInstance()->removeCustomService(service);
      service->Release();
    }
  }
  FakeShareService* make(const QString& name) {
    // The fixture owns the reference from new and drops it in TearDown. A test releases just the
    // extra references it obtains itself.
    mServices.push_back(new FakeShareService(name));
    return mServices.back();
  }
  std::vector<FakeShareService*> mServices;
};

TEST_F(hbx_share, ServicesAreOfferedOncePerNameAndFoundByIt) {
  HBXShareManager* manager = HBXShareManager::sharedInstance();
  EXPECT_TRUE(manager->getSystemServices().isEmpty()) << "the desktop offers none";
  EXPECT_FALSE(manager->hasServices());
  QSignalSpy changed(manager, &HBXShareManager::servicesChanged);
  FakeShareService* mail = make(QStringLiteral("Mail"));
  FakeShareService* twin = make(QStringLiteral("Mail"));
  ASSERT_TRUE(manager->addCustomService(mail));
  EXPECT_FALSE(manager->addCustomService(mail)) << "already offered";
  EXPECT_FALSE(manager->addCustomService(twin)) << "a second service of one name could not be told apart";
  EXPECT_FALSE(manager->addCustomService(nullptr));
  // Four calls to add, one accepted: a refused service must not announce a change.
  EXPECT_EQ(1, changed.count());
  EXPECT_TRUE(manager->hasServices());
  EXPECT_EQ(QList<HBXShareService*>{mail}, manager->getCustomServices());

  // Read while the manager holds its reference. If held is 2, the lookup makes it 3,
  // found->Release() brings it back to 2 and the removal leaves 1.
  const int32_t held = mail->GetRefCount();
  HBXShareService* found = manager->allocServiceByName(QStringLiteral("Mail"));
  ASSERT_EQ(mail, found);
  EXPECT_EQ(held + 1, mail->GetRefCount()) << "the caller gets its own reference";
  found->Release();
  // The lookup respects case, and a miss hands out no reference to release.
  EXPECT_EQ(nullptr, manager->allocServiceByName(QStringLiteral("mail")));

  EXPECT_TRUE(manager->removeCustomService(mail));
  EXPECT_FALSE(manager->removeCustomService(mail));
  EXPECT_EQ(held - 1, mail->GetRefCount()) << "the manager's reference went";
  EXPECT_EQ(2, changed.count());
  EXPECT_FALSE(manager->hasServices());
}

TEST_F(hbx_share, OutcomesArriveOnTheMainThreadAfterTheReportingCallReturned) {
  HBXShareManager* manager = HBXShareManager::sharedInstance();
  QSignalSpy success(manager, &HBXShareManager::shareServiceSuccess);
  QSignalSpy picked(manager, &HBXShareManager::shareServicePicked);
  QSignalSpy failure(manager, &HBXShareManager::shareServiceFailure);
  manager->reportSuccess();
  EXPECT_EQ(0, success.count()) << "not inside the service's own call";
  settle();
  EXPECT_EQ(1, success.count());

  // From a service's own thread, as a service that learns the outcome later reports it.
  bool onMainThread = false;
  // Connected without a receiver object, the lambda runs on whichever thread emits the signal, so
  // the thread it sees is the emitting one. It captures a local by reference and the manager
  // outlives the test, hence the disconnect below.
  QMetaObject::Connection watch = QObject::connect(manager, &HBXShareManager::shareServiceFailure, [&] {
    onMainThread = QThread::currentThread() == qApp->thread();
  });
  std::unique_ptr<QThread> reporter(QThread::create([manager] {
    manager->reportPicked();
    manager->reportFailure(QStringLiteral("The upload stopped."));
  }));
  reporter->start();
  // Both reports are queued once the thread has ended, so settle() cannot run too early; a QThread
  // must also not be destroyed while running.
  reporter->wait();
  settle();
  QObject::disconnect(watch);
  EXPECT_EQ(1, picked.count());
  ASSERT_EQ(1, failure.count());
  EXPECT_EQ(QStringLiteral("The upload stopped."), failure.at(0).at(0).toString());
  EXPECT_TRUE(onMainThread);
}

TEST_F(hbx_share, MessagesAreAWarningWithoutTitle) {
  std::vector<ZRAlertRequest> asked;
  ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
    asked.push_back(request);
    return 0;
  });
  std::unique_ptr<QThread> worker(QThread::create(
      [] { HBXShareManager::sharedInstance()->showMessage(QStringLiteral("Unable to share <b>x</b>")); }));
  worker->start();
  worker->wait();
  settle();
  // Cleared before the assertions, because a failing ASSERT leaves the function and the answerer
  // would keep a reference to the dead vector.
  ZRAlertAnswerer::setAnswerer({});
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ(QStringLiteral("warning"), asked[0].kind);
  EXPECT_EQ(QString(), asked[0].title);
  // The markup characters come through as given, neither escaped nor stripped.
  EXPECT_EQ(QStringLiteral("Unable to share <b>x</b>"), asked[0].text);
}

}  // namespace
