/*
 * Holds an image tile's pixels and the layout needed to walk them: a scene, a plane count, bytes
 * per component, and from these the bytes per pixel and per row. init() sets the layout and
 * alloc() or realloc() then size a host buffer from it, so a layout change has to come before the
 * allocation. Pixel code asks bits() for its memory, which may be external instead of the tile's
 * own buffer. Conversions work in place or copy between tiles row by row, each tile with its own
 * row length. Failures come back as host codes, -1 or a null tile.
 */
#include <ResizeEngine/VTImageTile.h>

#include <ResizeEngine/MavrelErrors.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int32_t kBadArgument = 1005;
constexpr int32_t kAllocation = 1002;

// The casts drop what the left shift pushes above 16 bits: 0x1234 becomes 0x123412 as an int and
// 0x3412 once narrowed.
uint16_t Swapped(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

// Goes through memcpy because a row pointer into a byte buffer need not be aligned for uint16_t;
// Store16 does the same for writing.
uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void Store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// `s` lies inside `t` (exact float comparisons, as the copy needs them) and `t`'s
// magnifications are numbers.
bool Inside(const VTScene& s, const VTScene& ts) {
  // With a tile from 0 to 100 and a scene at 20 of width 50, max(100, 70) - 0 equals 100, so the
  // scene fits; a scene ending at 120 gives 120 and fails. The magnifications of `s` are not
  // tested here, which is why subTile() tests them itself.
  return std::min(ts.left, s.left) == ts.left && std::min(ts.top, s.top) == ts.top &&
         std::max(ts.left + ts.width, s.left + s.width) - ts.left == ts.width &&
         std::max(ts.top + ts.height, s.top + s.height) - ts.top == ts.height && !std::isnan(ts.hmag) &&
         !std::isnan(ts.vmag);
}

}  // namespace

// --- VTBuffer ---------------------------------------------------------------------------

int32_t VTBuffer::alloc(int32_t size) {
  // The host writes into locals so that the members change only after a successful allocation.
  void* data = nullptr;
  void* id = nullptr;
  const int32_t result = mHost->allocate(size, &data, &id);
  if (result != 0) return result;
  mData = data;
  mID = id;
  mSize = size;
  return 0;
}

void VTBuffer::dealloc() {
  if (mData == nullptr && mID == nullptr) return;
  // When the host reports that it did not release the block, pointer, id and size stay as they are
  // and go on describing it.
  if (!mHost->release(mData, mID)) return;
  mData = nullptr;
  mID = nullptr;
  mSize = 0;
}

// --- VTImageTile ------------------------------------------------------------------------

int32_t VTImageTile::init(const VTScene& scene, int32_t planes, int32_t bytesPerComponent, bool flag) {
  mScene = scene;
  mPlanes = planes;
  mBytesPerComponent = bytesPerComponent;
  mColBytes = planes * bytesPerComponent;
  mFlag = flag;
  // A scene of negative width counts as empty instead of giving a negative row length.
  const int64_t width = std::max<int64_t>(0, scene.pixelWidth());
  const int64_t rowBytes = width * mColBytes;
  if (planes < 0 || bytesPerComponent < 0 || rowBytes > INT32_MAX) {
    // The other layout members are already stored at this point; a row length of 0 makes
    // neededBytes() 0, so fill() writes nothing after a refusal.
    mRowBytes = 0;
    return host().refusedCode();
  }
  mRowBytes = static_cast<int32_t>(rowBytes);
  // A buffer exists after init() only if both the flag and the host ask for it. Otherwise the
  // caller has to follow with alloc() or realloc().
  return flag && host().flagAllocates() ? realloc() : 0;
}

// Resets the layout but does not release the tile's own buffer, so a later realloc() can reuse it
// if it is large enough.
int32_t VTImageTile::clear() {
  mScene = VTScene{1.0f, 1.0f, 0, 0, 0, 0};
  mPlanes = mRowBytes = mColBytes = mBytesPerComponent = 0;
  mExternal = nullptr;
  mFlag = false;
  return 0;
}

