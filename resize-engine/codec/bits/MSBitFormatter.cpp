/*
 * Moves bit fields through a 32-bit register whose valid bits sit at the top, with zeros below
 * them. Writing fills the register downwards and Flush passes whole bytes to the buffer; reading
 * takes bits off the top and Fill tops the register up. Start attaches a buffer, and End must run
 * before the stream is complete, since up to 32 bits may still be in the register.
 */
#include "MSBitFormatter.h"

#include <ResizeEngine/DataBuffer.h>

#include <cassert>

void MSBitFormatter::Start(DataBuffer* buffer, uint32_t mode) {
  assert(mBuffer == nullptr);
  mBuffer = buffer;
  mFormatMode = mode;
  mRegister = 0;
  mRegisterBits = 0;
}

void MSBitFormatter::PutBits(unsigned n, uint32_t value) {
  // 25 is the widest field sure to fit after a full flush: up to 7 bits stay behind, and 32 - 7 =
  // 25.
  assert(n <= 25 && mFormatMode == WriteMode);
  if (n == 0 || mBuffer == nullptr) return;
  value &= (uint32_t(1) << n) - 1;
  if (32u - mRegisterBits < n) Flush();
  // A full buffer took fewer bytes than offered: the field is lost and the buffer
  // already reports full, which the owner sees at its next check.
  if (32u - mRegisterBits < n) return;
  // With 3 bits pending, a 5-bit field is shifted left by 32 - 3 - 5 = 24 and lands right below
  // them.
  mRegister |= value << (32u - mRegisterBits - n);
  mRegisterBits = uint16_t(mRegisterBits + n);
}

void MSBitFormatter::PutBit(uint32_t value) {
  assert(mFormatMode == WriteMode);
  if (mBuffer == nullptr) return;
  if (mRegisterBits >= 32) Flush();
  if (mRegisterBits >= 32) return;
  if (value) mRegister |= uint32_t(1) << (31u - mRegisterBits);
  ++mRegisterBits;
}

void MSBitFormatter::Flush() {
  assert(mFormatMode == WriteMode);
  unsigned whole = mRegisterBits / 8u;
  if (whole == 0 || mBuffer == nullptr) return;
  unsigned char bytes[4];
  for (unsigned i = 0; i < whole; ++i) bytes[i] = uint8_t(mRegister >> (24u - 8u * i));
  unsigned int taken = whole;
  mBuffer->Write(bytes, taken);
  if (taken == 0) return;
  // If the buffer took only some bytes, the others move to the top and stay pending. A shift by 32
  // would be undefined, hence the separate case.
  mRegister = taken >= 4 ? 0 : mRegister << (8u * taken);
  mRegisterBits = uint16_t(mRegisterBits - 8u * taken);
}

void MSBitFormatter::Fill() {
  assert(mFormatMode == ReadMode);
  if (mBuffer == nullptr) return;
  // Rounds up to whole bytes: 9 valid bits leave room for 4 - 2 = 2 more.
  unsigned want = 4u - (mRegisterBits + 7u) / 8u;
  if (want == 0) return;
  unsigned char bytes[4] = {0, 0, 0, 0};
  unsigned int got = want;
  mBuffer->Read(bytes, got);
  if (got == 0) return;
  uint32_t word = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) |
                  (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
  mRegister |= word >> mRegisterBits;
  mRegisterBits = uint16_t(mRegisterBits + 8u * got);
}

uint32_t MSBitFormatter::Bits(unsigned n) {
  assert(n <= mRegisterBits && n <= 32);
  if (n == 0) return 0;
  uint32_t bits = mRegister >> (32u - n);
  mRegister = n >= 32 ? 0 : mRegister << n;
  mRegisterBits = uint16_t(mRegisterBits - n);
  return bits;
}

void MSBitFormatter::SkipBits(unsigned n) { (void)Bits(n); }

uint32_t MSBitFormatter::ReadBits(unsigned n, uint32_t& value) {
  if (mRegisterBits < n) Fill();
  if (mRegisterBits < n) {
    uint32_t state = State();
    return state ? state : uint32_t(3);
  }
  value = Bits(n);
  return 0;
}

uint32_t MSBitFormatter::End() {
  if (mBuffer == nullptr) return 0;
  if (mFormatMode == WriteMode) {
    unsigned pad = (8u - mRegisterBits % 8u) % 8u;
    if (pad) {
      if (32u - mRegisterBits < pad) Flush();
      // Padding bits are zero: only the count grows.
      if (32u - mRegisterBits >= pad) mRegisterBits = uint16_t(mRegisterBits + pad);
    }
    Flush();
  } else {
    // 13 unread bits give back one byte; the other 5 belong to a byte already begun and are
    // dropped.
    unsigned back = mRegisterBits / 8u;
    unsigned pos = mBuffer->mPosition;
    if (pos > mBuffer->mLength) pos = mBuffer->mLength;
    mBuffer->mPosition = back > pos ? 0 : pos - back;
  }
  uint32_t state = mBuffer->mStatus;
  mRegister = 0;
  mRegisterBits = 0;
  mBuffer = nullptr;
  return state;
}

uint32_t MSBitFormatter::State() const { return mBuffer ? mBuffer->mStatus : 0; }

uint32_t MSBitFormatter::StreamBytes() const {
  uint64_t pos = mBuffer ? mBuffer->mPosition : 0;
  return uint32_t((mRegisterBits + 7u + 8u * pos) / 8u);
}
