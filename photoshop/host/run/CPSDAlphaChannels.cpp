#include "CPSDAlphaChannels.h"

#include <PSHostAPI/PIErrors.h>

#include <ZRCore/ZRStream.h>
#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CFData.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <set>

namespace CPSDAlphaChannels {
namespace {

constexpr uint32_t kResourceAlphaNamesPascal = 1006;
constexpr uint32_t kResourceAlphaNamesUnicode = 1045;
// Longer names are no names a writer makes; the limit keeps a damaged block from asking
// for gigabytes.
constexpr uint32_t kMaxNameUnits = 1024;
constexpr size_t kHeaderBytes = 26;
constexpr size_t kChannelsAt = 12;

// Big-endian reads inside the file's bytes; a read past the end fails the cursor.
class Cursor {
 public:
  Cursor(const std::vector<uint8_t>& bytes, size_t at) : mBytes(bytes), mAt(at) {}
  uint64_t Unsigned(size_t count) {
    if (!Has(count)) return 0;
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) value = (value << 8) | mBytes[mAt + i];
    mAt += count;
    return value;
  }
  bool Skip(uint64_t count) {
    if (!Has(count)) return false;
    mAt += static_cast<size_t>(count);
    return true;
  }
  bool Has(uint64_t count) {
    if (mFailed || count > mBytes.size() - mAt) mFailed = true;
    return !mFailed;
  }
  const uint8_t* Here() const { return mBytes.data() + mAt; }
  size_t At() const { return mAt; }
  size_t Left() const { return mBytes.size() - mAt; }
  bool Failed() const { return mFailed; }

 private:
  const std::vector<uint8_t>& mBytes;
  size_t mAt;
  bool mFailed = false;
};

struct Layout {
  int version = 1;  // 2 for PSB
  uint32_t channels = 0, rows = 0, columns = 0, depth = 0;
  uint32_t colour = 0;  // the colour channels of the mode; 0 for a mode without a fixed count
  size_t resources = 0;                                  // where the section's length is
  size_t resourcesEnd = 0;
  size_t blocksEnd = 0;  // where the last whole block ends: bytes after it are too few for one
  std::vector<std::pair<size_t, size_t>> namesBlocks;   // [begin, end) of each names resource
  std::vector<std::u16string> unicode, pascal;
  size_t layersEnd = 0;                                   // where the merged image starts
};

// The start of the file through its image resources (`whole`: the whole file), when it starts
// as a PSD or PSB does and is no larger than `maxBytes`; else nothing (the library's reader
// then says what is wrong with it).
void ReadPhotoshopFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes, bool whole) {
  bytes.clear();
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rbe"), &std::fclose);
  char signature[4] = {};
  if (!file || std::fread(signature, 1, 4, file.get()) != 4 || std::memcmp(signature, "8BPS", 4) != 0) return;
  if (fseeko(file.get(), 0, SEEK_END) != 0) return;
  const off_t size = ftello(file.get());
  if (size < 0 || static_cast<uint64_t>(size) > maxBytes) return;
  std::rewind(file.get());
  // Reads up to `end` (clipped to the file), after what is read already; false when short.
  const auto readTo = [&](uint64_t end) {
    const size_t from = bytes.size();
    bytes.resize(static_cast<size_t>(std::min<uint64_t>(end, static_cast<uint64_t>(size))));
    return std::fread(bytes.data() + from, 1, bytes.size() - from, file.get()) == bytes.size() - from;
  };
  const auto lengthAt = [&](size_t at) {
    return (uint64_t{bytes[at]} << 24) | (uint64_t{bytes[at + 1]} << 16) | (uint64_t{bytes[at + 2]} << 8) | bytes[at + 3];
  };
  bool ok = true;
  if (whole) {
    ok = readTo(static_cast<uint64_t>(size));
  } else if ((ok = readTo(kHeaderBytes + 4)) && bytes.size() == kHeaderBytes + 4) {
    // The colour mode data's length, then the resources' length; each section follows.
    const uint64_t resourcesAt = kHeaderBytes + 4 + lengthAt(kHeaderBytes);
    if ((ok = readTo(resourcesAt + 4)) && bytes.size() == resourcesAt + 4)
      ok = readTo(resourcesAt + 4 + lengthAt(static_cast<size_t>(resourcesAt)));
  }
  if (!ok) bytes.clear();
}

// Writers end a name with zeros, or not; either way the name is the same, and written
// back (always as the Unicode block) it must read the same again.
void TrimZeros(std::u16string& name) {
  while (!name.empty() && name.back() == u'\0') name.pop_back();
}