int64_t VTImageTile::neededBytes() const {
  // Multiplied in 64 bits, so alloc() can compare the true size with INT32_MAX before narrowing
  // it.
  return std::max<int64_t>(0, pixelHeight()) * static_cast<int64_t>(mRowBytes);
}

int32_t VTImageTile::alloc() {
  // The old buffer goes first, so its pixels are lost even if the new allocation fails.
  dealloc();
  const int64_t bytes = neededBytes();
  if (bytes > INT32_MAX) return host().tooLargeCode();
  // Success does not imply a buffer: for a host that wants none for empty tiles, bits() may be
  // null after a return of 0.
  if (bytes == 0 && host().emptyTileNeedsNoBuffer()) return 0;
  return VTBuffer::alloc(static_cast<int32_t>(bytes));
}

int32_t VTImageTile::realloc() {
  // Asks VTBuffer and not bits(), so external memory never counts as the tile's own buffer. A
  // larger buffer is kept as it is. Unlike the C function of this name, growing does not carry the
  // old pixels over.
  if (VTBuffer::bits() != nullptr && VTBuffer::size() >= neededBytes()) return 0;
  return alloc();
}

void VTImageTile::fill(uint8_t value) {
  // The value is set per byte, not per component: 0x80 makes each 16-bit sample 0x8080.
  void* data = bits();
  const int64_t bytes = neededBytes();
  // External memory is the caller's and sized by them; a buffer of our own is never
  // written past what it holds.
  const int64_t limit = mExternal != nullptr ? bytes : std::min<int64_t>(bytes, VTBuffer::size());
  if (data != nullptr && limit > 0) std::memset(data, value, static_cast<size_t>(limit));
}

// External memory takes precedence even while the tile also holds a buffer of its own.
void* VTImageTile::bits() const { return mExternal != nullptr ? mExternal : VTBuffer::bits(); }

int32_t VTImageTile::swapBytes(bool halve) {
  // The plane test comes before the depth test, so an 8-bit tile of several planes is refused,
  // while an 8-bit tile of one plane succeeds with nothing to swap.
  if (mPlanes != 1) return host().refusedCode();
  if (mBytesPerComponent != 2) return 0;
  auto* p = static_cast<uint8_t*>(bits());
  const int32_t w = pixelWidth(), h = pixelHeight();
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = p + static_cast<int64_t>(y) * mRowBytes;
    for (int32_t x = 0; x < w; ++x) {
      uint16_t v = Swapped(Load16(row + 2 * x));
      // Halving has to follow the swap, since the shift must act on the reordered value: stored
      // 0x00FF becomes 0xFF00 and then 0x7F80.
      if (halve) v = static_cast<uint16_t>(v >> 1);
      Store16(row + 2 * x, v);
    }
  }
  return 0;
}

// Takes any number of planes, unlike doubleDynamicRange(). The lowest bit is lost: 65535 becomes
// 32767, and doubling that gives 65534.
int32_t VTImageTile::halfDynamicRange() {
  if (mBytesPerComponent != 2) return 0;
  auto* p = static_cast<uint8_t*>(bits());
  const int32_t h = pixelHeight();
  const int64_t samples = static_cast<int64_t>(pixelWidth()) * mPlanes;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = p + static_cast<int64_t>(y) * mRowBytes;
    for (int64_t i = 0; i < samples; ++i) Store16(row + 2 * i, static_cast<uint16_t>(Load16(row + 2 * i) >> 1));
  }
  return 0;
}

int32_t VTImageTile::doubleDynamicRange() {
  if (mPlanes != 1) return host().refusedCode();
  if (mBytesPerComponent != 2) return 0;
  auto* p = static_cast<uint8_t*>(bits());
  const int32_t w = pixelWidth(), h = pixelHeight();
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = p + static_cast<int64_t>(y) * mRowBytes;
    // The product is formed in 32 bits and capped, so 40000 becomes 65535 instead of wrapping to
    // 14464.
    for (int32_t x = 0; x < w; ++x)
      Store16(row + 2 * x, static_cast<uint16_t>(std::min<uint32_t>(2u * Load16(row + 2 * x), 65535u)));
  }
  return 0;
}

