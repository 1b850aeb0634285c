#include "CBaseCoreFileSupport.h"

#include "ZRErrors.h"
#include "ZRLog.h"
#include <ZRCore/ZRPathComponent.h>
#include "zrsys/ZRSysFileCopy.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace cbasefile_internal {

namespace {

// Closes a descriptor when the scope ends.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : mDescriptor(descriptor) {}
  ~Descriptor() {
    if (mDescriptor >= 0) ::close(mDescriptor);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return mDescriptor; }
  // Closes now and reports the close's failure (a write-back error shows up here).
  int32_t close() {
    const int descriptor = mDescriptor;
    mDescriptor = -1;
    return descriptor >= 0 && ::close(descriptor) != 0 ? errno : 0;
  }

 private:
  int mDescriptor;
};

int32_t CopyFileItem(const QByteArray& from, const QByteArray& to, const struct stat& info) {
  Descriptor in(::open(from.constData(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return errno;
  Descriptor out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (out.get() < 0) return errno;
  int32_t result = zrsysCopyFileData(in.get(), out.get());
  if (result == 0 && ::fchmod(out.get(), info.st_mode & 07777) != 0) result = errno;
  const timespec times[2] = {info.st_atim, info.st_mtim};
  if (result == 0 && ::futimens(out.get(), times) != 0) result = errno;
  const int32_t closed = out.close();
  if (result == 0) result = closed;
  if (result != 0) ::unlink(to.constData());
  return result;
}

// Copies the item whose information is `info`; the destination does not exist.
// `madeFolder` (may be null) becomes true once the item is a folder this call made.
int32_t CopyItem(const QByteArray& from, const QByteArray& to, const struct stat& info, bool* madeFolder) {
  if (S_ISREG(info.st_mode)) return CopyFileItem(from, to, info);
  if (S_ISLNK(info.st_mode)) {
    std::vector<char> target(static_cast<size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
    const ssize_t length = ::readlink(from.constData(), target.data(), target.size() - 1);
    if (length < 0) return errno;
    target[static_cast<size_t>(length)] = 0;
    return ::symlink(target.data(), to.constData()) == 0 ? 0 : errno;
  }
  if (S_ISFIFO(info.st_mode)) return ::mkfifo(to.constData(), info.st_mode & 07777) == 0 ? 0 : errno;
  if (!S_ISDIR(info.st_mode)) return ENOTSUP;  // devices and sockets hold no content to copy

  // The folder stays writable while it fills; its own permissions come last.
  if (::mkdir(to.constData(), 0700) != 0) return errno;
  if (madeFolder) *madeFolder = true;
  std::vector<QByteArray> names;
  int32_t result = ListNames(from, &names);
  for (size_t i = 0; result == 0 && i < names.size(); ++i) {
    struct stat child;
    const QByteArray source = Child(from, names[i]);
    if (::lstat(source.constData(), &child) != 0) {
      result = errno;
      break;
    }
    result = CopyItem(source, Child(to, names[i]), child, nullptr);
  }
  const timespec times[2] = {info.st_atim, info.st_mtim};
  if (result == 0 && ::chmod(to.constData(), info.st_mode & 07777) != 0) result = errno;
  if (result == 0 && ::utimensat(AT_FDCWD, to.constData(), times, AT_SYMLINK_NOFOLLOW) != 0) result = errno;
  return result;
}

}  // namespace

bool PathOfURL(CFURLRef url, QByteArray* path) {
  char buffer[PATH_MAX];
  if (!url || !CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(buffer), sizeof(buffer)) ||
      buffer[0] == 0)
    return false;
  *path = QByteArray(buffer);
  return true;
}

int32_t LoggedPathOfURL(CFURLRef url, QByteArray* path) {
  if (!url) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (!PathOfURL(url, path)) {
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return kZRObjectNotObtainedErr;
  }
  return 0;
}

int32_t ListNames(const QByteArray& folder, std::vector<QByteArray>* names) {
  DIR* directory = ::opendir(folder.constData());
  if (!directory) return errno;
  int32_t result = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(directory);
    if (!entry) {
      result = errno;
      break;
    }
    const QByteArray name(entry->d_name);
    if (name != "." && name != "..") names->push_back(name);
  }
  ::closedir(directory);
  return result;
}

CFURLRef CreateURL(const QByteArray& path, bool isFolder) {
  if (path.isEmpty()) return nullptr;
  return CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.constData()),
                                                 path.size(), isFolder);
}

CFStringRef CreateString(const QByteArray& utf8) {
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(utf8.constData()), utf8.size(),
                                 kCFStringEncodingUTF8, false);
}

bool CopyUtf8(CFStringRef string, QByteArray* utf8) {
  utf8->clear();
  if (!string) return false;
  const CFIndex length = CFStringGetLength(string);
  CFIndex used = 0;
  // Without a loss byte the conversion stops at the first character UTF-8 cannot carry.
  if (CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, nullptr, 0, &used) != length)
    return false;
  QByteArray bytes(static_cast<int>(used), '\0');
  CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false,
                   reinterpret_cast<UInt8*>(bytes.data()), used, &used);
  bytes.resize(static_cast<int>(used));
  *utf8 = bytes;
  return true;
}

QByteArray Utf8Of(CFStringRef string) {
  QByteArray bytes;
  CopyUtf8(string, &bytes);
  return bytes;
}

bool IsOneComponent(const QByteArray& name) {
  return ZRIsOnePathComponent(std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
}

bool IsOneComponent(CFStringRef name) {
  // A name UTF-8 cannot carry whole names no file either.
  QByteArray bytes;
  return CopyUtf8(name, &bytes) && IsOneComponent(bytes);
}

QByteArray Child(const QByteArray& folder, const QByteArray& name) {
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

int32_t RemoveTree(const QByteArray& path) {
  struct stat info;
  if (::lstat(path.constData(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ::unlink(path.constData()) == 0 ? 0 : errno;
  std::vector<QByteArray> names;
  int32_t result = ListNames(path, &names);
  for (size_t i = 0; result == 0 && i < names.size(); ++i) {
    result = RemoveTree(Child(path, names[i]));
    if (result == ENOENT) result = 0;  // gone meanwhile: what was wanted
  }
  if (result != 0) return result;
  return ::rmdir(path.constData()) == 0 ? 0 : errno;
}

int32_t CopyTree(const QByteArray& from, const QByteArray& to) {
  struct stat info, existing;
  if (::lstat(from.constData(), &info) != 0) return errno;
  // Files, folders, links and pipes are made by calls that refuse a name already taken
  // (EEXIST, before anything is made); only what is not copied at all asks first. A look-up
  // of a missing name waits for the folder's lock behind whatever is being made in it.
  const bool madeRefusingTaken =
      S_ISREG(info.st_mode) || S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode) || S_ISFIFO(info.st_mode);
  if (!madeRefusingTaken && ::lstat(to.constData(), &existing) == 0) return EEXIST;
  bool madeFolder = false;
  const int32_t result = CopyItem(from, to, info, &madeFolder);
  // Only what this call made is removed: a file copy removes its own file, and a folder
  // is removed only when this call created it.
  if (result != 0 && madeFolder) RemoveTree(to);
  return result;
}

}  // namespace cbasefile_internal
