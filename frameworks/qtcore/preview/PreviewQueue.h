// The preview service's jobs and clients: the requests (tickets), the pieces of work they
// share (one decode for several requests of the same picture), the clients with their
// priorities, thread limits and pauses, and the choice of the work to run next.
//
// Not thread-safe by itself: the service holds its mutex around every call.
//
// Order of work: among the works that may start (the service not paused, and at least one
// request whose client is neither paused nor at its thread limit), the one whose best
// request comes first by (request priority, client priority, the record's cache priority,
// arrival) — each higher first, arrival earlier first. A work runs under the client of
// that request, which it counts against that client's thread limit.
//
// Cataloguing queues every photo of a library at once, so nothing here walks the queue per
// request: the queued requests are kept ordered per client (a client's priority, pause and
// limit hold for all of its requests alike, so its best request is the first of its own
// order), and works are found by path, by record and by job id. The choice of the next work
// compares the first request of each client that may start. A record's cache priority is
// taken when its work is queued; rebalance() takes the records' current ones, and a request
// that reaches the front of its client's order is checked against its record once more
// before it is chosen (a priority lowered without a rebalance then still counts).
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRQtPreview/ZRPreviewSvcFSM.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRGeometry.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <list>
#include <map>
#include <memory>
#include <set>
#include <stdint.h>
#include <unordered_map>
#include <vector>

namespace preview {

// What a work makes.
struct WorkSpec {
  int32_t kindFlags = 0;  // resolved: never 0
  ZRSize size{0, 0};      // the box (0 x 0: the photo's own size)
  QString variant;        // the settings' uuid when they are to be rendered, else empty
  int32_t serial = 0;
  int32_t level = 0;      // the level its picture is stored at
  bool useEmbedded = true;
  bool useDiskCache = true;
  const ZRPreviewSvcFSM* machine = nullptr;
  int32_t step = -1;      // the machine's step, -1 without a machine
};

// One request inside a work.
struct Ticket {
  int32_t jobID = 0;
  ZRPreviewSvcParams* params = nullptr;  // retained by the work
  int32_t clientID = 0;
  int32_t priority = 0;  // the request's priority; changed through PreviewQueue::setPriority
  int64_t arrival = 0;
};

struct Work {
  ~Work();
  ZRPreviewSvcEntry* entry = nullptr;  // retained
  ZRQtPath path;
  WorkSpec spec;
  QList<Ticket> tickets;
  bool running = false;
  int32_t owner = 0;                // the client it runs under, while it runs
  __ZRProgress* progress = nullptr; // while it runs; its cancel stops the decode
  int32_t cachePriority = 0;        // the record's, as the queue's order has it
  std::list<std::unique_ptr<Work>>::iterator self;  // its place in the queue
};

struct Client {
  QString name;
  int32_t priority = 0;
  int32_t maxThreads = 0;  // 0: no limit
  int32_t pauses = 0;
  int32_t running = 0;
};

class PreviewQueue {
 public:
  PreviewQueue();
  ~PreviewQueue();

  int32_t makeClient(const QString& name);
  Client& client(int32_t id);  // made when unknown

  // The work a new request of that kind may join (queued, or running with an equal or
  // newer serial), or null.
  Work* joinable(const ZRQtPath& path, const WorkSpec& spec);
  // Adds a new work for the entry (retained) and returns it.
  Work* addWork(ZRPreviewSvcEntry* entry, const ZRQtPath& path, const WorkSpec& spec);
  // Adds the request (retained) to the work; its job id is returned.
  int32_t addTicket(Work* work, ZRPreviewSvcParams* params);

  // The next work to run, marked running under its client; null when none may start.
  Work* takeNext(bool servicePaused);
  // Whether takeNext would answer a work now.
  bool canTakeNext(bool servicePaused) const;
  // A running work is over: it leaves the queue and its client's count. The caller owns it.
  std::unique_ptr<Work> finish(Work* work);

  // Removes the requests that `drop` selects from queued works (among `among` when given,
  // else among all); works left without requests are removed too. Each removed request is
  // handed to `removed` (which releases it). Running works keep their requests but are
  // cancelled when `stopRunning` selects them. Answers how many requests `drop` selected.
  template <class Drop, class Removed>
  int32_t dropTickets(Drop drop, Removed removed, bool stopRunning, const std::vector<Work*>* among = nullptr);

  // The works of the path, queued and running, in the order they were queued.
  std::vector<Work*> worksFor(const ZRQtPath& path) const;
  // The work holding the job (empty when none).
  std::vector<Work*> workOfJob(int32_t jobID) const;

