// Debugging aids of tiles: raw dumps, a checkerboard, filled rectangles and a label with
// the tile's coordinates.
#include <ResizeEngine/VTImageTile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Digits 0-9 in a 4 × 7 dot font, one row per entry, the high nibble's bits left to right.
constexpr uint8_t kDigits[10][7] = {
    {0x6, 0x9, 0x9, 0x9, 0x9, 0x9, 0x6}, {0x2, 0x6, 0x2, 0x2, 0x2, 0x2, 0x7}, {0x6, 0x9, 0x1, 0x2, 0x4, 0x8, 0xF},
    {0xE, 0x1, 0x1, 0x6, 0x1, 0x1, 0xE}, {0x9, 0x9, 0x9, 0xF, 0x1, 0x1, 0x1}, {0xF, 0x8, 0x8, 0xE, 0x1, 0x1, 0xE},
    {0x6, 0x8, 0x8, 0xE, 0x9, 0x9, 0x6}, {0xF, 0x1, 0x1, 0x2, 0x4, 0x4, 0x4}, {0x6, 0x9, 0x9, 0x6, 0x9, 0x9, 0x6},
    {0x6, 0x9, 0x9, 0x7, 0x1, 0x1, 0x6},
};

}  // namespace

// The name carries what a reader of the headerless data needs: prefix "in" and an 8-bit RGB tile
// of 640 by 480 at left 0, top 128 give in-RGB640x480x8bit-0-128.raw.
int32_t VTImageTile::dumpToDesktop(const char* prefix, const char* folder) const {
  char directory[1024] = {};
  // A given folder takes precedence; the host is asked only when there is none.
  if (folder) std::snprintf(directory, sizeof directory, "%s/", folder);
  else if (host().debugFolder(directory, sizeof directory) != 0) return -1;
  char colour[16];
  if (mPlanes == 1) std::snprintf(colour, sizeof colour, "GRAY");
  else if (mPlanes == 3) std::snprintf(colour, sizeof colour, "RGB");
  else if (mPlanes == 4) std::snprintf(colour, sizeof colour, "CMYK");
  else std::snprintf(colour, sizeof colour, "?%d?", static_cast<int>(mPlanes));
  const VTRect r = pixelRect();
  char path[sizeof directory + 256];
  std::snprintf(path, sizeof path, "%s%s%s%s%dx%dx%dbit-%d-%d.raw", directory, prefix ? prefix : "", prefix ? "-" : "", colour,
                static_cast<int>(pixelWidth()), static_cast<int>(pixelHeight()), mBytesPerComponent == 2 ? 16 : 8,
                static_cast<int>(r.left), static_cast<int>(r.top));
  // An earlier dump of the same name is overwritten, and a symbolic link in its place makes the
  // open fail. Only the owner may read or write a newly created file.
  const int descriptor = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return -1;
  const int64_t bytes = static_cast<int64_t>(pixelWidth()) * pixelHeight() * mBytesPerComponent * mPlanes;
  const int64_t available = mExternal ? neededBytes() : std::min<int64_t>(neededBytes(), VTBuffer::size());
  const int64_t length = std::min(bytes, available);
  // A partial write counts as failure and is not continued. With nothing to write, the result is
  // an empty file and success.
  const bool written = length <= 0 || write(descriptor, bits(), static_cast<size_t>(length)) == length;
  close(descriptor);
  return written ? 0 : -1;
}

void VTImageTile::checkerboard(int32_t count) {
  // Restricted to one byte per component because each pixel is set by a memset of mPlanes bytes.
  if (mBytesPerComponent != 1 || count < 1 || !bits()) return;
  const int32_t w = pixelWidth(), h = pixelHeight();
  // Width 100 and count 8 give squares of 12 pixels, with 4 columns left over for a partial ninth.
  // The same size is used down the tile, and a count above the width gives single pixels.
  const int32_t square = std::max(1, w / count);
  auto* base = static_cast<uint8_t*>(bits());
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      std::memset(base + static_cast<int64_t>(y) * mRowBytes + static_cast<int64_t>(x) * mColBytes,
                  ((x / square) % 2) != ((y / square) % 2) ? 255 : 0, static_cast<size_t>(mPlanes));
}

// Clips the rectangle to the tile, paints its first row pixel by pixel and copies that row to the
// others.
void VTImageTile::fillRect(const VTRect& rect, uint32_t colour) {
  if (!bits() || mColBytes <= 0) return;
  // A buffer of our own that is not sized for the tile yet is not written.
  if (!mExternal && neededBytes() > VTBuffer::size()) return;
  const int32_t left = static_cast<int32_t>(std::max<int64_t>(0, rect.left));
  const int32_t top = static_cast<int32_t>(std::max<int64_t>(0, rect.top));
  const int32_t right = static_cast<int32_t>(std::min<int64_t>(pixelWidth(), rect.right));
  const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(pixelHeight(), rect.bottom));
  if (right <= left || bottom <= top) return;
  auto* base = static_cast<uint8_t*>(bits());
  uint8_t* first = base + static_cast<int64_t>(top) * mRowBytes + static_cast<int64_t>(left) * mColBytes;
  // The colour is taken in memory order, so on a little-endian machine its lowest byte becomes the
  // first component. At most the 4 bytes it has are copied.
  const size_t pixel = static_cast<size_t>(std::min<int32_t>(mColBytes, 4));
  for (int32_t x = 0; x < right - left; ++x) std::memcpy(first + static_cast<int64_t>(x) * mColBytes, &colour, pixel);
  const size_t rowLength = static_cast<size_t>(right - left) * static_cast<size_t>(mColBytes);
  for (int32_t y = top + 1; y < bottom; ++y) std::memcpy(base + static_cast<int64_t>(y) * mRowBytes + static_cast<int64_t>(left) * mColBytes, first, rowLength);
}

void VTImageTile::drawCoordDecal() {
  // The box drawn below ends at 12 and 147, so smaller tiles get no label at all; the digits are
  // written without clipping and rely on this test.
  if (pixelWidth() < 147 || pixelHeight() < 12 || !bits()) return;
  fillRect(VTRect{3, 3, 12, 147}, 0xFFFFFF);
  const VTRect r = pixelRect();
  // Drawn from left to right in this order: left, top, right, bottom.
  const int64_t numbers[4] = {r.left, r.top, r.right, r.bottom};
  auto* base = static_cast<uint8_t*>(bits());
  for (int k = 0; k < 4; ++k) {
    char text[16];
    // Keeps the last five digits and pads with zeros: 42 becomes 00042 and 123456 becomes 23456.
    std::snprintf(text, sizeof text, "%05d", static_cast<int>(numbers[k] % 100000));
    for (int n = 0; n < 5; ++n) {
      // A minus sign is drawn as a zero, so -42, formatted as -0042, appears as 00042.
      const int digit = text[n] >= '0' && text[n] <= '9' ? text[n] - '0' : 0;
      // Each number takes 36 columns and each digit 6. The first digit starts at column 10 and the
      // last at 142, ending at 145, still inside the box.
      const int32_t column = 4 + 36 * k + 6 * (n + 1);
      // Only the set dots are written, as zero bytes; the others keep the colour of the box.
      for (int row = 0; row < 7; ++row)
        for (int dot = 0; dot < 4; ++dot)
          if (kDigits[digit][row] & (0x8 >> dot))
            std::memset(base + static_cast<int64_t>(4 + row) * mRowBytes + static_cast<int64_t>(column + dot) * mColBytes, 0,
                        static_cast<size_t>(mColBytes));
    }
  }
}