bool ReadNames(Cursor& in, uint32_t id, uint64_t size, Layout& layout) {
  const size_t end = in.At() + static_cast<size_t>(size);
  if (id == kResourceAlphaNamesUnicode) {
    while (in.At() + 4 <= end && !in.Failed()) {
      const uint32_t units = static_cast<uint32_t>(in.Unsigned(4));
      if (units > kMaxNameUnits || in.At() + uint64_t{units} * 2 > end) return false;
      std::u16string name;
      for (uint32_t u = 0; u < units; ++u) name.push_back(static_cast<char16_t>(in.Unsigned(2)));
      TrimZeros(name);
      layout.unicode.push_back(std::move(name));
    }
  } else {
    while (in.At() + 1 <= end && !in.Failed()) {
      const uint32_t count = static_cast<uint32_t>(in.Unsigned(1));
      if (in.At() + count > end) return false;
      std::u16string name;
      for (uint32_t u = 0; u < count; ++u) name.push_back(static_cast<char16_t>(in.Unsigned(1)));
      TrimZeros(name);
      layout.pascal.push_back(std::move(name));
    }
  }
  return !in.Failed();
}

// Header and image resources (the names and where their blocks are).
bool ReadResources(const std::vector<uint8_t>& bytes, Layout& layout) {
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), "8BPS", 4) != 0) return false;
  Cursor in(bytes, 4);
  layout.version = static_cast<int>(in.Unsigned(2));
  in.Skip(6);
  layout.channels = static_cast<uint32_t>(in.Unsigned(2));
  layout.rows = static_cast<uint32_t>(in.Unsigned(4));
  layout.columns = static_cast<uint32_t>(in.Unsigned(4));
  layout.depth = static_cast<uint32_t>(in.Unsigned(2));
  switch (in.Unsigned(2)) {  // the colour mode
    case 1: layout.colour = 1; break;                  // grey
    case 3: case 9: layout.colour = 3; break;          // RGB, Lab
    case 4: layout.colour = 4; break;                  // CMYK
    default: layout.colour = 0; break;                 // no channel is known to be colour
  }
  if (layout.version != 1 && layout.version != 2) return false;
  in.Skip(in.Unsigned(4));  // colour mode data
  layout.resources = in.At();
  const uint64_t length = in.Unsigned(4);
  if (!in.Has(length)) return false;
  layout.resourcesEnd = in.At() + static_cast<size_t>(length);
  while (!in.Failed() && in.At() + 12 <= layout.resourcesEnd) {
    const size_t begin = in.At();
    in.Skip(4);  // signature
    const uint32_t id = static_cast<uint32_t>(in.Unsigned(2));
    const uint64_t nameLength = in.Unsigned(1);
    in.Skip(nameLength + ((nameLength + 1) % 2));  // the name is padded to an even length
    const uint64_t size = in.Unsigned(4);
    const uint64_t padded = size + (size % 2);
    // A block whose name runs past the section's end would put its data outside it.
    if (in.Failed() || in.At() > layout.resourcesEnd || padded > layout.resourcesEnd - in.At()) return false;
    const size_t next = in.At() + static_cast<size_t>(padded);
    if (id == kResourceAlphaNamesUnicode || id == kResourceAlphaNamesPascal) {
      Cursor block(bytes, in.At());
      if (!ReadNames(block, id, size, layout)) return false;
      layout.namesBlocks.emplace_back(begin, next);
    }
    in.Skip(padded);
  }
  layout.blocksEnd = in.At();
  return true;
}

// The resources and then the layer section.
bool ReadLayout(const std::vector<uint8_t>& bytes, Layout& layout) {
  if (!ReadResources(bytes, layout)) return false;
  Cursor layers(bytes, layout.resourcesEnd);
  const uint64_t section = layers.Unsigned(layout.version == 2 ? 8 : 4);
  if (!layers.Skip(section)) return false;
  layout.layersEnd = layers.At();
  return true;
}

bool IsTransparencyName(const std::u16string& name) {
  static const char16_t kName[] = u"transparency";
  if (name.size() != 12) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if ((name[i] >= u'A' && name[i] <= u'Z' ? name[i] - u'A' + u'a' : name[i]) != kName[i]) return false;
  return true;
}

// Inflates the bytes into `out` (whose size is the expected one) with the core's zlib reader.
bool Inflate(const uint8_t* compressed, size_t length, std::vector<uint8_t>& out) {
  CFDataRef data = CFDataCreateWithBytesNoCopy(nullptr, compressed, static_cast<CFIndex>(length), kCFAllocatorNull);
  if (!data) return false;
  __ZRStream* stream = ZRStreamCreateForData(data);
  CFRelease(data);
  const bool ok = stream && ZRStreamOpen(stream) == 0 && ZRUtilsLZWDecompress(stream, length, out.data(), out.size()) == 0;
  if (stream) ZRStreamRelease(stream);
  return ok;
}

