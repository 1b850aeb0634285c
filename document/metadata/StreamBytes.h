// Reading byte ranges of an open stream whose length is known, each range checked against
// that length before anything is allocated. Shared by the readers that walk containers
// (JPEG markers, PSD resources, PNG chunks, raw previews).
//
// The stream is used by the calling thread only.
#pragma once

#include <ZRCore/ZRStream.h>

#include <stdint.h>

#include <vector>

class StreamBytes {
 public:
  // The stream is borrowed and must stay open while this object is used.
  explicit StreamBytes(__ZRStream* stream);

  // The stream's length; 0 when it reports none.
  uint64_t Length() const { return mLength; }
  // Reads `length` bytes at `offset` into `bytes`. False when the range lies outside the
  // stream or the read fails (the failure's code in LastResult).
  bool Read(uint64_t offset, uint64_t length, std::vector<uint8_t>* bytes);
  int32_t LastResult() const { return mResult; }

 private:
  __ZRStream* mStream;  // borrowed
  uint64_t mLength = 0;
  int32_t mResult = 0;
};
