#include "PSDSupport.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRStream.h>

#include <cstring>
#include <new>
#include <vector>

namespace PSDSupport {

namespace {

// Keys whose tagged-block length is 64-bit in PSB files.
bool HasWideLength(uint32_t key) {
  static constexpr uint32_t kWide[] = {psd::FourCC("LMsk"), psd::FourCC("Lr16"), psd::FourCC("Layr"),
                                       psd::FourCC("Mt16"), psd::FourCC("Mtrn"), psd::FourCC("Alph"),
                                       psd::FourCC("FMsk")};
  for (uint32_t wide : kWide)
    if (wide == key) return true;
  return false;
}

CFStringRef CreateFromBytes(const uint8_t* bytes, size_t count) {
  CFStringRef string = CFStringCreateWithBytes(nullptr, bytes, static_cast<CFIndex>(count), kCFStringEncodingASCII, false);
  // Names written by other programs may hold bytes above 127; keep them readable.
  if (!string)
    string = CFStringCreateWithBytes(nullptr, bytes, static_cast<CFIndex>(count), kCFStringEncodingISOLatin1, false);
  return string;
}

}  // namespace

int32_t Invalid() {
  ZR_LOG_EVENT(kZRInvalidDataErr);
  return kZRInvalidDataErr;
}

int32_t BytesLeft(__ZRStream* stream, int64_t& left) {
  int64_t position = 0;
  int64_t length = 0;
  int32_t result = ZRStreamGetPos2(stream, position);
  if (result == 0) result = ZRStreamGetLength2(stream, length);
  if (result != 0) return result;
  left = length > position ? length - position : 0;
  return 0;
}

int32_t RequireBytes(__ZRStream* stream, uint64_t count) {
  int64_t left = 0;
  const int32_t result = BytesLeft(stream, left);
  if (result != 0) return result;
  return count > static_cast<uint64_t>(left) ? Invalid() : 0;
}

int32_t ReadPSDValue(__ZRStream* stream, psd::PSDVersionType version, uint64_t& value) {
  if (version == psd::kVersionPSB) return ZRStreamReadUInt64(stream, value);
  uint32_t narrow = 0;
  const int32_t result = ZRStreamReadUInt32(stream, narrow);
  if (result == 0) value = narrow;
  return result;
}

int32_t WritePSDValue(__ZRStream* stream, psd::PSDVersionType version, uint64_t value) {
  if (version == psd::kVersionPSB) return ZRStreamWriteUInt64(stream, value);
  // A length that does not fit the PSD's 32 bits cannot be stored: the document needs PSB.
  if (value > UINT32_MAX) return Invalid();
  return ZRStreamWriteUInt32(stream, static_cast<uint32_t>(value));
}

uint32_t GetPSDValueLength(psd::PSDVersionType version) { return version == psd::kVersionPSB ? 8 : 4; }
uint32_t GetPSDRowByteCountLength(psd::PSDVersionType version) { return version == psd::kVersionPSB ? 4 : 2; }

int32_t WritePSDRowByteCount(__ZRStream* stream, psd::PSDVersionType version, uint32_t count) {
  if (version == psd::kVersionPSB) return ZRStreamWriteUInt32(stream, count);
  if (count > UINT16_MAX) return Invalid();
  return ZRStreamWriteUInt16(stream, static_cast<uint16_t>(count));
}

void DecodeRowByteCounts(const uint8_t* bytes, size_t count, psd::PSDVersionType version, uint32_t* out) {
  if (version == psd::kVersionPSB) {
    for (size_t i = 0; i < count; ++i, bytes += 4)
      out[i] = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
  } else {
    for (size_t i = 0; i < count; ++i, bytes += 2) out[i] = (uint32_t{bytes[0]} << 8) | bytes[1];
  }
}

int32_t UpdatePSDValue(__ZRStream* stream, psd::PSDVersionType version, int64_t position, uint64_t value) {
  int64_t back = 0;
  int32_t result = ZRStreamGetPos2(stream, back);
  if (result == 0) result = ZRStreamSetPos2(stream, position);
  if (result == 0) result = WritePSDValue(stream, version, value);
  if (result == 0) result = ZRStreamSetPos2(stream, back);
  return result;
}

int32_t UpdateUInt32(__ZRStream* stream, int64_t position, uint32_t value) {
  return UpdatePSDValue(stream, psd::kVersionPSD, position, value);
}

int32_t ReadCompression(__ZRStream* stream, psd::PSDCompressionType& compression) {
  return ZRStreamReadInt16(stream, compression);
}

int32_t ReadPascalStringCopy(__ZRStream* stream, CFStringRef& string, uint32_t padSize) {
  string = nullptr;
  uint8_t length = 0;
  int32_t result = ZRStreamRead(stream, &length, 1, nullptr);
  size_t got = 0;
  uint8_t bytes[256];
  if (result == 0 && length > 0) {
    result = ZRStreamRead(stream, bytes, length, &got);
    if (result == 0 && got != length) result = kZRStreamEndOfDataErr;
  }
  if (result != 0) return result;
  if (padSize > 1) {
    const uint32_t used = 1u + length;
    const uint32_t pad = (padSize - used % padSize) % padSize;
    if (pad > 0 && (result = ZRStreamSkip2(stream, pad)) != 0) return result;
  }
  string = CreateFromBytes(bytes, length);
  return string ? 0 : kZRAllocationErr;
}

int32_t WritePascalString(__ZRStream* stream, CFStringRef string, uint32_t padSize) {
  char text[1024] = {};
  uint8_t length = 0;
  if (string && CFStringGetLength(string) < 1024 &&
      CFStringGetCString(string, text, sizeof(text), kCFStringEncodingASCII))
    length = static_cast<uint8_t>(std::strlen(text) % 256);
  int32_t result = ZRStreamWrite(stream, &length, 1);
  if (result == 0 && length > 0) result = ZRStreamWrite(stream, text, length);
  if (result == 0 && padSize > 1) {
    const uint32_t used = 1u + length;
    const uint32_t pad = (padSize - used % padSize) % padSize;
    result = ZRStreamWritePad(stream, pad);
  }
  return result;
}

int32_t ReadUnicodeStringCopy(__ZRStream* stream, bool pad, CFStringRef& string) {
  string = nullptr;
  uint32_t count = 0;
  int32_t result = ZRStreamReadUInt32(stream, count);
  if (result != 0) return result;
  if (count > psd::kMaxUnicodeUnits) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return kZRNoResultErr;
  }
  if ((result = RequireBytes(stream, uint64_t{count} * 2)) != 0) return result;
  UniChar units[psd::kMaxUnicodeUnits];
  for (uint32_t i = 0; i < count && result == 0; ++i) {
    uint16_t unit = 0;
    result = ZRStreamReadUInt16(stream, unit);
    units[i] = unit;
  }
  if (result != 0) return result;
  if (pad && (count & 1) && (result = ZRStreamSkip2(stream, 2)) != 0) return result;
  uint32_t used = count;
  if (used > 0 && units[used - 1] == 0) --used;
  string = CFStringCreateWithCharacters(nullptr, units, used);
  return string ? 0 : kZRAllocationErr;
}

