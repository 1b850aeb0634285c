/*
 * Jobs are kept in one flat list of works, and lookups, counts and the choice of what runs next
 * walk that list. A request first looks for a work it can share through joinable, or gets a new
 * one from addWork, and addTicket then attaches it. takeNext marks the best queued work as running
 * and charges it to a client; finish takes it off the list and gives that client its slot back.
 * Ids and arrival numbers come from counters that only go up.
 */
#include "FlatPreviewQueue.h"

#include <ZRCore/ZRProgress.h>

namespace flatqueue {

// Balances the AddRef calls of addWork and addTicket. Requests that dropTickets removed are no
// longer in the list, so they are not released a second time here.
Work::~Work() {
  for (Ticket& ticket : tickets)
    if (ticket.params) ticket.params->Release();
  if (entry) entry->Release();
  if (progress) ZRProgressRelease(progress);
}

PreviewQueue::PreviewQueue() = default;
PreviewQueue::~PreviewQueue() = default;

int32_t PreviewQueue::makeClient(const QString& name) {
  const int32_t id = mNextClient++;
  mClients[id].name = name;
  return id;
}

// An unknown id is inserted with the defaults: priority 0, no thread limit, no pauses. The const
// methods read with value(), which gives the same defaults without inserting.
Client& PreviewQueue::client(int32_t id) { return mClients[id]; }

Work* PreviewQueue::joinable(const ZRQtPath& path, const WorkSpec& spec) {
  for (const std::unique_ptr<Work>& work : mWorks) {
    const WorkSpec& made = work->spec;
    if (work->path != path || made.kindFlags != spec.kindFlags || made.variant != spec.variant ||
        made.useEmbedded != spec.useEmbedded || made.machine != spec.machine || made.step != spec.step)
      continue;
    // The work's picture must serve the new request: fitted to a box at least as large.
    const bool wholeMade = made.size.width <= 0 || made.size.height <= 0;
    const bool wholeWanted = spec.size.width <= 0 || spec.size.height <= 0;
    // A work made for 800 x 600 serves a request for 400 x 300 but not one for 400 x 700, as both
    // sides must be large enough. A request for the whole photo can join only a work that makes
    // the whole photo.
    if (!wholeMade && (wholeWanted || made.size.width < spec.size.width || made.size.height < spec.size.height))
      continue;
    // A decode that started may have read the file before a newer serial asked for it.
    if (work->running && spec.serial > made.serial) continue;
    // A cancelled decode may end without a picture, so a new request must not depend on it.
    if (work->running && work->progress && ZRProgressGetCancel(work->progress)) continue;
    return work.get();
  }
  return nullptr;
}

// Each work has its own heap allocation, so the returned pointer stays good while other works come
// and go, until this one is finished or dropped.
Work* PreviewQueue::addWork(ZRPreviewSvcEntry* entry, const ZRQtPath& path, const WorkSpec& spec) {
  std::unique_ptr<Work> work(new Work());
  work->entry = entry;
  entry->AddRef();
  work->path = path;
  work->spec = spec;
  mWorks.push_back(std::move(work));
  return mWorks.back().get();
}

int32_t PreviewQueue::addTicket(Work* work, ZRPreviewSvcParams* params) {
  Ticket ticket;
  ticket.jobID = mNextJob++;
  ticket.params = params;
  params->AddRef();
  ticket.clientID = params->clientID();
  ticket.arrival = mNextArrival++;
  work->tickets.append(ticket);
  // A queued work rises to its newest request's serial: at 3, joined by 5, it becomes 5. Once
  // running it keeps its serial, which joinable compares with later requests.
  if (!work->running && params->serial() > work->spec.serial) work->spec.serial = params->serial();
  return ticket.jobID;
}

bool PreviewQueue::before(const Ticket& a, const Work& workA, const Ticket& b, const Work& workB) const {
  const int32_t priorityA = a.params->priority();
  const int32_t priorityB = b.params->priority();
  if (priorityA != priorityB) return priorityA > priorityB;
  const int32_t clientA = mClients.value(a.clientID).priority;
  const int32_t clientB = mClients.value(b.clientID).priority;
  if (clientA != clientB) return clientA > clientB;
  const int32_t cacheA = workA.entry->cachePriority();
  const int32_t cacheB = workB.entry->cachePriority();
  if (cacheA != cacheB) return cacheA > cacheB;
  // Arrival numbers are unique within the queue, so two different requests never tie and the
  // list's order does not affect the choice.
  return a.arrival < b.arrival;
}

// The result points into the work's ticket list, so it holds only until that list changes.
const Ticket* PreviewQueue::bestStartable(const Work& work) const {
  const Ticket* best = nullptr;
  for (const Ticket& ticket : work.tickets) {
    const Client client = mClients.value(ticket.clientID);
    if (client.pauses > 0 || (client.maxThreads > 0 && client.running >= client.maxThreads)) continue;
    if (!best || before(ticket, work, *best, work)) best = &ticket;
  }
  return best;
}

Work* PreviewQueue::takeNext(bool servicePaused) {
  if (servicePaused) return nullptr;
  Work* chosen = nullptr;
  const Ticket* chosenTicket = nullptr;
  for (const std::unique_ptr<Work>& work : mWorks) {
    if (work->running) continue;
    const Ticket* best = bestStartable(*work);
    if (!best) continue;
    if (!chosen || before(*best, *work, *chosenTicket, *chosen)) {
      chosen = work.get();
      chosenTicket = best;
    }
  }
  if (!chosen) return nullptr;
  chosen->running = true;
  chosen->owner = chosenTicket->clientID;
  // Counted under the owner stored above, because finish lowers the count of that same client.
  ++mClients[chosen->owner].running;
  chosen->progress = ZRProgressCreate();
  return chosen;
}

bool PreviewQueue::canTakeNext(bool servicePaused) const {
  if (servicePaused) return false;
  for (const std::unique_ptr<Work>& work : mWorks)
    if (!work->running && bestStartable(*work)) return true;
  return false;
}

std::unique_ptr<Work> PreviewQueue::finish(Work* work) {
  for (auto it = mWorks.begin(); it != mWorks.end(); ++it) {
    if (it->get() != work) continue;
    // Ownership is moved out before the erase, which would otherwise destroy the work. A work
    // still queued can be finished too, and then no client's count changes.
    std::unique_ptr<Work> owned = std::move(*it);
    mWorks.erase(it);
    if (owned->running) {
      Client& client = mClients[owned->owner];
      if (client.running > 0) --client.running;
    }
    return owned;
  }
  return nullptr;
}

Ticket* PreviewQueue::ticket(int32_t jobID, Work** owner) {
  for (const std::unique_ptr<Work>& work : mWorks) {
    for (Ticket& ticket : work->tickets) {
      if (ticket.jobID != jobID) continue;
      if (owner) *owner = work.get();
      return &ticket;
    }
  }
  return nullptr;
}

QList<Work*> PreviewQueue::works() const {
  QList<Work*> all;
  for (const std::unique_ptr<Work>& work : mWorks) all.append(work.get());
  return all;
}

bool PreviewQueue::hasWorkFor(const ZRPreviewSvcEntry* entry, const ZRPreviewSvcFSM* machine) const {
  for (const std::unique_ptr<Work>& work : mWorks)
    if (work->entry == entry && work->spec.machine == machine) return true;
  return false;
}

bool PreviewQueue::hasRunningFor(const ZRQtPath& path) const {
  for (const std::unique_ptr<Work>& work : mWorks)
    if (work->running && work->path == path) return true;
  return false;
}

// Cancelled requests stay in a running work until it ends, and are skipped here but not in
// countTasks: with two requests of one client, one cancelled, this gives 1 and countTasks gives 2.
int32_t PreviewQueue::countForClient(int32_t clientID) const {
  int32_t count = 0;
  for (const std::unique_ptr<Work>& work : mWorks)
    for (const Ticket& ticket : work->tickets)
      if (ticket.clientID == clientID && !ticket.params->cancelled()) ++count;
  return count;
}

int32_t PreviewQueue::countTasks() const {
  int32_t count = 0;
  for (const std::unique_ptr<Work>& work : mWorks) count += work->tickets.size();
  return count;
}

bool PreviewQueue::anyRunning() const {
  for (const std::unique_ptr<Work>& work : mWorks)
    if (work->running) return true;
  return false;
}

}  // namespace flatqueue
