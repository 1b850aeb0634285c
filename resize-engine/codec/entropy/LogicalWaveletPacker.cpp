/*
 * Writes and reads the parts of a wavelet-coded stream: tree addresses, residual addresses, 2x2
 * blocks of low bits and zero-run coded coefficients. Huffman symbols and raw bits pass through
 * one formatter, so their order in the stream is the order of the calls, and a reader must repeat
 * the writer's sequence. Addresses are coded as differences from mPrevAddress, which both sides
 * have to update identically. Allocate comes before Init, InitResidualAddress before residual
 * addresses and 2x2 blocks, and InitLowCoeff before run-coded coefficients.
 */
#include "LogicalWaveletPacker.h"

#include "KWAVResults.h"

#include <cinttypes>
#include <cstdio>
#include <new>

namespace {

// A level's symbols are its base plus the difference, with one more as an escape where the limit
// is below the largest difference. Level 3 uses 42 to 105 for differences 0 to 63 and 106 for the
// escape, so level 4 starts at 107. Limits and bases must change together.
constexpr uint32_t kMaxDiffOfLevel[6] = {0, 7, 31, 127, 511, 2047};
constexpr uint32_t kEscapeLimitOfLevel[6] = {0, 7, 31, 63, 63, 63};
constexpr uint32_t kSymbolBaseOfLevel[6] = {1, 2, 10, 42, 107, 172};
constexpr uint32_t kEscapeWidthOfLevel[6] = {1, 3, 5, 7, 9, 11};
constexpr unsigned kEndOfAddressesSymbol = 0;
constexpr unsigned kRootSymbol = 1;
constexpr unsigned kResidualEndField = 3;
// A run of zeros longer than this is written raw in 25 bits, a shorter one in 7.
constexpr uint32_t kShortRawRun = 127;
constexpr uint32_t kLongestRun = (uint32_t(1) << 25) - 1;

unsigned SignificantBits(uint32_t v) {
  unsigned n = 0;
  while (v) {
    ++n;
    v >>= 1;
  }
  return n;
}

}  // namespace

LogicalWaveletPacker::LogicalWaveletPacker() {
  m2x2Codec.Init(k2x2TableMaxCodeLength, k2x2TableNumCodesOfLength, k2x2TableSymbols);
  for (auto& codec : mRunCodec)
    codec.Init(kRunTableMaxCodeLength, kRunTableNumCodesOfLength, kRunTableSymbols);
}

LogicalWaveletPacker::~LogicalWaveletPacker() { mFormatter.End(); }

uint32_t LogicalWaveletPacker::Allocate() {
  if (!mLevelDiffPacker) {
    mLevelDiffPacker.reset(new (std::nothrow) HuffmanCodec[kNumLevelDiffTables]);
    if (!mLevelDiffPacker) return kKWAVAllocationFailed;
    for (unsigned t = 0; t < kNumLevelDiffTables; ++t) {
      uint32_t r = mLevelDiffPacker[t].Init(ulMaxCodeLength[t], ucNumCodesOfLength[t],
                                            ucLengthOrderedSymbol[t]);
      if (r != 0) return r;
    }
  }
  for (unsigned l = 0; l < MaxSubbandLevels; ++l) {
    mMaxDiff[l] = kMaxDiffOfLevel[l];
    mEscapeLimit[l] = kEscapeLimitOfLevel[l];
    mSymbolBase[l] = kSymbolBaseOfLevel[l];
    mEscapeWidth[l] = kEscapeWidthOfLevel[l];
  }
  return 0;
}

// Fails unless Allocate has created the address codecs. Any earlier session is ended and the
// address and run history cleared, since old state would shift the differences that follow.
uint32_t LogicalWaveletPacker::Init(DataBuffer* buffer, uint32_t width, uint32_t height,
                                    int32_t levels, bool writeFlag) {
  if (!mLevelDiffPacker) return kKWAVAllocationFailed;
  mFormatter.End();
  mBuffer = buffer;
  mWidth = width;
  mHeight = height;
  mNumLevels = levels;
  mWriteFlag = writeFlag;
  mFirstAddress = true;
  mPrevAddress = WaveletTreeAddress{};
  mZeroRun = mRepeatCount = 0;
  mPendingValue = 0;
  mFormatter.Start(buffer, writeFlag ? MSBitFormatter::WriteMode : MSBitFormatter::ReadMode);
  for (unsigned t = 0; t < kNumLevelDiffTables; ++t) mLevelDiffPacker[t].SetDataPipe(&mFormatter);
  m2x2Codec.SetDataPipe(&mFormatter);
  for (auto& codec : mRunCodec) codec.SetDataPipe(&mFormatter);
  return 0;
}