int32_t WriteUnicodeString(__ZRStream* stream, CFStringRef string) {
  const CFIndex count = string ? CFStringGetLength(string) : 0;
  std::vector<UniChar> units;
  try {
    units.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return kZRNoMemoryErr;
  }
  if (count > 0) CFStringGetCharacters(string, CFRangeMake(0, count), units.data());
  int32_t result = ZRStreamWriteUInt32(stream, static_cast<uint32_t>(count));
  for (CFIndex i = 0; i < count && result == 0; ++i) result = ZRStreamWriteUInt16(stream, units[static_cast<size_t>(i)]);
  if (result == 0 && (count & 1)) result = ZRStreamWriteUInt16(stream, 0);
  return result;
}

int32_t ReadTagBlock(__ZRStream* stream, psd::PSDVersionType version, TagHandler handler, void* context, uint64_t limit,
                     uint64_t& consumed) {
  uint32_t signature = 0;
  uint32_t key = 0;
  int32_t result = ZRStreamReadUInt32(stream, signature);
  if (result == 0) result = ZRStreamReadUInt32(stream, key);
  if (result != 0) return result;
  if (signature != psd::kTagBlockSignature && signature != psd::kTagBlockSignature64) {
    ZR_LOG_EVENT(-1);
    return -1;
  }
  uint64_t length = 0;
  uint32_t header = 12;
  if (version == psd::kVersionPSB && HasWideLength(key)) {
    result = ZRStreamReadUInt64(stream, length);
    header = 16;
  } else {
    uint32_t narrow = 0;
    result = ZRStreamReadUInt32(stream, narrow);
    length = narrow;
  }
  if (result != 0) return result;
  const uint64_t pad = (4 - length % 4) % 4;
  if (length > limit || header + length > limit) return Invalid();
  if ((result = RequireBytes(stream, length)) != 0) return result;
  int64_t start = 0;
  if ((result = ZRStreamGetPos2(stream, start)) != 0) return result;
  if ((result = handler(stream, key, length, context)) != 0) return result;
  // The handler may stop anywhere inside the data; the next block starts after it. The pad
  // may be missing at the very end of the enclosing block.
  const uint64_t skipPad = header + length + pad <= limit ? pad : 0;
  if ((result = ZRStreamSetPos2(stream, start + static_cast<int64_t>(length + skipPad))) != 0) return result;
  consumed += header + length + skipPad;
  return 0;
}

int32_t ReadTagBlocks(__ZRStream* stream, psd::PSDVersionType version, TagHandler handler, void* context,
                      uint64_t length) {
  uint64_t consumed = 0;
  // Fewer than 12 bytes cannot hold a block header: what is left is padding.
  while (length - consumed >= 12) {
    const int32_t result = ReadTagBlock(stream, version, handler, context, length - consumed, consumed);
    if (result != 0) return result;
  }
  return 0;
}

