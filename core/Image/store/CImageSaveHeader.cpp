// The header of the image save format: reading, checking and writing its seven integers.
#include "CImageSaveFormat.h"

#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRStream.h"

#include <zlib.h>

// The side limits also keep the grid arithmetic in 32 bits: a width of 300000 gives (300000 + 255)
// / 256 = 1172 columns.
int32_t CImageSaveFormat::CheckHeader(const CImageSaveHeader& header) {
  if (header.version != kVersion) return kZRInvalidDataErr;
  if (header.depth != 8 && header.depth != 16 && header.depth != 32) return kZRInvalidDataErr;
  if (header.planes < 1 || header.planes > kMaxPlanes) return kZRInvalidDataErr;
  if (header.width < 1 || header.width > kMaxSide) return kZRInvalidDataErr;
  if (header.height < 1 || header.height > kMaxSide) return kZRInvalidDataErr;
  return kZRNoErr;
}

int32_t CImageSaveFormat::ReadHeader(__ZRStream* stream, CImageSaveHeader& header) {
  // This order is the stream order and must match the array in WriteHeader. A failed read leaves
  // the earlier fields already filled in.
  int32_t* const fields[] = {&header.version,    &header.width,        &header.height, &header.depth,
                             &header.colorSpace, &header.transparency, &header.planes};
  for (int32_t* field : fields) {
    const int32_t result = ZRStreamReadInt32(stream, *field);
    if (result != kZRNoErr) return result;  // logged by the stream
  }
  const int32_t result = CheckHeader(header);
  // CheckHeader stays silent, so its verdict is logged here; a failed read has returned above.
  if (result != kZRNoErr) ZR_LOG_EVENT(result);
  return result;
}

int32_t CImageSaveFormat::WriteHeader(__ZRStream* stream, const CImageSaveHeader& header) {
  // Values are written unchecked: Save runs CheckWritable first.
  const int32_t fields[] = {header.version,    header.width,        header.height, header.depth,
                            header.colorSpace, header.transparency, header.planes};
  for (int32_t field : fields) {
    const int32_t result = ZRStreamWriteInt32(stream, field);
    if (result != kZRNoErr) return result;
  }
  return kZRNoErr;
}

// Incompressible pixels can make a record longer than its tile, so a limit of tileBytes itself
// (196608 for 8-bit, three planes) would refuse valid records.
int64_t CImageSaveFormat::MaxZlibRecordBytes(int64_t tileBytes) {
  // Tiles are at most 256 x 256 x 56 x 4 bytes, well inside zlib's length type.
  return static_cast<int64_t>(compressBound(static_cast<uLong>(tileBytes)));
}
