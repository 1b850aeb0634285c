#include "CBaseFileOpAttributes.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace cbasefileop_internal {

namespace {

bool IsCopiedAttribute(const char* name) {
  return std::strncmp(name, "user.", 5) == 0 || std::strcmp(name, "system.posix_acl_access") == 0 ||
         std::strcmp(name, "system.posix_acl_default") == 0;
}

// ENOTSUP and EOPNOTSUPP are one value on Linux; both are named so the intent is plain.
bool IsNotSupported(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

// The attribute names of the item, each zero-terminated, one after the other. 0 or errno.
int32_t ReadNames(const QByteArray& path, std::vector<char>* names) {
  for (;;) {
    const ssize_t size = ::llistxattr(path.constData(), nullptr, 0);
    if (size < 0) return errno;
    names->resize(static_cast<size_t>(size));
    if (size == 0) return 0;
    const ssize_t got = ::llistxattr(path.constData(), names->data(), names->size());
    if (got >= 0) {
      names->resize(static_cast<size_t>(got));
      // Each name ends with a zero; one more keeps the walk over them inside the buffer
      // should a file system forget the last one.
      names->push_back('\0');
      return 0;
    }
    if (errno != ERANGE) return errno;  // ERANGE: a name was added meanwhile; ask again
  }
}

int32_t ReadValue(const QByteArray& path, const char* name, std::vector<char>* value) {
  for (;;) {
    const ssize_t size = ::lgetxattr(path.constData(), name, nullptr, 0);
    if (size < 0) return errno;
    value->resize(static_cast<size_t>(size));
    if (size == 0) return 0;
    const ssize_t got = ::lgetxattr(path.constData(), name, value->data(), value->size());
    if (got >= 0) {
      value->resize(static_cast<size_t>(got));
      return 0;
    }
    if (errno != ERANGE) return errno;  // ERANGE: the value grew meanwhile; ask again
  }
}

// Lends the owner write permission on an item for as long as it lives, when the item's
// permissions deny it; the item's permissions are put back at the end.
class OwnerWriteLoan {
 public:
  explicit OwnerWriteLoan(const QByteArray& path) : mPath(path) {}
  ~OwnerWriteLoan() {
    if (mLent) ::chmod(mPath.constData(), mMode);
  }
  OwnerWriteLoan(const OwnerWriteLoan&) = delete;
  OwnerWriteLoan& operator=(const OwnerWriteLoan&) = delete;

  // Whether write permission was lent now (false when it was lent before or cannot be).
  bool lend() {
    if (mLent) return false;
    struct stat info;
    if (::lstat(mPath.constData(), &info) != 0 || (info.st_mode & S_IWUSR) != 0 || info.st_uid != ::geteuid() ||
        !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)))
      return false;
    mMode = info.st_mode & 07777;
    if (::chmod(mPath.constData(), mMode | S_IWUSR) != 0) return false;
    mLent = true;
    return true;
  }

 private:
  const QByteArray mPath;
  mode_t mMode = 0;
  bool mLent = false;
};

int32_t WriteValue(const QByteArray& path, const char* name, const std::vector<char>& value, OwnerWriteLoan* loan) {
  for (;;) {
    if (::lsetxattr(path.constData(), name, value.data(), value.size(), 0) == 0) return 0;
    const int error = errno;
    // The user's attributes follow the file's write permission, even for its owner.
    if (error == EACCES && loan->lend()) continue;
    return error;
  }
}

}  // namespace

int32_t CopyExtendedAttributes(const QByteArray& from, const QByteArray& to) {
  std::vector<char> names;
  int32_t result = ReadNames(from, &names);
  if (result != 0) return IsNotSupported(result) ? 0 : result;

  OwnerWriteLoan loan(to);
  std::vector<char> value;
  for (size_t at = 0; at + 1 < names.size(); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    if (!IsCopiedAttribute(name)) continue;
    result = ReadValue(from, name, &value);
    if (result == ENODATA || IsNotSupported(result)) continue;  // removed meanwhile
    if (result != 0) return result;
    result = WriteValue(to, name, value, &loan);
    if (IsNotSupported(result)) continue;  // the destination cannot hold this kind
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace cbasefileop_internal
