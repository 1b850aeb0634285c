// KLFileListPersister: a most-recent-first list of file and folder bookmarks with an
// optional length limit, saved into and restored from an XML property list (an array of
// the bookmarks' information dictionaries). The settings keep several such lists under
// their own keys (recent files, external editors, folders with the sub-folder view).
//
// Entries marked removed stay at the end of the list and are still saved, but files()
// does not report them. The mark lives in the list only: a bookmark's information
// dictionary has no place for it, so a reloaded list holds no removed entries.
//
// Main thread only (no lock): the settings object that owns these lists is.
#pragma once

#include <ZRQtBase/ZRBookmark.h>

#include <CoreFoundation/CFString.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class KLFileListPersister {
 public:
  KLFileListPersister() = default;
  virtual ~KLFileListPersister();
  KLFileListPersister(const KLFileListPersister&) = delete;
  KLFileListPersister& operator=(const KLFileListPersister&) = delete;

  void setFileLimit(int limit) { mFileLimit = limit; }
  int fileLimit() const { return mFileLimit; }

  // Moves an existing entry (matched ignoring case after canonical composition) to the
  // front and clears its removed mark, or adds a new bookmark at the front; then drops the
  // last entry when the limit is exceeded. The entry, borrowed from the list; null when the
  // path is empty or no bookmark could be made of it.
  ZRBookmark* addFile(const QString& path);
  // Moves the matching entry to the end and marks it removed. Borrowed; null when absent.
  ZRBookmark* removeFile(const QString& path);
  // Index of the first entry whose path matches (see addFile); -1 when none or for a null
  // path. `path` is borrowed.
  int indexOfFile(CFStringRef path) const;
  void removeLastFileIfLimitExceeded();
  bool isFileLimitExceeded(int count) const { return mFileLimit != -1 && count >= mFileLimit; }
  void clear();
  // Appends the paths of the entries not marked removed, most recent first.
  void files(QStringList& out) const;
  // The first entry, marked or not, whose path equals `path` ignoring case (no
  // normalisation). Borrowed; null when none.
  ZRBookmark* fileBookmark(const QString& path) const;
  // Appends the persisted form.
  void save(QByteArray& out) const;
  // Appends the stored entries (at most the limit's count of stored elements) after the
  // current ones: 0; 0 for empty data; -1 when the data is not a property list (the list
  // is left as it was).
  int load(const QByteArray& data);

  int count() const { return static_cast<int>(mFiles.size()); }
  bool isRemovedAt(int index) const { return mFiles.at(static_cast<size_t>(index)).removed; }

 private:
  struct Entry {
    ZRBookmark* bookmark;  // one reference held by the list
    bool removed;
  };
  std::vector<Entry> mFiles;  // index 0 is the most recent entry
  int mFileLimit = -1;        // -1: no limit
};
