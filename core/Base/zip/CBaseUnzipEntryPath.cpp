/*
 * Turns a zip entry's name into folders and an output file below an open root descriptor,
 * descending one component at a time. A name has to pass IsSafeName first, because SplitName keeps
 * ".." components and OpenFolder opens whatever it is given.
 */
#include "CBaseUnzipEntryPath.h"

#include "ZRErrors.h"
#include "ZRLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CBaseUnzipEntryPath {

namespace {

bool IsLinkIn(int folder, const std::string& name) {
  struct stat info;
  return fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// errno of a failed open, or 1005 (logged) when the item is a symbolic link.
int32_t OpenFailure(int folder, const std::string& name) {
  // Saved first, because the link check makes a system call that can overwrite errno.
  const int error = errno;
  // ENOTDIR also arises for a plain file in a folder's place, so the link check decides which it
  // was.
  if ((error == ELOOP || error == ENOTDIR) && IsLinkIn(folder, name)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return error;
}

}  // namespace

bool IsSafeName(const char* name) {
  if (!name || !*name || *name == '/') return false;
  const char* start = name;
  for (;;) {
    const char* end = std::strchr(start, '/');
    const size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
    // Compares whole components: "a/../b" is refused, while "a..b" passes.
    if (length == 2 && start[0] == '.' && start[1] == '.') return false;
    if (!end) return true;
    start = end + 1;
  }
}

bool IsSymbolicLink(const unz_file_info64& info) {
  // External attributes of 0xA1FF0000 give mode 0xA1FF, whose type bits 0xA000 mean a link.
  const uLong mode = (info.external_fa >> 16) & 0xFFFFu;
  return (mode & S_IFMT) == S_IFLNK;
}

std::vector<std::string> SplitName(const char* name, bool& isFolder) {
  std::vector<std::string> components;
  const size_t length = std::strlen(name);
  isFolder = length > 0 && name[length - 1] == '/';
  std::string component;
  // Runs one step past the last character to store the final component: "a//./b/c" gives a, b and
  // c.
  for (size_t index = 0; index <= length; ++index) {
    if (index == length || name[index] == '/') {
      if (!component.empty() && component != ".") components.push_back(component);
      component.clear();
    } else {
      component.push_back(name[index]);
    }
  }
  return components;
}

int32_t OpenFolder(int root, const std::vector<std::string>& components, size_t count, int& folder) {
  folder = -1;
  // A duplicate, so the loop can close each folder it leaves without closing the caller's root.
  int current = fcntl(root, F_DUPFD_CLOEXEC, 0);
  if (current < 0) return errno;
  for (size_t index = 0; index < count && index < components.size(); ++index) {
    const std::string& name = components[index];
    int next = openat(current, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT) {
      // EEXIST means the folder appeared after the first open; the second open then decides.
      if (mkdirat(current, name.c_str(), 0777) != 0 && errno != EEXIST) {
        const int error = errno;
        close(current);
        return error;
      }
      next = openat(current, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (next < 0) {
      const int32_t result = OpenFailure(current, name);
      close(current);
      return result;
    }
    close(current);
    current = next;
  }
  folder = current;
  return 0;
}

// O_NOFOLLOW covers only the last part of a path, so the name must be a single component.
int32_t CreateFile(int folder, const std::string& name, int& file) {
  file = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  return file >= 0 ? 0 : OpenFailure(folder, name);
}

}  // namespace CBaseUnzipEntryPath