uint32_t LogicalWaveletPacker::Term() {
  mBuffer = nullptr;
  return mFormatter.End();
}

uint32_t LogicalWaveletPacker::PutFlag(uint32_t value) {
  mFormatter.PutBit(value);
  return mFormatter.State();
}

uint32_t LogicalWaveletPacker::GetFlag(uint32_t& value) { return mFormatter.ReadBits(1, value); }

uint32_t LogicalWaveletPacker::GetRootParticipation(int8_t& flag) {
  uint32_t v = 0;
  uint32_t r = mFormatter.ReadBits(1, v);
  if (r == 0) flag = int8_t(v);
  return r;
}

uint32_t LogicalWaveletPacker::PutPreamble(uint32_t first, uint32_t second) {
  mFormatter.PutBits(8, first & 0xFF);
  mFormatter.PutBits(8, second & 0xFF);
  return mFormatter.State();
}

uint32_t LogicalWaveletPacker::GetPreamble(uint32_t& first, uint32_t& second) {
  uint32_t a = 0, b = 0;
  uint32_t r = mFormatter.ReadBits(8, a);
  if (r == 0) r = mFormatter.ReadBits(8, b);
  if (r != 0) return r;
  first = a;
  second = b;
  return 0;
}

// Fields above 25 bits are split into a high part and the low 16 bits, so 30 bits go out as 14 and
// 16. GetWide must use the same split.
uint32_t LogicalWaveletPacker::PutWide(unsigned numBits, uint32_t value) {
  if (numBits > 25) {
    mFormatter.PutBits(numBits - 16, value >> 16);
    mFormatter.PutBits(16, value & 0xFFFF);
  } else {
    mFormatter.PutBits(numBits, value);
  }
  return mFormatter.State();
}

uint32_t LogicalWaveletPacker::GetWide(unsigned numBits, uint32_t& value) {
  if (numBits <= 25) return mFormatter.ReadBits(numBits, value);
  uint32_t high = 0, low = 0;
  uint32_t r = mFormatter.ReadBits(numBits - 16, high);
  if (r == 0) r = mFormatter.ReadBits(16, low);
  if (r == 0) value = (high << 16) | low;
  return r;
}

uint32_t LogicalWaveletPacker::PutLowSigListCoeffBits(unsigned numBits, uint32_t value) {
  return PutWide(numBits, value);
}

uint32_t LogicalWaveletPacker::GetLowSigListCoeffBits(unsigned numBits, uint32_t& value) {
  return GetWide(numBits, value);
}

// A code holds two bits per level. Moving to a coarser level drops pairs and moving to a finer one
// appends zeros, so code 6 at level 2 becomes 1 at level 1 and 24 at level 3.
uint32_t LogicalWaveletPacker::ScaledPreviousCode(int32_t level) const {
  int32_t pl = mPrevAddress.mLevel;
  if (pl > level) return mPrevAddress.mCode >> (2 * (pl - level));
  if (pl < level) return mPrevAddress.mCode << (2 * (level - pl));
  return mPrevAddress.mCode;
}

uint32_t LogicalWaveletPacker::ReadSymbol(HuffmanCodec& codec, unsigned& symbol) {
  return codec.GetSymbol(symbol);
}

