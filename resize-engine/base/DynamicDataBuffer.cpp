/*
 * Stores a byte stream in separately allocated blocks reached through a pointer array, so that
 * growing past a full block adds blocks and leaves the bytes held where they are. Write and Copy
 * first have Grow secure the space through Reallocate, then walk the blocks, as ReadBytes does for
 * reading. A lone block may be smaller than kMaxBlockSize; as soon as there are several, each one
 * in use has the full size, because a position is split by shift and mask into block index and
 * offset.
 */
#include <ResizeEngine/DynamicDataBuffer.h>

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <cstring>
#include <new>

namespace {

// The shift and the mask describe the same block size only while kMaxBlockSize equals 1 <<
// kBlockShift; change them together.
constexpr uint32_t kBlockShift = 16;
constexpr uint32_t kBlockMask = DynamicDataBuffer::kMaxBlockSize - 1;

// Rounds up to whole blocks, in 64 bits so that the sum cannot wrap: 65536 bytes need 1 block,
// 65537 need 2, and 0 needs none.
uint32_t BlocksFor(uint32_t size) {
  return static_cast<uint32_t>((static_cast<uint64_t>(size) + DynamicDataBuffer::kMaxBlockSize - 1) >> kBlockShift);
}

}  // namespace

DynamicDataBuffer::~DynamicDataBuffer() { Deallocate(); }

// Halves the full size while the half still holds n: for 5000 it goes 65536, 32768, 16384, 8192
// and stops, as 4096 is too small, unless kMinBlockSize ends it earlier. An n above kMaxBlockSize
// yields kMaxBlockSize, which Reallocate relies on.
uint32_t DynamicDataBuffer::SmallBlockSize(uint32_t n) {
  uint32_t size = kMaxBlockSize;
  while (size >= kMinBlockSize + 1 && size / 2 >= n) {
    size /= 2;
  }
  return size;
}

uint32_t DynamicDataBuffer::Allocate(uint32_t size) {
  Deallocate();
  const uint32_t result = Reallocate(size);
  if (result != ErrorNone) {
    mStatus = result;
  }
  return result;
}

void DynamicDataBuffer::Deallocate() {
  Empty();
  if (mBlocks != nullptr) {
    // Goes over the whole array rather than mNumBlocks, since a shrink leaves blocks beyond that
    // count.
    DeallocateBlocks(mBlocks, mArraySize);
    delete[] mBlocks;
  }
  mBlocks = nullptr;
  mArraySize = 0;
  mNumBlocks = 0;
  mTotalSize = 0;
}

