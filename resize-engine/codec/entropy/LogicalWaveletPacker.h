#pragma once
// The vocabulary of one coded wavelet component stream: every field the significance
// coder and the low-bit passes put into or take from a component's data buffer, with its
// bit format (raw bits, or symbols of the static Huffman codes) and the context rules
// that choose among the 81 address codes. One packer serves one stream at a time, from
// Init to Term; it is used by one thread at a time.
//
// Results: 0; for a write the buffer's state after it (2 full); for a read 3 when the
// data ends, 60 for a bit string that is no code, 4 for a field that decodes to a value
// the stream can never hold, and 128 for the end markers of addresses.
#include "HuffmanCodec.h"
#include "LogicalWaveletTables.h"
#include "MSBitFormatter.h"
#include "WaveletTreeAddress.h"

#include <cstdint>
#include <memory>

class DataBuffer;

class LogicalWaveletPacker {
 public:
  static constexpr unsigned MaxSubbandLevels = 6;

  LogicalWaveletPacker();
  ~LogicalWaveletPacker();
  LogicalWaveletPacker(const LogicalWaveletPacker&) = delete;
  LogicalWaveletPacker& operator=(const LogicalWaveletPacker&) = delete;

  uint32_t Allocate();
  // buffer: borrowed until Term(). levels: the wavelet levels of the component (0 to 6).
  uint32_t Init(DataBuffer* buffer, uint32_t width, uint32_t height, int32_t levels,
                bool writeFlag);
  uint32_t Term();

  uint32_t PutLLSignFlag(uint32_t flag) { return PutFlag(flag); }
  uint32_t GetLLSignFlag(uint32_t& flag) { return GetFlag(flag); }
  uint32_t PutLLSign(uint32_t sign) { return PutFlag(sign); }
  uint32_t GetLLSign(uint32_t& sign) { return GetFlag(sign); }
  uint32_t PutLLCoeffBit(uint32_t bit) { return PutFlag(bit); }
  uint32_t GetLLCoeffBit(uint32_t& bit) { return GetFlag(bit); }
  uint32_t PutRootParticipation(int8_t flag) { return PutFlag(uint32_t(flag) & 1u); }
  uint32_t GetRootParticipation(int8_t& flag);
  uint32_t PutSign(uint32_t sign) { return PutFlag(sign); }
  uint32_t GetSign(uint32_t& sign) { return GetFlag(sign); }
  uint32_t PutLSBBit(uint32_t bit) { return PutFlag(bit); }
  uint32_t GetLSBBit(uint32_t& bit) { return GetFlag(bit); }

  uint32_t PutPreamble(uint32_t first, uint32_t second);
  uint32_t GetPreamble(uint32_t& first, uint32_t& second);
  // numBits 1 to 25.
  uint32_t PutLowSigListCoeffBits(unsigned numBits, uint32_t value);
  uint32_t GetLowSigListCoeffBits(unsigned numBits, uint32_t& value);

  // Significant-coefficient addresses; context 0 to 15.
  uint32_t PutAddressWithContext(const WaveletTreeAddress& address, uint32_t context);
  // address holds the previous address on entry (on the first call of a pass: the first
  // participating root at level 0); newRoot tells that the address lies in the next
  // participating root's tree.
  uint32_t GetAddressWithContext(WaveletTreeAddress& address, uint32_t& newRoot,
                                 uint32_t context);
  uint32_t PutEndOfAddressesWithContext(uint32_t context);

  uint32_t InitResidualAddress(int32_t minLowLevel);
  uint32_t PutResidualAddress(const WaveletTreeAddress& address, uint32_t& difference);
  uint32_t GetResidualAddress(WaveletTreeAddress& address, uint32_t& difference);
  uint32_t PutEndOfResidualAddress();

  uint32_t Put2x2LowCoeff(const uint32_t values[4], const uint32_t signs[4],
                          const WaveletTreeAddress& address, const uint32_t needsSign[4],
                          int32_t level);
  uint32_t Get2x2LowCoeff(uint32_t values[4], uint32_t signs[4],
                          const WaveletTreeAddress& address, const uint32_t needsSign[4],
                          int32_t level);

  // numBits 1 to 3: the magnitude width of the low coefficients that follow.
  uint32_t InitLowCoeff(uint32_t numBits);
  uint32_t PutLowCoeff(int16_t value);
  uint32_t GetLowCoeff(int16_t& value);
  uint32_t TermLowCoeff();

  // Text files of symbol counts: the count, then one "index<TAB>value" line per entry.
  // Write: 0, or -1 when the file cannot be created. Read: 0, -1 cannot open, -2 no count,
  // -3 a different count or a bad line, -4 an index not below the count; values are
  // cleared on any failure.
  static int32_t WriteStatisticsToFile(const char* file, uint32_t count, const uint32_t* values);
  static int32_t ReadStatisticsFromFile(const char* file, uint32_t count, uint32_t* values);

  // When set, every address symbol written is counted in tally[table][symbol] (table
  // generation only). tally: borrowed, 81 x 238 entries.
  void SetAddressSymbolTally(uint32_t (*tally)[kNumLevelDiffSymbols]) { mAddressTally = tally; }

  // Bytes of the stream so far, counting a started byte as whole.
  uint32_t StreamBytes() const { return mFormatter.StreamBytes(); }
  uint32_t State() const { return mFormatter.State(); }
  // Bits read from the buffer but not yet taken (reading).
  uint16_t RegisterBits() const { return mFormatter.RegisterBits(); }

 private:
  uint32_t PutFlag(uint32_t value);
  uint32_t GetFlag(uint32_t& value);
  uint32_t ScaledPreviousCode(int32_t level) const;
  uint32_t ReadSymbol(HuffmanCodec& codec, unsigned& symbol);
  uint32_t PutWide(unsigned numBits, uint32_t value);
  uint32_t GetWide(unsigned numBits, uint32_t& value);
  HuffmanCodec& RunCodec();

  DataBuffer* mBuffer = nullptr;
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  int32_t mNumLevels = 0;
  bool mWriteFlag = false;
  MSBitFormatter mFormatter;
  WaveletTreeAddress mPrevAddress;
  bool mFirstAddress = true;
  std::unique_ptr<HuffmanCodec[]> mLevelDiffPacker;
  uint32_t mMaxDiff[MaxSubbandLevels] = {};
  uint32_t mEscapeLimit[MaxSubbandLevels] = {};
  uint32_t mSymbolBase[MaxSubbandLevels] = {};
  uint32_t mEscapeWidth[MaxSubbandLevels] = {};
  HuffmanCodec m2x2Codec;
  int32_t mMinLowLevel = 0;
  uint32_t mMaxLowDiff = 0;
  uint32_t mResidualWidth = 0;
  uint32_t mLowNumBits = 1;
  HuffmanCodec mRunCodec[3];  // widths 3, 2 and 1
  uint32_t mZeroRun = 0;
  uint32_t mRepeatCount = 0;
  int16_t mPendingValue = 0;
  uint32_t (*mAddressTally)[kNumLevelDiffSymbols] = nullptr;
};
