/*
 * Implements the file and path helpers on POSIX calls, with CoreFoundation used only to locate the
 * main bundle. Folder lookups resolve a four-character type to an existing folder, and the
 * settings and support paths are built on top of them. Listing works one level at a time in
 * GetFolderContents, and the recursive path listing and the newest-time search both call it per
 * folder. Copying builds a complete side copy first and then renames it over the target, with
 * DeleteFolder clearing away partial copies. Most functions report failure through their result,
 * and several leave their output argument unchanged in that case.
 */
#include <PSCommon/MavrelFileUtils.h>

#include "MavrelUnicode.h"

#include <ResizeEngine/MavrelErrors.h>
#include <ZRCore/CBaseSafeFileReplace.h>

#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFURL.h>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace {

// Packs four characters with the first in the highest byte, so "pref" becomes 0x70726566. Each one
// goes through uint8_t first, otherwise a character above 0x7F could be sign-extended and
// overwrite the higher bytes.
constexpr uint32_t FolderType(const char (&code)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

// An XDG base folder: the variable when it holds an absolute path, else the fallback below
// the home folder.
std::string BaseFolder(const char* variable, const char* belowHome) {
  const char* value = getenv(variable);
  if (value && value[0] == '/') return value;
  const char* home = getenv("HOME");
  // The empty result means "no such folder"; GetSpecialFolderPath turns it into false.
  if (!home || home[0] != '/') return std::string();
  return std::string(home) + "/" + belowHome;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A bundle is a folder with its info dictionary in "Info.plist".
bool IsBundle(const std::string& folder) {
  struct stat info;
  return stat((folder + "/Info.plist").c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Only the text after the last dot is compared, so "Photo.JPG" with "jpg" gives the stem "Photo",
// while "a.tar.gz" never matches "tar.gz". A name whose only dot comes first, such as ".jpg", has
// no stem and is refused. `stem` is written only on a match.
bool EndsWithExtension(const std::string& name, const char* extension, std::string& stem) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string tail = name.substr(dot + 1);
  if (tail.size() != std::strlen(extension) || strncasecmp(tail.c_str(), extension, tail.size()) != 0) return false;
  stem = name.substr(0, dot);
  return true;
}

// The temporary name a copy is built under beside `to`, unique for this process and call.
std::string SideName(const std::string& to) {
  // The process id keeps two processes apart and the atomic counter keeps two threads apart:
  // "/a/b" may become "/a/b.copy-412-1". Staying in the same folder lets the final rename work
  // without crossing file systems.
  static unsigned counter = 0;
  return to + ".copy-" + std::to_string(getpid()) + "-" + std::to_string(__atomic_add_fetch(&counter, 1, __ATOMIC_RELAXED));
}

bool CopyRegularFile(const std::string& from, const std::string& to, mode_t mode) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // O_EXCL makes the call fail when anything already has this name, even a link, so an existing
  // item is never written through. The process's umask still applies to `mode`.
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
  if (out < 0) {
    close(in);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // Zero bytes means the end of the file; a negative count is a read error and fails the copy.
      ok = got == 0;
      break;
    }
    // write may accept fewer bytes than it was offered, so the rest is sent again from `done`
    // until the whole block is out.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(out, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        ok = false;
        break;
      }
      done += put;
    }
    if (!ok) break;
  }
  close(in);
  // Some file systems report a failed write only at close, so its result decides about the copy
  // too.
  if (close(out) != 0) ok = false;
  return ok;
}

