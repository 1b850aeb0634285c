/*
 * Gives a writer a temporary path beside the target and later renames that file over it. The calls
 * go in order: Begin, writing and closing the file at GetTemporaryLocation, then Commit. The
 * destructor removes the temporary file unless Commit succeeded.
 */
#include "SafeFileReplace.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

SafeFileReplace::~SafeFileReplace() {
  if (!mCommitted && !mTemporaryPath.empty()) ::unlink(mTemporaryPath.c_str());
  if (mTemporary) CFRelease(mTemporary);
}

int32_t SafeFileReplace::Begin(CFURLRef target) {
  char path[PATH_MAX];
  if (!target || !CFURLGetFileSystemRepresentation(target, true, reinterpret_cast<UInt8*>(path), sizeof(path)) ||
      path[0] == '\0') {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  mTargetPath = path;
  // Through a link to the file it names: replacing the link itself would cut it.
  struct stat info;
  if (::lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path, resolved)) mTargetPath = resolved;
  }
  const std::string::size_type slash = mTargetPath.rfind('/');
  // A bare name uses the current folder. For /a.tif the slash is at 0 and the folder is empty,
  // which still joins correctly below to a path starting with /.a.tif.
  const std::string folder = slash == std::string::npos ? std::string(".") : mTargetPath.substr(0, slash);
  const std::string name = slash == std::string::npos ? mTargetPath : mTargetPath.substr(slash + 1);

  CFStringRef unique = ZRUtilsCreateUniqueIDString();
  char uniqueText[64] = "0";
  if (unique) {
    CFStringGetCString(unique, uniqueText, sizeof(uniqueText), kCFStringEncodingUTF8);
    CFRelease(unique);
  }
  // Hidden, and named after the target so that a left-over file says where it came from.
  std::string shortName = name.substr(0, 160);
  // At most 1 + 160 + 1 + 63 + 4 = 229 bytes, within the usual limit of 255 for a file name.
  mTemporaryPath = folder + "/." + shortName + "." + uniqueText + ".tmp";
  mTemporary = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(mTemporaryPath.c_str()),
                                                       static_cast<CFIndex>(mTemporaryPath.size()), false);
  if (!mTemporary) {
    // With the path empty, Commit refuses and the destructor has nothing to remove.
    mTemporaryPath.clear();
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  return 0;
}

int32_t SafeFileReplace::Commit() {
  if (mTemporaryPath.empty()) return kZRBadArgumentErr;
  struct stat info;
  // Done before the rename, so that the new file already has its permissions when it appears under
  // the target's name. The mask drops the file type: 0100644 becomes 0644. A target that does not
  // exist yet leaves the new file's own bits.
  if (::stat(mTargetPath.c_str(), &info) == 0) ::chmod(mTemporaryPath.c_str(), info.st_mode & 07777);
  if (::rename(mTemporaryPath.c_str(), mTargetPath.c_str()) != 0) {
    // Saved first, since logging may change errno.
    const int32_t error = errno;
    ZR_LOG_EVENT(error);
    return error;
  }
  mCommitted = true;
  return 0;
}