int32_t BeginTagBlockLayer(__ZRStream* stream, psd::PSDVersionType version, uint32_t key, int64_t& lengthPosition) {
  int32_t result = ZRStreamWriteUInt32(stream, psd::kTagBlockSignature);
  if (result == 0) result = ZRStreamWriteUInt32(stream, key);
  if (result == 0) result = ZRStreamGetPos2(stream, lengthPosition);
  if (result == 0) result = WritePSDValue(stream, version, 0);
  return result;
}

int32_t EndTagBlockLayer(__ZRStream* stream, psd::PSDVersionType version, int64_t lengthPosition) {
  int64_t end = 0;
  int32_t result = ZRStreamGetPos2(stream, end);
  if (result != 0) return result;
  uint64_t length = static_cast<uint64_t>(end - lengthPosition) - GetPSDValueLength(version);
  if (length & 1) {
    if ((result = ZRStreamWritePad(stream, 1)) != 0) return result;
    ++length;
  }
  if ((result = UpdatePSDValue(stream, version, lengthPosition, length)) != 0) return result;
  return ZRStreamWritePad(stream, static_cast<uint32_t>((4 - length % 4) % 4));
}

int32_t WriteUnicodeStringTag(__ZRStream* stream, CFStringRef string) {
  int32_t result = ZRStreamWriteUInt32(stream, psd::kTagBlockSignature);
  if (result == 0) result = ZRStreamWriteUInt32(stream, psd::kTagUnicodeString);
  int64_t lengthPosition = 0;
  if (result == 0) result = ZRStreamGetPos2(stream, lengthPosition);
  if (result == 0) result = ZRStreamWriteUInt32(stream, 0);
  if (result == 0) result = WriteUnicodeString(stream, string);
  int64_t end = 0;
  if (result == 0) result = ZRStreamGetPos2(stream, end);
  if (result == 0) result = UpdateUInt32(stream, lengthPosition, static_cast<uint32_t>(end - lengthPosition - 4));
  return result;
}

void RemovePrediction(uint8_t* buffer, size_t byteCount, int32_t width, int32_t depth) {
  if (width <= 0) return;
  const size_t sampleBytes = depth == 32 ? 4 : depth == 16 ? 2 : 1;
  const size_t rowBytes = static_cast<size_t>(width) * sampleBytes;
  std::vector<uint8_t> planes;
  if (depth == 32) planes.resize(rowBytes);
  for (size_t offset = 0; offset + rowBytes <= byteCount; offset += rowBytes) {
    uint8_t* row = buffer + offset;
    if (depth == 16) {
      uint16_t previous = static_cast<uint16_t>((row[0] << 8) | row[1]);
      for (size_t i = 2; i < rowBytes; i += 2) {
        previous = static_cast<uint16_t>(previous + ((row[i] << 8) | row[i + 1]));
        row[i] = static_cast<uint8_t>(previous >> 8);
        row[i + 1] = static_cast<uint8_t>(previous);
      }
    } else {
      for (size_t i = 1; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - 1]);
    }
    if (depth == 32) {
      // The row held the samples' bytes plane by plane (all high bytes first).
      std::memcpy(planes.data(), row, rowBytes);
      const size_t w = static_cast<size_t>(width);
      for (size_t i = 0; i < w; ++i) {
        row[i * 4] = planes[i];
        row[i * 4 + 1] = planes[w + i];
        row[i * 4 + 2] = planes[2 * w + i];
        row[i * 4 + 3] = planes[3 * w + i];
      }
    }
  }
}

void AddPrediction(uint8_t* buffer, size_t byteCount, int32_t width, int32_t depth) {
  if (width <= 0) return;
  const size_t sampleBytes = depth == 32 ? 4 : depth == 16 ? 2 : 1;
  const size_t rowBytes = static_cast<size_t>(width) * sampleBytes;
  std::vector<uint8_t> samples;
  if (depth == 32) samples.resize(rowBytes);
  for (size_t offset = 0; offset + rowBytes <= byteCount; offset += rowBytes) {
    uint8_t* row = buffer + offset;
    if (depth == 32) {
      std::memcpy(samples.data(), row, rowBytes);
      const size_t w = static_cast<size_t>(width);
      for (size_t i = 0; i < w; ++i) {
        row[i] = samples[i * 4];
        row[w + i] = samples[i * 4 + 1];
        row[2 * w + i] = samples[i * 4 + 2];
        row[3 * w + i] = samples[i * 4 + 3];
      }
    }
    if (depth == 16) {
      for (size_t i = rowBytes - 2; i >= 2; i -= 2) {
        const auto current = static_cast<uint16_t>((row[i] << 8) | row[i + 1]);
        const auto before = static_cast<uint16_t>((row[i - 2] << 8) | row[i - 1]);
        const auto delta = static_cast<uint16_t>(current - before);
        row[i] = static_cast<uint8_t>(delta >> 8);
        row[i + 1] = static_cast<uint8_t>(delta);
      }
    } else {
      for (size_t i = rowBytes - 1; i >= 1; --i) row[i] = static_cast<uint8_t>(row[i] - row[i - 1]);
    }
  }
}

}  // namespace PSDSupport
