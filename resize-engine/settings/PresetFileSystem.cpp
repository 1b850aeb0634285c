/*
 * Carries out the preset files' operations with POSIX calls, leaving file replacement and the
 * removal of whole folders to the core. Results are 0 or a code where the caller needs the reason,
 * and a plain bool elsewhere.
 */
#include "PresetFileSystem.h"

#include <ZRCore/CBaseCoreFile.h>
#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRPathComponent.h>

#include <CoreFoundation/CFURL.h>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace PresetFileSystem {

std::string Join(const std::string& folder, const std::string& component) {
  // An empty folder gives the component alone, not a path from the root.
  if (folder.empty() || folder.back() == '/') return folder + component;
  return folder + "/" + component;
}

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  // stat follows links, so a link to a folder counts as a folder.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int32_t MakeFolder(const std::string& path) {
  // Makes one level only: a missing parent is an error. EEXIST passes just when the thing there is
  // a folder.
  if (::mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && IsFolder(path))) return 0;
  return errno;
}

bool Read(const std::string& path, std::vector<uint8_t>& bytes) {
  // Non-blocking, so that a pipe or device under a preset's name cannot hang the open; such
  // a file is then refused as no plain file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  // Asked of the open descriptor rather than the path, so the file checked is the file read. A
  // size of exactly the limit passes.
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= kMaxPresetBytes;
  bytes.clear();
  uint8_t chunk[16384];
  while (ok) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    // A read broken off by a signal is tried again; 0 bytes is the end of the file.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
    // A file that grows while it is read is held to the same limit.
    ok = bytes.size() <= kMaxPresetBytes;
  }
  ::close(fd);
  // A failed read leaves no partial contents behind.
  if (!ok) bytes.clear();
  return ok;
}

int32_t Write(const std::string& path, const uint8_t* bytes, size_t length) {
  return CBaseSafeFileReplace::ReplaceContents(path.c_str(), bytes, length);
}

int32_t Rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int32_t Remove(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

int32_t RemoveFolder(const std::string& path) {
  // A plain file under this path gives ENOENT as well.
  if (!IsFolder(path)) return ENOENT;
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                         CFIndex(path.size()), true);
  if (!url) return ENOMEM;
  const int32_t result = CBaseCoreFile::DeleteFile(url);
  CFRelease(url);
  return result;
}

// Names are added to files and folders without clearing them first.
bool List(const std::string& folder, const char* extension, std::vector<std::string>& files,
          std::vector<std::string>* folders) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  const std::string suffix = std::string(".") + (extension ? extension : "");
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // Also drops "." and "..", which readdir returns.
    if (name.empty() || name[0] == '.') continue;
    const std::string path = Join(folder, name);
    struct stat info;
    // An entry that vanished since it was listed, or a link to nothing, is passed over without
    // failing the listing.
    if (::stat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      if (folders) folders->push_back(name);
    } else if (S_ISREG(info.st_mode) && name.size() > suffix.size() &&
               ::strcasecmp(name.c_str() + name.size() - suffix.size(), suffix.c_str()) == 0) {
      // With the extension "abc", "Sky.ABC" is returned as "Sky".
      files.push_back(name.substr(0, name.size() - suffix.size()));
    }
  }
  ::closedir(dir);
  return true;
}

}  // namespace PresetFileSystem