// Undoes the row-wise delta of ZIP with prediction: each sample after the first of a row
// holds its difference to the one before.
void Unpredict(uint8_t* plane, size_t bytes, uint32_t columns, uint32_t depth) {
  const size_t sample = depth / 8;
  const size_t row = static_cast<size_t>(columns) * sample;
  if (row == 0 || columns < 2) return;
  for (size_t start = 0; start + row <= bytes; start += row) {
    uint8_t* at = plane + start;
    if (sample == 1) {
      for (size_t x = 1; x < columns; ++x) at[x] = static_cast<uint8_t>(at[x] + at[x - 1]);
    } else {
      for (size_t x = 1; x < columns; ++x) {
        const uint16_t value = static_cast<uint16_t>(((at[2 * x] << 8) | at[2 * x + 1]) + ((at[2 * x - 2] << 8) | at[2 * x - 1]));
        at[2 * x] = static_cast<uint8_t>(value >> 8);
        at[2 * x + 1] = static_cast<uint8_t>(value);
      }
    }
  }
}

// Every plane of the merged image, one after the other (big-endian samples), in `planes`;
// the caller has checked that they fit in memory.
bool DecodeMerged(const std::vector<uint8_t>& bytes, const Layout& layout, size_t planeBytes, std::vector<uint8_t>& planes) {
  const size_t rowBytes = static_cast<size_t>(layout.columns) * (layout.depth / 8);
  planes.assign(planeBytes * layout.channels, 0);
  Cursor in(bytes, layout.layersEnd);
  const uint64_t compression = in.Unsigned(2);
  if (in.Failed()) return false;
  if (compression == 0) {
    if (!in.Has(planes.size())) return false;
    std::memcpy(planes.data(), in.Here(), planes.size());
    return true;
  }
  if (compression == 1) {
    // The byte counts of every row of every channel, then the packed rows.
    const size_t countBytes = layout.version == 2 ? 4 : 2;
    const uint64_t rows = uint64_t{layout.channels} * layout.rows;
    if (!in.Has(rows * countBytes)) return false;
    std::vector<uint32_t> counts(static_cast<size_t>(rows));
    for (uint32_t& count : counts) count = static_cast<uint32_t>(in.Unsigned(countBytes));
    for (size_t r = 0; r < counts.size(); ++r) {
      if (!in.Has(counts[r])) return false;
      ZRUtilsRLEDecompress(in.Here(), counts[r], &planes[r * rowBytes], rowBytes);
      in.Skip(counts[r]);
    }
    return true;
  }
  if (compression == 2 || compression == 3) {
    // One zlib stream over all the channels.
    if (in.Left() == 0 || !Inflate(in.Here(), in.Left(), planes)) return false;
    if (compression == 3)
      for (uint32_t c = 0; c < layout.channels; ++c) Unpredict(&planes[planeBytes * c], planeBytes, layout.columns, layout.depth);
    return true;
  }
  return false;
}

void Put(std::vector<uint8_t>& out, size_t at, uint64_t value, size_t count) {
  for (size_t i = 0; i < count; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * (count - 1 - i)));
}

}  // namespace