// Exchanges the first and third component of each pixel; the second and any after the third keep
// their places, so 1 2 3 4 becomes 3 2 1 4.
int32_t VTImageTile::rgb2bgr() {
  if ((mBytesPerComponent != 1 && mBytesPerComponent != 2) || mPlanes < 3) return host().refusedCode();
  auto* p = static_cast<uint8_t*>(bits());
  const int32_t w = pixelWidth(), h = pixelHeight();
  const int32_t b = mBytesPerComponent;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* pixel = p + static_cast<int64_t>(y) * mRowBytes;
    for (int32_t x = 0; x < w; ++x, pixel += mColBytes) {
      // Two bytes are enough because larger components were refused above.
      uint8_t first[2];
      std::memcpy(first, pixel, static_cast<size_t>(b));
      std::memmove(pixel, pixel + 2 * b, static_cast<size_t>(b));
      std::memcpy(pixel + 2 * b, first, static_cast<size_t>(b));
    }
  }
  return 0;
}

// Gathers single-plane tiles into the first `count` components of each pixel; components beyond
// `count` keep their values.
int32_t VTImageTile::interleave(VTImageTile** tiles, int32_t count) {
  if (tiles == nullptr || count < 1 || count > mPlanes) return host().refusedCode();
  const int64_t w = pixelWidth(), h = pixelHeight();
  const int64_t perSource = w * h * mBytesPerComponent;
  // For external memory only the size derived from the layout can be checked; for an own buffer
  // the size really allocated counts too.
  if (perSource * count > neededBytes() || (mExternal == nullptr && perSource * count > VTBuffer::size()))
    return host().refusedCode();
  // All sources are checked before the first write, so a refusal leaves this tile unchanged. The
  // scenes must match byte for byte, which means that 0.0 and -0.0 count as different.
  for (int32_t i = 0; i < count; ++i) {
    const VTImageTile* t = tiles[i];
    if (t == nullptr || t->mPlanes != 1 || t->mBytesPerComponent != mBytesPerComponent ||
        std::memcmp(&t->mScene, &mScene, sizeof mScene) != 0 || t->bits() == nullptr)
      return host().refusedCode();
  }
  auto* out = static_cast<uint8_t*>(bits());
  const int32_t b = mBytesPerComponent;
  for (int32_t i = 0; i < count; ++i) {
    const auto* in = static_cast<const uint8_t*>(tiles[i]->bits());
    for (int64_t y = 0; y < h; ++y) {
      const uint8_t* source = in + y * tiles[i]->mRowBytes;
      // Source i fills component i: with 3 planes of 2 bytes, source 1 writes at bytes 2, 8, 14
      // and so on of each row.
      uint8_t* destination = out + y * mRowBytes + static_cast<int64_t>(i) * b;
      for (int64_t x = 0; x < w; ++x, source += b, destination += mColBytes) {
        // 16-bit samples change byte order on the way; other sizes are copied as they are.
        if (b == 2) Store16(destination, Swapped(Load16(source)));
        else std::memcpy(destination, source, static_cast<size_t>(b));
      }
    }
  }
  return 0;
}

// Returns a new tile that the caller must delete, or null if the scene does not lie inside this
// tile or any step fails.
VTImageTile* VTImageTile::subTile(const VTScene& scene) {
  if (!Inside(scene, mScene) || std::isnan(scene.hmag) || std::isnan(scene.vmag)) return nullptr;
  auto* tile = new (std::nothrow) VTImageTile(host());
  if (tile == nullptr) return nullptr;
  // The order matters: realloc() needs the layout from init(), and the copy needs the buffer. If
  // init() has already allocated, realloc() finds the buffer large enough and returns at once.
  if (tile->init(scene, mPlanes, mBytesPerComponent, mFlag) != 0 || tile->realloc() != 0 ||
      tile->subTileFromTile(scene, *this) != 0) {
    delete tile;
    return nullptr;
  }
  return tile;
}

