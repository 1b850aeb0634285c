// The preview queue as it was before it kept indexes: one flat list scanned by every
// operation. Kept as preview_queue_bench's peer, to time both in one run.
//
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
#include <memory>
#include <stdint.h>

namespace flatqueue {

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

  // Removes the requests that `drop` selects from queued works; works left without
  // requests are removed too. Each removed request is handed to `removed` (which releases
  // it). Running works keep their requests but are cancelled when `stopRunning` selects
  // them; answers how many running works were stopped.
  template <class Drop, class Removed>
  int32_t dropTickets(Drop drop, Removed removed, bool stopRunning);

  Ticket* ticket(int32_t jobID, Work** work = nullptr);
  QList<Work*> works() const;
  bool hasWorkFor(const ZRPreviewSvcEntry* entry, const ZRPreviewSvcFSM* machine) const;
  bool hasRunningFor(const ZRQtPath& path) const;
  int32_t countForClient(int32_t clientID) const;
  int32_t countTasks() const;
  bool empty() const { return mWorks.empty(); }
  bool anyRunning() const;

 private:
  // The best request of the work that may start now, or null.
  const Ticket* bestStartable(const Work& work) const;
  bool before(const Ticket& a, const Work& workA, const Ticket& b, const Work& workB) const;

  std::list<std::unique_ptr<Work>> mWorks;
  QHash<int32_t, Client> mClients;
  int32_t mNextClient = 1;
  int32_t mNextJob = 1;
  int64_t mNextArrival = 1;
};

template <class Drop, class Removed>
int32_t PreviewQueue::dropTickets(Drop drop, Removed removed, bool stopRunning) {
  int32_t stopped = 0;
  for (auto it = mWorks.begin(); it != mWorks.end();) {
    Work& work = **it;
    if (work.running) {
      bool any = false;
      for (const Ticket& ticket : work.tickets) any = any || drop(ticket, work);
      if (any && stopRunning) {
        for (Ticket& ticket : work.tickets)
          if (drop(ticket, work)) ticket.params->setCancelled(true);
        bool all = true;
        for (const Ticket& ticket : work.tickets) all = all && ticket.params->cancelled();
        // A decode others still wait for goes on; the cancelled requests are left out of
        // its notices.
        if (all && work.progress) {
          ZRProgressSetCancel(work.progress, true);
          ++stopped;
        }
      }
      ++it;
      continue;
    }
    for (int i = work.tickets.size() - 1; i >= 0; --i) {
      if (drop(work.tickets.at(i), work)) {
        removed(work.tickets.at(i), work);
        work.tickets.removeAt(i);
      }
    }
    if (work.tickets.isEmpty()) it = mWorks.erase(it);
    else ++it;
  }
  return stopped;
}

}  // namespace flatqueue
