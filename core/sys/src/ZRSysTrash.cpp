#include "zrsys/ZRSysTrash.h"

#include "zrsys/ZRSysFolders.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names tried in one trash before giving up: "<name>", then "<name>.2" and on.
constexpr int kMaxTrashNameTries = 10000;
// An info file is a few lines; a larger one is not ours to interpret.
constexpr qint64 kMaxInfoFileSize = 64 * 1024;

QByteArray ParentOf(const QByteArray& path) {
  const int slash = path.lastIndexOf('/');
  return slash <= 0 ? QByteArray("/") : path.left(slash);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

QByteArray NameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// The path without trailing slashes (except "/").
QByteArray Trimmed(QByteArray path) {
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  return path;
}

// The device of the item, or of its nearest existing ancestor.
bool DeviceOf(QByteArray path, dev_t* device) {
  struct stat info;
  while (!path.isEmpty()) {
    if (::lstat(path.constData(), &info) == 0) {
      *device = info.st_dev;
      return true;
    }
    if (path == "/") break;
    path = ParentOf(path);
  }
  return false;
}

QByteArray HomeDataFolder() {
  QString folder;
  zrsysGetFolderPath(kZRSysFolderUserApplicationSupport, false, &folder);
  return QFile::encodeName(folder);
}

// The top folder of the volume that holds `folder` (an existing folder): the outermost
// ancestor on the same device.
QByteArray TopFolder(const QByteArray& folder, dev_t device) {
  QByteArray top = folder;
  struct stat info;
  while (top != "/") {
    const QByteArray parent = ParentOf(top);
    if (::stat(parent.constData(), &info) != 0 || info.st_dev != device) break;
    top = parent;
  }
  return top;
}

// A folder that must be a real folder the user owns: made (mode 0700) when missing.
int32_t EnsurePrivateFolder(const QByteArray& path) {
  if (::mkdir(path.constData(), 0700) == 0) return 0;
  const int error = errno;
  struct stat info;
  if (error == EEXIST && ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode)) return 0;
  return error == EEXIST ? ENOTDIR : error;
}

