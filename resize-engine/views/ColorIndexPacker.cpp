#include <ResizeEngine/ImagePacker.h>

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>
#include <ResizeEngine/StaticDataBuffer.h>
#include <ResizeEngine/ZLibDataPacker.h>

#include <memory>
#include <new>

namespace {

// The seven passes of the Adam7 interlace, and an eighth entry: the grid known after
// pass 7. The pixels known after pass k form the grid of the steps of entry k + 1.
constexpr uint32_t sStartX[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr uint32_t sStartY[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr uint32_t sStepX[8] = {8, 8, 4, 4, 2, 2, 1, 1};
constexpr uint32_t sStepY[8] = {8, 8, 8, 4, 4, 2, 2, 1};

// Calls visit(x, y) for every pixel of a width x height area in pass order; stops early
// when visit returns false. Returns the pass (0-based) of the last pixel visited.
template <typename Visit>
int ForEachInPassOrder(uint32_t width, uint32_t height, Visit visit) {
  int lastPass = 0;
  for (int pass = 0; pass < 7; ++pass) {
    for (uint32_t y = sStartY[pass]; y < height; y += sStepY[pass]) {
      for (uint32_t x = sStartX[pass]; x < width; x += sStepX[pass]) {
        lastPass = pass;
        if (!visit(x, y)) {
          return lastPass;
        }
      }
    }
  }
  return lastPass;
}

// Covers the image with blocks that take the value of their top-left pixel: blocks of the
// grid known in front of the last pixel received, up to and including its block, then
// blocks of the grid known behind it.
void FillShortStream(const ImageView& view, unsigned short c, int lastPass, uint32_t lastX, uint32_t lastY) {
  const uint32_t width = view.Width(), height = view.Height();
  const uint32_t fineX = sStepX[lastPass + 1], fineY = sStepY[lastPass + 1];
  const uint32_t coarseX = sStepX[lastPass], coarseY = sStepY[lastPass];
  auto pixel = [&](uint32_t x, uint32_t y) {
    return view.PixelAddress(c, view.Left() + static_cast<int32_t>(x), view.Top() + static_cast<int32_t>(y));
  };
  auto fill = [&](uint32_t x, uint32_t y, uint32_t blockWidth, uint32_t blockHeight) {
    const uint8_t value = *pixel(x, y);
    for (uint32_t row = y; row < y + blockHeight && row < height; ++row)
      for (uint32_t column = x; column < x + blockWidth && column < width; ++column) *pixel(column, row) = value;
  };
  bool fine = true;
  uint32_t rowY = 0;
  while (rowY < height) {
    uint32_t x = 0;
    while (x < width) {
      const uint32_t blockWidth = fine ? fineX : coarseX;
      fill(x, rowY, blockWidth, fine ? fineY : coarseY);
      const bool last = fine && x == lastX && rowY == lastY;
      x += blockWidth;
      if (last) {
        // Back onto the coarse grid: the row of blocks goes on from the moved origin.
        fine = false;
        if (x % coarseX != 0) x -= fineX;
        if (rowY % coarseY != 0) rowY -= fineY;
      }
    }
    rowY += fine ? fineY : coarseY;
  }
}

}  // namespace

uint32_t ImagePacker::GetNumSegments(unsigned short* counts) {
  for (unsigned short c = 0; c < mNumComponents; ++c) {
    counts[c] = mNumSegments[c];
  }
  return 0;
}

uint32_t ImagePacker::GetSegmentSizes(unsigned int** sizes) {
  for (unsigned short c = 0; c < mNumComponents; ++c) {
    for (unsigned short s = 0; s < mNumSegments[c]; ++s) {
      sizes[c][s] = mSegmentSizes[c][s];
    }
  }
  return 0;
}

uint32_t ColorIndexPacker::Pack(const ImageView& source, DataBuffer** destinations) {
  ENGINE_ASSERT((source.Width() % 8) == 0);
  ENGINE_ASSERT((source.Height() % 8) == 0);
  ENGINE_ASSERT(source.SamplesPerPixel() <= kMaxComponents);
  ENGINE_ASSERT(source.SamplesPerPixel() == 0 || source.Storage()->ComponentSizeInBytes() == 1);
  const uint64_t area = static_cast<uint64_t>(source.Width()) * source.Height();
  std::unique_ptr<uint8_t[]> scratch(area <= UINT32_MAX ? new (std::nothrow) uint8_t[area > 0 ? area : 1] : nullptr);
  if (scratch == nullptr) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  mNumComponents = source.SamplesPerPixel();
  ZLibDataPacker packer;
  for (unsigned short c = 0; c < source.SamplesPerPixel(); ++c) {
    uint32_t n = 0;
    ForEachInPassOrder(source.Width(), source.Height(), [&](uint32_t x, uint32_t y) {
      scratch[n++] = *source.PixelAddress(c, source.Left() + static_cast<int32_t>(x), source.Top() + static_cast<int32_t>(y));
      return true;
    });
    DataBuffer& destination = *destinations[c];
    destination.Empty();
    StaticDataBuffer bytes(scratch.get(), static_cast<uint32_t>(area), static_cast<uint32_t>(area));
    const uint32_t result = packer.Pack(bytes, destination);
    if (result != ErrorNone) {
      return result;
    }
    mNumSegments[c] = 1;
    mSegmentSizes[c][0] = destination.mLength;
  }
  return ErrorNone;
}

uint32_t ColorIndexPacker::Unpack(DataBuffer** sources, const ImageView& destination) {
  destination.Fill(0);
  ENGINE_ASSERT((destination.Width() % 8) == 0);
  ENGINE_ASSERT((destination.Height() % 8) == 0);
  ENGINE_ASSERT(destination.SamplesPerPixel() == 0 || destination.Storage()->ComponentSizeInBytes() == 1);
  const uint64_t area = static_cast<uint64_t>(destination.Width()) * destination.Height();
  if (destination.SamplesPerPixel() == 0) {
    return ErrorNone;
  }
  std::unique_ptr<uint8_t[]> scratch(area <= UINT32_MAX ? new (std::nothrow) uint8_t[area > 0 ? area : 1] : nullptr);
  if (scratch == nullptr) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  ZLibDataPacker packer;
  for (unsigned short c = 0; c < destination.SamplesPerPixel(); ++c) {
    StaticDataBuffer bytes(scratch.get(), static_cast<uint32_t>(area), 0);
    DataBuffer& source = *sources[c];
    source.Rewind();
    const uint32_t result = packer.Unpack(source, bytes);
    if (result != ErrorNone) {
      return result;
    }
    const uint32_t received = bytes.mLength;
    if (received == 0) {
      return ErrorNone;
    }
    uint32_t n = 0, lastX = 0, lastY = 0;
    const int lastPass = ForEachInPassOrder(destination.Width(), destination.Height(), [&](uint32_t x, uint32_t y) {
      *destination.PixelAddress(c, destination.Left() + static_cast<int32_t>(x),
                                destination.Top() + static_cast<int32_t>(y)) = scratch[n++];
      lastX = x;
      lastY = y;
      return n < received;
    });
    if (received < area) {
      FillShortStream(destination, c, lastPass, lastX, lastY);
    }
  }
  return ErrorNone;
}
