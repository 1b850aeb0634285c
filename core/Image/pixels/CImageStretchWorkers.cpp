#include "CImageStretchWorkers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace {

struct Job {
  CImageStretchWorkers::Work work;
  void* context;
  int32_t count;
  int32_t grain;
  std::atomic<int32_t> next{0};
  int32_t helpersAtWork = 0;  // guarded by the pool's mutex
  int32_t helpersJoined = 0;  // likewise; gives the helpers their slots
};

// Takes pieces of the job until none is left.
void DoPieces(Job& job, int32_t slot) {
  for (;;) {
    const int32_t begin = job.next.fetch_add(job.grain, std::memory_order_relaxed);
    if (begin >= job.count) return;
    job.work(job.context, begin, std::min(job.count, begin + job.grain), slot);
  }
}

class Pool {
 public:
  static Pool& Shared() {
    // Made once and kept to the end of the process: helpers sleep while there is no work.
    static Pool* pool = new Pool();
    return *pool;
  }

  int32_t GetHelperCount() const { return helperCount; }

  void Run(Job& job) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      try {
        jobs.push_back(&job);
      } catch (...) {
        // No room to share the job: the calling thread does all of it.
      }
    }
    workAvailable.notify_all();
    DoPieces(job, 0);
    // No helper may take the job once it leaves the list; those at work are waited for.
    std::unique_lock<std::mutex> lock(mutex);
    RemoveJob(&job);
    jobFinished.wait(lock, [&job] { return job.helpersAtWork == 0; });
  }

 private:
  Pool() {
    const unsigned processors = std::thread::hardware_concurrency();
    const int32_t wanted = std::clamp<int32_t>(static_cast<int32_t>(processors) - 1, 0, 31);
    for (int32_t index = 0; index < wanted; ++index) {
      try {
        std::thread(&Pool::HelperLoop, this).detach();
        ++helperCount;
      } catch (...) {
        break;  // fewer helpers; the calling thread always works too
      }
    }
  }

  void RemoveJob(Job* job) {
    auto found = std::find(jobs.begin(), jobs.end(), job);
    if (found != jobs.end()) jobs.erase(found);
  }

  void HelperLoop() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      workAvailable.wait(lock, [this] { return !jobs.empty(); });
      Job* job = jobs.front();
      ++job->helpersAtWork;
      // Each helper joins a job at most once (it leaves the list when its pieces are all
      // taken), so slots stay below the helper count + 1.
      const int32_t slot = ++job->helpersJoined;
      lock.unlock();
      DoPieces(*job, slot);
      lock.lock();
      // Every piece is taken: no other helper need look at this job again.
      RemoveJob(job);
      if (--job->helpersAtWork == 0) jobFinished.notify_all();
    }
  }

  std::mutex mutex;  // see the header comment
  std::condition_variable workAvailable;
  std::condition_variable jobFinished;
  std::vector<Job*> jobs;
  int32_t helperCount = 0;
};

}  // namespace

void CImageStretchWorkers::Run(int32_t count, int32_t grain, Work work, void* context) {
  grain = std::max(1, grain);
  if (count <= grain || GetSlotCount() == 1) {
    if (count > 0) work(context, 0, count, 0);
    return;
  }
  Job job;
  job.work = work;
  job.context = context;
  job.count = count;
  job.grain = grain;
  Pool::Shared().Run(job);
}

int32_t CImageStretchWorkers::GetSlotCount() {
  static const int32_t count = Pool::Shared().GetHelperCount() + 1;
  return count;
}

void CImageStretchWorkers::Interleave(int32_t count, int32_t parts, int32_t* order) {
  parts = std::max(1, parts);
  const int32_t longest = (count + parts - 1) / parts;
  int32_t at = 0;
  for (int32_t offset = 0; offset < longest; ++offset) {
    for (int32_t part = 0; part < parts; ++part) {
      // Part p holds p * count / parts .. (p + 1) * count / parts - 1.
      const auto first = static_cast<int32_t>(static_cast<int64_t>(part) * count / parts);
      const auto end = static_cast<int32_t>(static_cast<int64_t>(part + 1) * count / parts);
      if (first + offset < end) order[at++] = first + offset;
    }
  }
}
