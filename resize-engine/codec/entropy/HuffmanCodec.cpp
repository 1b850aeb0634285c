/*
 * Builds canonical prefix codes and turns symbols into bits and back through a borrowed bit
 * formatter. Setting up from given tables or from symbol counts ends in the same two arrays,
 * mNumCodesOfLength and mLengthOrderedSymbol. InitEncode derives a code and length per symbol from
 * them, and InitDecode derives code ranges per length plus an 8-bit lookahead table, so both
 * arrays must be filled first. Reading and writing also need valid tables and a formatter from
 * SetDataPipe.
 */
#include "HuffmanCodec.h"

#include "KWAVResults.h"
#include "MSBitFormatter.h"

#include <cstdio>
#include <new>

namespace {
// A statistics file never describes more entries than this; larger counts are refused
// before anything is allocated.
constexpr uint32_t kMaxStatisticsEntries = 65536;
// Code sizes the optimal-code procedure may reach before its lengths are folded.
constexpr unsigned kMaxRawCodeSize = 32;
}  // namespace

HuffmanCodec::~HuffmanCodec() {
  if (mStatisticsMode && !mStatisticsFile.empty()) (void)SaveStatistics(mStatisticsFile.c_str());
}

void HuffmanCodec::Release() {
  mNumCodesOfLength.clear();
  mLengthOrderedSymbol.clear();
  mCode.clear();
  mCodeLength.clear();
  mMinCode.clear();
  mMaxCode.clear();
  mValueIndex.clear();
  mTablesValid = false;
  mMaxSymbol = mNumSymbols = mMinCodeLength = mMaxCodeLength = 0;
}

uint32_t HuffmanCodec::Init(unsigned maxCodeLength, const uint8_t* numCodesOfLength,
                            const uint8_t* lengthOrderedSymbol) {
  Release();
  if (maxCodeLength > kMaxCodeLength) return kKWAVBadCodeTable;
  unsigned total = 0;
  uint64_t space = 0;  // Kraft sum in units of 2^-16
  for (unsigned l = 1; l <= maxCodeLength; ++l) {
    total += numCodesOfLength[l];
    // A code of length l takes 2^(16 - l) units, so two codes of length 1 add up to 65536, which
    // is exactly full and still accepted. The limit also keeps the lookahead fill in InitDecode
    // within its 256 entries.
    space += uint64_t(numCodesOfLength[l]) << (kMaxCodeLength - l);
  }
  if (total > kMaxSymbols || space > (uint64_t(1) << kMaxCodeLength)) return kKWAVBadCodeTable;
  try {
    mNumCodesOfLength.assign(maxCodeLength + 1, 0);
    for (unsigned l = 1; l <= maxCodeLength; ++l) mNumCodesOfLength[l] = numCodesOfLength[l];
    mLengthOrderedSymbol.assign(lengthOrderedSymbol, lengthOrderedSymbol + total);
  } catch (const std::bad_alloc&) {
    Release();
    return kKWAVAllocationFailed;
  }
  mMaxCodeLength = maxCodeLength;
  mNumSymbols = total;
  uint32_t r = InitEncode();
  if (r == 0) r = InitDecode();
  if (r != 0) {
    Release();
    return r;
  }
  mStatisticsMode = false;
  mTablesValid = true;
  return 0;
}

uint32_t HuffmanCodec::InitEncode() {
  mMaxSymbol = 0;
  for (uint8_t s : mLengthOrderedSymbol) mMaxSymbol = s > mMaxSymbol ? s : mMaxSymbol;
  try {
    mCode.assign(mMaxSymbol + 1, 0);
    mCodeLength.assign(mMaxSymbol + 1, 0);
  } catch (const std::bad_alloc&) {
    return kKWAVAllocationFailed;
  }
  // Codes count upwards within a length and gain a zero bit on the step to the next. One code of
  // length 1, one of length 2 and two of length 3 come out as 0, 10, 110 and 111.
  uint32_t code = 0;
  unsigned k = 0;
  for (unsigned l = 1; l < mNumCodesOfLength.size(); ++l) {
    for (unsigned i = 0; i < mNumCodesOfLength[l]; ++i, ++k) {
      uint8_t s = mLengthOrderedSymbol[k];
      mCode[s] = uint16_t(code);
      mCodeLength[s] = uint8_t(l);
      ++code;
    }
    code <<= 1;
  }
  return 0;
}

