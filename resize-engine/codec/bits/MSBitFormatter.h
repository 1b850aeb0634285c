#pragma once
// Packs variable-length bit fields most significant bit first into a data buffer and reads
// them back. There is no header, length or marker of its own in the stream.
//
// The formatter reports nothing itself: owners read the buffer's status (0, 2 full,
// 3 not enough data) after each field. Misuse (Flush while reading, Fill while writing,
// Bits(n) with fewer than n valid bits, Start while attached) is a programming error.
#include <cstdint>

class DataBuffer;

class MSBitFormatter {
 public:
  enum Mode : uint32_t { ReadMode = 0, WriteMode = 1 };

  MSBitFormatter() = default;
  ~MSBitFormatter() { End(); }
  MSBitFormatter(const MSBitFormatter&) = delete;
  MSBitFormatter& operator=(const MSBitFormatter&) = delete;

  // buffer: borrowed until End(); must outlive the attachment.
  void Start(DataBuffer* buffer, uint32_t mode);
  // Write mode. Appends the low n bits (0 <= n <= 25) of value.
  void PutBits(unsigned n, uint32_t value);
  // Write mode. Appends one bit: 1 when value is non-zero.
  void PutBit(uint32_t value);
  void Flush();
  void Fill();
  // Requires at least n valid bits (n <= 32).
  uint32_t Bits(unsigned n);
  void SkipBits(unsigned n);
  // The read pattern of every field: fills once when short, then takes n bits. Returns 0,
  // or the buffer's status (normally 3) when the data ends; value is untouched then.
  uint32_t ReadBits(unsigned n, uint32_t& value);
  // Pads and flushes (write) or gives back unread whole bytes (read); then detaches.
  // Returns the buffer's status at the end (0 when nothing was attached).
  uint32_t End();

  // The buffer's status: 0 ready, 2 full, 3 not enough data.
  uint32_t State() const;
  // Whole bytes written plus the bytes the pending bits would occupy.
  uint32_t StreamBytes() const;
  uint16_t RegisterBits() const { return mRegisterBits; }
  uint32_t Register() const { return mRegister; }
  bool Attached() const { return mBuffer != nullptr; }

 private:
  uint32_t mRegister = 0;
  uint16_t mRegisterBits = 0;
  uint32_t mFormatMode = ReadMode;
  DataBuffer* mBuffer = nullptr;
};
