// Standard folders on Linux, by the kinds of folder the libraries ask for. The folders
// follow the XDG base-directory rules, so tests that point XDG_DATA_HOME (and HOME)
// at a private folder never touch the real user's files.
#pragma once

#include <QString>

#include <stdint.h>

// Kinds of standard folder (the values of the file-system services' folder type).
enum : int32_t {
  // The user's application-support folder: $XDG_DATA_HOME, or ~/.local/share when that
  // is unset, empty or not absolute. The maker's and products' folders go inside it.
  kZRSysFolderUserApplicationSupport = 0,
};

// The absolute path of the standard folder of `kind`, without a trailing "/"; an empty
// string for a kind that has no folder on this system. With `create`, the folder and
// its missing parents are created; then the result is 0 or the errno of the first
// creation that failed (the path is still returned). Without `create` the result is 0.
int32_t zrsysGetFolderPath(int32_t kind, bool create, QString* path);

// Creates the folder and every missing parent, outermost first; 0 when the folder
// exists already or `path` is empty. On failure the errno of the first creation that
// failed; the folders made before it stay.
int32_t zrsysCreateFolder(const QString& path);
