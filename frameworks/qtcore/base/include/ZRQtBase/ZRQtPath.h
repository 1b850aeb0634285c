// ZRQtPath: a file or folder path as the application passes it around: the path text, a
// folder flag given when the path is made, and the identifier of its volume once
// determined.
//
// Text form: absolute paths with "/" separators, cleaned when set (no repeated or trailing
// separators, "." and ".." resolved by text), so equal locations compare equal as text.
// Equality, ordering and compare() look at the text only, never at the folder flag;
// qHash hashes the lower-cased text, which stays consistent with that equality.
//
// Names: "file name" is the last component; for a file the base name runs to the last
// dot and the suffix follows it ("IMG_1.tar.CR2": "IMG_1.tar" and "CR2"); a folder has no
// suffix and its base name is its whole name, so "Presets 1.2" stays one name.
//
// Values are plain copies; a value is used by one thread at a time. The volume queries
// read the live mount table (ZRQtPathUtils).
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>

#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <QFileInfo>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <stdint.h>

class ZRQTBASE_EXPORT ZRQtPath {
 public:
  ZRQtPath() = default;
  ZRQtPath(const QString& text, bool isFolder = false);  // NOLINT: paths are made from text
  // From a file URL (borrowed); a URL without a local path gives the empty path.
  ZRQtPath(CFURLRef url, bool isFolder);

  // Replaces text and folder flag; the volume identifier is forgotten.
  void setPath(const QString& text, bool isFolder = false);
  void setPath(CFURLRef url, bool isFolder = false);
  // Appends one component. On an empty path the component becomes the path (so "/", the
  // first component split() gives, starts an absolute path). A name that is not one
  // component (empty, ".", "..", containing "/" or NUL) is refused: false, path unchanged.
  bool append(const QString& name, bool isFolder = false);
  void clear();

  const QString& text() const { return mText; }
  bool isFolder() const { return mIsFolder; }
  bool isEmpty() const { return mText.isEmpty(); }
  int length() const { return mText.size(); }

  QString filename() const;  // the last component; empty for "/" and the empty path
  QString baseName() const;
  QString suffix() const;
  // The containing folder as a folder path: "/a/b.jpg" gives "/a", "/a" gives "/"; the
  // root and the empty path give the empty path.
  ZRQtPath pathOnly() const;
  // The components from the root: "/a/b" gives "/", "a", "b"; appending them one by one
  // to an empty path rebuilds the path.
  QStringList split() const;

  bool exists() const;  // an item is there (links followed)
  QFileInfo info() const;
  // As QString::compare of the texts.
  int compare(const ZRQtPath& other, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
  // Whether `prefix` is this path or one of its folders, by whole components: "/a/b" is a
  // prefix of "/a/b" and "/a/b/c" but not of "/a/b2". An empty prefix is nobody's.
  bool startsWith(const ZRQtPath& prefix, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

  // The root of the volume that holds the path (ZRQtPathUtils::getVolumes), as a folder
  // path; "/" for a path on the system volume; empty for an empty or relative path.
  ZRQtPath fullVolume() const;
  // The name of that volume: the last component of its root, "/" for the system volume.
  QString volume() const;
  // Determines and keeps the identifier of the volume that holds the path (see
  // volumeID()) and returns it.
  uint32_t determineVolumeID();
  // 0 until determined, and for a path on no supported volume (a kernel or memory file
  // system, a relative path); otherwise a digest of the file system's UUID, or of what is
  // mounted, that stays the same wherever the volume is mounted.
  uint32_t volumeID() const { return mVolumeID; }
  bool isVolume() const;  // the path is the root of a volume

  bool isXMP() const;       // suffix "xmp", any case
  bool isCorvane() const;   // suffix "corvane" (the settings sidecar), any case
  bool isPhotoshop() const; // suffix "psd" or "psb", any case
  // A camera raw file by its suffix, any case: the 34 raw extensions of the document
  // library's format table and "dng".
  bool isRawPhoto() const;
  // Whether this user may write the location: the folder itself, or a file's folder.
  // `writeable` is false first. 0; 1005 (logged) for an empty path; the folder query's
  // result otherwise.
  int32_t isWriteable(bool& writeable) const;

  QString platformSpecificPath() const;  // the text with the platform's separators
  CFURLRef makeCFUrl() const;            // +1: a file URL with the folder flag; null when empty
  CFStringRef makeCFString() const;      // +1: the text
  QUrl makeQUrl() const;                 // a file URL; invalid when empty

  bool operator==(const ZRQtPath& other) const { return mText == other.mText; }
  bool operator!=(const ZRQtPath& other) const { return mText != other.mText; }
  bool operator<(const ZRQtPath& other) const { return mText < other.mText; }

  // Registers the value type with Qt's meta-type system under the name "ZRQtPath", for
  // queued signals and variants. Idempotent.
  static void registerMetaType();

 private:
  QString mText;
  bool mIsFolder = false;
  uint32_t mVolumeID = 0;
};

// Hash of the lower-cased text.
ZRQTBASE_EXPORT uint qHash(const ZRQtPath& path, uint seed = 0);

Q_DECLARE_METATYPE(ZRQtPath)