uint32_t LogicalWaveletPacker::PutAddressWithContext(const WaveletTreeAddress& address,
                                                     uint32_t context) {
  // The first address is measured from its own root, so its root position isn't coded as a change.
  if (mFirstAddress) {
    mPrevAddress = WaveletTreeAddress{address.mRootX, address.mRootY, 0, 0};
    mFirstAddress = false;
  }
  const int32_t pl = mPrevAddress.mLevel;
  const int32_t l = address.mLevel;
  if (l < 0 || l >= int32_t(MaxSubbandLevels) || pl < 0 || pl >= int32_t(MaxSubbandLevels) ||
      address.mCode >= (uint32_t(1) << (2 * l)))
    return kKWAVDataError;
  int64_t d = 0;
  // A different root adds one full level span, 4^l, to the code. At the same or a coarser level
  // the next address must lie past the scaled previous one, so 1 is subtracted; a negative result
  // means the addresses are out of order. From level 2 code 6 to code 9 in the same root, d is 9 -
  // 6 - 1 = 2 and the symbol 12. To code 1 in another root, d is 1 + 16 - 6 - 1 = 10.
  if (l > 0) {
    d = address.mCode;
    if (address.mRootX != mPrevAddress.mRootX || address.mRootY != mPrevAddress.mRootY)
      d += int64_t(1) << (2 * l);
    d -= ScaledPreviousCode(l);
    if (pl >= l) d -= 1;
    if (d < 0 || d > int64_t(mMaxDiff[l])) return kKWAVDataError;
  }
  const bool escape = uint64_t(d) > mEscapeLimit[l];
  const unsigned symbol = escape ? mSymbolBase[l] + mEscapeLimit[l] + 1 : mSymbolBase[l] + uint32_t(d);
  // Table 0 serves a previous address at level 0. Each deeper level has 16 tables, one per context
  // value: level 1 uses 1 to 16 and level 5 uses 65 to 80.
  const unsigned table = pl == 0 ? 0 : 16 * unsigned(pl) - 15 + (context & 15);
  if (mAddressTally) ++mAddressTally[table][symbol];
  mLevelDiffPacker[table].PutSymbol(symbol);
  // The raw field repeats the whole difference, not the excess over the limit: at level 3, d = 100
  // is symbol 106 followed by 100 in 7 bits.
  if (escape) mFormatter.PutBits(mEscapeWidth[l], uint32_t(d));
  mPrevAddress = address;
  return 0;
}

// The reader picks its table before it knows the symbol, so the end mark needs the same table
// choice as an address. Afterwards the next address starts a new list.
uint32_t LogicalWaveletPacker::PutEndOfAddressesWithContext(uint32_t context) {
  const int32_t pl = mFirstAddress ? 0 : mPrevAddress.mLevel;
  const unsigned table = pl == 0 ? 0 : 16 * unsigned(pl) - 15 + (context & 15);
  if (mAddressTally) ++mAddressTally[table][kEndOfAddressesSymbol];
  mLevelDiffPacker[table].PutSymbol(kEndOfAddressesSymbol);
  mFirstAddress = true;
  return mFormatter.State();
}

uint32_t LogicalWaveletPacker::GetAddressWithContext(WaveletTreeAddress& address,
                                                     uint32_t& newRoot, uint32_t context) {
  // For the first address of a list, address is also an input. It must be at level 0 to select the
  // table the writer used.
  if (mFirstAddress) mPrevAddress = address;
  const int32_t pl = mPrevAddress.mLevel;
  if (pl < 0 || pl >= int32_t(MaxSubbandLevels)) return kKWAVDataError;
  const unsigned table = pl == 0 ? 0 : 16 * unsigned(pl) - 15 + (context & 15);
  unsigned symbol = 0;
  uint32_t r = ReadSymbol(mLevelDiffPacker[table], symbol);
  if (r != 0) return r;
  if (symbol == kEndOfAddressesSymbol) {
    mFirstAddress = true;
    return kKWAVEndOfAddresses;
  }
  if (symbol == kRootSymbol) {
    // A root change is only reported through newRoot. Moving mRootX and mRootY is left to the
    // caller.
    newRoot = mFirstAddress ? 0 : 1;
    address.mLevel = 0;
    address.mCode = 0;
  } else {
    int32_t l = int32_t(MaxSubbandLevels) - 1;
    while (l > 1 && mSymbolBase[l] > symbol) --l;
    uint32_t d = symbol - mSymbolBase[l];
    if (d == mEscapeLimit[l] + 1 && mEscapeLimit[l] < mMaxDiff[l]) {
      r = mFormatter.ReadBits(mEscapeWidth[l], d);
      if (r != 0) return r;
    } else if (d > mEscapeLimit[l]) {
      // Reached only by symbols above 236, the escape of level 5, because the lower ranges leave
      // no gaps.
      return kKWAVDataError;
    }
    // Addresses never reach the tree's last level: their coefficients have children.
    if (l >= mNumLevels) return kKWAVDataError;
    uint64_t code = uint64_t(d) + (pl >= l ? 1 : 0) + ScaledPreviousCode(l);
    const uint64_t levelSpan = uint64_t(1) << (2 * l);
    newRoot = 0;
    // Undoes the span added for a different root. At level 2 after code 6, d = 10 gives 10 + 1 + 6
    // = 17; removing 16 leaves code 1 in a new root. A sum that is still too large after this step
    // comes from bad data.
    if (code & levelSpan) {
      code &= ~levelSpan;
      newRoot = 1;
    }
    if (code >= levelSpan) return kKWAVDataError;
    address.mLevel = l;
    address.mCode = uint32_t(code);
  }
  mFirstAddress = false;
  mPrevAddress = address;
  return 0;
}

