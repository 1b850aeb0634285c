// Runs job(0) .. job(count - 1) on the calling thread and up to maxThreads - 1 workers of
// the process's pool (CBaseThreadPool), each taking the next index until none is left, and
// returns once every job is done and no worker is inside one any more. For short bursts of
// independent work (flushes that wait for the disk together, parses of separate records):
// jobs must touch nothing another job touches. Workers that cannot be started leave their
// share to the others; the calling thread always takes jobs itself.
#pragma once

#include "ZRCoreExport.h"

#include <cstddef>
#include <functional>

ZRCORE_EXPORT void CBaseRunOnThreads(size_t count, size_t maxThreads, const std::function<void(size_t)>& job);
