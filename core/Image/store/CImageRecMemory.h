// CImageRecMemory: an image whose pixels are one contiguous buffer, its own or one a
// caller lends. Used for scratch images, tile pads and images handed to code that wants
// one block of memory (LockBuffer).
//
// Owned buffers of a few megabytes and more come from a small pool: an image released gives
// its buffer back for the next image of the same size (a preview resized again and again),
// which then costs no fresh pages; fresh buffers are advised as huge-page memory. The pool
// keeps at most kPoolMaxBlocks buffers and kPoolMaxBytes bytes.
//
// Locking: Read and Write hold the record's mutex for the call; AdjustBounds holds it
// while the buffer changes. LockBuffer hands out the raw pointer without locking: a caller
// writing through it must not run alongside Read or Write on the same image.
#pragma once

#include "CImageRec.h"

class CImageRecMemory : public CImageRec {
 public:
  static constexpr size_t kPoolMinBytes = 4 * 1024 * 1024;
  static constexpr int kPoolMaxBlocks = 4;
  static constexpr size_t kPoolMaxBytes = 128 * 1024 * 1024;

  CImageRecMemory() = default;
  ~CImageRecMemory() override;  // frees the buffer when owned

  // A new memory record (+1) initialised with data-source kind 1.
  int32_t CreateInstance(const ZRRect& newBounds, int32_t newDepth, int32_t planes, ZRColorSpaceType space,
                         int32_t transparent, bool allocate, CImageRec*& out) override;
  void* LockBuffer() const override { return mBuffer; }
  void UnlockBuffer() const override {}
  // 1005 for an empty rectangle or one outside the bounds, or planes out of range; 1020
  // for a depth other than 8, 16 or 32.
  int32_t Read(const ZRRect& rect, int32_t lo, int32_t hi, uint8_t* out, int64_t bufferRowBytes,
               ZRImageIOFlags flags) override;
  // As Read, except that an empty rectangle writes nothing and gives 0.
  int32_t Write(const ZRRect& rect, int32_t lo, int32_t hi, const uint8_t* in, int64_t bufferRowBytes,
                ZRImageIOFlags flags) override;
  // The geometry changes only when the buffer can follow it: over a lent buffer -50, and
  // on -108 the record keeps its old geometry and buffer.
  int32_t AdjustBounds(const ZRRect& newBounds, int32_t lo, int32_t hi) override;
  // Makes (or resizes in place, keeping the leading bytes) an owned buffer of
  // height * rowBytes. -50 over a lent buffer; -108 when no memory could be had.
  int32_t AllocateBuffer() override;

  // Lends the record a caller's buffer (borrowed: the caller keeps it alive for the
  // record's life and frees it afterwards) of at least height * rowBytes bytes. For a
  // record initialised without allocation. 1005 when the record already has a buffer or
  // the pointer is null.
  int32_t SetLentBuffer(void* lent);
  bool OwnsBuffer() const { return mOwnsBuffer; }

  // Frees the buffers waiting in the pool; the bytes waiting there (for reports and tests).
  static void TrimBufferPool();
  static size_t GetPooledBufferBytes();

 private:
  int32_t Transfer(bool read, const ZRRect& rect, int32_t lo, int32_t hi, uint8_t* data, int64_t bufferRowBytes,
                   ZRImageIOFlags flags);

  uint8_t* mBuffer = nullptr;
  bool mOwnsBuffer = false;
};
