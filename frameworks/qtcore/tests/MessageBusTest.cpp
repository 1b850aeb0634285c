// The message bus: delivery order by priority, on the publisher's thread, and removal that
// is safe against deliveries on other threads.
#include <ZRQtBase/ZRMessageBus.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bus = ZRMessageBus<int>;

// Shared record of what happened, in order.
struct Journal {
  void add(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(line);
  }
  std::vector<std::string> snapshot() {
    std::lock_guard<std::mutex> lock(mutex);
    return lines;
  }
  std::mutex mutex;
  std::vector<std::string> lines;
};

class Recorder : public IZRMessageBusListener<int> {
 public:
  Recorder(std::string name, Journal* journal) : mName(std::move(name)), mJournal(journal) {}
  void message(const QList<int>& messages) override {
    std::string text = mName + ":";
    for (int m : messages) text += std::to_string(m);
    mJournal->add(text);
    thread = std::this_thread::get_id();
  }
  std::thread::id thread;

 private:
  std::string mName;
  Journal* mJournal;
};

TEST(MessageBus, DeliversByPriorityThenRegistrationOrder) {
  Bus bus;
  Journal journal;
  Recorder low("low", &journal), first400("first400", &journal), second400("second400", &journal),
      high("high", &journal);
  bus.addListener(&low, 100);
  bus.addListener(&first400, 400);
  bus.addListener(&second400, 400);
  bus.addListener(&high, 1000);
  bus.post({1, 2});
  EXPECT_EQ((std::vector<std::string>{"high:12", "first400:12", "second400:12", "low:12"}), journal.snapshot());

  // Adding again changes the priority, it does not add a second delivery.
  bus.addListener(&low, 2000);
  EXPECT_EQ(4, bus.listenerCount());
  journal.lines.clear();
  bus.post({3});
  EXPECT_EQ((std::vector<std::string>{"low:3", "high:3", "first400:3", "second400:3"}), journal.snapshot());

  bus.removeListener(&high);
  bus.removeListener(&high);  // unknown now: nothing happens
  journal.lines.clear();
  bus.post({});  // an empty batch goes nowhere
  bus.post({4});
  EXPECT_EQ((std::vector<std::string>{"low:4", "first400:4", "second400:4"}), journal.snapshot());
}

TEST(MessageBus, DeliversOnThePublishersThread) {
  Bus bus;
  Journal journal;
  Recorder listener("l", &journal);
  bus.addListener(&listener, 1);
  std::thread::id publisher;
  std::thread worker([&]() {
    publisher = std::this_thread::get_id();
    bus.post({7});
  });
  worker.join();
  EXPECT_EQ(publisher, listener.thread);
  EXPECT_EQ(std::vector<std::string>{"l:7"}, journal.snapshot());
}

// Removes itself, and a listener after it, from inside its delivery.
class SelfRemover : public IZRMessageBusListener<int> {
 public:
  SelfRemover(Bus* bus, Bus::IZRMessageBusListener* next) : mBus(bus), mNext(next) {}
  void message(const QList<int>&) override {
    ++calls;
    mBus->removeListener(this);
    mBus->removeListener(mNext);
  }
  int calls = 0;

 private:
  Bus* mBus;
  Bus::IZRMessageBusListener* mNext;
};

TEST(MessageBus, ListenersMayRemoveThemselvesAndOthersWhileDelivering) {
  Bus bus;
  Journal journal;
  Recorder next("next", &journal);
  SelfRemover remover(&bus, &next);
  bus.addListener(&remover, 10);
  bus.addListener(&next, 5);
  bus.post({1});  // must not wait for itself
  bus.post({2});
  EXPECT_EQ(1, remover.calls);
  EXPECT_TRUE(journal.snapshot().empty());  // removed before its turn came
  EXPECT_EQ(0, bus.listenerCount());
}

// Blocks inside its delivery until released.
class Blocker : public IZRMessageBusListener<int> {
 public:
  explicit Blocker(Journal* journal) : mJournal(journal) {}
  void message(const QList<int>&) override {
    std::unique_lock<std::mutex> lock(mMutex);
    mEntered = true;
    mChanged.notify_all();
    mChanged.wait(lock, [&]() { return mReleased; });
    mJournal->add("delivery ended");
  }
  void waitEntered() {
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [&]() { return mEntered; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(mMutex);
    mReleased = true;
    mChanged.notify_all();
  }

 private:
  Journal* mJournal;
  std::mutex mMutex;
  std::condition_variable mChanged;
  bool mEntered = false;
  bool mReleased = false;
};

TEST(MessageBus, RemovalWaitsForADeliveryUnderWayOnAnotherThread) {
  Bus bus;
  Journal journal;
  Blocker blocker(&journal);
  bus.addListener(&blocker, 1);
  std::thread publisher([&]() { bus.post({1}); });
  blocker.waitEntered();
  std::thread remover([&]() {
    bus.removeListener(&blocker);
    journal.add("removed");
  });
  // Once the listener has left the list, the remover is inside removeListener.
  while (bus.listenerCount() != 0) std::this_thread::yield();
  blocker.release();
  remover.join();
  publisher.join();
  EXPECT_EQ((std::vector<std::string>{"delivery ended", "removed"}), journal.snapshot());
}

}  // namespace