int32_t Split(const std::string& path, std::vector<Channel>& channels, std::vector<uint8_t>& rest, std::string& error,
              uint64_t maxBytes) {
  channels.clear();
  rest.clear();
  try {
    // Most files name no alpha channel, which the resources tell: only a file that does is
    // read whole (and a large one is then not read twice).
    std::vector<uint8_t> bytes;
    ReadPhotoshopFile(path, bytes, maxBytes, false);
    Layout layout;
    if (!ReadResources(bytes, layout)) return noErr;  // no file of ours to mend: the library says why
    std::vector<std::u16string> names = layout.unicode.empty() ? layout.pascal : layout.unicode;
    // Some writers pad the names block to an even length inside its stated size: the pad
    // reads as one more, empty name after the last, naming no channel.
    const uint32_t extra = layout.channels > layout.colour ? layout.channels - layout.colour : 0;
    while (names.size() > extra && !names.empty() && names.back().empty()) names.pop_back();
    // Names that would take colour channels for alpha channels name none.
    // An image without pixels has no channels to take: the library's reader says what it
    // makes of it.
    if (names.empty() || layout.colour == 0 || layout.channels < layout.colour + names.size() ||
        (layout.depth != 8 && layout.depth != 16) || layout.rows == 0 || layout.columns == 0)
      return noErr;
    // The named channels end the merged image; one called "Transparency" is the merged
    // image's own transparency, no alpha channel.
    const uint32_t first = layout.channels - static_cast<uint32_t>(names.size());
    std::set<uint32_t> alphas;
    for (size_t i = 0; i < names.size(); ++i)
      if (!IsTransparencyName(names[i])) alphas.insert(first + static_cast<uint32_t>(i));
    if (alphas.empty()) return noErr;
    // The same resources again, now followed by the layers and the merged image (a file
    // changed in between is left to the library's reader).
    std::vector<uint8_t> start = std::move(bytes);
    ReadPhotoshopFile(path, bytes, maxBytes, true);
    if (bytes.size() < start.size() || !std::equal(start.begin(), start.end(), bytes.begin())) return noErr;
    layout = Layout();
    if (!ReadLayout(bytes, layout)) return noErr;
    // Sides of 2^32 - 1 give sizes past 64 bits: such a size is more than any machine holds.
    uint64_t planeBytes = 0, needed = 0;
    const bool overflows =
        __builtin_mul_overflow(uint64_t{layout.columns} * layout.rows, uint64_t{layout.depth / 8}, &planeBytes) ||
        __builtin_mul_overflow(planeBytes, uint64_t{layout.channels}, &needed);
    if (overflows || needed > maxBytes) {
      error = "cannot open " + path + ": its merged image needs " +
              (overflows ? std::string("more bytes than a 64-bit size holds") : std::to_string(needed >> 20) + " MiB") +
              ", more than the " + std::to_string(maxBytes >> 20) + " MiB (half of this machine's memory) a document may take";
      return memFullErr;
    }
    std::vector<uint8_t> planes;
    if (!DecodeMerged(bytes, layout, static_cast<size_t>(planeBytes), planes)) {
      error = "the merged image of " + path + " is damaged or cut short";
      return eofErr;
    }
    // The file without them: fewer channels, no names, the other planes stored plainly.
    rest.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(layout.resources + 4));
    Put(rest, kChannelsAt, layout.channels - alphas.size(), 2);
    size_t from = layout.resources + 4;
    for (const auto& [begin, end] : layout.namesBlocks) {
      rest.insert(rest.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(begin));
      from = end;
    }
    rest.insert(rest.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(layout.layersEnd));
    size_t removed = 0;
    for (const auto& [begin, end] : layout.namesBlocks) removed += end - begin;
    Put(rest, layout.resources, layout.resourcesEnd - (layout.resources + 4) - removed, 4);
    rest.push_back(0);
    rest.push_back(0);  // raw
    for (uint32_t c = 0; c < layout.channels; ++c) {
      const auto plane = planes.begin() + static_cast<std::ptrdiff_t>(planeBytes * c);
      if (alphas.count(c)) {
        channels.push_back(Channel{names[c - first], std::vector<uint8_t>(plane, plane + static_cast<std::ptrdiff_t>(planeBytes))});
      } else {
        rest.insert(rest.end(), plane, plane + static_cast<std::ptrdiff_t>(planeBytes));
      }
    }
    return noErr;
  } catch (const std::bad_alloc&) {
    channels.clear();
    rest.clear();
    error = "no memory for the alpha channels of " + path;
    return memFullErr;
  }
}

int32_t AddNames(std::vector<uint8_t>& file, const std::vector<std::u16string>& names) {
  Layout layout;
  if (!ReadLayout(file, layout)) return paramErr;
  std::vector<uint8_t> block = {'8', 'B', 'I', 'M', 0, 0, 0, 0, 0, 0, 0, 0};
  Put(block, 4, kResourceAlphaNamesUnicode, 2);
  for (const std::u16string& name : names) {
    const size_t at = block.size();
    block.resize(at + 4 + name.size() * 2);
    Put(block, at, name.size(), 4);
    for (size_t u = 0; u < name.size(); ++u) Put(block, at + 4 + 2 * u, name[u], 2);
  }
  const size_t dataLength = block.size() - 12;
  Put(block, 8, dataLength, 4);
  if (dataLength % 2) block.push_back(0);
  // After the last whole block: bytes after it that are too few for a block (padding of
  // some writers) would otherwise be read as the start of the new one.
  file.insert(file.begin() + static_cast<std::ptrdiff_t>(layout.blocksEnd), block.begin(), block.end());
  Put(file, layout.resources, layout.resourcesEnd - (layout.resources + 4) + block.size(), 4);
  return noErr;
}

}  // namespace CPSDAlphaChannels
