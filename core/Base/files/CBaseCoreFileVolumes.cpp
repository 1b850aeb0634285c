// Free space, volume display names and volume identifiers.
#include "CBaseCoreFile.h"
#include "CBaseCoreFileSupport.h"

#include "ZRErrors.h"
#include "ZRLog.h"
#include "zrsys/ZRSysVolumes.h"

#include <QCryptographicHash>

#include <climits>
#include <cstdio>
#include <cstdlib>

using namespace cbasefile_internal;

namespace {

// The path with links resolved when it exists; as given otherwise (a volume that is not
// mounted here, a path that is still to be made).
QByteArray ResolvedPath(const QByteArray& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : path;
}

// A file-system UUID in the standard form (upper-case hexadecimal in 8-4-4-4-12 groups)
// when it has that shape; other identifiers (FAT's "1234-ABCD") as they are.
QByteArray StandardUUIDForm(const QByteArray& uuid) {
  if (uuid.size() != 36) return uuid;
  for (int i = 0; i < uuid.size(); ++i) {
    const char c = uuid[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (dash ? c != '-' : !hex) return uuid;
  }
  return uuid.toUpper();
}

// The digest of a network share's source, each byte "%x" (no leading zeros), as the
// identifiers stored for such shares have always been written.
QByteArray NetworkShareIdentifier(const QByteArray& source) {
  const QByteArray digest = QCryptographicHash::hash(source, QCryptographicHash::Md5);
  QByteArray text;
  for (const char byte : digest) {
    char hex[4];
    std::snprintf(hex, sizeof(hex), "%x", static_cast<unsigned>(static_cast<unsigned char>(byte)));
    text += hex;
  }
  return text;
}

}  // namespace

int32_t CBaseCoreFile::GetBytesFreeFromPath(CFURLRef url, int64_t& freeBytes) {
  freeBytes = 0;
  QByteArray path;
  if (const int32_t result = LoggedPathOfURL(url, &path)) return result;
  return zrsysGetFreeBytes(path, &freeBytes);
}

CFStringRef CBaseCoreFile::GetVolumeDisplayNameCopy(CFStringRef pathString) {
  if (!pathString) return nullptr;
  QByteArray path = Utf8Of(pathString);
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  if (path.isEmpty()) return CreateString(path);
  const QByteArray resolved = ResolvedPath(path);
  ZRSysMount mount;
  if (zrsysFindMountForPath(zrsysCopyMounts(), resolved, &mount) && mount.mountPoint == resolved) {
    const QByteArray label = zrsysCopyVolumeLabel(mount);
    if (!label.isEmpty()) {
      CFStringRef name = CreateString(label);
      if (name) return name;
    }
  }
  if (path == "/") return CreateString(path);
  return CreateString(path.mid(path.lastIndexOf('/') + 1));
}

CFStringRef CBaseCoreFile::GetVolumeUUIDCopy(CFURLRef volume) {
  QByteArray path;
  if (LoggedPathOfURL(volume, &path) != 0) return nullptr;
  ZRSysMount mount;
  if (!zrsysFindMountForPath(zrsysCopyMounts(), ResolvedPath(path), &mount)) return nullptr;
  const QByteArray uuid = zrsysCopyVolumeUUID(mount);
  if (!uuid.isEmpty()) return CreateString(StandardUUIDForm(uuid));
  if (zrsysIsNetworkFileSystem(mount.fsType)) return CreateString(NetworkShareIdentifier(mount.source));
  return nullptr;
}