// The wide form of a difference is sized to hold the number of 4x4 blocks less one. An image of 64
// by 32 has 16 * 8 = 128 blocks, so the largest difference is 127 and the field takes 7 bits.
uint32_t LogicalWaveletPacker::InitResidualAddress(int32_t minLowLevel) {
  mMinLowLevel = minLowLevel;
  mPrevAddress = WaveletTreeAddress{0, 0, minLowLevel, 0};
  const uint64_t blocks = uint64_t(mWidth / 4) * uint64_t(mHeight / 4);
  mMaxLowDiff = blocks == 0 ? 0 : uint32_t(blocks > 0xFFFFFFFFu ? 0xFFFFFFFFu : blocks - 1);
  mResidualWidth = SignificantBits(mMaxLowDiff);
  return 0;
}

// Fields 0 to 2 stand for the levels from mMinLowLevel - 1 to mMinLowLevel + 1, and 3 is kept for
// the end mark. Differences below 4 take three bits in all, including the form bit. mPrevAddress
// isn't changed here; the 2x2 call that follows must do that, in the writer as in the reader.
uint32_t LogicalWaveletPacker::PutResidualAddress(const WaveletTreeAddress& address,
                                                  uint32_t& difference) {
  const uint32_t field = uint32_t(address.mLevel + 1 - mMinLowLevel) & 3u;
  const uint32_t scaled = ScaledPreviousCode(address.mLevel);
  if (address.mCode < scaled || field == kResidualEndField) return kKWAVDataError;
  difference = address.mCode - scaled;
  mFormatter.PutBits(2, field);
  if (difference < 4) {
    mFormatter.PutBit(1);
    mFormatter.PutBits(2, difference);
  } else {
    mFormatter.PutBit(0);
    PutWide(mResidualWidth, difference);
  }
  return mFormatter.State();
}

uint32_t LogicalWaveletPacker::PutEndOfResidualAddress() {
  mFormatter.PutBits(2, kResidualEndField);
  return mFormatter.State();
}

uint32_t LogicalWaveletPacker::GetResidualAddress(WaveletTreeAddress& address,
                                                  uint32_t& difference) {
  uint32_t field = 0;
  uint32_t r = mFormatter.ReadBits(2, field);
  if (r != 0) return r;
  if (field == kResidualEndField) return kKWAVEndOfAddresses;
  const int32_t level = mMinLowLevel + int32_t(field) - 1;
  if (level < 0 || mMinLowLevel + int32_t(field) > mNumLevels) return kKWAVDataError;
  uint32_t shortForm = 0;
  r = mFormatter.ReadBits(1, shortForm);
  if (r != 0) return r;
  uint32_t d = 0;
  r = shortForm ? mFormatter.ReadBits(2, d) : GetWide(mResidualWidth, d);
  if (r != 0) return r;
  if (d > mMaxLowDiff) return kKWAVDataError;
  // The sum is formed in 64 bits so that a code beyond 32 bits is refused instead of wrapping.
  const uint64_t code = uint64_t(d) + ScaledPreviousCode(level);
  if (code > 0xFFFFFFFFu) return kKWAVDataError;
  difference = d;
  address.mLevel = level;
  address.mCode = uint32_t(code);
  return 0;
}