uint32_t DynamicDataBuffer::AllocateBlockArray(uint32_t count, uint8_t**& array, uint32_t& arraySize) {
  // Rounds up to a multiple of 8 entries, 9 to 16 for instance, so that not every added block
  // needs a new array. The entries start as null, which lets later code delete[] unused ones.
  const uint32_t size = (count + 7) & ~7u;
  array = new (std::nothrow) uint8_t*[size > 0 ? size : 8]();
  if (array == nullptr) {
    arraySize = 0;
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  arraySize = size > 0 ? size : 8;
  return ErrorNone;
}

uint32_t DynamicDataBuffer::AllocateBlocks(uint32_t size, uint8_t** array, uint32_t arraySize, uint32_t numBlocks,
                                           uint32_t& totalSize) {
  if (numBlocks > arraySize || array == nullptr) {
    return numBlocks == 0 ? ErrorNone : ErrorAllocation;
  }
  if (numBlocks == 0) {
    totalSize = 0;
    return ErrorNone;
  }
  // Only a lone block may be small; with several, the shift and mask need full blocks.
  const uint32_t blockSize = numBlocks == 1 ? SmallBlockSize(size) : kMaxBlockSize;
  for (uint32_t i = 0; i < numBlocks; ++i) {
    delete[] array[i];
    array[i] = new (std::nothrow) uint8_t[blockSize];
    if (array[i] == nullptr) {
      mStatus = ErrorAllocation;
      ENGINE_LOG_ERROR(ErrorAllocation);
      // Blocks made before the failure stay in the array; Reallocate releases them.
      return ErrorAllocation;
    }
  }
  totalSize = numBlocks * blockSize;
  return ErrorNone;
}

void DynamicDataBuffer::DeallocateBlocks(uint8_t** array, uint32_t count) {
  if (array == nullptr) {
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    delete[] array[i];
    array[i] = nullptr;
  }
}

// Makes room for size bytes by one of four ways: a fresh start, a shrink of the counts, a larger
// single block, or more full blocks. From one 32768-byte block to 150000 bytes, the block is first
// replaced by one of 65536, then two are added, and mTotalSize becomes 196608.
uint32_t DynamicDataBuffer::Reallocate(uint32_t size) {
  const uint32_t needed = BlocksFor(size);

  // No block in use: start afresh, keeping an array that is large enough.
  if (mNumBlocks == 0) {
    if (mBlocks != nullptr) {
      DeallocateBlocks(mBlocks, mArraySize);
      if (mArraySize < needed) {
        delete[] mBlocks;
        mBlocks = nullptr;
        mArraySize = 0;
      }
    }
    if (mBlocks == nullptr) {
      const uint32_t result = AllocateBlockArray(needed, mBlocks, mArraySize);
      if (result != ErrorNone) {
        mStatus = result;
        return result;
      }
    }
    uint32_t total = 0;
    const uint32_t result = AllocateBlocks(size, mBlocks, mArraySize, needed, total);
    if (result != ErrorNone) {
      DeallocateBlocks(mBlocks, mArraySize);
      mTotalSize = 0;
      return result;
    }
    mTotalSize = total;
    mNumBlocks = needed;
    return ErrorNone;
  }

  // A lone small block keeps its size here even when less is asked for.
  if (size <= mTotalSize) {
    // Fewer blocks than in use: only the counts go down; surplus blocks stay in the array
    // until they are freed or replaced.
    if (needed < mNumBlocks && mTotalSize >= kMaxBlockSize) {
      mNumBlocks = needed;
      mTotalSize = needed * kMaxBlockSize;
    }
    return ErrorNone;
  }

  // One small block in use: replace it by a larger one, keeping the bytes held.
  if (mNumBlocks == 1 && mTotalSize < kMaxBlockSize) {
    // When size exceeds one block this gives a full block, and the code below adds the others.
    const uint32_t newSize = SmallBlockSize(size);
    uint8_t* block = new (std::nothrow) uint8_t[newSize];
    if (block == nullptr) {
      mStatus = ErrorAllocation;
      ENGINE_LOG_ERROR(ErrorAllocation);
      return ErrorAllocation;
    }
    // mLength may be larger than the memory present, so the copy is limited to the old block.
    const uint32_t keep = mLength < mTotalSize ? mLength : mTotalSize;
    std::memcpy(block, mBlocks[0], keep);
    delete[] mBlocks[0];
    mBlocks[0] = block;
    mTotalSize = newSize;
    if (needed <= 1) {
      return ErrorNone;
    }
  }

  // Full blocks: widen the pointer array when needed, then add blocks.
  if (mArraySize < needed) {
    uint8_t** array = nullptr;
    uint32_t arraySize = 0;
    const uint32_t result = AllocateBlockArray(needed, array, arraySize);
    if (result != ErrorNone) {
      mStatus = result;
      return result;
    }
    // The blocks change over to the new array with their pointers, surplus ones included, so only
    // the old pointer array is deleted.
    std::memcpy(array, mBlocks, sizeof(uint8_t*) * mArraySize);
    delete[] mBlocks;
    mBlocks = array;
    mArraySize = arraySize;
  }
  for (uint32_t i = mNumBlocks; i < needed; ++i) {
    delete[] mBlocks[i];  // a block left over from an earlier shrink
    mBlocks[i] = new (std::nothrow) uint8_t[kMaxBlockSize];
    if (mBlocks[i] == nullptr) {
      mStatus = ErrorAllocation;
      ENGINE_LOG_ERROR(ErrorAllocation);
      // The counts are not raised yet, so the buffer still describes just the blocks it had; those
      // already added are found again through mArraySize.
      return ErrorAllocation;
    }
  }
  mNumBlocks = needed;
  mTotalSize = needed * kMaxBlockSize;
  return ErrorNone;
}

uint32_t DynamicDataBuffer::Grow(uint64_t end) {
  if (end <= mTotalSize) {
    return ErrorNone;
  }
  // Callers pass a 64-bit sum, so an end past the limit is caught here before the cast could cut
  // it.
  if (end > kUnlimited) {
    mStatus = ErrorBufferFull;
    ENGINE_LOG_ERROR(ErrorBufferFull);
    return ErrorBufferFull;
  }
  const uint32_t result = Reallocate(static_cast<uint32_t>(end));
  if (result != ErrorNone) {
    mStatus = result;
  }
  return result;
}

// Writes all of count or, when Grow fails, nothing and sets count to 0. The data ends where the
// write ends: writing in the middle drops what followed.
uint32_t DynamicDataBuffer::Write(const void* source, uint32_t& count) {
  const uint32_t result = Grow(static_cast<uint64_t>(mPosition) + count);
  if (result != ErrorNone) {
    count = 0;
    return result;
  }
  const uint8_t* from = static_cast<const uint8_t*>(source);
  uint32_t left = count;
  while (left > 0) {
    const uint32_t offset = mPosition & kBlockMask;
    // A lone block may be small, so its room comes from mTotalSize. At position 65000, 1000 bytes
    // go as 536 into block 0 and 464 into block 1.
    const uint32_t blockRoom = (mNumBlocks == 1 ? mTotalSize : kMaxBlockSize) - offset;
    const uint32_t piece = left < blockRoom ? left : blockRoom;
    std::memcpy(mBlocks[mPosition >> kBlockShift] + offset, from, piece);
    from += piece;
    mPosition += piece;
    left -= piece;
  }
  mLength = mPosition;
  return ErrorNone;
}

uint32_t DynamicDataBuffer::Duplicate(DataBuffer& source) {
  uint32_t count = source.mLength;
  return Duplicate(source, count);
}

// Reads straight from the source into the blocks, which Grow has to provide first. A source with
// fewer bytes than asked for is no error: count reports what was copied.
uint32_t DynamicDataBuffer::Copy(DataBuffer& source, uint32_t& count) {
  const uint32_t sourceLeft = source.Remaining();
  const uint32_t n = sourceLeft < count ? sourceLeft : count;
  const uint32_t result = Grow(static_cast<uint64_t>(mPosition) + n);
  if (result != ErrorNone) {
    count = 0;
    return result;
  }
  uint32_t left = n;
  while (left > 0) {
    const uint32_t offset = mPosition & kBlockMask;
    const uint32_t blockRoom = (mNumBlocks == 1 ? mTotalSize : kMaxBlockSize) - offset;
    uint32_t piece = left < blockRoom ? left : blockRoom;
    // Read lowers piece when it comes up short, so position and count below reflect the bytes
    // really received.
    const uint32_t readResult = source.Read(mBlocks[mPosition >> kBlockShift] + offset, piece);
    mPosition += piece;
    left -= piece;
    if (readResult != ErrorNone) {
      mLength = mPosition;
      count = n - left;
      return readResult;
    }
  }
  mLength = mPosition;
  count = n;
  return ErrorNone;
}

// Checks no range itself; DataBuffer::Read limits offset and count before calling it.
void DynamicDataBuffer::ReadBytes(uint32_t offset, void* destination, uint32_t count) const {
  uint8_t* to = static_cast<uint8_t*>(destination);
  while (count > 0) {
    const uint32_t inBlock = offset & kBlockMask;
    const uint32_t blockRoom = (mNumBlocks == 1 ? mTotalSize : kMaxBlockSize) - inBlock;
    const uint32_t piece = count < blockRoom ? count : blockRoom;
    std::memcpy(to, mBlocks[offset >> kBlockShift] + inBlock, piece);
    to += piece;
    offset += piece;
    count -= piece;
  }
}
