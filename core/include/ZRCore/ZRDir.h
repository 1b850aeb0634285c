// ZRDir: a value class that names a folder by its ZRString path (always ending with "/")
// and creates, removes, renames, deletes and lists the items in it. Members report
// success as a bool and leave the code of their platform call, or 0, in the class-wide
// last-error value.
//
// Names handed to the members (categories, presets) come from users and files: each
// must be one path component (not "." or "..", without "/"); anything else is refused
// with false and the last error 1005 (logged).
//
// An instance is used by one thread at a time. The last-error value is shared by all
// instances and is not a lock: getLastError() tells the code of the last operation on any
// instance in any thread (it is atomic only so that concurrent use stays defined).
#pragma once

#include "CBaseCoreFile.h"
#include "ZRCoreExport.h"
#include "ZRString.h"

#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

// entryList flags.
enum : int32_t {
  kZRDirEntryFolders = 1,  // list sub-folders
  kZRDirEntryFiles = 2,    // list everything else (through the extension filters)
};

class ZRCORE_EXPORT ZRDir {
 public:
  // The folder at the path; "/" is appended unless the path ends with one. An empty path
  // (or root) names no folder: then every member fails.
  explicit ZRDir(const ZRString& path);
  // The folder at the path joined from the root, "/" when the text does not end with one
  // and the second part is not empty, the second part, "/" likewise before a non-empty
  // third part, the third part, and a final "/". The second and third parts must each be
  // empty or one path component (a trailing "/" allowed): otherwise the folder has no
  // location and the last error is 1005 (logged).
  ZRDir(const ZRString& root, const ZRString& second, const ZRString& third);
  // Copies take the location and the path; the extension filters are not copied.
  ZRDir(const ZRDir& other);
  ZRDir& operator=(const ZRDir& other);
  ~ZRDir();

  // Whether the folder exists (as a folder).
  bool exists();
  // Creates the folder path + name with its missing parents; an empty name creates the
  // folder itself.
  bool mkdir(const ZRString& name);
  // Deletes the folder path + name with its contents.
  bool rmdir(const ZRString& name);
  // Moves path + from to path + to; never replaces an existing item.
  bool rename(const ZRString& from, const ZRString& to);
  // Deletes the file path + name; a missing file is success.
  bool removePreset(const ZRString& name);
  // Replaces the extension filters (".jpg"-style endings, compared ignoring case).
  void setExtensionFilters(const ZRStringList& filters);
  // The names of the folder's entries, in the listing's order (1 sorts by name): folders
  // with kZRDirEntryFolders; other entries with kZRDirEntryFiles when there are no
  // filters or the name ends with one. Names beginning with "." are left out. The last
  // error is the listing's code (0, or errno when the folder cannot be read).
  ZRStringList entryList(int32_t flags, ZRFileSortOrder sortOrder);

  CFURLRef getPath() const { return mURL; }  // lent; null when there is no location
  ZRString getPathString() const { return mPath; }

  // Creates the folder (borrowed URL) when it does not exist. On failure logs "Could not
  // create directory: %@" at level 1 with the code and returns false.
  static bool createDirectory(CFURLRef url);
  // +1: a new mutable string holding the maker's folder name.
  static CFMutableStringRef createSoftwareDirectoryName();
  static int32_t getLastError();

 private:
  void setLocation(const ZRString& path);
  // +1: the URL of path + name as a folder or a file; null (1005 logged, last error set)
  // when the name is not one component (an empty name allowed only with `allowEmpty`).
  CFURLRef createChildURL(const ZRString& name, bool isFolder, bool allowEmpty) const;

  CFURLRef mURL = nullptr;  // retained; null when the folder has no location
  ZRString mPath;           // ends with "/"
  ZRStringList mFilters;
};
