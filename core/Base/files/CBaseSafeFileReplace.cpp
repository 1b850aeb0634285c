#include "CBaseSafeFileReplace.h"

#include "CBaseRunOnThreads.h"
#include "CBaseTemporaryLedger.h"

#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRProcess.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The threads PrepareAll flushes on at most. A flush mostly waits for the disk, and the
// file system writes the flushes that wait together in one journal commit: 500 sidecars
// flush in about half the time on 32 threads as on 8.
constexpr size_t kPrepareThreads = 32;
// Temporary names tried in a folder before giving up.
constexpr int kMaxTemporaryNameTries = 100;
// A temporary name keeps this much of the target's name, so a left-over file says where it
// came from without passing the platform's name limit.
constexpr size_t kKeptNameBytes = 160;

// Flushes the folder, so that a rename in it reaches the disk. Folders of file systems
// that cannot flush them answer EINVAL; that is no failure of the save.
int32_t SyncFolder(const std::string& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  int32_t result = ::fsync(descriptor) == 0 || errno == EINVAL ? 0 : errno;
  if (::close(descriptor) != 0 && result == 0) result = errno;
  return result;
}

// The folder as an absolute path, for the ledger: a relative one is taken from the
// working folder.
std::string AbsoluteFolder(const std::string& folder) {
  if (!folder.empty() && folder[0] == '/') return folder;
  char working[PATH_MAX];
  if (!::getcwd(working, sizeof working)) return folder;
  return folder == "." ? std::string(working) : std::string(working) + "/" + folder;
}

}  // namespace

CBaseSafeFileReplace::~CBaseSafeFileReplace() {
  if (!mCommitted) Abort();
  if (mTemporaryURL) CFRelease(mTemporaryURL);
}

int32_t CBaseSafeFileReplace::Fail(int32_t error) {
  Abort();
  // The path is the user's: escaped and cut, so that one failure is one line naming it.
  char shown[kZRLogOutsideTextBufferSize];
  ZRLogEscapeOutsideText(mTargetPath.data(), mTargetPath.size(), shown, sizeof shown);
  ZRLogWithParams(1, CFSTR("ZRFile"), error, CFSTR("Could not replace \"%s\" safely (error %d)"), shown, error);
  return error;
}

int32_t CBaseSafeFileReplace::Begin(CFURLRef target) {
  char path[PATH_MAX];
  if (!target || !CFURLGetFileSystemRepresentation(target, true, reinterpret_cast<UInt8*>(path), sizeof(path)) ||
      path[0] == '\0') {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return Begin(path);
}

int32_t CBaseSafeFileReplace::Begin(const char* targetPath) {
  if (!targetPath || !*targetPath || !mTemporaryPath.empty()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  mTargetPath = targetPath;
  struct stat info;
  // Through a link to the file it names: replacing the link itself would cut it. A link
  // that leads nowhere names the file the save creates.
  if (::lstat(targetPath, &info) == 0 && S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(targetPath, resolved)) mTargetPath = resolved;
  }
  const bool exists = ::stat(mTargetPath.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) return Fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);

  const std::string::size_type slash = mTargetPath.rfind('/');
  mFolder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : mTargetPath.substr(0, slash);
  const std::string name = slash == std::string::npos ? mTargetPath : mTargetPath.substr(slash + 1);
  // The name carries this process's id, and the folder goes into the ledger first, so
  // that a later start removes what a kill before the rename leaves here.
  const std::string stem = mFolder + "/." + name.substr(0, kKeptNameBytes) + "." + std::to_string(ZRProcessGetPID()) + "-";
  CBaseTemporaryLedgerRecordFolder(AbsoluteFolder(mFolder));
  for (int attempt = 0; attempt < kMaxTemporaryNameTries && mDescriptor < 0; ++attempt) {
    const std::string candidate = stem + std::to_string(QRandomGenerator::global()->generate64()) + ".tmp";
    mDescriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (mDescriptor >= 0) mTemporaryPath = candidate;
    else if (errno != EEXIST) return Fail(errno);
  }
  if (mDescriptor < 0) return Fail(EEXIST);
  if (exists) {
    if (::fchmod(mDescriptor, info.st_mode & 07777) != 0) return Fail(errno);
    // Keeping the owner needs privileges a normal user lacks; without them the file is
    // the writer's, as any new file.
    const bool keptOwner = ::fchown(mDescriptor, info.st_uid, info.st_gid) == 0;
    (void)keptOwner;
  }
  mTemporaryURL = CFURLCreateFromFileSystemRepresentation(
      nullptr, reinterpret_cast<const UInt8*>(mTemporaryPath.c_str()), static_cast<CFIndex>(mTemporaryPath.size()), false);
  if (!mTemporaryURL) return Fail(ENOMEM);
  return 0;
}

