// The gate through which the workers of a scale take the partitions of one band (a
// batch) and the caller learns that the batch is done. Partitions of a batch are handed
// out in order, 0 to n - 1, one to each startPartition; the batch is done when none is
// left to hand out and every one handed out is finished. Between batches the workers wait
// in startPartition.
//
// mLock guards every field; every operation takes it. Workers and the caller sleep on
// mChanged.
#pragma once

#include <condition_variable>
#include <mutex>
#include <stdint.h>

class PartitionManager {
 public:
  // Readies the gate for a new scale: no batch, not stopped.
  void reset();
  // Starts a batch of count partitions (the previous one must be done).
  void push(uint32_t count);
  // Waits for a partition of the current batch: true with its index, false once the gate
  // is stopped.
  bool startPartition(uint32_t& index);
  // The partition taken by this worker is written.
  void finishPartition();
  // A worker failed on the partition it holds: nothing more of this batch is handed out,
  // and its own partition counts as finished.
  void finishAllPartitions();
  // Waits until the current batch is done.
  void waitForBatch();
  // Releases every waiting worker for good (startPartition answers false).
  void stop();

 private:
  std::mutex mLock;
  std::condition_variable mChanged;
  uint32_t mNext = 0;      // next index to hand out
  uint32_t mCount = 0;     // partitions of the batch
  uint32_t mInFlight = 0;  // handed out and not finished
  bool mStopped = false;
};
