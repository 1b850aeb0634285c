// CBaseStreamMemory: a byte stream over a CoreFoundation data object, which grows as it is
// written. The stream works in the data object itself and keeps only a position.
#pragma once

#include "CBaseStream.h"

class CBaseStreamMemory : public CBaseStream {
 public:
  CBaseStreamMemory() = default;

  // The data to read, or to write into (retained, the previous one released); null means
  // an empty data object made at Open. Writing needs a mutable data object: the one Open
  // makes, or one the caller passes in mutable.
  void SetData(CFDataRef data);
  // The data object (lent; null before Open or SetData and after Close).
  CFDataRef GetData() const { return mData; }
  // The data's first byte (lent); null without data.
  const UInt8* GetBytePtr() const;

  // Makes an empty mutable data object when there is none; the position becomes 0.
  int32_t Open() override;
  // Releases the data object: a writer takes the data before closing.
  int32_t Close() override;  // 0
  // The count is cut to the bytes that remain (0 at the end, result 0); past the end the
  // count is 0 and the result -1.
  int32_t ReadChunk(void* buffer, bool readAll, size_t& count) override;
  // Overwrites in place and appends what runs past the end; a position beyond the end is
  // first filled up with zero bytes. Returns 0, or -1 without data or with immutable data.
  int32_t WriteChunk(const void* buffer, size_t& count) override;
  // The next byte, advancing the position; -1 at or past the end.
  int32_t ReadChar(char& character) override;
  int32_t GetPos(int64_t& position) override;
  // Any position from 0 on (past the end included); a negative one is 1005.
  int32_t SetPos(int64_t position) override;
  int32_t GetLength(int64_t& length) override;
  int32_t Skip(int64_t count) override;
  // True when the position is at or past the end.
  bool IsEOF() override;

 protected:
  ~CBaseStreamMemory() override;

 private:
  CFDataRef mData = nullptr;  // retained; written through as mutable (see SetData)
  int64_t mPosition = 0;      // byte offset into mData, never negative
};
