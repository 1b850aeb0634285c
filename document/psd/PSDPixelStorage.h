// Moves channel data between a stream and a tiled image, in the four compressions of the
// format (raw, RLE with a row-count table, ZIP, ZIP with prediction).
//
// Rows move in bands (never a whole layer): reading decodes a band of rows of each plane
// from where that plane's data lies and writes the band into the image in one call, all
// planes at once when the planes read are all the image has; writing goes plane by plane.
// Samples in the file are big-endian; with promote the file holds 8-bit samples for a
// 16-bit image.
//
// Every size is checked before work or memory is spent on it: raw data must be in the
// channel's length, RLE row counts must add up within it and each fit a row, and a ZIP
// plane cannot be larger than deflate's ratio allows for its data (1006 otherwise). The
// PackBits expansion of a row never goes past the row. The results of the image reads and
// writes are passed up.
//
// One object serves one read or write (its buffers are reused between planes); it takes
// no locks. Streams and images are borrowed. A ZIP plane may also be compressed in pieces
// of rows into memory (EncodeZipPiece), so that the pieces of every plane compress on
// several threads, each with its own object, while one writer puts them into the stream in
// order between the zlib header and checksum that make them one zlib stream.
#pragma once

#include "PSDSharedStream.h"
#include "PSDTypes.h"

#include <ZRCore/CBaseStream.h>
#include <ZRCore/ZRImageTypes.h>

#include <functional>
#include <stddef.h>
#include <stdint.h>
#include <vector>

class PSDPixelStorage {
 public:
  // `bandBytes` bounds the decoded bytes of one band (all planes of it when reading).
  explicit PSDPixelStorage(bool promote, size_t bandBytes = kDefaultBandBytes) : mPromote(promote), mBandBytes(bandBytes) {}
  ~PSDPixelStorage();
  PSDPixelStorage(const PSDPixelStorage&) = delete;
  PSDPixelStorage& operator=(const PSDPixelStorage&) = delete;

  static constexpr size_t kDefaultBandBytes = 4u << 20;

  // Rows of one plane deflated on their own: raw deflate data that ends on a byte boundary
  // and holds the stream's final block only when the rows end the plane. Its buffer is kept
  // from piece to piece.
  struct ZipPiece {
    std::vector<uint8_t> bytes;
    size_t size = 0;        // the bytes of `bytes` that hold the piece
    uint32_t adler = 1;     // zlib's checksum of the rows as deflated (after any prediction)
    size_t rowBytes = 0;    // the bytes those rows take
  };

  // The file's sample size for an image of the depth.
  int32_t FileSampleBytes(int32_t imageDepth) const;

  // Where one plane's data lies: `position` and `length` are those of its pixel data (after
  // the compression word and any row table); `rowCounts` (RLE only) holds the image's
  // height many compressed row sizes and stays the caller's.
  struct PlaneSource {
    int32_t plane;
    psd::PSDCompressionType compression;
    int64_t position;
    uint64_t length;
    const uint32_t* rowCounts;
  };
  // Fills the planes of the image from their sources. Every source is checked before any
  // pixel is decoded; afterwards the stream's position is unspecified.
  int32_t ReadPlanes(__ZRStream* stream, __ZRImage* image, const std::vector<PlaneSource>& sources);
  // The same through a stream that readers on other threads share.
  int32_t ReadPlanes(const PSDSharedStream& stream, __ZRImage* image, const std::vector<PlaneSource>& sources);

  // Fills plane `plane` of the image from the stream. `dataLength` is the bytes that hold
  // the plane's data at the stream's position (after the compression word and any row
  // table); `rowCounts` (RLE only) the image's height many compressed row sizes.
  int32_t ReadChannelPixels(__ZRStream* stream, __ZRImage* image, psd::PSDCompressionType compression, int32_t plane,
                            uint64_t dataLength, const uint32_t* rowCounts);
  // Writes plane `plane` of the image. With RLE the compressed size of each row goes into
  // `rowCounts` (the image's height many entries). `written` receives the bytes written.
  int32_t WriteChannelPixels(__ZRStream* stream, __ZRImage* image, psd::PSDCompressionType compression,
                             int32_t plane, uint32_t* rowCounts, uint64_t& written);
  // Rows firstRow .. firstRow + rows - 1 of plane `plane` of the image as a piece of its ZIP
  // data (with prediction when asked); `last` when they end the plane.
  int32_t EncodeZipPiece(__ZRImage* image, int32_t plane, int32_t firstRow, int32_t rows, bool prediction, bool last,
                         ZipPiece& out);
  // The rows a piece takes for a plane of `rowBytes` rows and `height` rows.
  static int32_t ZipPieceRows(size_t rowBytes, int32_t height);
  // What goes before a plane's pieces and after them, making them one zlib stream: its
  // header, and the checksum of the whole plane (the pieces' checksums combined in order
  // with CombineAdler, from 1).
  static int32_t WriteZipHeader(__ZRStream* stream);
  static int32_t WriteZipChecksum(__ZRStream* stream, uint32_t adler);
  static uint32_t CombineAdler(uint32_t adler, const ZipPiece& next);

 private:
  int32_t Grow(std::vector<uint8_t>& buffer, size_t size);
  // Rows of one plane between the band buffer and the image; file-order samples.
  int32_t CopyPlaneToImage(uint8_t* buffer, int32_t firstRow, int32_t rowCount, int32_t plane, __ZRImage* image);
  int32_t GetRowsPlaneFromImage(__ZRImage* image, int32_t firstRow, int32_t rowCount, int32_t plane,
                                uint8_t* buffer);
  // Interleaves the planes' band rows into pixels in the image's byte order and writes
  // them with one call.
  int32_t WriteInterleaved(const std::vector<uint8_t*>& planes, int32_t firstRow, int32_t rowCount, __ZRImage* image);
  // Compresses the plane and hands each compressed piece to `sink` as it comes out.
  int32_t DeflatePlane(__ZRImage* image, int32_t plane, bool prediction,
                       const std::function<int32_t(const uint8_t*, size_t)>& sink);
  int32_t WriteZip(__ZRStream* stream, __ZRImage* image, int32_t plane, bool prediction, uint64_t& written);
  // Rows per band for rows of `rowBytes`.
  int32_t BandRows(size_t rowBytes, int32_t height) const;

  bool mPromote;
  size_t mBandBytes;
  std::vector<uint8_t> mBand;        // decoded rows of one band
  std::vector<uint8_t> mCompressed;  // compressed bytes of one band
  std::vector<uint8_t> mPixels;      // interleaved pixels of one band
  struct PieceDeflater;
  PieceDeflater* mPieceDeflater = nullptr;  // owned; made at the first piece
};
