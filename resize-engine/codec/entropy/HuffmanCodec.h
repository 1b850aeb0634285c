#pragma once
// One canonical prefix code over the symbols 0 to 255, built from a table of code-length
// counts and a length-ordered symbol list the way JPEG builds its Huffman tables, written
// and read through an MSB-first bit formatter. The code is never stored in the stream:
// writer and reader build it from the same static tables.
//
// Beside the static form the codec has a statistics mode that builds an optimal code
// from symbol counts kept in a text file; it is only used when tables are generated.
#include <cstdint>
#include <string>
#include <vector>

class MSBitFormatter;

class HuffmanCodec {
 public:
  static constexpr unsigned kMaxCodeLength = 16;
  static constexpr unsigned kMaxSymbols = 256;
  static constexpr uint32_t kNoCode = 0x7FFFFFFF;

  HuffmanCodec() = default;
  ~HuffmanCodec();
  HuffmanCodec(const HuffmanCodec&) = delete;
  HuffmanCodec& operator=(const HuffmanCodec&) = delete;

  // numCodesOfLength: entries 0..maxCodeLength (entry 0 unread); lengthOrderedSymbol: as
  // many entries as the counts add up to. Both borrowed for the call. 63 for a maximum
  // length above 16, more than 256 symbols or counts that overfill the code space.
  uint32_t Init(unsigned maxCodeLength, const uint8_t* numCodesOfLength,
                const uint8_t* lengthOrderedSymbol);
  uint32_t InitEncode();
  uint32_t InitDecode();

  // formatter: borrowed; the packer that owns both keeps it alive.
  void SetDataPipe(MSBitFormatter* formatter) { mDataPipe = formatter; }

  // Returns 0 (the owner reads the buffer's state afterwards), or 60 for a symbol the
  // code does not hold.
  uint32_t PutSymbol(unsigned symbol);
  // 0, 60 for a bit string that is no code, or the buffer's state when the data ends.
  uint32_t GetSymbol(unsigned& symbol);
  uint32_t BitSequentialDecode(unsigned firstLength, unsigned& symbol);

  // Statistics mode.
  uint32_t Init(const char* statisticsFile, unsigned maxSymbol, bool noZeroFrequency);
  uint32_t CreateTablesFromStatistics();
  uint32_t GenerateOptimalTable();
  uint32_t SaveStatistics(const char* file) const;
  uint32_t SaveTableInformation(const char* file);

  // Code lengths limited to maxCodeLength for the given symbol frequencies, built as JPEG
  // builds optimal tables: one reserved entry keeps the all-ones code of the longest
  // length free. Symbols with frequency 0 get no code. counts receives maxCodeLength + 1
  // entries, symbols the coded symbols in code order. 61 when a code size exceeds 32 or
  // the symbols cannot fit maxCodeLength bits.
  static uint32_t BuildOptimalCode(const uint32_t* frequency, unsigned numFrequencies,
                                   unsigned maxCodeLength, std::vector<uint8_t>& counts,
                                   std::vector<uint8_t>& symbols);

  bool TablesValid() const { return mTablesValid; }
  unsigned MaxSymbol() const { return mMaxSymbol; }
  unsigned NumSymbols() const { return mNumSymbols; }
  unsigned MaxCodeLength() const { return mMaxCodeLength; }
  unsigned CodeLength(unsigned symbol) const {
    return symbol <= mMaxSymbol && symbol < mCodeLength.size() ? mCodeLength[symbol] : 0;
  }
  unsigned Code(unsigned symbol) const {
    return symbol <= mMaxSymbol && symbol < mCode.size() ? mCode[symbol] : 0;
  }

 private:
  void Release();

  std::vector<uint8_t> mNumCodesOfLength;
  std::vector<uint8_t> mLengthOrderedSymbol;
  std::vector<uint16_t> mCode;
  std::vector<uint8_t> mCodeLength;
  std::vector<uint32_t> mMinCode;
  std::vector<uint32_t> mMaxCode;
  std::vector<uint32_t> mValueIndex;
  uint8_t mLookaheadNumBits[256] = {};
  uint8_t mLookaheadSymbol[256] = {};
  uint32_t mNumFrequencies = 0;
  std::vector<uint32_t> mFrequency;
  std::string mStatisticsFile;
  bool mStatisticsMode = false;
  bool mTablesValid = false;
  MSBitFormatter* mDataPipe = nullptr;
  uint32_t mMaxSymbol = 0;
  uint32_t mNumSymbols = 0;
  uint32_t mMinCodeLength = 0;
  uint32_t mMaxCodeLength = 0;
};
