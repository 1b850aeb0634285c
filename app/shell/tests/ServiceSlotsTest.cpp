// The places of the application's services (KLServiceSlots): each service is made once, on
// its first ask, whichever thread asks; what a service's constructor asks for is made before
// it; the first steps of a service that ask for it again get the object being set up; and
// the services go in reverse order of making, a service emptied and made again counting
// from its new making.
#include "KLServiceSlots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// What the test services did, in order: "made:<name>" and "gone:<name>".
std::vector<std::string>& events() {
  static std::vector<std::string> list;
  return list;
}

struct Service {
  explicit Service(std::string serviceName) : name(std::move(serviceName)) { events().push_back("made:" + name); }
  ~Service() { events().push_back("gone:" + name); }
  std::string name;
  int firstSteps = 0;
};

// Three services: the catalogue's constructor asks for the settings, the window's first
// steps ask for the window itself (and see it) and for the catalogue.
class Owner {
 public:
  ~Owner() { places.destroyAll(); }
  Service& settings() {
    return places.ask(mSettings, "settings", [](auto publish) { publish(new Service("settings")); });
  }
  Service& catalogue() {
    return places.ask(mCatalogue, "catalogue", [this](auto publish) {
      settings();
      publish(new Service("catalogue"));
    });
  }
  Service& window() {
    return places.ask(mWindow, "window", [this](auto publish) {
      auto* made = new Service("window");
      publish(made);
      window().firstSteps++;
      catalogue();
    });
  }
  KLServiceSlot<Service> mSettings, mCatalogue, mWindow;
  KLServiceSlots places;
};

TEST(ServiceSlots, MadeOnFirstAskDependenciesFirstAndGoneInReverse) {
  events().clear();
  {
    Owner owner;
    EXPECT_TRUE(events().empty()) << "nothing is made before it is asked for";
    Service& window = owner.window();
    EXPECT_EQ(&window, &owner.window());
    EXPECT_EQ(1, window.firstSteps) << "the first steps' own ask got the object being set up";
    EXPECT_EQ(&owner.settings(), &owner.settings());
    EXPECT_EQ((QStringList{"window", "settings", "catalogue"}), owner.places.order());
  }
  // The window counts as made before its first steps made the others; the catalogue's
  // constructor asked for the settings, which were made first and go after it.
  EXPECT_EQ((std::vector<std::string>{"made:window", "made:settings", "made:catalogue", "gone:catalogue",
                                      "gone:settings", "gone:window"}),
            events());
}

TEST(ServiceSlots, AServiceTakenAndMadeAgainGoesInTheOrderOfItsNewMaking) {
  events().clear();
  {
    Owner owner;
    owner.settings();
    owner.catalogue();
    // The settings are let go (as a test's fresh settings are) and made again.
    delete owner.mSettings.take();
    EXPECT_EQ(nullptr, owner.mSettings.peek());
    owner.settings();
    EXPECT_EQ((QStringList{"settings", "catalogue", "settings"}), owner.places.order());
    events().clear();
  }
  EXPECT_EQ((std::vector<std::string>{"gone:settings", "gone:catalogue"}), events()) << "each object goes once";
}

TEST(ServiceSlots, ThreadsAskingAtOnceGetOneObject) {
  events().clear();
  Owner owner;
  std::atomic<bool> go{false};
  std::vector<Service*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      seen[i] = &owner.catalogue();
    });
  go = true;
  for (std::thread& thread : threads) thread.join();
  for (Service* service : seen) EXPECT_EQ(seen.front(), service);
  EXPECT_EQ((QStringList{"settings", "catalogue"}), owner.places.order());
}

TEST(ServiceSlots, AServiceIsEndedByItsOwnDisposal) {
  struct Counted {
    int references = 1;
  };
  KLServiceSlot<Counted> slot;
  Counted* made = nullptr;
  int disposed = 0;
  {
    KLServiceSlots places;
    places.ask(slot, "counted", [&](auto publish) { publish(made = new Counted()); },
              [&](Counted* object) {
                ++disposed;
                delete object;
              });
  }
  EXPECT_EQ(1, disposed);
  EXPECT_EQ(nullptr, slot.peek());
}

}  // namespace