// Copies one item, calling itself for each entry of a folder. Links are recreated with the same
// target text instead of being followed. Anything that is not a link, file or folder, such as a
// socket or a pipe, fails the copy. A failure leaves what was copied so far in place, so the
// caller has to remove it, as CopyFile does.
bool CopyItem(const std::string& from, const std::string& to) {
  struct stat info;
  if (lstat(from.c_str(), &info) != 0) return false;
  if (S_ISLNK(info.st_mode)) {
    char target[PATH_MAX];
    // readlink writes no terminator, so one byte is held back for the 0 added below.
    const ssize_t length = readlink(from.c_str(), target, sizeof target - 1);
    if (length < 0) return false;
    target[length] = '\0';
    return symlink(target, to.c_str()) == 0;
  }
  if (S_ISREG(info.st_mode)) return CopyRegularFile(from, to, info.st_mode);
  // The new folder starts with full owner rights so that entries can be created in it even when
  // the source is read-only. The source's own rights are set at the end, after the last entry is
  // in.
  if (!S_ISDIR(info.st_mode) || mkdir(to.c_str(), 0700) != 0) return false;
  DIR* folder = opendir(from.c_str());
  if (!folder) return false;
  bool ok = true;
  while (const dirent* entry = readdir(folder)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (!CopyItem(from + "/" + entry->d_name, to + "/" + entry->d_name)) {
      ok = false;
      break;
    }
  }
  closedir(folder);
  return ok && chmod(to.c_str(), info.st_mode & 07777) == 0;
}

// Called by nftw for each item. FTW_DP marks a folder whose contents were already visited, so
// rmdir finds it empty. A nonzero result stops the walk and makes DeleteFolder return false.
int RemoveEntry(const char* path, const struct stat*, int type, FTW*) {
  return type == FTW_DP ? rmdir(path) : unlink(path);
}

}  // namespace

void MavrelFileUtils::UTF16to8(std::string& text, const UniChar* units, size_t count) {
  MavrelUnicode::AppendUTF8(text, reinterpret_cast<const char16_t*>(units), count);
}

size_t MavrelFileUtils::UTF8to16(UniChar* buffer, size_t capacity, const char* text) {
  return MavrelUnicode::DecodeUTF8(reinterpret_cast<char16_t*>(buffer), capacity, text);
}

bool MavrelFileUtils::GetSpecialFolderPath(std::string& path, uint32_t folderType, bool trailingSeparator) {
  std::string folder;
  if (folderType == FolderType("UASF") || folderType == FolderType("asup")) folder = BaseFolder("XDG_DATA_HOME", ".local/share");
  else if (folderType == FolderType("pref")) folder = BaseFolder("XDG_CONFIG_HOME", ".config");
  else if (folderType == FolderType("temp")) {
    const char* temporary = getenv("TMPDIR");
    // TMPDIR counts only when it is absolute and names an existing folder; otherwise "/tmp" is
    // used.
    folder = temporary && temporary[0] == '/' && IsFolder(temporary) ? temporary : "/tmp";
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // `path` is assigned only after this check, so a failed lookup leaves the caller's value alone.
  if (folder.empty() || !IsFolder(folder)) return false;
  path = trailingSeparator ? folder + "/" : folder;
  return true;
}

// Gives the parent of the bundle, not the bundle itself: "/opt/App/Foo.bundle/" becomes
// "/opt/App", and a bundle directly below the root gives "/". Trailing slashes have to go first,
// or the last slash found would be the one at the end.
bool MavrelFileUtils::GetPluginFolderPath(std::string& path) {
  CFBundleRef bundle = CFBundleGetMainBundle();
  CFURLRef url = bundle ? CFBundleCopyBundleURL(bundle) : nullptr;
  if (!url) return false;
  char buffer[PATH_MAX];
  const bool ok = CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(buffer), sizeof buffer);
  // The URL came from a Copy function and is owned here; the main bundle came from a Get function
  // and must not be released.
  CFRelease(url);
  if (!ok) return false;
  std::string bundlePath = buffer;
  while (bundlePath.size() > 1 && bundlePath.back() == '/') bundlePath.pop_back();
  const size_t slash = bundlePath.rfind('/');
  if (slash == std::string::npos) return false;
  path = slash == 0 ? "/" : bundlePath.substr(0, slash);
  return true;
}

bool MavrelFileUtils::GetPhotoshopSettingsFolder(std::string& path, int32_t packedVersion) {
  std::string preferences;
  if (!GetSpecialFolderPath(preferences, FolderType("pref"), true)) return false;
  // Integer division leaves the major version, and adding 41 turns it into a digit character: 3072
  // / 256 is 12, and 12 + 41 is 53, the character '5', giving "CS5". Majors 8 to 16 map to '1' to
  // '9'. The resulting folder is not checked for existence.
  path = preferences + "Adobe Photoshop CS" + static_cast<char>(packedVersion / 256 + 41) + " Settings";
  return true;
}

