/*
 * Owns a palette's entries and builds inverse tables that lead from a quantised RGB, YUV or gray
 * key to a one-byte entry index. One shared builder seeds a key grid from the palette and floods
 * outward until each key has an owner. A built table is reused until ChangedColorTable drops it;
 * allocating, assigning and deallocating do that themselves, but code that edits entries in place
 * has to call it, or lookups go on answering for the old colours.
 */
#include <ResizeEngine/ImageColorTable.h>

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

const ImageColorEntry kBlack{};

// The inverse tables hold one-byte indices: only the first 256 entries can be found.
constexpr uint32_t kMaxIndexedEntries = 256;

// Weights 1:2:1, with the +3 rounding any fraction up: red 1 alone gives (1 + 3) >> 2 = 1. White
// gives 1023 >> 2 = 255, so the result fits a gray key.
int32_t Luma(const ImageColorEntry& e) { return (e.mRed + 2 * e.mGreen + e.mBlue + 3) >> 2; }

// Representative colour of an RGB key cell.
void RGBRepresentative(uint32_t key, int32_t& r, int32_t& g, int32_t& b) {
  const int32_t gf = (key >> 10) & 63, rf = (key >> 5) & 31, bf = key & 31;
  // Repeating the top bits in the low ones spans the full range: field 31 becomes 248 | 7 = 255
  // and field 16 becomes 128 | 4 = 132.
  r = (rf << 3) | (rf >> 2);
  g = (gf << 2) | (gf >> 4);
  b = (bf << 3) | (bf >> 2);
}

// Signed value of a 5-bit two's-complement field.
int32_t SignedField(uint32_t field) { return field >= 16 ? static_cast<int32_t>(field) - 32 : static_cast<int32_t>(field); }

void YUVRepresentative(uint32_t key, int32_t& y, int32_t& u, int32_t& v) {
  const int32_t yf = (key >> 10) & 63;
  const int32_t uf = SignedField((key >> 5) & 31), vf = SignedField(key & 31);
  y = (yf << 2) + (yf >> 4);
  // The two chroma fields fill their low bits differently: field -1 gives u = -16 + 14 = -2 but v
  // = -16 + 15 = -1.
  u = 16 * uf + 2 * (uf & 7);
  v = 16 * vf + (vf & 15);
}

int32_t Square(int32_t value) { return value * value; }

int32_t RGBDistance(const ImageColorEntry& e, uint32_t key) {
  int32_t r, g, b;
  RGBRepresentative(key, r, g, b);
  return Square(e.mRed - r) + Square(e.mGreen - g) + Square(e.mBlue - b);
}

int32_t YUVDistance(const ImageColorEntry& e, uint32_t key) {
  int32_t y, u, v;
  YUVRepresentative(key, y, u, v);
  return Square(Luma(e) - y) + Square((e.mGreen - e.mRed) - u) + Square((e.mGreen - e.mBlue) - v);
}

enum class InverseKind { kRGB, kYUV, kGray };

// Writes the keys next to key, in the documented order, through add(neighbour).
template <typename Add>
void ForEachNeighbour(InverseKind kind, uint32_t key, Add add) {
  // The order of the calls matters: it sets the order of the next generation, and so which entry
  // wins a key that two can reach.
  switch (kind) {
    case InverseKind::kRGB: {
      const uint32_t r = (key >> 5) & 31, g = (key >> 10) & 63, b = key & 31;
      if (r > 0) add(key - 32);
      if (r < 31) add(key + 32);
      if (g > 0) add(key - 1024);
      if (g < 63) add(key + 1024);
      if (b > 0) add(key - 1);
      if (b < 31) add(key + 1);
      break;
    }
    case InverseKind::kYUV: {
      const uint32_t y = (key >> 10) & 63;
      const int32_t u = SignedField((key >> 5) & 31), v = SignedField(key & 31);
      auto make = [](uint32_t yy, int32_t uu, int32_t vv) {
        return (yy << 10) | ((static_cast<uint32_t>(uu) & 31) << 5) | (static_cast<uint32_t>(vv) & 31);
      };
      if (y > 0) add(make(y - 1, u, v));
      if (y < 63) add(make(y + 1, u, v));
      // The limits are tested on the signed value, so the flood steps between -1 and 0 (fields 31
      // and 0) but not from 15 to -16.
      if (u > -16) add(make(y, u - 1, v));
      if (u < 15) add(make(y, u + 1, v));
      if (v > -16) add(make(y, u, v - 1));
      if (v < 15) add(make(y, u, v + 1));
      break;
    }
    case InverseKind::kGray:
      if (key > 0) add(key - 1);
      if (key < 255) add(key + 1);
      break;
  }
}

