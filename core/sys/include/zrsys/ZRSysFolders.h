// Standard folders on Linux, by the kinds of folder the libraries ask for. This is the one
// place that decides where each kind lives:
//  - the user's data follows the XDG base-directory rules ($XDG_DATA_HOME), so tests that
//    point HOME and XDG_* at a private folder never touch the real user's files;
//  - Pictures and Documents come from the user's "user-dirs.dirs" (the file that
//    xdg-user-dir reads) when it names them, else ~/Pictures and ~/Documents;
//  - the program's own folders lie in its install prefix, the main bundle's folder
//    ("lib" for private libraries, "lib/corvane/plugins" for built-in plug-ins,
//    "share/corvane" for resources).
#pragma once

#include <QString>

#include <stdint.h>

// Kinds of standard folder (the values of the file-system services' folder type).
enum : int32_t {
  // The user's application-support folder: $XDG_DATA_HOME, or ~/.local/share when that
  // is unset, empty or not absolute. The maker's and products' folders go inside it.
  kZRSysFolderUserApplicationSupport = 0,
  // The all-users application-support folder: the first absolute folder of
  // $XDG_DATA_DIRS, or /usr/local/share (the first of the XDG default list).
  kZRSysFolderLocalApplicationSupport = 1,
  // The user's pictures and documents folders.
  kZRSysFolderPictures = 3,
  kZRSysFolderDocuments = 5,
  // The private libraries of the program: "lib" in the install prefix.
  kZRSysFolderPrivateFrameworks = 6,
  // The built-in plug-ins: "lib/corvane/plugins" in the install prefix.
  kZRSysFolderBuiltInPlugIns = 7,
  // Where applications are installed side by side, each in its own folder: /opt.
  kZRSysFolderApplications = 8,
  // The program's resources: "share/corvane" in the install prefix.
  kZRSysFolderResources = 10,
  // The temporary folder: $TMPDIR when it is an absolute path, else /tmp.
  kZRSysFolderTemporary = 12,
  // The folder that holds the install prefix.
  kZRSysFolderMainBundleParent = 13,
};

// The absolute path of the standard folder of `kind`, without a trailing "/" (except for
// "/" itself); an empty string for a kind that has no folder on this system. With
// `create`, the folder and its missing parents are created; then the result is 0 or the
// errno of the first creation that failed (the path is still returned). Without `create`
// the result is 0. `path` is borrowed and may be null.
int32_t zrsysGetFolderPath(int32_t kind, bool create, QString* path);

// The user's cache folder: $XDG_CACHE_HOME when it is an absolute path, else ~/.cache
// (the home folder from HOME, or the account's when HOME is unusable); empty when no home
// folder can be found.
QString zrsysUserCacheFolder();

// Creates the folder and every missing parent, outermost first; 0 when the folder
// exists already or `path` is empty. On failure the errno of the first creation that
// failed; the folders made before it stay.
int32_t zrsysCreateFolder(const QString& path);