uint32_t HuffmanCodec::InitDecode() {
  const unsigned maxLen = mMaxCodeLength;
  try {
    mMinCode.assign(maxLen + 2, 0);
    mMaxCode.assign(maxLen + 2, kNoCode);
    mValueIndex.assign(maxLen + 2, 0);
  } catch (const std::bad_alloc&) {
    return kKWAVAllocationFailed;
  }
  // Starts above the longest length so that the first length in use replaces it. For an empty code
  // it is 1 while mMaxCodeLength is 0, so BitSequentialDecode refuses before reading a bit.
  mMinCodeLength = maxLen == 0 ? 1 : maxLen + 1;
  uint32_t code = 0;
  unsigned index = 0;
  for (unsigned l = 1; l <= maxLen; ++l) {
    unsigned n = l < mNumCodesOfLength.size() ? mNumCodesOfLength[l] : 0;
    if (n) {
      if (mMinCodeLength > l) mMinCodeLength = l;
      mValueIndex[l] = index;
      mMinCode[l] = code;
      code += n;
      index += n;
      mMaxCode[l] = code - 1;
    }
    code <<= 1;
  }
  for (unsigned i = 0; i < 256; ++i) mLookaheadNumBits[i] = mLookaheadSymbol[i] = 0;
  code = 0;
  index = 0;
  for (unsigned l = 1; l <= maxLen; ++l) {
    unsigned n = l < mNumCodesOfLength.size() ? mNumCodesOfLength[l] : 0;
    for (unsigned i = 0; i < n; ++i, ++index, ++code) {
      // Longer codes don't fit the 8-bit index. Their entries keep a bit count of 0, which sends
      // GetSymbol to the bitwise path, while index and code still advance in the loop header.
      if (l > 8) continue;
      // Every index that begins with this code maps to its symbol: code 10 of length 2 gives first
      // 128 and count 64, filling entries 128 to 191.
      unsigned first = code << (8 - l);
      unsigned count = 1u << (8 - l);
      for (unsigned j = 0; j < count; ++j) {
        mLookaheadNumBits[first + j] = uint8_t(l);
        mLookaheadSymbol[first + j] = mLengthOrderedSymbol[index];
      }
    }
    code <<= 1;
  }
  return 0;
}

uint32_t HuffmanCodec::PutSymbol(unsigned symbol) {
  if (!mTablesValid || mStatisticsMode || mDataPipe == nullptr || symbol > mMaxSymbol ||
      mCodeLength[symbol] == 0)
    return kKWAVBadCode;
  mDataPipe->PutBits(mCodeLength[symbol], mCode[symbol]);
  return 0;
}

uint32_t HuffmanCodec::GetSymbol(unsigned& symbol) {
  if (!mTablesValid || mDataPipe == nullptr) {
    symbol = 0;
    return kKWAVBadCode;
  }
  // Near the end of the data fewer than 8 bits may remain even after a refill, yet a short code
  // can still be complete, so decoding then goes bit by bit.
  if (mDataPipe->RegisterBits() < 8) {
    mDataPipe->Fill();
    if (mDataPipe->RegisterBits() < 8) return BitSequentialDecode(mMinCodeLength, symbol);
  }
  unsigned index = mDataPipe->Register() >> 24;
  unsigned n = mLookaheadNumBits[index];
  if (n > 0) {
    mDataPipe->SkipBits(n);
    symbol = mLookaheadSymbol[index];
    return 0;
  }
  // No code of up to 8 bits matched and nothing was consumed, so 9 bits are read from the start of
  // the code. If the longest code is shorter than that, the result is kKWAVBadCode.
  return BitSequentialDecode(9, symbol);
}

