#include "CBaseSharedRun.h"

#include "CBaseThreadPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>

namespace {

struct SharedRun {
  CBaseSharedRun::Job job = nullptr;
  void* context = nullptr;  // borrowed from the caller, who waits for every joined worker
  size_t count = 0;
  std::atomic<size_t> next{0};
  // Workers still to be asked for; each asker takes one before it pushes.
  std::atomic<size_t> toAsk{0};
  std::atomic<int32_t>* budget = nullptr;  // borrowed; null: no bound across runs
  std::mutex mutex;  // see the header comment
  std::condition_variable left;
  bool open = true;      // guarded by mutex: workers may still join
  int32_t atWork = 0;    // guarded by mutex
  int32_t joined = 0;    // guarded by mutex; gives the workers their slots
};

void TakeIndices(SharedRun& run, int32_t slot) {
  for (size_t i = run.next.fetch_add(1, std::memory_order_relaxed); i < run.count;
       i = run.next.fetch_add(1, std::memory_order_relaxed)) {
    run.job(run.context, i, slot);
  }
}

void WorkerMain(void* pointer);

// Takes one unit of the run's budget; true when there was one (or there is no budget).
bool TakeFromBudget(SharedRun& run) {
  if (run.budget == nullptr) return true;
  int32_t left = run.budget->load(std::memory_order_relaxed);
  do {
    if (left <= 0) return false;
  } while (!run.budget->compare_exchange_weak(left, left - 1, std::memory_order_relaxed));
  return true;
}

void GiveBackToBudget(SharedRun& run) {
  if (run.budget != nullptr) run.budget->fetch_add(1, std::memory_order_relaxed);
}

// Asks the pool for one more worker while the run wants any. A push that fails (no thread
// could be made; logged by the pool) ends the asking: the threads at work do the rest.
void AskForWorker(const std::shared_ptr<SharedRun>& run) {
  size_t wanted = run->toAsk.load(std::memory_order_relaxed);
  do {
    if (wanted == 0 || run->next.load(std::memory_order_relaxed) >= run->count) return;
  } while (!run->toAsk.compare_exchange_weak(wanted, wanted - 1, std::memory_order_relaxed));
  if (!TakeFromBudget(*run)) {
    // Other runs hold every worker the budget allows: the threads at work do the rest.
    run->toAsk.store(0, std::memory_order_relaxed);
    return;
  }
  auto* reference = new (std::nothrow) std::shared_ptr<SharedRun>(run);  // the worker's, deleted by it
  if (reference == nullptr || CBaseThreadPool::GetSharedInstance()->Push(&WorkerMain, reference) != 0) {
    delete reference;
    GiveBackToBudget(*run);
    run->toAsk.store(0, std::memory_order_relaxed);
  }
}

void WorkerMain(void* pointer) {
  std::unique_ptr<std::shared_ptr<SharedRun>> reference(static_cast<std::shared_ptr<SharedRun>*>(pointer));
  const std::shared_ptr<SharedRun>& run = *reference;
  int32_t slot = 0;
  {
    std::lock_guard<std::mutex> lock(run->mutex);
    if (!run->open) {
      // The caller is done with the work, whose context may be gone.
      GiveBackToBudget(*run);
      return;
    }
    ++run->atWork;
    slot = ++run->joined;
  }
  AskForWorker(run);
  TakeIndices(*run, slot);
  GiveBackToBudget(*run);
  std::lock_guard<std::mutex> lock(run->mutex);
  if (--run->atWork == 0) run->left.notify_all();
}

}  // namespace

void CBaseSharedRun::Run(size_t count, size_t maxThreads, Job job, void* context,
                         std::atomic<int32_t>* workerBudget) {
  if (count == 0) return;
  const size_t threads = std::min(count, std::max<size_t>(maxThreads, 1));
  if (threads == 1) {
    for (size_t i = 0; i < count; ++i) job(context, i, 0);
    return;
  }
  std::shared_ptr<SharedRun> run;
  try {
    run = std::make_shared<SharedRun>();
  } catch (const std::bad_alloc&) {
    for (size_t i = 0; i < count; ++i) job(context, i, 0);  // no room to share: all here
    return;
  }
  run->job = job;
  run->context = context;
  run->count = count;
  run->budget = workerBudget;
  run->toAsk.store(threads - 1, std::memory_order_relaxed);
  AskForWorker(run);
  TakeIndices(*run, 0);
  std::unique_lock<std::mutex> lock(run->mutex);
  run->open = false;
  run->left.wait(lock, [&run] { return run->atWork == 0; });
}
