// Helpers shared by the files of CBaseCoreFile and used across the library: conversions
// between URLs, strings and path bytes (the library's one conversion of strings to UTF-8),
// the one-component check for names, and the recursive copy and removal of item trees.
// Not part of the library's interface.
#pragma once

#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <QByteArray>

#include <stdint.h>
#include <vector>

namespace cbasefile_internal {

// The URL's platform path (resolved against its base, without a trailing "/" except for
// the root); false when the URL is null or has no usable path.
bool PathOfURL(CFURLRef url, QByteArray* path);
// +1: a file URL for an absolute or relative platform path; null for an empty path.
CFURLRef CreateURL(const QByteArray& path, bool isFolder);
// +1: a string of UTF-8 bytes; null when they are not UTF-8.
CFStringRef CreateString(const QByteArray& utf8);
// The string's UTF-8 bytes, all of them: false (and empty bytes) for null or for a string
// that UTF-8 cannot carry whole (one with an unpaired surrogate), so that nobody works on
// part of a name. The library's one conversion of strings to UTF-8.
bool CopyUtf8(CFStringRef string, QByteArray* utf8);
// The same for callers that treat every failure alike: empty bytes then.
QByteArray Utf8Of(CFStringRef string);
// The URL's path as PathOfURL gives it, with a failure logged where it is found: 0,
// kZRBadArgumentErr for a null URL, kZRObjectNotObtainedErr when the URL gives no path.
int32_t LoggedPathOfURL(CFURLRef url, QByteArray* path);
// Whether the name is exactly one path component that stays inside its folder: not
// empty, not "." or "..", without "/" or NUL. The one check of the library for names that
// come from files, peers or users before they are joined to a folder's path.
bool IsOneComponent(const QByteArray& name);
// The same for a string; false for null.
bool IsOneComponent(CFStringRef name);
// The folder path joined with a name.
QByteArray Child(const QByteArray& folder, const QByteArray& name);

// Appends the names in a folder other than "." and "..", in the order the file system
// gives them. 0 or errno (the names read before a failure stay appended).
int32_t ListNames(const QByteArray& folder, std::vector<QByteArray>* names);

// Removes the item and, for a folder, everything in it; links are removed, never
// followed. 0 or the errno of the first failure (ENOENT when the item is missing).
int32_t RemoveTree(const QByteArray& path);
// Copies the item to `to`, which must not exist (EEXIST otherwise): files with their
// bytes, permissions and times, folders with their contents, links as links. On failure
// after `to` was made, what was copied is removed again. 0 or errno.
int32_t CopyTree(const QByteArray& from, const QByteArray& to);

}  // namespace cbasefile_internal