uint32_t HuffmanCodec::BitSequentialDecode(unsigned firstLength, unsigned& symbol) {
  symbol = 0;
  if (mDataPipe == nullptr || firstLength > mMaxCodeLength || firstLength == 0)
    return kKWAVBadCode;
  uint32_t code = 0;
  uint32_t r = mDataPipe->ReadBits(firstLength, code);
  if (r != 0) return r;
  for (unsigned l = firstLength;; ++l) {
    // Codes of one length are consecutive, so the offset into the range finds the symbol. With
    // codes 0, 10, 110 and 111, the bits 110 fail at lengths 1 and 2, then fall in the range 6 to
    // 7, and value index 2 plus 0 picks the third symbol.
    if (mMaxCode[l] != kNoCode && code <= mMaxCode[l] && code >= mMinCode[l]) {
      uint32_t at = mValueIndex[l] + (code - mMinCode[l]);
      if (at >= mLengthOrderedSymbol.size()) return kKWAVBadCode;
      symbol = mLengthOrderedSymbol[at];
      return 0;
    }
    if (l >= mMaxCodeLength) return kKWAVBadCode;
    uint32_t bit = 0;
    r = mDataPipe->ReadBits(1, bit);
    if (r != 0) return r;
    code = (code << 1) | bit;
  }
}

uint32_t HuffmanCodec::BuildOptimalCode(const uint32_t* frequency, unsigned numFrequencies,
                                        unsigned maxCodeLength, std::vector<uint8_t>& counts,
                                        std::vector<uint8_t>& symbols) {
  if (numFrequencies > kMaxSymbols || maxCodeLength == 0 || maxCodeLength > kMaxCodeLength)
    return kKWAVCodeTooLong;
  // One more entry with frequency 1 is reserved so that no real symbol gets the all-ones
  // code of the longest length.
  const unsigned n = numFrequencies + 1;
  std::vector<uint64_t> freq(n, 0);
  std::vector<int> others(n, -1);
  std::vector<unsigned> codeSize(n, 0);
  for (unsigned i = 0; i < numFrequencies; ++i) freq[i] = frequency[i];
  freq[numFrequencies] = 1;
  // Each round merges the two lowest nonzero frequencies and adds one bit to all entries of both
  // groups, whose members are chained through others. On a tie <= takes the higher index, so the
  // reserved entry goes first and ends up among the longest codes. A lone symbol pairs with it and
  // gets one bit.
  for (;;) {
    int v1 = -1, v2 = -1;
    for (unsigned i = 0; i < n; ++i)
      if (freq[i] && (v1 < 0 || freq[i] <= freq[unsigned(v1)])) v1 = int(i);
    for (unsigned i = 0; i < n; ++i)
      if (freq[i] && int(i) != v1 && (v2 < 0 || freq[i] <= freq[unsigned(v2)])) v2 = int(i);
    if (v2 < 0) break;
    freq[unsigned(v1)] += freq[unsigned(v2)];
    freq[unsigned(v2)] = 0;
    for (++codeSize[unsigned(v1)]; others[unsigned(v1)] >= 0;) {
      v1 = others[unsigned(v1)];
      ++codeSize[unsigned(v1)];
    }
    others[unsigned(v1)] = v2;
    for (++codeSize[unsigned(v2)]; others[unsigned(v2)] >= 0;) {
      v2 = others[unsigned(v2)];
      ++codeSize[unsigned(v2)];
    }
  }
  std::vector<int> bits(kMaxRawCodeSize + 1, 0);
  for (unsigned i = 0; i < n; ++i) {
    if (codeSize[i] == 0) continue;
    if (codeSize[i] > kMaxRawCodeSize) return kKWAVCodeTooLong;
    ++bits[codeSize[i]];
  }
  // Fold lengths above the limit: a pair at length i moves up one level, and a code of a
  // shorter length j splits to make room for the pair's prefix.
  for (unsigned i = kMaxRawCodeSize; i > maxCodeLength; --i) {
    // The number of codes and the space they use both stay the same. With a limit of 16, two codes
    // of length 17 and one of length 15 become three of length 16.
    while (bits[i] > 0) {
      unsigned j = i - 2;
      while (j > 0 && bits[j] == 0) --j;
      if (j == 0) return kKWAVCodeTooLong;
      bits[i] -= 2;
      bits[i - 1] += 1;
      bits[j + 1] += 2;
      bits[j] -= 1;
    }
  }
  unsigned longest = maxCodeLength;
  while (longest > 0 && bits[longest] == 0) --longest;
  if (longest > 0) --bits[longest];  // the reserved entry
  counts.assign(maxCodeLength + 1, 0);
  for (unsigned l = 1; l <= maxCodeLength; ++l) counts[l] = uint8_t(bits[l]);
  symbols.clear();
  // Sorting by the unfolded sizes is enough: folding changes only the counts, and a symbol with a
  // smaller raw size still never gets a longer code than one with a larger size.
  for (unsigned size = 1; size <= kMaxRawCodeSize; ++size)
    for (unsigned k = 0; k < numFrequencies; ++k)
      if (codeSize[k] == size) symbols.push_back(uint8_t(k));
  return 0;
}