// Copies pixels one for one, without scaling, so that the top left of `s` lands at the start of
// this tile. It returns 0 even where nothing is copied.
int32_t VTImageTile::subTileFromTile(const VTScene& s, const VTImageTile& t) {
  if (!Inside(s, t.mScene)) return 0;
  const VTRect sr = s.getVRect();
  const int64_t rows = sr.bottom - sr.top;
  if (rows <= 0) return 0;
  const VTRect tr = t.pixelRect();
  const int64_t dx = sr.left - tr.left, dy = sr.top - tr.top;
  const int64_t rowCopy = std::min(mRowBytes, t.mRowBytes);
  const auto* source = static_cast<const uint8_t*>(t.bits());
  auto* destination = static_cast<uint8_t*>(bits());
  if (source == nullptr || destination == nullptr || dx < 0 || dy < 0) return 0;
  // Never read or write past either tile, whatever rounding made of the rectangles.
  const int64_t sourceLimit = t.neededBytes();
  const int64_t destinationLimit = neededBytes();
  // Byte offset of the scene's first pixel in the source: 10 columns and 2 rows in, with 3 bytes
  // per pixel and 600 per row, gives 30 + 1200 = 1230.
  const int64_t first = dx * t.mColBytes + dy * t.mRowBytes;
  for (int64_t r = 0; r < rows; ++r) {
    const int64_t fromOffset = first + r * t.mRowBytes;
    const int64_t toOffset = r * mRowBytes;
    const int64_t length = std::min({rowCopy, sourceLimit - fromOffset, destinationLimit - toOffset});
    // Both remainders only shrink as r grows, so no later row could have anything left to copy.
    if (length <= 0) break;
    std::memcpy(destination + toOffset, source + fromOffset, static_cast<size_t>(length));
  }
  return 0;
}

int32_t VTImageTile::copyOverlap(const VTScene& scene, const VTImageTile& source) {
  // Both rectangles at the scene's magnifications, so rounding cannot make them disagree.
  const VTScene sourceAt{scene.hmag, scene.vmag, source.mScene.left, source.mScene.top, source.mScene.width,
                         source.mScene.height};
  const VTRect want = scene.getVRect();
  const VTRect have = sourceAt.getVRect();
  const int64_t left = std::max(want.left, have.left), top = std::max(want.top, have.top);
  // The ends are also held to the real pixel sizes of both tiles, since a rectangle computed at
  // other magnifications may be larger than the stored pixels. If `want` spans 0 to 100 and `have`
  // 60 to 160, columns 60 to 99 are copied, from source column 0 to column 60 here.
  const int64_t right = std::min({want.right, have.right, want.left + pixelWidth(), have.left + source.pixelWidth()});
  const int64_t bottom =
      std::min({want.bottom, have.bottom, want.top + pixelHeight(), have.top + source.pixelHeight()});
  const auto* from = static_cast<const uint8_t*>(source.bits());
  auto* to = static_cast<uint8_t*>(bits());
  if (right <= left || bottom <= top || from == nullptr || to == nullptr) return 0;
  const int64_t pixelBytes = std::min(mColBytes, source.mColBytes);
  const int64_t length = (right - left) * pixelBytes;
  for (int64_t y = top; y < bottom; ++y) {
    std::memcpy(to + (y - want.top) * mRowBytes + (left - want.left) * mColBytes,
                from + (y - have.top) * source.mRowBytes + (left - have.left) * source.mColBytes,
                static_cast<size_t>(length));
  }
  return 0;
}

// Returns a new single-plane tile that the caller must delete, or null after logging an error.
VTImageTile* VTImageTile::subTileFromPlane(int32_t plane) const {
  if (plane < 0 || plane >= mPlanes || bits() == nullptr) {
    ENGINE_LOG_ERROR(kBadArgument);
    return nullptr;
  }
  auto* tile = new (std::nothrow) VTImageTile(host());
  // The flag is false, so init() does not allocate and alloc() does so exactly once.
  if (tile == nullptr || tile->init(mScene, 1, mBytesPerComponent, false) != 0 || tile->alloc() != 0) {
    delete tile;
    ENGINE_LOG_ERROR(kAllocation);
    return nullptr;
  }
  const int32_t w = pixelWidth(), h = pixelHeight(), b = mBytesPerComponent;
  const auto* in = static_cast<const uint8_t*>(bits());
  auto* out = static_cast<uint8_t*>(tile->bits());
  if (out == nullptr) return tile;  // no pixels: an empty tile of an empty scene
  for (int32_t y = 0; y < h; ++y) {
    // Starts at the wanted component of the row's first pixel: plane 2 of 16-bit samples lies 4
    // bytes in. From there the source moves by whole pixels and the destination by single
    // components.
    const uint8_t* source = in + static_cast<int64_t>(y) * mRowBytes + static_cast<int64_t>(plane) * b;
    uint8_t* destination = out + static_cast<int64_t>(y) * tile->mRowBytes;
    for (int32_t x = 0; x < w; ++x, source += mColBytes, destination += b)
      std::memcpy(destination, source, static_cast<size_t>(b));
  }
  return tile;
}

