#include "CBaseSharedRun.h"

#include "CBaseThreadPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

struct SharedRun {
  CBaseSharedRun::Job job = nullptr;
  void* context = nullptr;  // borrowed from the caller, who waits for every joined worker
  size_t count = 0;
  std::atomic<size_t> next{0};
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

// Takes up to `wanted` units of the run's budget; the number taken (all of them when there
// is no budget).
size_t TakeFromBudget(SharedRun& run, size_t wanted) {
  if (run.budget == nullptr) return wanted;
  int32_t left = run.budget->load(std::memory_order_relaxed);
  int32_t taken;
  do {
    taken = static_cast<int32_t>(std::min<size_t>(wanted, static_cast<size_t>(std::max(left, 0))));
    if (taken == 0) return 0;
  } while (!run.budget->compare_exchange_weak(left, left - taken, std::memory_order_relaxed));
  return static_cast<size_t>(taken);
}

void GiveBackToBudget(SharedRun& run, int32_t units = 1) {
  if (run.budget != nullptr) run.budget->fetch_add(units, std::memory_order_relaxed);
}

// Asks the pool for `wanted` workers at once, as many as the budget leaves, so that they
// start side by side. Workers the pool cannot start (no thread could be made; logged by
// the pool) give their units back: the threads at work do the rest.
void AskForWorkers(const std::shared_ptr<SharedRun>& run, size_t wanted) {
  wanted = TakeFromBudget(*run, wanted);
  if (wanted == 0) return;
  std::vector<void*> references;
  std::vector<int32_t> results;
  try {
    references.reserve(wanted);
    results.resize(wanted);
    for (size_t i = 0; i < wanted; ++i) references.push_back(new std::shared_ptr<SharedRun>(run));  // the worker's
  } catch (const std::bad_alloc&) {
    for (void* reference : references) delete static_cast<std::shared_ptr<SharedRun>*>(reference);
    GiveBackToBudget(*run, static_cast<int32_t>(wanted));
    return;
  }
  CBaseThreadPool::GetSharedInstance()->PushEach(&WorkerMain, references.data(), wanted, results.data());
  for (size_t i = 0; i < wanted; ++i) {
    if (results[i] == 0) continue;  // the worker deletes its reference
    delete static_cast<std::shared_ptr<SharedRun>*>(references[i]);
    GiveBackToBudget(*run);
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
  AskForWorkers(run, threads - 1);
  TakeIndices(*run, 0);
  std::unique_lock<std::mutex> lock(run->mutex);
  run->open = false;
  run->left.wait(lock, [&run] { return run->atWork == 0; });
}