  Ticket* ticket(int32_t jobID, Work** work = nullptr);
  // Changes a queued request's priority; false when the job is not queued (or running).
  bool setPriority(int32_t jobID, int32_t priority);
  // Takes the records' current cache priorities into the order, all at once.
  void rebalance();
  // The same in steps, so that the service's lock is let go between them: a pass starts at
  // the first queued work (a pass under way starts over, so that it covers every work
  // queued before the latest call); each step takes up to `most` works further and answers
  // true once the pass reached the end. Works queued meanwhile take their record's priority
  // as they are queued, and works leaving the queue move the pass on.
  void beginRebalance();
  bool rebalanceSome(size_t most);
  // The works the service's rebalance takes per hold of its lock: some tens of microseconds.
  static constexpr size_t kRebalanceSlice = 2048;
  // Queued works of `from` are to be made of `to` (running ones read the file already).
  void renameQueued(const ZRQtPath& from, const ZRQtPath& to);

  std::vector<Work*> works() const;
  bool hasWorkFor(const ZRPreviewSvcEntry* entry, const ZRPreviewSvcFSM* machine) const;
  bool hasRunningFor(const ZRQtPath& path) const;
  int32_t countForClient(int32_t clientID) const;
  int32_t countTasks() const { return mTicketCount; }
  bool empty() const { return mWorks.empty(); }
  bool anyRunning() const { return !mRunning.empty(); }

 private:
  // A queued request in its client's order.
  struct Rank {
    int32_t priority;
    int32_t cachePriority;
    int64_t arrival;  // unique: no two ranks are equal
    Work* work;
  };
  struct RankOrder {
    bool operator()(const Rank& a, const Rank& b) const {
      if (a.priority != b.priority) return a.priority > b.priority;
      if (a.cachePriority != b.cachePriority) return a.cachePriority > b.cachePriority;
      return a.arrival < b.arrival;
    }
  };
  using Ranks = std::set<Rank, RankOrder>;

  static Rank rankOf(const Ticket& ticket, const Work& work) {
    return Rank{ticket.priority, work.cachePriority, ticket.arrival, const_cast<Work*>(&work)};
  }
  bool startable(int32_t clientID) const;
  // Puts the queued work's requests into (or takes them out of) their clients' orders.
  void indexTickets(Work& work);
  void unindexTickets(Work& work);
  void setCachePriority(Work& work, int32_t priority);
  // Removes a work from the queue and every index; the caller owns it.
  std::unique_ptr<Work> removeWork(Work* work);
  void forgetTicket(const Ticket& ticket);
  void unlinkPath(Work* work);

  std::list<std::unique_ptr<Work>> mWorks;  // in the order they were queued
  QHash<int32_t, Client> mClients;
  std::map<int32_t, Ranks> mQueued;  // client: the requests of its queued works
  QHash<QString, std::vector<Work*>> mByPath;
  std::unordered_map<const ZRPreviewSvcEntry*, std::vector<Work*>> mByEntry;
  std::unordered_map<int32_t, Work*> mByJob;
  std::set<Work*> mRunning;
  std::unordered_map<int32_t, int32_t> mTicketsOfClient;  // in queued and running works
  int32_t mTicketCount = 0;
  int32_t mNextClient = 1;
  int32_t mNextJob = 1;
  int64_t mNextArrival = 1;
  // The next work of a stepped rebalance; mWorks.end() when none is under way.
  std::list<std::unique_ptr<Work>>::iterator mRebalanceAt = mWorks.end();
};

template <class Drop, class Removed>
int32_t PreviewQueue::dropTickets(Drop drop, Removed removed, bool stopRunning, const std::vector<Work*>* among) {
  std::vector<Work*> all;
  if (!among) {
    all = works();
    among = &all;
  }
  int32_t matched = 0;
  for (Work* candidate : *among) {
    Work& work = *candidate;
    if (work.running) {
      bool any = false;
      for (const Ticket& ticket : work.tickets)
        if (drop(ticket, work)) {
          any = true;
          ++matched;
        }
      if (any && stopRunning) {
        for (Ticket& ticket : work.tickets)
          if (drop(ticket, work)) ticket.params->setCancelled(true);
        bool everyone = true;
        for (const Ticket& ticket : work.tickets) everyone = everyone && ticket.params->cancelled();
        // A decode others still wait for goes on; the cancelled requests are left out of
        // its notices.
        if (everyone && work.progress) ZRProgressSetCancel(work.progress, true);
      }
      continue;
    }
    for (int i = work.tickets.size() - 1; i >= 0; --i) {
      const Ticket ticket = work.tickets.at(i);
      if (!drop(ticket, work)) continue;
      ++matched;
      mQueued[ticket.clientID].erase(rankOf(ticket, work));
      forgetTicket(ticket);
      work.tickets.removeAt(i);
      removed(ticket, work);
    }
    if (work.tickets.isEmpty()) removeWork(&work);
  }
  return matched;
}

}  // namespace preview