int32_t CBaseSafeFileReplace::Write(const void* bytes, size_t length) {
  if (mDescriptor < 0 || (!bytes && length > 0)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const auto* at = static_cast<const uint8_t*>(bytes);
  while (length > 0) {
    const ssize_t wrote = ::write(mDescriptor, at, length);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    at += wrote;
    length -= static_cast<size_t>(wrote);
  }
  return 0;
}

int32_t CBaseSafeFileReplace::Prepare() {
  if (mDescriptor < 0 || mCommitted || mPrepared) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // The descriptor was opened before any write, so its flush also reports a failed
  // write-back of what another descriptor of the same file wrote.
  // A file system that cannot flush files (EINVAL) gives no stronger promise than the rename.
  if (::fsync(mDescriptor) != 0 && errno != EINVAL) return Fail(errno);
  const int descriptor = mDescriptor;
  mDescriptor = -1;
  if (::close(descriptor) != 0) return Fail(errno);
  mPrepared = true;
  return 0;
}

void CBaseSafeFileReplace::PrepareAll(CBaseSafeFileReplace* const* replacements, size_t count, int32_t* results) {
  // A flush mostly waits for the disk: flushes that wait together are written together.
  CBaseRunOnThreads(count, kPrepareThreads, [&](size_t i) { results[i] = replacements[i]->Prepare(); });
}

int32_t CBaseSafeFileReplace::Commit(bool syncFolder) {
  if (mCommitted || (!mPrepared && mDescriptor < 0)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (!mPrepared) {
    const int32_t prepared = Prepare();
    if (prepared != 0) return prepared;
  }
  if (::rename(mTemporaryPath.c_str(), mTargetPath.c_str()) != 0) return Fail(errno);
  mCommitted = true;
  if (!syncFolder) return 0;
  // The new contents are in place now; a folder that cannot be flushed is reported but
  // does not undo the save.
  const int32_t synced = SyncFolder(mFolder);
  if (synced != 0) ZRLogWithParams(1, CFSTR("ZRFile"), synced, CFSTR("Could not flush a folder after a save"));
  return 0;
}

int32_t CBaseSafeFileReplace::SyncFolderOf(const char* path) {
  if (!path || !*path) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const std::string text(path);
  const std::string::size_type slash = text.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : text.substr(0, slash);
  const int32_t synced = SyncFolder(folder);
  if (synced != 0) ZRLogWithParams(1, CFSTR("ZRFile"), synced, CFSTR("Could not flush a folder after a save"));
  return synced;
}

void CBaseSafeFileReplace::Abort() {
  if (mDescriptor >= 0) {
    ::close(mDescriptor);
    mDescriptor = -1;
  }
  if (!mCommitted && !mTemporaryPath.empty()) ::unlink(mTemporaryPath.c_str());
}

int32_t CBaseSafeFileReplace::ReplaceContents(const char* targetPath, const void* bytes, size_t length) {
  CBaseSafeFileReplace replace;
  int32_t result = replace.Begin(targetPath);
  if (result == 0) result = replace.Write(bytes, length);
  if (result == 0) result = replace.Commit();
  return result;
}
