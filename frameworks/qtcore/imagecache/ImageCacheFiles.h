// The picture files of a disk cache and what is read back about them: file names made from
// a hash, the checks an index row must pass before its values are used, private folders,
// and the bytes of a picture: JPEG for what the views show (8-bit opaque grey or RGB),
// the core library's image save format for anything else.
//
// Everything here is a pure function or works on one file; each may be called from any
// thread.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/ZRImageTypes.h>

#include <QByteArray>
#include <QString>

#include <stdint.h>

namespace imagecache {

// The largest picture side, file and pixel memory a cache accepts: pictures of a cache are
// previews (a full-size picture is stored fitted to the preview size), and a row or file
// claiming more is damaged or hostile.
constexpr int32_t kMaxSide = 8192;
constexpr int64_t kMaxFileBytes = 128LL * 1024 * 1024;
constexpr int64_t kMaxPixelBytes = 96LL * 1024 * 1024;

// One stored picture as the index holds it.
struct PictureRow {
  QString path;
  int32_t kind = 0;
  QString variant;
  int32_t level = 0;
  int32_t width = 0;
  int32_t height = 0;
  QString file;
  int64_t bytes = 0;
  int64_t used = 0;
};

// A new file name for a picture: the SHA-1 of path, kind and variant in hex, a dash, 64
// random bits in hex and ".zrc". Never made from the text of the path itself.
QString makeFileName(const QString& path, int32_t kind, const QString& variant);
// Whether the text is a name makeFileName can have made (so it is one path component).
bool isCacheFileName(const QString& name);
// Whether a picture of these values can be stored: a non-empty path, a known kind, a level
// of 1 .. 5 and sides of 1 .. kMaxSide.
bool isStorable(const QString& path, int32_t kind, int32_t level, int32_t width, int32_t height);
// Whether the row's values can be used: storable, 1 .. kMaxFileBytes bytes and a file name
// of this cache.
bool isValidRow(const PictureRow& row);

// Makes the folder and its missing parents for this user alone (0700); an existing folder
// must be a real folder (no link) owned by this user. 0, or EACCES for a folder that is
// not the user's own, ENOTDIR for something else in the way, errno of mkdir.
int32_t makePrivateFolder(const ZRQtPath& folder);

// The picture's bytes: JPEG for an opaque 8-bit grey or RGB picture, else the image save
// format (big-endian), tiled first when it is another kind. A picture that carries a
// colour profile other than sRGB (ZRImageGetColorProfile) has it stored before them.
int32_t encodePicture(__ZRImage* image, QByteArray& bytes);
// A picture from the bytes (+1 in `image`), JPEG or the save format: the sides must be
// within the limits above, and a save format header must describe a picture of `width` x
// `height` before anything else is read; a JPEG must decode to those sides. A stored
// profile (an RGB one, of an RGB picture) is given to the picture; a file without one is
// an sRGB picture. 1006 for bytes that are not such a picture.
int32_t decodePicture(const QByteArray& bytes, int32_t width, int32_t height, __ZRImage*& image);

// Writes the bytes into a new file (never an existing one) of the folder, 0600. 0 or the
// errno of the failed step; a file that could not be written whole is removed.
int32_t writeNewFile(const ZRQtPath& folder, const QString& name, const QByteArray& bytes);
// Reads the file of the folder when it is a plain file (links not followed) of exactly
// `expected` bytes. 0; ENOENT when it is not there; 1006 for another size or kind of item.
int32_t readFile(const ZRQtPath& folder, const QString& name, int64_t expected, QByteArray& bytes);
// Removes the file (a name that fails isCacheFileName is left alone). 0 or the errno.
int32_t removeFile(const ZRQtPath& folder, const QString& name);

}  // namespace imagecache
