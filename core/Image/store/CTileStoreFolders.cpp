/*
 * Names, makes, finds and deletes the store folders on disk. The process id in the folder name
 * ties the steps together: StoreFolderName writes it, ParseStoreFolderName reads it back, and
 * SweepDeadProcessFolders uses it to tell a leftover from a folder in use. Both MakePrivateFolder
 * and the sweep check that a path is a real folder of this user before passing it to DeleteTree.
 */
#include "CTileStoreFolders.h"

#include "CBaseCoreFile.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "zrsys/ZRSysFolders.h"
#include "zrsys/ZRSysProcesses.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace CTileStoreFolders {

namespace {

constexpr char kStorePrefix[] = "ZRImageCache-";
constexpr char kMarkerName[] = "ZRTempCacheFile.txt";

int32_t DeleteTree(const std::string& path) {
  CFURLRef url = CreateURL(path, true);
  if (!url) return kZRAllocationErr;
  const int32_t result = CBaseCoreFile::DeleteFolder(url);
  CFRelease(url);
  return result;
}

}  // namespace

std::string StoreFolderName(pid_t pid) { return kStorePrefix + std::to_string(static_cast<unsigned>(pid)); }

bool ParseStoreFolderName(const char* name, pid_t* pid) {
  const size_t prefixLength = sizeof kStorePrefix - 1;
  if (std::strncmp(name, kStorePrefix, prefixLength) != 0) return false;
  const char* digits = name + prefixLength;
  const size_t count = std::strlen(digits);
  // INT32_MAX, 2147483647, has ten digits, and any ten digits fit in int64_t, so the value cannot
  // overflow before the range check. ZRImageCache-4321 builds 4, 43, 432, 4321.
  if (count == 0 || count > 10) return false;
  int64_t value = 0;
  for (size_t index = 0; index < count; ++index) {
    if (digits[index] < '0' || digits[index] > '9') return false;
    value = value * 10 + (digits[index] - '0');
  }
  if (value < 1 || value > INT32_MAX) return false;
  *pid = static_cast<pid_t>(value);
  return true;
}

std::string DefaultCacheFolder() { return QFile::encodeName(zrsysUserCacheFolder()).toStdString(); }

std::string PathOf(CFURLRef url) {
  if (!url) return std::string();
  char path[PATH_MAX];
  if (!CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path)) return std::string();
  return path;
}

CFURLRef CreateURL(const std::string& path, bool isFolder) {
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                 static_cast<CFIndex>(path.size()), isFolder);
}

int32_t MakePrivateFolder(const std::string& parent, const std::string& path) {
  if (CFURLRef parentURL = CreateURL(parent, true)) {
    const int32_t result = CBaseCoreFile::CreateDirectory(parentURL);
    CFRelease(parentURL);
    if (result != 0) return result;
  }
  // Two rounds: if the name is taken, the first deletes the leftover and the second makes the
  // folder. If the name is taken again in between, the call ends with EEXIST instead of looping
  // on.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (::mkdir(path.c_str(), 0700) == 0) {
      // The umask may have taken bits away; the owner needs all three.
      return ::chmod(path.c_str(), 0700) == 0 ? 0 : errno;
    }
    if (errno != EEXIST) return errno;
    struct stat info;
    // lstat looks at the name itself, so a link is seen as a link and refused instead of being
    // judged by its target.
    if (::lstat(path.c_str(), &info) != 0) return errno;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return EACCES;
    const int32_t result = DeleteTree(path);
    if (result != 0 && result != ENOENT) return result;
  }
  return EEXIST;
}

void SweepDeadProcessFolders(const std::string& cacheFolder) {
  DIR* folder = ::opendir(cacheFolder.c_str());
  if (!folder) return;
  std::vector<std::string> dead;
  const pid_t self = ::getpid();
  const uid_t user = ::geteuid();
  while (const dirent* entry = ::readdir(folder)) {
    pid_t pid = 0;
    if (!ParseStoreFolderName(entry->d_name, &pid) || pid == self) continue;
    // Only a process that has ended; one of another user still counts as running.
    if (zrsysProcessIsAlive(pid)) continue;
    struct stat info;
    if (::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(info.st_mode) || info.st_uid != user) continue;
    dead.push_back(cacheFolder + "/" + entry->d_name);
  }
  ::closedir(folder);
  // Deleted only after the scan, so the folder does not change under readdir. A failed deletion is
  // ignored, and that folder waits for a later sweep.
  for (const std::string& path : dead) DeleteTree(path);
}

int OpenMarkerFile(CFURLRef folder) {
  const std::string path = PathOf(folder);
  if (path.empty()) return -1;
  // The caller owns the descriptor and has to close it. O_CLOEXEC keeps it out of programs started
  // with exec.
  return ::open((path + "/" + kMarkerName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace CTileStoreFolders