// Builds an inverse table: seeds from the palette, then a breadth-first flood over the key
// grid, so that every key holds the index of the entry nearest in grid steps. The
// generation lists grow as needed (a generation can hold at most every key once).
uint32_t BuildInverse(const ImageColorTable& table, InverseKind kind, uint8_t*& inverse) {
  if (inverse != nullptr) {
    return ErrorNone;
  }
  if (table.mTable == nullptr || table.mNumColors == 0) {
    return ErrorNoColors;
  }
  const uint32_t size = kind == InverseKind::kGray ? ImageColorTable::kGrayInverseTableSize
                                                   : ImageColorTable::kInverseTableSize;
  try {
    // Held locally until the flood is done, so a failed vector growth frees it and leaves the
    // caller's pointer null.
    std::unique_ptr<uint8_t[]> result(new uint8_t[size]());
    std::vector<uint8_t> visited(size, 0);
    std::vector<uint16_t> current, next;
    const uint32_t entries = std::min<uint32_t>(table.mNumColors, kMaxIndexedEntries);
    for (uint32_t index = 0; index < entries; ++index) {
      const ImageColorEntry& e = table.mTable[index];
      if (e.mFlags == ImageColorTable::kUnusedColor) {
        continue;
      }
      uint32_t key;
      if (kind == InverseKind::kRGB) {
        key = ImageColorTable::RGBKey(e.mRed, e.mGreen, e.mBlue);
      } else if (kind == InverseKind::kYUV) {
        key = ImageColorTable::YUVKey(Luma(e), e.mGreen - e.mRed, e.mGreen - e.mBlue);
      } else {
        // Only neutral entries seed the gray table, so a palette without one ends in
        // ErrorNoColors.
        if (e.mRed != e.mGreen || e.mGreen != e.mBlue) {
          continue;
        }
        key = static_cast<uint32_t>(Luma(e));
      }
      if (!visited[key]) {
        visited[key] = 1;
        result[key] = static_cast<uint8_t>(index);
        current.push_back(static_cast<uint16_t>(key));
        continue;
      }
      bool takes;
      if (kind == InverseKind::kGray) {
        takes = true;  // a later entry of the same level owns it
      } else {
        // The entry closer to the cell's representative colour wins; the strict comparison leaves
        // equal distances with the lower index.
        const ImageColorEntry& owner = table.mTable[result[key]];
        takes = kind == InverseKind::kRGB ? RGBDistance(e, key) < RGBDistance(owner, key)
                                          : YUVDistance(e, key) < YUVDistance(owner, key);
      }
      if (takes) {
        result[key] = static_cast<uint8_t>(index);
        // The key is now listed twice. Both visits read the final result[key], and the second
        // finds no free neighbours, but the backward read expands the key at its later position.
        current.push_back(static_cast<uint16_t>(key));
      }
    }
    if (current.empty()) {
      return ErrorNoColors;
    }
    while (!current.empty()) {
      next.clear();
      // Each generation is read from the last key written back to the first.
      for (auto it = current.rbegin(); it != current.rend(); ++it) {
        const uint32_t key = *it;
        const uint8_t index = result[key];
        ForEachNeighbour(kind, key, [&](uint32_t neighbour) {
          if (!visited[neighbour]) {
            // Marking on first reach keeps each key to one generation, which is what ends the
            // loop.
            visited[neighbour] = 1;
            result[neighbour] = index;
            next.push_back(static_cast<uint16_t>(neighbour));
          }
        });
      }
      current.swap(next);
    }
    inverse = result.release();
    return ErrorNone;
  } catch (const std::bad_alloc&) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
}

}  // namespace

ImageColorTable::~ImageColorTable() { Deallocate(); }

ImageColorTable& ImageColorTable::operator=(const ImageColorTable& other) {
  if (this != &other) {
    Assign(other);
  }
  return *this;
}

// The count is copied before Allocate, which sizes the array from it. If memory runs out, the old
// entries are already gone and mTable is null beside the new count, so readers must test the
// pointer too. Inverse tables are not copied.
uint32_t ImageColorTable::Assign(const ImageColorTable& other) {
  if (this == &other) {
    return ErrorNone;
  }
  Deallocate();
  mNumColors = other.mNumColors;
  mIndexValue = other.mIndexValue;
  if (other.mTable == nullptr) {
    return ErrorNone;
  }
  const uint32_t result = Allocate();
  if (result != ErrorNone) {
    return result;
  }
  std::memcpy(mTable, other.mTable, sizeof(ImageColorEntry) * mNumColors);
  return ErrorNone;
}

uint32_t ImageColorTable::Allocate() {
  Deallocate();
  // Zero colours still get one element, so a null mTable means no memory rather than an empty
  // palette.
  mTable = new (std::nothrow) ImageColorEntry[mNumColors > 0 ? mNumColors : 1]();
  if (mTable == nullptr) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  return ErrorNone;
}

void ImageColorTable::Deallocate() {
  delete[] mTable;
  mTable = nullptr;
  ChangedColorTable();
}

void ImageColorTable::ChangedColorTable() {
  delete[] mInverseTable;
  delete[] mInverseYUVTable;
  delete[] mInverseGrayTable;
  mInverseTable = mInverseYUVTable = mInverseGrayTable = nullptr;
}

unsigned int ImageColorTable::NumDynamicColors() const {
  unsigned int count = 0;
  for (uint32_t i = 0; mTable != nullptr && i < mNumColors; ++i) {
    count += mTable[i].mFlags == kDynamicColor ? 1 : 0;
  }
  return count;
}

uint32_t ImageColorTable::BuildInverseTable() { return BuildInverse(*this, InverseKind::kRGB, mInverseTable); }

uint32_t ImageColorTable::BuildYUVInverseTable() { return BuildInverse(*this, InverseKind::kYUV, mInverseYUVTable); }

uint32_t ImageColorTable::BuildGrayInverseTable() {
  return BuildInverse(*this, InverseKind::kGray, mInverseGrayTable);
}

// Accepts any index: with 16 colours, index 16 yields the shared black entry. A reference into the
// table is good only until the table is freed.
const ImageColorEntry& ImageColorTable::Entry(uint32_t index) const {
  return mTable != nullptr && index < mNumColors ? mTable[index] : kBlack;
}
