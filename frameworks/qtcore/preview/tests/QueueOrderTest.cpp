// The preview queue's choice of the next work, checked against the rule it keeps, found by
// looking at every queued request: request priority, then the client's priority, then the
// record's cache priority, then arrival; paused clients and clients at their thread limit
// wait. A long random run of queueing, joining, starting, finishing, cancelling, pausing,
// limits and priority changes must choose as the rule does at every step.
#include "PreviewQueue.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace previewtest {
namespace {

using preview::Client;
using preview::PreviewQueue;
using preview::Ticket;
using preview::Work;
using preview::WorkSpec;

// The rule, over the whole queue: the work holding the best request that may start.
Work* expectedNext(PreviewQueue& queue) {
  Work* chosen = nullptr;
  const Ticket* chosenTicket = nullptr;
  const auto clientOf = [&](int32_t id) -> Client& { return queue.client(id); };
  const auto before = [&](const Ticket& a, const Work& wa, const Ticket& b, const Work& wb) {
    if (a.params->priority() != b.params->priority()) return a.params->priority() > b.params->priority();
    if (clientOf(a.clientID).priority != clientOf(b.clientID).priority)
      return clientOf(a.clientID).priority > clientOf(b.clientID).priority;
    if (wa.entry->cachePriority() != wb.entry->cachePriority()) return wa.entry->cachePriority() > wb.entry->cachePriority();
    return a.arrival < b.arrival;
  };
  for (Work* work : queue.works()) {
    if (work->running) continue;
    for (const Ticket& ticket : work->tickets) {
      const Client& client = clientOf(ticket.clientID);
      if (client.pauses > 0 || (client.maxThreads > 0 && client.running >= client.maxThreads)) continue;
      if (!chosen || before(ticket, *work, *chosenTicket, *chosen)) {
        chosen = work;
        chosenTicket = &ticket;
      }
    }
  }
  return chosen;
}

TEST(PreviewQueueOrder, EveryChoiceFollowsTheRuleThroughARandomRun) {
  PreviewQueue queue;
  const std::vector<int32_t> clients = {queue.makeClient(QStringLiteral("grid")), queue.makeClient(QStringLiteral("loupe")),
                                        queue.makeClient(QStringLiteral("catalogue"))};
  std::vector<ZRPreviewSvcEntry*> entries;
  for (int i = 0; i < 40; ++i)
    entries.push_back(new ZRPreviewSvcEntry(ZRQtPath(QStringLiteral("/photos/%1.jpg").arg(i)), ZRExploreKey()));
  std::mt19937 random(134);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<Work*> running;
  std::vector<int32_t> jobs;
  int chosenChecks = 0;
  // A raise starts a rebalance that goes on in small steps between the other operations
  // (as the service lets its lock go between slices); a choice waits for it to end.
  bool rebalancing = false;
  const auto endRebalance = [&] {
    while (rebalancing && !queue.rebalanceSome(static_cast<size_t>(1 + pick(3)))) {
    }
    rebalancing = false;
  };
  for (int step = 0; step < 20000; ++step) {
    const int action = pick(100);
    if (rebalancing && pick(3) == 0 && queue.rebalanceSome(static_cast<size_t>(1 + pick(3)))) rebalancing = false;
    if (action < 40) {
      // A request: joins a queued work of the same picture or makes a new one.
      ZRPreviewSvcEntry* entry = entries[static_cast<size_t>(pick(static_cast<int>(entries.size())))];
      WorkSpec spec;
      spec.kindFlags = 1 << pick(2);
      spec.size = ZRSize{64, 64};
      auto* params = new ZRPreviewSvcParams(entry->path());
      params->setClientID(clients[static_cast<size_t>(pick(3))]);
      params->setPriority(pick(4) * 10);
      Work* work = queue.joinable(entry->path(), spec);
      if (!work) work = queue.addWork(entry, entry->path(), spec);
      jobs.push_back(queue.addTicket(work, params));
      params->Release();
    } else if (action < 62) {
      endRebalance();
      Work* expected = expectedNext(queue);
      EXPECT_EQ(expected != nullptr, queue.canTakeNext(false)) << "step " << step;
      Work* taken = queue.takeNext(false);
      ASSERT_EQ(expected, taken) << "step " << step;
      if (taken) {
        running.push_back(taken);
        ++chosenChecks;
      }
    } else if (action < 80 && !running.empty()) {
      const size_t at = static_cast<size_t>(pick(static_cast<int>(running.size())));
      std::unique_ptr<Work> ended = queue.finish(running[at]);
      ASSERT_TRUE(ended);
      running.erase(running.begin() + static_cast<long>(at));
    } else if (action < 84 && !jobs.empty()) {
      const int32_t job = jobs[static_cast<size_t>(pick(static_cast<int>(jobs.size())))];
      queue.setPriority(job, pick(4) * 10);
    } else if (action < 87) {
      Client& client = queue.client(clients[static_cast<size_t>(pick(3))]);
      client.pauses = client.pauses > 0 ? 0 : 1;
    } else if (action < 90) {
      queue.client(clients[static_cast<size_t>(pick(3))]).maxThreads = pick(3);
    } else if (action < 92) {
      queue.client(clients[static_cast<size_t>(pick(3))]).priority = pick(3);
    } else if (action < 96) {
      // A record shown (raised, then the service is told) or no longer shown (lowered alone).
      ZRPreviewSvcEntry* entry = entries[static_cast<size_t>(pick(static_cast<int>(entries.size())))];
      if (pick(2) == 0) {
        entry->incrementCachePriority(pick(2) == 0);
        if (pick(2) == 0) {
          queue.rebalance();
          rebalancing = false;
        } else {
          queue.beginRebalance();
          rebalancing = true;
        }
      } else {
        entry->decrementCachePriority(pick(2) == 0);
      }
    } else if (!jobs.empty()) {
      const int32_t job = jobs[static_cast<size_t>(pick(static_cast<int>(jobs.size())))];
      queue.dropTickets([job](const Ticket& ticket, const Work&) { return ticket.jobID == job; },
                        [](const Ticket& ticket, const Work&) { ticket.params->Release(); }, false);
    }
  }
  EXPECT_GT(chosenChecks, 1000);
  int32_t tickets = 0;
  for (Work* work : queue.works()) tickets += work->tickets.size();
  EXPECT_EQ(tickets, queue.countTasks());
  for (ZRPreviewSvcEntry* entry : entries) entry->Release();
}

// What finds works by path, record and job answers the same after works were renamed,
// cancelled and finished.
TEST(PreviewQueueOrder, LookupsFollowRenamesCancelsAndFinishes) {
  PreviewQueue queue;
  const int32_t client = queue.makeClient(QStringLiteral("grid"));
  auto* entry = new ZRPreviewSvcEntry(ZRQtPath(QStringLiteral("/a/1.jpg")), ZRExploreKey());
  WorkSpec spec;
  spec.kindFlags = 4;
  const auto request = [&](Work* work) {
    auto* params = new ZRPreviewSvcParams(work->path);
    params->setClientID(client);
    const int32_t job = queue.addTicket(work, params);
    params->Release();
    return job;
  };
  Work* first = queue.addWork(entry, ZRQtPath(QStringLiteral("/a/1.jpg")), spec);
  const int32_t job = request(first);
  request(first);
  EXPECT_EQ(2, queue.countForClient(client));
  EXPECT_TRUE(queue.hasWorkFor(entry, nullptr));

  queue.renameQueued(ZRQtPath(QStringLiteral("/a/1.jpg")), ZRQtPath(QStringLiteral("/b/1.jpg")));
  EXPECT_EQ(nullptr, queue.joinable(ZRQtPath(QStringLiteral("/a/1.jpg")), spec));
  EXPECT_EQ(first, queue.joinable(ZRQtPath(QStringLiteral("/b/1.jpg")), spec));

  const int32_t dropped = queue.dropTickets([job](const Ticket& ticket, const Work&) { return ticket.jobID == job; },
                                            [](const Ticket& ticket, const Work&) { ticket.params->Release(); }, false);
  EXPECT_EQ(1, dropped);
  EXPECT_EQ(nullptr, queue.ticket(job));
  EXPECT_EQ(1, queue.countTasks());

  Work* taken = queue.takeNext(false);
  ASSERT_EQ(first, taken);
  EXPECT_TRUE(queue.anyRunning());
  EXPECT_TRUE(queue.hasRunningFor(ZRQtPath(QStringLiteral("/b/1.jpg"))));
  EXPECT_FALSE(queue.canTakeNext(false));
  EXPECT_TRUE(queue.finish(taken));
  EXPECT_TRUE(queue.empty());
  EXPECT_FALSE(queue.hasWorkFor(entry, nullptr));
  EXPECT_FALSE(queue.hasRunningFor(ZRQtPath(QStringLiteral("/b/1.jpg"))));
  EXPECT_EQ(0, queue.countForClient(client));
  entry->Release();
}

// A rebalance in steps reaches every work queued before it began, though the works it
// stands on leave the queue between its steps and new ones arrive; a raised record that
// sits behind them then comes first.
TEST(PreviewQueueOrder, ARebalanceInStepsReachesEveryWorkThoughWorksComeAndGoBetweenSteps) {
  PreviewQueue queue;
  const int32_t client = queue.makeClient(QStringLiteral("catalogue"));
  std::vector<ZRPreviewSvcEntry*> entries;
  std::vector<Work*> works;
  WorkSpec spec;
  spec.kindFlags = 4;
  const auto queueOne = [&](int i) {
    auto* entry = new ZRPreviewSvcEntry(ZRQtPath(QStringLiteral("/p/%1.jpg").arg(i)), ZRExploreKey());
    entries.push_back(entry);
    Work* work = queue.addWork(entry, entry->path(), spec);
    auto* params = new ZRPreviewSvcParams(entry->path());
    params->setClientID(client);
    queue.addTicket(work, params);
    params->Release();
    works.push_back(work);
  };
  for (int i = 0; i < 6; ++i) queueOne(i);
  entries[5]->incrementCachePriority(true);
  queue.beginRebalance();
  EXPECT_FALSE(queue.rebalanceSome(1));  // past work 0
  // The work the pass stands on (1) and the one after it (2) leave; the first is started
  // and finished, the second cancelled.
  Work* first = queue.takeNext(false);
  ASSERT_EQ(works[0], first);  // the raise is not taken yet
  queue.finish(first);
  queue.dropTickets([&](const Ticket&, const Work& work) { return &work == works[1] || &work == works[2]; },
                    [](const Ticket& ticket, const Work&) { ticket.params->Release(); }, false);
  queueOne(6);
  EXPECT_FALSE(queue.rebalanceSome(2));  // works 3 and 4
  EXPECT_TRUE(queue.rebalanceSome(2));   // work 5 and the new one, which took its priority as it came
  EXPECT_TRUE(queue.rebalanceSome(2));   // nothing under way
  Work* raised = queue.takeNext(false);
  EXPECT_EQ(works[5], raised);
  EXPECT_EQ(works[3], queue.takeNext(false));
  for (ZRPreviewSvcEntry* entry : entries) entry->Release();
}

}  // namespace
}  // namespace previewtest
