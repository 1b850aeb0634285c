/*
 * Keeps the queued and running works in one list and finds them through side indexes by path,
 * record, job id and client. A request enters through joinable, then addWork when nothing can be
 * shared, then addTicket, which puts it into its client's sorted set. takeNext takes a work out of
 * those sets and marks it running, and finish or dropTickets ends it through removeWork, which
 * clears the indexes together. A sorted set's key holds the request's priority and the work's
 * cache priority, so a queued request is taken out of its set before either changes and put back
 * afterwards.
 */
#include "PreviewQueue.h"

#include <ZRCore/ZRProgress.h>

#include <algorithm>

namespace preview {

namespace {

// std::remove keeps the order of the works that stay, so a path's list remains in the order its
// works were queued.
void eraseFrom(std::vector<Work*>& works, const Work* work) {
  works.erase(std::remove(works.begin(), works.end(), work), works.end());
}

// A request's rank is checked against its record this many times at most per choice: the
// record's priority may be changed by the thread that shows it at any moment.
constexpr int kMaxRefreshes = 64;

}  // namespace

Work::~Work() {
  // Dropped requests have left this list already and are released by whoever received them, so
  // what is released here is what the work still holds.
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

Client& PreviewQueue::client(int32_t id) { return mClients[id]; }

// Kind, variant, embedded use, machine and step must be equal; the box may be larger. A queued
// work made for 1024 x 768 serves a request for 800 x 600 but not one for 800 x 900, and a work
// with an empty box serves any size. A request for an empty box can join only a work with an empty
// box.
Work* PreviewQueue::joinable(const ZRQtPath& path, const WorkSpec& spec) {
  const auto found = mByPath.constFind(path.text());
  if (found == mByPath.constEnd()) return nullptr;
  for (Work* work : *found) {
    const WorkSpec& made = work->spec;
    if (work->path != path || made.kindFlags != spec.kindFlags || made.variant != spec.variant ||
        made.useEmbedded != spec.useEmbedded || made.machine != spec.machine || made.step != spec.step)
      continue;
    // The work's picture must serve the new request: fitted to a box at least as large.
    const bool wholeMade = made.size.width <= 0 || made.size.height <= 0;
    const bool wholeWanted = spec.size.width <= 0 || spec.size.height <= 0;
    if (!wholeMade && (wholeWanted || made.size.width < spec.size.width || made.size.height < spec.size.height))
      continue;
    // A decode that started may have read the file before a newer serial asked for it.
    if (work->running && spec.serial > made.serial) continue;
    // A cancelled decode may end with the cancelled status, which would then be reported to a
    // request that had just joined.
    if (work->running && work->progress && ZRProgressGetCancel(work->progress)) continue;
    return work;
  }
  return nullptr;
}

Work* PreviewQueue::addWork(ZRPreviewSvcEntry* entry, const ZRQtPath& path, const WorkSpec& spec) {
  std::unique_ptr<Work> owned(new Work());
  Work* work = owned.get();
  work->entry = entry;
  entry->AddRef();
  work->path = path;
  work->spec = spec;
  // Taken before any request is added, because each request is ranked with this stored value and
  // not with the record's own.
  work->cachePriority = entry->cachePriority();
  mWorks.push_back(std::move(owned));
  // The stored position lets removeWork erase the work without searching the list; list iterators
  // stay valid while other works come and go.
  work->self = std::prev(mWorks.end());
  mByPath[path.text()].push_back(work);
  mByEntry[entry].push_back(work);
  // Balanced by the addWork(-1) in removeWork.
  entry->addWork(1);
  return work;
}

int32_t PreviewQueue::addTicket(Work* work, ZRPreviewSvcParams* params) {
  Ticket ticket;
  ticket.jobID = mNextJob++;
  ticket.params = params;
  params->AddRef();
  ticket.clientID = params->clientID();
  ticket.priority = params->priority();
  ticket.arrival = mNextArrival++;
  work->tickets.append(ticket);
  // A running work's requests are in no client's order. A queued work has not read its file yet,
  // so it can take over the newer serial; a running one keeps the serial it started with.
  if (!work->running) {
    mQueued[ticket.clientID].insert(rankOf(ticket, *work));
    if (params->serial() > work->spec.serial) work->spec.serial = params->serial();
  }
  mByJob[ticket.jobID] = work;
  ++mTicketsOfClient[ticket.clientID];
  ++mTicketCount;
  return ticket.jobID;
}

bool PreviewQueue::startable(int32_t clientID) const {
  const auto found = mClients.constFind(clientID);
  // A client that was never made or configured has no pause and no limit.
  if (found == mClients.constEnd()) return true;
  return found->pauses == 0 && (found->maxThreads <= 0 || found->running < found->maxThreads);
}

void PreviewQueue::indexTickets(Work& work) {
  for (const Ticket& ticket : work.tickets) mQueued[ticket.clientID].insert(rankOf(ticket, work));
}

void PreviewQueue::unindexTickets(Work& work) {
  for (const Ticket& ticket : work.tickets) {
    const auto ranks = mQueued.find(ticket.clientID);
    if (ranks != mQueued.end()) ranks->second.erase(rankOf(ticket, work));
  }
}

// The cache priority is part of the key in the sorted sets. Changing it while the requests are
// indexed would leave them in the wrong place, where a later erase could miss them. A running work
// is not indexed, so the value is simply stored.
void PreviewQueue::setCachePriority(Work& work, int32_t priority) {
  if (work.cachePriority == priority) return;
  if (work.running) {
    work.cachePriority = priority;
    return;
  }
  unindexTickets(work);
  work.cachePriority = priority;
  indexTickets(work);
}

Work* PreviewQueue::takeNext(bool servicePaused) {
  if (servicePaused) return nullptr;
  Work* chosen = nullptr;
  Rank chosenRank{};
  int32_t chosenPriority = 0;  // the chosen request's client's
  int32_t chosenClient = 0;
  int refreshes = 0;
  for (auto& [clientID, ranks] : mQueued) {
    if (ranks.empty() || !startable(clientID)) continue;
    // The front of the client's order, with its record's cache priority as it is now.
    while (refreshes < kMaxRefreshes) {
      // Ranking the front again may bring another request forward, so the new front is checked in
      // turn. The limit of 64 is shared by all clients in one choice; once it is used up, the
      // stored priorities decide.
      Work* front = ranks.begin()->work;
      const int32_t now = front->entry->cachePriority();
      if (now == front->cachePriority) break;
      setCachePriority(*front, now);
      ++refreshes;
    }
    const Rank& best = *ranks.begin();
    const int32_t clientPriority = mClients.value(clientID).priority;
    bool better = !chosen;
    // With fronts of request priority 5 from clients of priority 1 and 3, the second client wins.
    // Had the first client's request been 6, it would win whatever the client priorities are.
    if (!better) {
      if (best.priority != chosenRank.priority) better = best.priority > chosenRank.priority;
      else if (clientPriority != chosenPriority) better = clientPriority > chosenPriority;
      else better = RankOrder()(best, chosenRank);
    }
    if (better) {
      chosen = best.work;
      chosenRank = best;
      chosenPriority = clientPriority;
      chosenClient = clientID;
    }
  }
  if (!chosen) return nullptr;
  // The work may hold requests of several clients; all of them leave their orders, so no other
  // client's order can offer it a second time.
  unindexTickets(*chosen);
  chosen->running = true;
  chosen->owner = chosenClient;
  ++mClients[chosen->owner].running;
  chosen->progress = ZRProgressCreate();
  mRunning.insert(chosen);
  return chosen;
}

// Uses the same conditions as takeNext but ranks nothing again, so it can stay const.
bool PreviewQueue::canTakeNext(bool servicePaused) const {
  if (servicePaused) return false;
  for (const auto& [clientID, ranks] : mQueued)
    if (!ranks.empty() && startable(clientID)) return true;
  return false;
}

void PreviewQueue::forgetTicket(const Ticket& ticket) {
  mByJob.erase(ticket.jobID);
  const auto count = mTicketsOfClient.find(ticket.clientID);
  if (count != mTicketsOfClient.end() && --count->second <= 0) mTicketsOfClient.erase(count);
  --mTicketCount;
}

void PreviewQueue::unlinkPath(Work* work) {
  const auto found = mByPath.find(work->path.text());
  if (found == mByPath.end()) return;
  eraseFrom(*found, work);
  if (found->empty()) mByPath.erase(found);
}

// The ranks are erased first, while the requests and the cache priority still match the keys they
// were inserted with. A running work was unindexed when it was taken.
std::unique_ptr<Work> PreviewQueue::removeWork(Work* work) {
  if (!work->running) unindexTickets(*work);
  for (const Ticket& ticket : work->tickets) forgetTicket(ticket);
  unlinkPath(work);
  const auto byEntry = mByEntry.find(work->entry);
  if (byEntry != mByEntry.end()) {
    eraseFrom(byEntry->second, work);
    if (byEntry->second.empty()) mByEntry.erase(byEntry);
  }
  mRunning.erase(work);
  work->entry->addWork(-1);
  // A stepped rebalance standing on this work goes on from the next.
  if (mRebalanceAt == work->self) ++mRebalanceAt;
  // The ownership is moved out before the list node is erased; otherwise erasing it would destroy
  // the work the caller is to receive.
  std::unique_ptr<Work> owned = std::move(*work->self);
  mWorks.erase(work->self);
  return owned;
}

std::unique_ptr<Work> PreviewQueue::finish(Work* work) {
  // The pointer is looked up before it is followed, so null or a work that is not running gives
  // null and changes no count.
  if (!work || mRunning.count(work) == 0) return nullptr;
  Client& client = mClients[work->owner];
  if (client.running > 0) --client.running;
  return removeWork(work);
}

std::vector<Work*> PreviewQueue::worksFor(const ZRQtPath& path) const { return mByPath.value(path.text()); }

std::vector<Work*> PreviewQueue::workOfJob(int32_t jobID) const {
  const auto found = mByJob.find(jobID);
  if (found == mByJob.end()) return {};
  return {found->second};
}

Ticket* PreviewQueue::ticket(int32_t jobID, Work** owner) {
  const auto found = mByJob.find(jobID);
  if (found == mByJob.end()) return nullptr;
  for (Ticket& ticket : found->second->tickets) {
    if (ticket.jobID != jobID) continue;
    if (owner) *owner = found->second;
    return &ticket;
  }
  return nullptr;
}

bool PreviewQueue::setPriority(int32_t jobID, int32_t priority) {
  Work* work = nullptr;
  Ticket* found = ticket(jobID, &work);
  if (!found || work->running) return false;
  // The old rank is erased with the old priority, since a changed key would not find it. The
  // request object gets the new value too.
  Ranks& ranks = mQueued[found->clientID];
  ranks.erase(rankOf(*found, *work));
  found->priority = priority;
  found->params->setPriority(priority);
  ranks.insert(rankOf(*found, *work));
  return true;
}

void PreviewQueue::rebalance() {
  beginRebalance();
  rebalanceSome(SIZE_MAX);
}

void PreviewQueue::beginRebalance() { mRebalanceAt = mWorks.begin(); }

// With 5000 works and steps of 2048, the calls take 2048, 2048 and 904 works, and the third
// answers true. An empty queue answers true at once.
bool PreviewQueue::rebalanceSome(size_t most) {
  for (size_t done = 0; mRebalanceAt != mWorks.end() && done < most; ++done) {
    Work& work = **mRebalanceAt;
    // Moved on first: the work is not removed here, but its place is what the pass holds.
    ++mRebalanceAt;
    if (!work.running) setCachePriority(work, work.entry->cachePriority());
  }
  return mRebalanceAt == mWorks.end();
}

void PreviewQueue::renameQueued(const ZRQtPath& from, const ZRQtPath& to) {
  // A copy of the list is walked, because unlinkPath changes the indexed one and may remove it
  // altogether.
  const std::vector<Work*> works = worksFor(from);
  for (Work* work : works) {
    if (work->running || work->path != from) continue;
    unlinkPath(work);
    work->path = to;
    mByPath[to.text()].push_back(work);
  }
}

std::vector<Work*> PreviewQueue::works() const {
  std::vector<Work*> all;
  all.reserve(mWorks.size());
  for (const std::unique_ptr<Work>& work : mWorks) all.push_back(work.get());
  return all;
}

// Counts queued and running works alike, and compares the machine by address.
bool PreviewQueue::hasWorkFor(const ZRPreviewSvcEntry* entry, const ZRPreviewSvcFSM* machine) const {
  const auto found = mByEntry.find(entry);
  if (found == mByEntry.end()) return false;
  for (const Work* work : found->second)
    if (work->spec.machine == machine) return true;
  return false;
}

bool PreviewQueue::hasRunningFor(const ZRQtPath& path) const {
  const auto found = mByPath.constFind(path.text());
  if (found == mByPath.constEnd()) return false;
  for (const Work* work : *found)
    if (work->running) return true;
  return false;
}

int32_t PreviewQueue::countForClient(int32_t clientID) const {
  const auto found = mTicketsOfClient.find(clientID);
  int32_t count = found == mTicketsOfClient.end() ? 0 : found->second;
  // The service cancels requests only where it cannot take them out: in running works (a
  // queued request it cancels leaves its work).
  for (const Work* work : mRunning)
    for (const Ticket& ticket : work->tickets)
      if (ticket.clientID == clientID && ticket.params->cancelled()) --count;
  return count;
}

}  // namespace preview