uint32_t LogicalWaveletPacker::Put2x2LowCoeff(const uint32_t values[4], const uint32_t signs[4],
                                              const WaveletTreeAddress& address,
                                              const uint32_t needsSign[4], int32_t level) {
  mPrevAddress = address;
  const int32_t k = level - mMinLowLevel;
  // A block carries k + 1 bits per value. For k = 2 the upper two bits form the Huffman symbol and
  // the lowest go out raw: values 5, 0, 3, 1 give symbol 2 + (1 << 4) = 18 and raw bits 1011. The
  // first value sits lowest in the symbol but highest in the raw bits.
  uint32_t lows = 0;
  for (unsigned i = 0; i < 4; ++i) lows |= (values[i] & 1u) << (3 - i);
  if (k == 0) {
    mFormatter.PutBits(4, lows);
  } else if (k == 1 || k == 2) {
    unsigned symbol = 0;
    for (unsigned i = 0; i < 4; ++i) symbol |= ((values[i] >> (k - 1)) & 3u) << (2 * i);
    m2x2Codec.PutSymbol(symbol);
    if (k == 2) mFormatter.PutBits(4, lows);
  } else {
    return kKWAVDataError;
  }
  // The reader decides from the decoded value whether a sign follows, so values must fit in k + 1
  // bits; otherwise the two sides could disagree about a sign bit.
  for (unsigned i = 0; i < 4; ++i)
    if (needsSign[i] && values[i]) mFormatter.PutBit(signs[i] & 1u);
  return mFormatter.State();
}

uint32_t LogicalWaveletPacker::Get2x2LowCoeff(uint32_t values[4], uint32_t signs[4],
                                              const WaveletTreeAddress& address,
                                              const uint32_t needsSign[4], int32_t level) {
  mPrevAddress = address;
  const int32_t k = level - mMinLowLevel;
  uint32_t got[4] = {0, 0, 0, 0};
  uint32_t r = 0;
  if (k == 1 || k == 2) {
    unsigned symbol = 0;
    r = m2x2Codec.GetSymbol(symbol);
    if (r != 0) return r;
    for (unsigned i = 0; i < 4; ++i) got[i] = ((symbol >> (2 * i)) & 3u) << (k - 1);
  } else if (k != 0) {
    return kKWAVDataError;
  }
  if (k == 0 || k == 2) {
    uint32_t lows = 0;
    r = mFormatter.ReadBits(4, lows);
    if (r != 0) return r;
    for (unsigned i = 0; i < 4; ++i) got[i] |= (lows >> (3 - i)) & 1u;
  }
  uint32_t gotSigns[4] = {0, 0, 0, 0};
  for (unsigned i = 0; i < 4; ++i) {
    if (!needsSign[i] || !got[i]) continue;
    r = mFormatter.ReadBits(1, gotSigns[i]);
    if (r != 0) return r;
  }
  // The caller's arrays are filled only after all reads have succeeded.
  for (unsigned i = 0; i < 4; ++i) {
    values[i] = got[i];
    signs[i] = gotSigns[i];
  }
  return 0;
}

// Relies on InitLowCoeff having limited mLowNumBits to 1 to 3, which gives indexes 2 to 0.
HuffmanCodec& LogicalWaveletPacker::RunCodec() { return mRunCodec[3 - mLowNumBits]; }

uint32_t LogicalWaveletPacker::InitLowCoeff(uint32_t numBits) {
  if (numBits < 1 || numBits > 3) return kKWAVDataError;
  mLowNumBits = numBits;
  mZeroRun = mRepeatCount = 0;
  mPendingValue = 0;
  return 0;
}

uint32_t LogicalWaveletPacker::PutLowCoeff(int16_t value) {
  if (value == 0) {
    if (mZeroRun >= kLongestRun) return kKWAVDataError;
    ++mZeroRun;
    return 0;
  }
  const uint32_t a = value < 0 ? uint32_t(-int32_t(value)) : uint32_t(value);
  if (a >= (uint32_t(1) << mLowNumBits)) return kKWAVDataError;
  const uint32_t run = mZeroRun;
  const bool escape = run > 8;
  unsigned symbol = 0;
  // Runs up to 8 share a symbol with the magnitude. With 3 bits, two zeros and then -5 give 7 * 2
  // + 5 - 1 = 18, followed by sign bit 1. Longer runs use symbols 63 to 69, which carry the
  // magnitude alone, and the run follows raw.
  switch (mLowNumBits) {
    case 3: symbol = escape ? a + 62 : 7 * run + a - 1; break;
    case 2: symbol = escape ? a + 26 : 3 * run + a - 1; break;
    default: symbol = escape ? 9 : run; break;
  }
  RunCodec().PutSymbol(symbol);
  if (escape) {
    if (run > kShortRawRun) {
      mFormatter.PutBit(1);
      mFormatter.PutBits(25, run);
    } else {
      mFormatter.PutBit(0);
      mFormatter.PutBits(7, run);
    }
  }
  mFormatter.PutBit(value < 0 ? 1 : 0);
  mZeroRun = 0;
  return mFormatter.State();
}

