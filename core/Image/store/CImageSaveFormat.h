// The image save format: the stream form of a tiled image. A header of seven signed
// 32-bit integers, then one record per tile of a 256-pixel grid over (0, 0, width,
// height), rows top to bottom and columns left to right. All integers are in the
// stream's byte order.
//
//   header:  version (0), width, height, depth (8, 16, 32), colour space, transparency,
//            planes
//   record:  row, column, kind, byte count n, then n bytes:
//            kind 0 raw      n bytes of the tile's memory from its start (read only; the
//                            writer never makes them)
//            kind 1 pattern  one pixel (n = the pixel size, at most 64 bytes); the whole
//                            tile is that pixel repeated
//            kind 2 zlib     one zlib stream at level 1 that inflates to the tile's whole
//                            memory, 256 x 256 pixels, rows packed; the bytes beyond the
//                            image's right and bottom edges carry no meaning (the writer
//                            writes zeros there)
//
// The bounds origin, the tile size of the image, its padding and its data-source kind are
// not stored: an image read back has its origin at (0, 0) and reports data-source kind 0.
//
// Everything read is checked before it is trusted: the header against the bounds below
// and the image's size against what the image store can hold (-108 when it cannot)
// before anything is allocated, the tile count against the bytes a stream with a length
// still holds, and every record's kind and byte count against the tile's size and the
// bytes left. Malformed data gives 1006; the stream's own codes pass up unchanged.
#pragma once

#include "CBaseStream.h"
#include "CImageRec.h"

#include <stdint.h>

// How a tile record's bytes encode the tile.
typedef int32_t ZRImageCompression;
enum : ZRImageCompression {
  kZRImageCompressionRaw = 0,
  kZRImageCompressionPattern = 1,
  kZRImageCompressionZlib = 2,
};

// The seven header integers, in stream order.
struct CImageSaveHeader {
  int32_t version;
  int32_t width;
  int32_t height;
  int32_t depth;
  ZRColorSpaceType colorSpace;
  int32_t transparency;
  int32_t planes;
};

class CImageSaveFormat {
 public:
  static constexpr int32_t kVersion = 0;
  static constexpr int32_t kTileSize = 256;
  // The largest side the format accepts (that of the large document format); keeps the
  // tile grid of a hostile header from costing more than a real image of that size.
  static constexpr int32_t kMaxSide = 300000;
  // The most planes an image of the system carries (documents hold at most 56 channels).
  static constexpr int32_t kMaxPlanes = 56;
  // A pattern record holds one pixel of at most this many bytes.
  static constexpr int32_t kMaxPatternBytes = 64;
  static constexpr int32_t kHeaderBytes = 7 * 4;
  // Row, column, kind and byte count: the least a tile record takes.
  static constexpr int32_t kRecordHeaderBytes = 4 * 4;

  // Writes the image (borrowed; any kind that reads by rectangle) to the stream
  // (borrowed, open): the header, then one record per 256-pixel tile. A tile whose pixels
  // inside the image all equal the image's top-left pixel becomes a pattern record,
  // others a zlib record. The image's mutex is held for the whole save, so the stream
  // holds one state of the pixels. 1005 (logged) for a null stream, a side above kMaxSide
  // or planes outside 1..kMaxPlanes; 1020 for a depth other than 8, 16, 32; read,
  // compression (-1) and stream failures as they come. A failed save leaves what was
  // written in the stream.
  static int32_t Save(CImageRec& image, __ZRStream* stream);

  // Reads the format from the stream (borrowed, open) into the image (borrowed), which it
  // initialises (Initialize with data-source kind 0, no allocation) to (0, 0, width,
  // height) with the header's depth, planes, colour space and transparency, and then
  // writes tile by tile. In a tiled image (CImageRecFile) the pattern records of one
  // colour that cover one of its tiles leave that tile without memory, standing for the
  // colour until it is used. The image's mutex is held for the whole read. 1006 for malformed
  // data (below), 1005 for a null stream; the stream's, the image's and the allocator's
  // failures as they come. On a failure the image keeps the tiles already read.
  static int32_t Load(CImageRec& image, __ZRStream* stream);

  // The header, read and checked (CheckHeader): the stream's code when it cannot be read,
  // else 1006 (logged) when it does not describe an image of the format.
  static int32_t ReadHeader(__ZRStream* stream, CImageSaveHeader& header);
  // 0 when the header describes an image of the format: version 0, depth 8, 16 or 32,
  // planes 1..kMaxPlanes, width and height 1..kMaxSide. Else 1006 (not logged).
  static int32_t CheckHeader(const CImageSaveHeader& header);
  // The first failing write's code.
  static int32_t WriteHeader(__ZRStream* stream, const CImageSaveHeader& header);

  // Tile rows and columns of the 256-pixel grid over a width and height.
  static int32_t GridRows(int32_t height) { return (height + kTileSize - 1) / kTileSize; }
  static int32_t GridCols(int32_t width) { return (width + kTileSize - 1) / kTileSize; }
  // Bytes of one tile's whole memory for a pixel size.
  static int64_t TileBytes(int64_t colBytes) { return static_cast<int64_t>(kTileSize) * kTileSize * colBytes; }
  // The largest byte count a zlib record of a tile of that size may carry: zlib's own
  // bound for the tile's bytes, since data that does not compress grows a little.
  static int64_t MaxZlibRecordBytes(int64_t tileBytes);
};
