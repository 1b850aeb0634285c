#include "CImageStretchWorkers.h"

#include "CBaseSharedRun.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

struct Pieces {
  CImageStretchWorkers::Work work;
  void* context;
  int32_t count;
  int32_t grain;
};

// Piece `index` covers [index x grain, (index + 1) x grain) within the count.
void RunPiece(void* pieces, size_t index, int32_t slot) {
  const auto& job = *static_cast<const Pieces*>(pieces);
  const int64_t begin = static_cast<int64_t>(index) * job.grain;
  const int64_t end = std::min<int64_t>(job.count, begin + job.grain);
  job.work(job.context, static_cast<int32_t>(begin), static_cast<int32_t>(end), slot);
}

}  // namespace

void CImageStretchWorkers::Run(int32_t count, int32_t grain, Work work, void* context) {
  grain = std::max(1, grain);
  if (count <= grain || GetSlotCount() == 1) {
    if (count > 0) work(context, 0, count, 0);
    return;
  }
  // Every blit of the process shares the processors less one workers, as many as
  // GetSlotCount counts besides the calling thread: blits running side by side split
  // them instead of each asking for all.
  static std::atomic<int32_t> sWorkerBudget{GetSlotCount() - 1};
  Pieces pieces{work, context, count, grain};
  const auto pieceCount = static_cast<size_t>((static_cast<int64_t>(count) + grain - 1) / grain);
  CBaseSharedRun::Run(pieceCount, static_cast<size_t>(GetSlotCount()), &RunPiece, &pieces, &sWorkerBudget);
}

int32_t CImageStretchWorkers::GetSlotCount() {
  // The processors, at most 32: the slot numbers index the bands' per-thread scratch.
  static const int32_t count = std::clamp<int32_t>(static_cast<int32_t>(std::thread::hardware_concurrency()), 1, 32);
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