// Must follow the last value, because zeros exist only in mZeroRun until something nonzero writes
// them.
uint32_t LogicalWaveletPacker::TermLowCoeff() {
  // Pending zeros go out as a run closed by a value the reader never asks for.
  if (mZeroRun > 0) return PutLowCoeff(1);
  return mFormatter.State();
}

uint32_t LogicalWaveletPacker::GetLowCoeff(int16_t& value) {
  if (mRepeatCount == 0) {
    unsigned s = 0;
    uint32_t r = RunCodec().GetSymbol(s);
    if (r != 0) return r;
    uint32_t run = 0, a = 1;
    bool escape = false;
    switch (mLowNumBits) {
      case 3:
        if (s < 63) { run = s / 7; a = s - 7 * run + 1; }
        else if (s <= 69) { a = s - 62; escape = true; }
        else return kKWAVDataError;
        break;
      case 2:
        if (s < 27) { run = s / 3; a = s - 3 * run + 1; }
        else if (s <= 29) { a = s - 26; escape = true; }
        else return kKWAVDataError;
        break;
      default:
        if (s < 9) run = s;
        else if (s == 9) escape = true;
        else return kKWAVDataError;
        break;
    }
    if (escape) {
      uint32_t longForm = 0;
      r = mFormatter.ReadBits(1, longForm);
      if (r == 0) r = mFormatter.ReadBits(longForm ? 25 : 7, run);
      if (r != 0) return r;
    }
    uint32_t sign = 0;
    r = mFormatter.ReadBits(1, sign);
    if (r != 0) return r;
    mPendingValue = int16_t(sign ? -int32_t(a) : int32_t(a));
    // Counts the zeros plus the closing value, so a run of 2 serves three calls: 0, 0, then
    // mPendingValue. The stream is read again when the count is back at 0.
    mRepeatCount = run + 1;
  }
  if (mRepeatCount > 1) {
    value = 0;
    --mRepeatCount;
  } else {
    value = mPendingValue;
    mRepeatCount = 0;
  }
  return 0;
}

// Lines hold an index and a value, unlike the single counts per line of
// HuffmanCodec::SaveStatistics, so the two file kinds can't be exchanged.
int32_t LogicalWaveletPacker::WriteStatisticsToFile(const char* file, uint32_t count,
                                                    const uint32_t* values) {
  FILE* f = file ? std::fopen(file, "we") : nullptr;
  if (!f) return -1;
  std::fprintf(f, "%u\n", count);
  for (uint32_t i = 0; i < count; ++i) std::fprintf(f, "%u\t%u\n", i, values[i]);
  return std::fclose(f) == 0 ? 0 : -1;
}

// On failure all values are set to zero, so a partly read file leaves nothing behind. The result
// is -1 if the file can't be opened, -2 without a leading count, -3 for a different count or
// missing entries and -4 for an index out of range. If an index repeats, the last value wins.
int32_t LogicalWaveletPacker::ReadStatisticsFromFile(const char* file, uint32_t count,
                                                     uint32_t* values) {
  auto fail = [&](FILE* f, int32_t code) {
    for (uint32_t i = 0; i < count; ++i) values[i] = 0;
    if (f) std::fclose(f);
    return code;
  };
  FILE* f = file ? std::fopen(file, "re") : nullptr;
  if (!f) return fail(nullptr, -1);
  unsigned stored = 0;
  if (std::fscanf(f, "%u", &stored) != 1) return fail(f, -2);
  if (stored != count) return fail(f, -3);
  for (uint32_t i = 0; i < count; ++i) {
    unsigned index = 0, value = 0;
    if (std::fscanf(f, "%u %u", &index, &value) != 2) return fail(f, -3);
    if (index >= count) return fail(f, -4);
    values[index] = value;
  }
  std::fclose(f);
  return 0;
}