int32_t VTImageTile::transform(const VTImageTile& source, int32_t destinationMode, int32_t sourceMode) {
  struct ModeInfo {
    int32_t mode;
    int16_t space;
    int32_t planes;
    int32_t bytes;
  };
  // Image modes: 1 grey, 3 RGB, 4 CMYK, 9 Lab, 10 to 13 their 16-bit forms (destinations
  // only); spaces of the colour services: 0 RGB, 2 CMYK, 3 Lab, 4 grey.
  static constexpr ModeInfo kModes[] = {{1, 4, 1, 1},  {3, 0, 3, 1},  {4, 2, 4, 1},  {9, 3, 3, 1},
                                        {10, 4, 1, 2}, {11, 0, 3, 2}, {12, 3, 3, 2}, {13, 2, 4, 2}};
  const ModeInfo* to = nullptr;
  const ModeInfo* from = nullptr;
  for (const ModeInfo& m : kModes) {
    if (m.mode == destinationMode) to = &m;
    // Only 8-bit modes are accepted as sources. For source mode 3 and destination mode 4, each
    // pixel reads 3 bytes and writes 4.
    if (m.mode == sourceMode && m.bytes == 1) from = &m;
  }
  if (to == nullptr || from == nullptr || !host().hasColourServices() || source.mBytesPerComponent != 1 ||
      source.mPlanes < from->planes)
    return host().refusedCode();
  // From here on this tile takes the source's scene and the new layout; the checks come first so
  // that a refused mode leaves it alone.
  if (init(source.mScene, to->planes, to->bytes, source.mFlag) != 0) return host().refusedCode();
  const int32_t reallocated = realloc();
  if (reallocated != 0) return reallocated;
  const int32_t w = pixelWidth(), h = pixelHeight();
  const auto* in = static_cast<const uint8_t*>(source.bits());
  auto* out = static_cast<uint8_t*>(bits());
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* s = in + static_cast<int64_t>(y) * source.mRowBytes;
    uint8_t* d = out + static_cast<int64_t>(y) * mRowBytes;
    for (int32_t x = 0; x < w; ++x, s += source.mColBytes, d += mColBytes) {
      // Four entries hold the widest mode in the table. They are converted in place, so input and
      // result share the array.
      int16_t components[4] = {};
      for (int32_t k = 0; k < from->planes; ++k) components[k] = s[k];
      const int32_t error = host().convertColour(from->space, to->space, components);
      // Pixels converted before the error stay written.
      if (error != 0) return error;
      // The 16-bit destinations get no pixel values: the host converts to 8-bit colours.
      if (to->bytes == 1)
        for (int32_t k = 0; k < to->planes; ++k) d[k] = static_cast<uint8_t>(components[k]);
    }
  }
  return 0;
}

// Reads raw pixels with no header. A shorter file fails but leaves the bytes already read in the
// tile; anything beyond the needed size is ignored.
int32_t VTImageTile::loadFromFile(const char* path) {
  // Update mode needs write permission on the file, although nothing is written.
  FILE* file = path != nullptr ? std::fopen(path, "r+be") : nullptr;
  if (file == nullptr) return -1;
  const int64_t bytes = neededBytes();
  void* data = bits();
  const bool fits = data != nullptr && (mExternal != nullptr || bytes <= VTBuffer::size());
  const size_t got = fits && bytes > 0 ? std::fread(data, 1, static_cast<size_t>(bytes), file) : 0;
  std::fclose(file);
  return fits && static_cast<int64_t>(got) == bytes ? 0 : -1;
}
