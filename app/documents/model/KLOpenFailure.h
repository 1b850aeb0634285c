// KLOpenFailure: what a user is told when a photo could not be opened. The decoders' codes
// mean nothing to a user, so the words come from the file itself: gone, not readable, not a
// photo at all, or a photo whose contents are damaged. Main thread or any thread (reads the
// file's first bytes only).
#pragma once

#include <QString>

class KLOpenFailure {
 public:
  enum class Reason { Missing, NotReadable, NotAPhoto, Damaged };

  // Why the file at `path` could not be opened as a photo.
  static Reason reasonFor(const QString& path);
  // The message for that reason, naming the file by its full path.
  static QString message(const QString& path);
};
