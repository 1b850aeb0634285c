// Rotations move blocks of rows and columns rather than single ones: a block of source
// rows is read with one Read, turned in memory, and written as a block of destination
// columns (or rows) with one Write, which keeps a tiled image's tiles from being visited
// once per column.
#include "CImageConvertRotate.h"

#include "CImageBlitScratch.h"
#include "CImageConvertCreate.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <algorithm>
#include <cstring>

namespace {

enum class Turn { Clockwise, CounterClockwise, Half };

// The block edge: rows (or columns) moved per Read and Write.
constexpr int32_t kBlock = 64;

template <int Bytes>
inline void CopyPixel(uint8_t* to, const uint8_t* from, int64_t colBytes) {
  if constexpr (Bytes > 0)
    std::memcpy(to, from, Bytes);
  else
    std::memcpy(to, from, static_cast<size_t>(colBytes));
}

// Turns a block of `rows` source rows of `width` pixels (packed, `colBytes` each) into
// the destination block.
//  - Clockwise: source row r of the block (top to bottom) becomes destination column
//    rows - 1 - r of a block `rows` wide and `width` high.
//  - Counter-clockwise (the block holds `rows` source columns read as a rect `rows` wide
//    and `width` high): source column c becomes destination row rows - 1 - c, whose
//    pixels are the column's from top to bottom.
//  - Half: each row reversed, rows in reverse order.
template <int Bytes>
void TurnBlock(Turn turn, const uint8_t* from, uint8_t* to, int32_t rows, int32_t width, int64_t colBytes) {
  if (turn == Turn::Clockwise) {
    // from: rows x width; to: width rows of `rows` pixels.
    for (int32_t r = 0; r < rows; ++r) {
      const uint8_t* in = from + static_cast<int64_t>(r) * width * colBytes;
      uint8_t* out = to + static_cast<int64_t>(rows - 1 - r) * colBytes;
      for (int32_t x = 0; x < width; ++x)
        CopyPixel<Bytes>(out + static_cast<int64_t>(x) * rows * colBytes, in + x * colBytes, colBytes);
    }
  } else if (turn == Turn::CounterClockwise) {
    // from: `width` rows of `rows` pixels (a vertical strip of columns); to: `rows` rows of
    // `width` pixels.
    for (int32_t c = 0; c < rows; ++c) {
      uint8_t* out = to + static_cast<int64_t>(rows - 1 - c) * width * colBytes;
      for (int32_t y = 0; y < width; ++y)
        CopyPixel<Bytes>(out + static_cast<int64_t>(y) * colBytes,
                         from + (static_cast<int64_t>(y) * rows + c) * colBytes, colBytes);
    }
  } else {
    for (int32_t r = 0; r < rows; ++r) {
      const uint8_t* in = from + static_cast<int64_t>(r) * width * colBytes;
      uint8_t* out = to + static_cast<int64_t>(rows - 1 - r) * width * colBytes;
      for (int32_t x = 0; x < width; ++x)
        CopyPixel<Bytes>(out + static_cast<int64_t>(width - 1 - x) * colBytes, in + x * colBytes, colBytes);
    }
  }
}

void TurnPixels(Turn turn, const uint8_t* from, uint8_t* to, int32_t rows, int32_t width, int64_t colBytes) {
  switch (colBytes) {
    case 1: return TurnBlock<1>(turn, from, to, rows, width, colBytes);
    case 2: return TurnBlock<2>(turn, from, to, rows, width, colBytes);
    case 3: return TurnBlock<3>(turn, from, to, rows, width, colBytes);
    case 4: return TurnBlock<4>(turn, from, to, rows, width, colBytes);
    case 6: return TurnBlock<6>(turn, from, to, rows, width, colBytes);
    case 8: return TurnBlock<8>(turn, from, to, rows, width, colBytes);
    case 12: return TurnBlock<12>(turn, from, to, rows, width, colBytes);
    case 16: return TurnBlock<16>(turn, from, to, rows, width, colBytes);
    default: return TurnBlock<0>(turn, from, to, rows, width, colBytes);
  }
}

int32_t Rotate(Turn turn, CImageRec* image, ZRImageDataSourceType kind, CImageRec*& out) {
  out = nullptr;
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t depth = image->GetDepth();
  if (depth != 8 && depth != 16 && depth != 32) {
    ZR_LOG_EVENT(kZRUnsupportedDepthErr);
    return kZRUnsupportedDepthErr;
  }
  const ZRRect source = image->GetBounds();
  const int32_t planes = image->GetNumPlanes();
  const int64_t colBytes = image->GetColBytes();
  // A block of kBlock source rows (or columns) and its turned form.
  const int64_t longSide = std::max(source.width, source.height);
  CImageBlitScratch from, to;
  if (!from.Reserve(kBlock * longSide * colBytes) || !to.Reserve(kBlock * longSide * colBytes)) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  const bool quarter = turn != Turn::Half;
  const ZRRect target{source.x, source.y, quarter ? source.height : source.width,
                      quarter ? source.width : source.height};
  int32_t result = CImageConvertCreate::Create(target, depth, planes, image->GetColorSpaceType(),
                                               image->GetTransparency(), kind, out);
  if (result != 0) return result;
  const int32_t count = turn == Turn::CounterClockwise ? source.width : source.height;
  for (int32_t done = 0; done < count && result == 0; done += kBlock) {
    const int32_t block = std::min(kBlock, count - done);
    ZRRect read, write;
    int32_t width;
    switch (turn) {
      case Turn::Clockwise:
        // Source rows height - done - block .. height - done - 1 become destination columns
        // done .. done + block - 1.
        read = ZRRect{source.x, source.y + source.height - done - block, source.width, block};
        write = ZRRect{target.x + done, target.y, block, target.height};
        width = source.width;
        break;
      case Turn::CounterClockwise:
        // Source columns done .. done + block - 1 become destination rows width - 1 - done
        // back to width - done - block.
        read = ZRRect{source.x + done, source.y, block, source.height};
        write = ZRRect{target.x, target.y + source.width - done - block, target.width, block};
        width = source.height;
        break;
      case Turn::Half:
        read = ZRRect{source.x, source.y + source.height - done - block, source.width, block};
        write = ZRRect{target.x, target.y + done, target.width, block};
        width = source.width;
        break;
    }
    result = image->Read(read, 0, planes - 1, from.Bytes(), -1, 0);
    if (result != 0) break;
    TurnPixels(turn, from.Bytes(), to.Bytes(), block, width, colBytes);
    result = out->Write(write, 0, planes - 1, to.Bytes(), -1, 0);
  }
  return result;
}

}  // namespace

int32_t CImageConvertRotate::Rotate90CW(CImageRec* image, ZRImageDataSourceType kind, CImageRec*& out) {
  return Rotate(Turn::Clockwise, image, kind, out);
}

int32_t CImageConvertRotate::Rotate90CCW(CImageRec* image, ZRImageDataSourceType kind, CImageRec*& out) {
  return Rotate(Turn::CounterClockwise, image, kind, out);
}

int32_t CImageConvertRotate::Rotate180(CImageRec* image, ZRImageDataSourceType kind, CImageRec*& out) {
  return Rotate(Turn::Half, image, kind, out);
}