uint32_t HuffmanCodec::Init(const char* statisticsFile, unsigned maxSymbol,
                            bool noZeroFrequency) {
  if (maxSymbol > 255) return kKWAVBadCodeTable;
  Release();
  mStatisticsFile = statisticsFile ? statisticsFile : "";
  std::vector<uint32_t> freq;
  bool loaded = false;
  if (FILE* f = statisticsFile ? std::fopen(statisticsFile, "re") : nullptr) {
    unsigned count = 0;
    // A count that is too large or a file that ends early is treated as not loaded, so the codec
    // starts with zero counts and no valid tables.
    if (std::fscanf(f, "%u", &count) == 1 && count <= kMaxStatisticsEntries) {
      freq.assign(count, 0);
      loaded = true;
      for (unsigned i = 0; i < count && loaded; ++i)
        loaded = std::fscanf(f, "%u", &freq[i]) == 1;
    }
    std::fclose(f);
  }
  if (loaded) {
    if (noZeroFrequency)
      for (auto& v : freq) v = v ? v : 1;
    // Counts past maxSymbol are added to its own entry: with maxSymbol 2, the counts 5, 4, 3, 2, 1
    // become 5, 4, 6. The cap keeps a large sum from wrapping to a small frequency.
    if (freq.size() > maxSymbol + 1) {
      uint64_t folded = 0;
      for (size_t i = maxSymbol; i < freq.size(); ++i) folded += freq[i];
      freq.resize(maxSymbol + 1);
      freq[maxSymbol] = folded > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(folded);
    }
    mFrequency = freq;
    mFrequency.push_back(0);
    mNumFrequencies = uint32_t(freq.size());
    uint32_t r = CreateTablesFromStatistics();
    if (r != 0) return r;
    mTablesValid = true;
  } else {
    mNumFrequencies = maxSymbol + 1;
    mFrequency.assign(mNumFrequencies + 1, 0);
    mTablesValid = false;
  }
  mStatisticsMode = true;
  return 0;
}

uint32_t HuffmanCodec::CreateTablesFromStatistics() {
  uint32_t r = GenerateOptimalTable();
  if (r == 0) r = InitEncode();
  if (r == 0) r = InitDecode();
  return r;
}

