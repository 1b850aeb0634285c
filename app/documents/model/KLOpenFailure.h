// KLOpenFailure: what a user is told when a photo could not be opened or shown. The
// decoders' codes mean nothing to a user, so the words come from the file itself (gone, not
// readable, not a photo at all, or a photo whose contents are damaged) and from what the
// code says that the file cannot: a kind of file the program does not read, or a camera
// file whose image data is not in it. Main thread or any thread (reads the file's first
// bytes only).
#pragma once

#include <QString>

#include <stdint.h>

class KLOpenFailure {
 public:
  enum class Reason { Missing, NotReadable, NotAPhoto, Damaged, NotSupported, NoImageData };

  // Why the file at `path` could not be opened as a photo; `code` is the reader's failure
  // (0 when it is not known).
  static Reason reasonFor(const QString& path, int32_t code = 0);
  // The message for that reason, naming the file by its full path.
  static QString message(const QString& path, int32_t code = 0);
  // The reason in one short line, for a view that shows the file in place of its picture.
  static QString line(const QString& path, int32_t code = 0);
};
