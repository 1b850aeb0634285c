#include "CBaseRunOnThreads.h"

#include "CBaseSharedRun.h"

namespace {

void RunJob(void* context, size_t index, int32_t) {
  (*static_cast<const std::function<void(size_t)>*>(context))(index);
}

}  // namespace

void CBaseRunOnThreads(size_t count, size_t maxThreads, const std::function<void(size_t)>& job) {
  CBaseSharedRun::Run(count, maxThreads, &RunJob, const_cast<std::function<void(size_t)>*>(&job));
}
