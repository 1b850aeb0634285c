/*
 * Builds classic TIFF directories in memory and writes them at the end of a stream, or overwrites
 * single entries in place. AppendDirectory finds the even end, has Serialize lay out the directory
 * for that offset, and lets AppendBytes write it. The offset is handed back so that the caller can
 * link the directory.
 */
#include "TiffDirectoryWriter.h"

#include "ExifTagTable.h"
#include "TiffValue.h"

#include <ZRCore/ZRErrors.h>

#include <algorithm>
#include <cstring>

namespace tiffwriter {

namespace {

constexpr uint64_t kMaxClassicOffset = 0xFFFFFFFFull;

// Where appended bytes go: the end of the stream, made even.
int32_t EvenEnd(__ZRStream* stream, uint64_t* end) {
  int64_t length = 0;
  int32_t result = ZRStreamGetLength2(stream, length);
  if (result != 0) return result;
  *end = static_cast<uint64_t>(length);
  // TIFF wants directories on even offsets, so a zero byte is added to an odd end. It stays in the
  // file even if the append then fails.
  if (*end & 1) {
    const uint8_t pad = 0;
    if ((result = WriteAt(stream, *end, &pad, 1)) != 0) return result;
    ++*end;
  }
  return 0;
}

}  // namespace

int32_t WriteAt(__ZRStream* stream, uint64_t offset, const uint8_t* bytes, size_t length) {
  int32_t result = ZRStreamSetPos2(stream, static_cast<int64_t>(offset));
  if (result == 0) result = ZRStreamWrite(stream, bytes, length);
  return result;
}

int32_t AppendBytes(__ZRStream* stream, const std::vector<uint8_t>& bytes, uint64_t* offset) {
  uint64_t at = 0;
  int32_t result = EvenEnd(stream, &at);
  if (result != 0) return result;
  // Classic TIFF offsets have 32 bits. The check comes before the write, so a directory whose
  // value offsets were cut to 32 bits in Serialize is refused.
  if (at + bytes.size() > kMaxClassicOffset) return kZRBlockTooLongErr;
  if ((result = WriteAt(stream, at, bytes.data(), bytes.size())) != 0) return result;
  *offset = at;
  return 0;
}

std::vector<uint8_t> Serialize(const std::vector<Entry>& entries, uint64_t offset, uint64_t nextOffset,
                               bool bigEndian) {
  // Entry count, 12 bytes per entry and the next-directory offset; longer values follow. Two
  // entries at offset 1000 take 30 bytes, so the first long value lands at 1030.
  const size_t head = 2 + entries.size() * 12 + 4;
  std::vector<uint8_t> out(head, 0);
  tiffvalue::Put16(out.data(), static_cast<uint16_t>(entries.size()), bigEndian);
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    uint8_t* at = out.data() + 2 + i * 12;
    tiffvalue::Put16(at, entry.tag, bigEndian);
    tiffvalue::Put16(at + 2, entry.type, bigEndian);
    tiffvalue::Put32(at + 4, entry.count, bigEndian);
    if (entry.keepValueField) {
      std::memcpy(at + 8, entry.valueField, 4);
    } else if (entry.bytes.size() <= 4) {
      // Short values are stored at the start of the field, and the zero-filled buffer supplies the
      // remaining bytes.
      std::memcpy(at + 8, entry.bytes.data(), entry.bytes.size());
    } else {
      // Keeps values on even offsets, which works because `offset` itself is even: after a 5-byte
      // value at 1030 the next goes to 1036.
      if (out.size() & 1) out.push_back(0);
      // `at` may move when the buffer grows: write the offset through the index.
      const uint64_t valueOffset = offset + out.size();
      tiffvalue::Put32(out.data() + 2 + i * 12 + 8, static_cast<uint32_t>(valueOffset), bigEndian);
      out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
    }
  }
  tiffvalue::Put32(out.data() + 2 + entries.size() * 12, static_cast<uint32_t>(nextOffset), bigEndian);
  return out;
}

int32_t Append(__ZRStream* stream, const std::vector<Entry>& entries, bool bigEndian, uint64_t* offset) {
  return AppendDirectory(stream, entries, 0, bigEndian, offset);
}

int32_t AppendDirectory(__ZRStream* stream, const std::vector<Entry>& entries, uint64_t nextOffset, bool bigEndian,
                        uint64_t* offset) {
  // AppendBytes looks for the end again, but the padding is already done, so it arrives at the
  // same offset the values were laid out for.
  uint64_t at = 0;
  int32_t result = EvenEnd(stream, &at);
  if (result != 0) return result;
  // The directory's values follow it, so it is serialised for the offset it will have.
  return AppendBytes(stream, Serialize(entries, at, nextOffset, bigEndian), offset);
}

// Replaces all 12 bytes of an entry. `valueField` is copied untouched, so the caller must already
// have put it in the file's byte order.
int32_t PatchEntry(__ZRStream* stream, uint64_t entryOffset, uint16_t tag, uint16_t type, uint32_t count,
                   const uint8_t valueField[4], bool bigEndian) {
  uint8_t entry[12];
  tiffvalue::Put16(entry, tag, bigEndian);
  tiffvalue::Put16(entry + 2, type, bigEndian);
  tiffvalue::Put32(entry + 4, count, bigEndian);
  std::memcpy(entry + 8, valueField, 4);
  return WriteAt(stream, entryOffset, entry, sizeof(entry));
}

}  // namespace tiffwriter