// Whether the volume offers the shared ".Trash" folder: a real folder (not a link) with
// the sticky bit, so users cannot remove each other's items.
bool HasSharedTrash(const QByteArray& top) {
  struct stat info;
  const QByteArray shared = (top == "/" ? QByteArray() : top) + "/.Trash";
  return ::lstat(shared.constData(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX);
}

QByteArray UserId() { return QByteArray::number(static_cast<qulonglong>(getuid())); }

// The trash folder for an item: 0 and the folder (made when missing), or errno.
int32_t TrashFolderFor(const QByteArray& item, QByteArray* trash) {
  dev_t itemDevice = 0, homeDevice = 0;
  if (!DeviceOf(item, &itemDevice)) return ENOENT;
  const QByteArray home = HomeDataFolder();
  if (home.isEmpty()) return ENOENT;
  if (DeviceOf(home, &homeDevice) && homeDevice == itemDevice) {
    *trash = home + "/Trash";
    const int32_t result = zrsysCreateFolder(QFile::decodeName(home));
    return result != 0 ? result : EnsurePrivateFolder(*trash);
  }
  const QByteArray top = TopFolder(ParentOf(item), itemDevice);
  const QByteArray base = top == "/" ? QByteArray() : top;
  if (HasSharedTrash(top)) {
    *trash = base + "/.Trash/" + UserId();
  } else {
    *trash = base + "/.Trash-" + UserId();
  }
  return EnsurePrivateFolder(*trash);
}

int32_t WriteAll(int descriptor, const QByteArray& bytes) {
  qint64 done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(descriptor, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += wrote;
  }
  return 0;
}

// Claims a free name in the trash by creating its info file exclusively. 0 with the name
// and the open descriptor, or errno.
int32_t ClaimTrashName(const QByteArray& trash, const QByteArray& name, QByteArray* claimed, int* descriptor) {
  for (int attempt = 1; attempt <= kMaxTrashNameTries; ++attempt) {
    const QByteArray candidate = attempt == 1 ? name : name + '.' + QByteArray::number(attempt);
    struct stat info;
    if (::lstat((trash + "/files/" + candidate).constData(), &info) == 0) continue;
    const QByteArray infoPath = trash + "/info/" + candidate + ".trashinfo";
    const int opened = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (opened >= 0) {
      *claimed = candidate;
      *descriptor = opened;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace

QByteArray zrsysEncodeTrashPath(const QByteArray& path) {
  static const char kHex[] = "0123456789ABCDEF";
  QByteArray encoded;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
    if (plain) {
      encoded.append(c);
    } else {
      encoded.append('%');
      encoded.append(kHex[byte >> 4]);
      encoded.append(kHex[byte & 15]);
    }
  }
  return encoded;
}

bool zrsysDecodeTrashPath(const QByteArray& encoded, QByteArray* path) {
  QByteArray decoded;
  for (int i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      decoded.append(encoded[i]);
      continue;
    }
    if (i + 2 >= encoded.size() || HexValue(encoded[i + 1]) < 0 || HexValue(encoded[i + 2]) < 0) return false;
    decoded.append(static_cast<char>(HexValue(encoded[i + 1]) * 16 + HexValue(encoded[i + 2])));
    i += 2;
  }
  *path = decoded;
  return true;
}

int32_t zrsysMoveToTrash(const QByteArray& path, QByteArray* trashedPath) {
  const QByteArray item = Trimmed(path);
  struct stat info;
  if (!item.startsWith('/')) return EINVAL;
  if (::lstat(item.constData(), &info) != 0) return errno;
  QByteArray trash;
  int32_t result = TrashFolderFor(item, &trash);
  if (result == 0) result = EnsurePrivateFolder(trash + "/files");
  if (result == 0) result = EnsurePrivateFolder(trash + "/info");
  if (result != 0) return result;

  QByteArray name;
  int descriptor = -1;
  result = ClaimTrashName(trash, NameOf(item), &name, &descriptor);
  if (result != 0) return result;
  const QByteArray infoPath = trash + "/info/" + name + ".trashinfo";
  const QByteArray text = "[Trash Info]\nPath=" + zrsysEncodeTrashPath(item) + "\nDeletionDate=" +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + "\n";
  result = WriteAll(descriptor, text);
  if (::close(descriptor) != 0 && result == 0) result = errno;
  const QByteArray target = trash + "/files/" + name;
  if (result == 0 && ::rename(item.constData(), target.constData()) != 0) result = errno;
  if (result != 0) {
    ::unlink(infoPath.constData());
    return result;
  }
  if (trashedPath) *trashedPath = target;
  return 0;
}

bool zrsysCanMoveToTrash(const QByteArray& path) {
  const QByteArray item = Trimmed(path);
  dev_t itemDevice = 0, homeDevice = 0;
  if (!item.startsWith('/') || !DeviceOf(item, &itemDevice)) return false;
  const QByteArray home = HomeDataFolder();
  if (!home.isEmpty() && DeviceOf(home, &homeDevice) && homeDevice == itemDevice) return true;
  QByteArray folder = ParentOf(item);
  struct stat info;
  while (::stat(folder.constData(), &info) != 0 && folder != "/") folder = ParentOf(folder);
  const QByteArray top = TopFolder(folder, itemDevice);
  const QByteArray base = top == "/" ? QByteArray() : top;
  if (HasSharedTrash(top)) return true;
  if (::lstat((base + "/.Trash-" + UserId()).constData(), &info) == 0) return S_ISDIR(info.st_mode);
  return ::access(top.constData(), W_OK) == 0;
}

void zrsysForgetTrashedItem(const QByteArray& trashedPath, const QByteArray& originalPath) {
  const QByteArray trashed = Trimmed(trashedPath);
  const QByteArray filesFolder = ParentOf(trashed);
  if (NameOf(filesFolder) != "files") return;
  const QByteArray infoPath = ParentOf(filesFolder) + "/info/" + NameOf(trashed) + ".trashinfo";
  QFile file(QFile::decodeName(infoPath));
  if (file.size() > kMaxInfoFileSize || !file.open(QIODevice::ReadOnly)) return;
  const QByteArray original = Trimmed(originalPath);
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (!line.startsWith("Path=")) continue;
    QByteArray recorded;
    if (!zrsysDecodeTrashPath(line.mid(5).trimmed(), &recorded)) return;
    // A volume's own trash may record paths relative to the volume's top folder.
    const bool same = recorded.startsWith('/') ? recorded == original : original.endsWith('/' + recorded);
    if (same) ::unlink(infoPath.constData());
    return;
  }
}