int32_t MavrelFileUtils::GetBaseApplicationSupportFolderPath(std::string& path) {
  std::string support;
  if (!GetSpecialFolderPath(support, FolderType("UASF"), false)) return -1;
  // `path` is set before the folder is made, so it is also filled in when the result is -1 because
  // the folder already exists.
  path = AppendPathComponent(support, "Corvane");
  return CreateFolder(path);
}

// Names are added to the lists, which are not cleared first. When memory runs out the result is
// false, but entries added until then remain.
bool MavrelFileUtils::GetFolderContents(const std::string& folder, std::vector<std::string>& names,
                                        const char* extension, std::vector<std::string>* folders) {
  DIR* listing = opendir(folder.c_str());
  if (!listing) {
    ENGINE_LOG_ERROR(-1);
    return false;
  }
  try {
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name.empty() || name[0] == '.') continue;
      const std::string full = folder + "/" + name;
      // Links are items of their own, never followed: a link to a parent folder cannot
      // send a recursive listing round in a loop.
      struct stat info;
      // An entry that disappeared after it was read from the listing is skipped without failing
      // the rest. Because lstat looks at the link itself, a link to a folder lands in `names`, not
      // in `folders`.
      if (lstat(full.c_str(), &info) != 0) continue;
      if (S_ISDIR(info.st_mode)) {
        if (folders && !IsBundle(full)) folders->push_back(name);
        continue;
      }
      std::string stem;
      if (!extension) names.push_back(name);
      else if (EndsWithExtension(name, extension, stem)) names.push_back(stem);
    }
  } catch (const std::bad_alloc&) {
    closedir(listing);
    ENGINE_LOG_ERROR(-1);
    return false;
  }
  closedir(listing);
  return true;
}

bool MavrelFileUtils::GetFolderContentsFullPaths(const std::string& folder, std::vector<std::string>& paths,
                                                 bool recursive, const char* extension) {
  std::vector<std::string> names;
  std::vector<std::string> folders;
  // A folder that cannot be listed adds no paths and still gives true, so one unreadable
  // sub-folder does not end a recursive listing.
  if (!GetFolderContents(folder, names, extension, recursive ? &folders : nullptr)) return true;
  // With an extension the names come without it, and so do the paths.
  for (const std::string& name : names) paths.push_back(AppendPathComponent(folder, name));
  for (const std::string& name : folders) GetFolderContentsFullPaths(AppendPathComponent(folder, name), paths, true, extension);
  return true;
}

void MavrelFileUtils::GetFileNameFromFullPath(const std::string& path, std::string& name, char separator) {
  const size_t at = path.rfind(separator);
  name = at == std::string::npos ? path : path.substr(at + 1);
}

int32_t MavrelFileUtils::CreateFolder(const std::string& path) { return mkdir(path.c_str(), 0755) == 0 ? 0 : -1; }

std::string MavrelFileUtils::AppendPathComponent(const std::string& path, const std::string& component) {
  if (path.empty() || path.back() == '/') return path + component;
  return path + "/" + component;
}

// The slash before the removed part is kept: "/a/b/" and "/a/b" both give "/a/". A path with no
// other slash, such as "b", gives an empty string.
std::string MavrelFileUtils::RemoveLastPathComponent(const std::string& path) {
  std::string result = path;
  if (!result.empty() && result.back() == '/') result.pop_back();
  const size_t slash = result.rfind('/');
  return slash == std::string::npos ? std::string() : result.substr(0, slash + 1);
}

std::string MavrelFileUtils::RemoveExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(0, dot);
}

bool MavrelFileUtils::GetFileExtension(const std::string& path, std::string& extension) {
  extension.clear();
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  // A dot in a folder name does not count: "/a.b/c" has its last slash after the dot and gives
  // false. A name ending in a dot gives true with an empty extension.
  if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) return false;
  extension = path.substr(dot + 1);
  return true;
}

