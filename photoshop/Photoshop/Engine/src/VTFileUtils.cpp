/*
 * Does the file-system work for the resize: scratch folders and files, host data forks and
 * read-only file mappings. Composing the scratch path creates nothing; making and removing the
 * folder are separate calls. A VTFileSpec gets its path first, since creating, opening and
 * deleting all read it, and openFile leaves in it the stream that closeFile later takes away.
 * Status results use 0 for success, whereas fileExists answers 0 when there is nothing to find.
 */
#include <PSEngine/VTFileUtils.h>

#include <PSEngine/VTErrors.h>

#include <PSCommon/MavrelFileUtils.h>

#include <PSHostAPI/PIErrors.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// lstat does not follow a link at the end of the path, so a link to a folder does not count as a
// folder here.
bool IsRealFolder(const char* path) {
  struct stat info = {};
  return lstat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Callback for nftw: under FTW_DEPTH a folder arrives as FTW_DP after its contents, so rmdir finds
// it empty. A nonzero return stops the walk.
int RemoveEntry(const char* path, const struct stat*, int type, FTW*) {
  return (type == FTW_DP ? rmdir(path) : unlink(path)) == 0 ? 0 : -1;
}

bool InGroup(gid_t group) {
  // getgroups need not list the effective group, so that one is compared first.
  if (group == getegid()) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int got = getgroups(count, groups.data());
  for (int i = 0; i < got; ++i)
    if (groups[static_cast<size_t>(i)] == group) return true;
  return false;
}

}  // namespace

// Leaves path empty on a failure after the null check; the buffer must hold kVTMaxPath + 1 bytes.
// With folder "/tmp", user 501 and process 77 the result is "/tmp/VTScratch-501/77/".
int32_t VTFileUtils::getScratchDirPath(char* path) {
  if (!path) return kVTErrBadParam;
  path[0] = '\0';
  std::string folder;
  if (!MavrelFileUtils::GetSpecialFolderPath(folder, PSFourCC("temp"), false)) return fnfErr;
  // Per user (the temporary folder may be shared) and per process (two hosts, or the host
  // and the application, may resize at the same time without clearing each other's files).
  const std::string scratch = folder + "/VTScratch-" + std::to_string(geteuid()) + "/" + std::to_string(getpid()) + "/";
  if (scratch.size() > kVTMaxPath) return kVTErrBadParam;
  std::memcpy(path, scratch.c_str(), scratch.size() + 1);
  return 0;
}

int32_t VTFileUtils::makeDirectory(const char* path) {
  if (!path || !*path) return kVTErrMakeDirectory;
  std::string partial;
  const std::string whole = path;
  size_t at = 0;
  while (at != std::string::npos) {
    // Searching from at + 1 skips the leading slash: "/a/b" yields "/a", then "/a/b" once no slash
    // is left.
    const size_t slash = whole.find('/', at + 1);
    partial = whole.substr(0, slash);
    at = slash;
    if (partial.empty() || partial == "/") continue;
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return kVTErrMakeDirectory;
  }
  // With a slash at the end lstat would resolve a link, so the slashes go first. The check itself
  // is needed because mkdir also reports EEXIST for a plain file or a link.
  std::string last = whole;
  while (last.size() > 1 && last.back() == '/') last.pop_back();
  return IsRealFolder(last.c_str()) ? 0 : kVTErrMakeDirectory;
}