uint32_t HuffmanCodec::GenerateOptimalTable() {
  std::vector<uint8_t> counts, symbols;
  uint32_t r = BuildOptimalCode(mFrequency.data(), mNumFrequencies, kMaxCodeLength, counts, symbols);
  if (r != 0) return r;
  // Unused lengths at the end are cut off so that mMaxCodeLength is the longest length in use,
  // where BitSequentialDecode stops looking.
  unsigned longest = kMaxCodeLength;
  while (longest > 0 && counts[longest] == 0) --longest;
  counts.resize(longest + 1);
  mNumCodesOfLength = counts;
  mLengthOrderedSymbol = symbols;
  mMaxCodeLength = longest;
  mNumSymbols = uint32_t(symbols.size());
  return 0;
}

// Writes the layout that the statistics Init reads back. The result of fclose matters because
// buffered output may fail only when it is flushed.
uint32_t HuffmanCodec::SaveStatistics(const char* file) const {
  FILE* f = file ? std::fopen(file, "we") : nullptr;
  if (!f) return kKWAVCannotCreateFile;
  std::fprintf(f, "%u\n", mNumFrequencies);
  for (uint32_t i = 0; i < mNumFrequencies && i < mFrequency.size(); ++i)
    std::fprintf(f, "%u\n", mFrequency[i]);
  return std::fclose(f) == 0 ? uint32_t(0) : uint32_t(kKWAVCannotCreateFile);
}

// The tables are rebuilt from mFrequency before the file is opened, so the codec's current code is
// replaced even when the file can't be created.
uint32_t HuffmanCodec::SaveTableInformation(const char* file) {
  uint32_t r = CreateTablesFromStatistics();
  if (r != 0) return r;
  FILE* f = file ? std::fopen(file, "we") : nullptr;
  if (!f) return kKWAVCannotCreateFile;
  std::fprintf(f, "maximum code length %u, %u symbols\n", mMaxCodeLength, mNumSymbols);
  unsigned k = 0;
  for (unsigned l = 1; l <= mMaxCodeLength; ++l) {
    std::fprintf(f, "length %2u: %3u codes:", l, unsigned(mNumCodesOfLength[l]));
    for (unsigned i = 0; i < mNumCodesOfLength[l]; ++i, ++k)
      std::fprintf(f, " %u", unsigned(mLengthOrderedSymbol[k]));
    std::fprintf(f, "\n");
  }
  for (unsigned s = 0; s <= mMaxSymbol; ++s) {
    if (mCodeLength[s] == 0) continue;
    // Holds 16 digits and the terminator. The highest bit comes first, so code 6 of length 3
    // prints as 110.
    char binary[17] = {};
    for (unsigned b = 0; b < mCodeLength[s]; ++b)
      binary[b] = (mCode[s] >> (mCodeLength[s] - 1 - b)) & 1 ? '1' : '0';
    std::fprintf(f, "symbol %3u: length %2u code %5u %s\n", s, unsigned(mCodeLength[s]),
                 unsigned(mCode[s]), binary);
  }
  std::fprintf(f, "static const uint32_t kMaxCodeLength = %u;\n", mMaxCodeLength);
  std::fprintf(f, "static const uint8_t kNumCodesOfLength[%u] = {0", mMaxCodeLength + 1);
  for (unsigned l = 1; l <= mMaxCodeLength; ++l) std::fprintf(f, ", %u", unsigned(mNumCodesOfLength[l]));
  std::fprintf(f, "};\nstatic const uint8_t kLengthOrderedSymbol[%u] = {", mNumSymbols);
  for (unsigned i = 0; i < mNumSymbols; ++i)
    std::fprintf(f, "%s%u", i ? ", " : "", unsigned(mLengthOrderedSymbol[i]));
  std::fprintf(f, "};\n");
  return std::fclose(f) == 0 ? uint32_t(0) : uint32_t(kKWAVCannotCreateFile);
}
