// Disk-cache pictures from outside: the files and index rows of a cache may be written by
// another process or damaged. The input's first four bytes are the sides the index claims
// (two big-endian 16-bit numbers); the rest is the picture file. A row built from the same
// bytes must never pass the row check with a file name that leaves the cache folder.
#include "ImageCacheFiles.h"

#include <ZRCore/ZRImage.h>

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int32_t width = (data[0] << 8) | data[1];
  const int32_t height = (data[2] << 8) | data[3];
  const QByteArray bytes(reinterpret_cast<const char*>(data + 4), static_cast<int>(size - 4));
  __ZRImage* image = nullptr;
  const int32_t result = imagecache::decodePicture(bytes, width, height, image);
  if (result == 0 && (!image || ZRImageGetWidth(image) != width || ZRImageGetHeight(image) != height)) __builtin_trap();
  if (image) ZRImageRelease(image);

  imagecache::PictureRow row;
  row.path = QStringLiteral("/p/x.jpg");
  row.kind = 4;
  row.level = 4;
  row.width = width;
  row.height = height;
  row.bytes = static_cast<int64_t>(size);
  row.file = QString::fromLatin1(bytes.left(80));
  if (imagecache::isValidRow(row) && (row.file.contains(QLatin1Char('/')) || row.file.startsWith(QLatin1Char('.'))))
    __builtin_trap();
  return 0;
}