int32_t VTFileUtils::makePrivateDirectory(const char* path) {
  const int32_t made = makeDirectory(path);
  if (made != 0) return made;
  struct stat info = {};
  // An existing folder passes makeDirectory, so its owner is checked here before the mode is
  // narrowed to 0700.
  if (lstat(path, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return kVTErrMakeDirectory;
  if ((info.st_mode & 0777) != 0700 && chmod(path, 0700) != 0) return kVTErrMakeDirectory;
  return 0;
}

int32_t VTFileUtils::removeDirectory(const char* path) {
  if (!path || !*path) return kVTErrRemoveDirectory;
  struct stat info = {};
  if (lstat(path, &info) != 0) return errno == ENOENT ? 0 : kVTErrRemoveDirectory;
  // FTW_PHYS: a link inside is removed as a link, never followed.
  return nftw(path, &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) == 0 ? 0 : kVTErrRemoveDirectory;
}

int32_t VTFileUtils::createFile(VTFileSpec* spec) {
  if (!spec) return kVTErrBadParam;
  const int descriptor = open(spec->path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return kVTErrCreateFile;
  close(descriptor);
  return 0;
}

int32_t VTFileUtils::openFile(VTFileSpec* spec) {
  if (!spec) return kVTErrBadParam;
  const int descriptor = open(spec->path, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return kVTErrOpenFile;
  spec->file = fdopen(descriptor, "a+b");
  if (!spec->file) {
    close(descriptor);
    return kVTErrOpenFile;
  }
  return 0;
}

int32_t VTFileUtils::closeFile(VTFileSpec* spec) {
  if (!spec) return kVTErrBadParam;
  if (!spec->file) return 0;
  // Closing writes out what is still buffered: on a full disk this is where a scratch file
  // comes up short, so its failure is the caller's to see. The stream is gone either way.
  errno = 0;
  const int closed = std::fclose(spec->file);
  spec->file = nullptr;
  if (closed == 0) return 0;
  return errno != 0 ? errno : -1;
}

int32_t VTFileUtils::deleteFile(VTFileSpec* spec) {
  if (!spec) return kVTErrBadParam;
  const int result = std::remove(spec->path);
  // The path is forgotten even if the removal failed, so a retry needs setPath again.
  spec->path[0] = '\0';
  return result == 0 ? 0 : -1;
}

int32_t VTFileUtils::setPath(VTFileSpec* spec, const char* path) {
  if (!spec || !path) return kVTErrBadParam;
  const size_t length = std::strlen(path);
  if (length > kVTMaxPath) return kVTErrBadParam;
  std::memcpy(spec->path, path, length + 1);
  return 0;
}

int32_t VTFileUtils::GetCommonApplicationSupportFolderPath(std::string& path) {
  std::string folder;
  if (!MavrelFileUtils::GetSpecialFolderPath(folder, PSFourCC("UASF"), false)) return -1;
  int32_t result = 0;
  for (const char* name : {"Corvane", "Corvane Resize"}) {
    AppendPathComponent(folder, name);
    if (IsRealFolder(folder.c_str())) continue;
    result = mkdir(folder.c_str(), 0755) == 0 ? 0 : -1;
  }
  // path is filled in even when a mkdir failed, so the caller must look at the result.
  path = folder;
  return result;
}

void VTFileUtils::AppendPathComponent(std::string& path, const std::string& component) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += component;
}

// Builds a mask: 8 for existing, 16 for a folder, and the read, write and execute bits (4, 2, 1)
// of the one permission class that applies to this user. The user's own folder with mode 0755
// gives 8 + 16 + 7 = 31; a file with mode 0640 reached through the group gives 8 + 4 = 12.
int32_t VTFileUtils::fileExists(const char* path) {
  struct stat info = {};
  if (!path || stat(path, &info) != 0) return 0;
  int32_t bits = 8;
  if (S_ISDIR(info.st_mode)) bits += 16;
  int shift = 0;  // others
  if (info.st_uid == geteuid()) shift = 6;
  else if (InGroup(info.st_gid)) shift = 3;
  return bits + static_cast<int32_t>((info.st_mode >> shift) & 7);
}

int16_t FileUtils::setFPos(PIDataFork* fork, int64_t offset) {
  if (!fork || !fork->setPosition) return paramErr;
  return fork->setPosition(fork->refcon, offset);
}

int16_t FileUtils::read(PIDataFork* fork, int32_t* count, void* buffer) {
  if (!fork || !fork->read || !count) return paramErr;
  int32_t got = *count;
  const OSErr error = fork->read(fork->refcon, buffer, &got);
  if (error != 0 && error != eofErr) return error;
  // The count passed in is not updated: asking for 100 bytes and getting 60 yields eofErr, while
  // getting all 100 yields 0 even if the fork reported eofErr.
  return got < *count ? static_cast<int16_t>(eofErr) : static_cast<int16_t>(0);
}

int16_t FileUtils::write(PIDataFork* fork, int32_t* count, const void* buffer) {
  if (!fork || !fork->write || !count) return paramErr;
  int32_t put = *count;
  const OSErr error = fork->write(fork->refcon, buffer, &put);
  if (error != 0) return error;
  return put < *count ? static_cast<int16_t>(dskFulErr) : static_cast<int16_t>(0);
}

int32_t MappedFile::attach(const SPPlatformFileLocationW* location) {
  release();
  if (!location) return formatCannotRead;
  if (strnlen(location->path, 1024) >= 1024) return pathTooLongErr;
  mDescriptor = open(location->path, O_RDONLY | O_CLOEXEC);
  if (mDescriptor < 0) return formatCannotRead;
  struct stat info = {};
  // mmap cannot map zero bytes, and mLength is 32-bit, hence both size limits.
  if (fstat(mDescriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 || info.st_size > INT32_MAX) {
    release();
    return formatCannotRead;
  }
  void* address = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, mDescriptor, 0);
  if (address == MAP_FAILED) {
    release();
    return formatCannotRead;
  }
  // Set only once the mapping exists, so that release never tries to unmap MAP_FAILED.
  mAddress = address;
  mLength = static_cast<int32_t>(info.st_size);
  return 0;
}

void MappedFile::release() {
  if (mAddress) munmap(mAddress, static_cast<size_t>(mLength));
  if (mDescriptor >= 0) close(mDescriptor);
  mAddress = nullptr;
  mLength = 0;
  mDescriptor = -1;
}