FILE* MavrelFileUtils::FOpen(const std::string& path, const char* mode) {
  if (!mode || std::strlen(mode) > 8) return nullptr;
  // The added "e" asks the C library for close-on-exec, so "rb" is opened as "rbe".
  return fopen(path.c_str(), (std::string(mode) + "e").c_str());
}

bool MavrelFileUtils::LoadFromFile(const std::string& path, uint8_t*& buffer, size_t& size) {
  buffer = nullptr;
  size = 0;
  FILE* file = FOpen(path, "rb");
  if (!file) return false;
  struct stat info;
  // The size is read from the open descriptor, so it belongs to the very file being read even if
  // the path is renamed meanwhile.
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
    fclose(file);
    return false;
  }
  const size_t length = static_cast<size_t>(info.st_size);
  // An empty file still gets a one-byte allocation, so success always comes with a buffer that is
  // not null.
  auto* bytes = static_cast<uint8_t*>(malloc(length > 0 ? length : 1));
  const bool ok = bytes && fread(bytes, 1, length, file) == length;
  fclose(file);
  if (!ok) {
    free(bytes);
    return false;
  }
  buffer = bytes;
  size = length;
  return true;
}

bool MavrelFileUtils::SaveToFile(const std::string& path, const void* data, size_t length) {
  if (length > 0 && !data) return false;
  // A file the user already has stays whole until the new one is complete on the disk.
  return CBaseSafeFileReplace::ReplaceContents(path.c_str(), data, length) == 0;
}

// Gives 0 for a missing item, otherwise the kind bit plus three rights bits. For a file with mode
// 0644 owned by this process, shifting by 6 leaves 6 (read and write), and 8 + 6 makes 14.
int32_t MavrelFileUtils::FileExists(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return 0;
  int32_t bits = S_ISDIR(info.st_mode) ? kMavrelFileIsFolder : kMavrelFileIsFile;
  int shift = 0;  // others
  if (info.st_uid == geteuid()) shift = 6;
  else if (info.st_gid == getegid()) shift = 3;
  return bits | static_cast<int32_t>((info.st_mode >> shift) & 7);
}

int32_t MavrelFileUtils::RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0 ? 0 : -1; }

int32_t MavrelFileUtils::RenameFile(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : -1;
}

int32_t MavrelFileUtils::CopyFile(const std::string& from, const std::string& to) {
  try {
    std::string target = to;
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    // The trailing slashes had to go first: a side name built from "/a/b/" would lie inside the
    // folder that is to be replaced.
    const std::string side = SideName(target);
    if (!CopyItem(from, side)) {
      DeleteFolder(side);
      return -1;
    }
    struct stat info;
    // rename replaces a file or an empty folder only: a folder in the way goes first.
    if (lstat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && !DeleteFolder(target)) {
      DeleteFolder(side);
      return -1;
    }
    if (rename(side.c_str(), target.c_str()) != 0) {
      DeleteFolder(side);
      return -1;
    }
    return 0;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

time_t MavrelFileUtils::GetFileModTime(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
}

// The folder's own time is the starting value, since it changes when entries are added or removed.
// Items whose time cannot be read count as 0 and never win the comparison.
time_t MavrelFileUtils::GetContentsModTime(const std::string& folder) {
  time_t newest = GetFileModTime(folder);
  std::vector<std::string> names;
  std::vector<std::string> folders;
  if (!GetFolderContents(folder, names, nullptr, &folders)) return newest;
  for (const std::string& name : names) newest = std::max(newest, GetFileModTime(folder + "/" + name));
  for (const std::string& name : folders) newest = std::max(newest, GetContentsModTime(folder + "/" + name));
  return newest;
}

bool MavrelFileUtils::DeleteFolder(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode)) return unlink(path.c_str()) == 0;
  // FTW_DEPTH visits contents before their folder, which rmdir depends on, and FTW_PHYS keeps the
  // walk from following links out of the tree. 16 limits how many folders nftw holds open at once.
  return nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}
