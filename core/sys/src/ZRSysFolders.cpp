#include "zrsys/ZRSysFolders.h"

#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFURL.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A user-dirs file is a handful of lines; anything far larger is not one.
constexpr qint64 kMaxUserDirsFileSize = 64 * 1024;

QString HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return QFile::decodeName(home);
  // No usable HOME (a daemon, a stripped environment): the account's home folder.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return QFile::decodeName(found->pw_dir);
  return QString();
}

// An XDG base folder: the variable's value when it is an absolute path, otherwise the
// fallback under the home folder (the XDG rules ignore relative values).
QString XdgFolder(const char* variable, const char* fallbackUnderHome) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return QDir::cleanPath(QFile::decodeName(value));
  const QString home = HomeFolder();
  if (home.isEmpty()) return QString();
  return QDir::cleanPath(home + QLatin1Char('/') + QLatin1String(fallbackUnderHome));
}

// The first absolute folder of a colon-separated XDG list, else the fallback.
QString FirstXdgListFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value) {
    for (const QString& entry : QFile::decodeName(value).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
      if (entry.startsWith(QLatin1Char('/'))) return QDir::cleanPath(entry);
    }
  }
  return QLatin1String(fallback);
}

// The value of one "XDG_<NAME>_DIR=..." line of user-dirs.dirs: a double-quoted text
// that is "$HOME" followed by a "/" path, or an absolute path; backslash escapes the next
// character. Empty when the line does not have that form.
QString UserDirValue(const QByteArray& quoted, const QString& home) {
  if (quoted.size() < 2 || quoted.front() != '"') return QString();
  QByteArray text;
  bool closed = false;
  for (int i = 1; i < quoted.size(); ++i) {
    const char c = quoted[i];
    if (c == '\\' && i + 1 < quoted.size()) {
      text.append(quoted[++i]);
    } else if (c == '"') {
      closed = true;
      break;
    } else {
      text.append(c);
    }
  }
  if (!closed) return QString();
  if (text == "$HOME" || text.startsWith("$HOME/")) {
    if (home.isEmpty()) return QString();
    return QDir::cleanPath(home + QFile::decodeName(text.mid(5)));
  }
  return text.startsWith('/') ? QDir::cleanPath(QFile::decodeName(text)) : QString();
}

// A user folder such as Pictures: what the user's user-dirs.dirs names for `key`
// ("PICTURES"), else the home folder's `fallbackName`.
QString UserDirFolder(const char* key, const char* fallbackName) {
  const QString home = HomeFolder();
  QFile file(XdgFolder("XDG_CONFIG_HOME", ".config") + QLatin1String("/user-dirs.dirs"));
  if (file.size() <= kMaxUserDirsFileSize && file.open(QIODevice::ReadOnly)) {
    const QByteArray prefix = QByteArray("XDG_") + key + "_DIR=";
    QString found;
    for (QByteArray line : file.readAll().split('\n')) {
      line = line.trimmed();
      // The file is a shell fragment: a later assignment wins.
      if (line.startsWith(prefix)) {
        const QString value = UserDirValue(line.mid(prefix.size()), home);
        if (!value.isEmpty()) found = value;
      }
    }
    if (!found.isEmpty()) return found;
  }
  if (home.isEmpty()) return QString();
  return QDir::cleanPath(home + QLatin1Char('/') + QLatin1String(fallbackName));
}

QString PathOfURL(CFURLRef url) {
  char buffer[PATH_MAX];
  if (!url || !CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(buffer), sizeof(buffer)))
    return QString();
  return QFile::decodeName(buffer);
}

// The install prefix: the main bundle's folder.
QString MainBundleFolder() {
  CFURLRef url = CFBundleCopyBundleURL(CFBundleGetMainBundle());
  const QString path = PathOfURL(url);
  if (url) CFRelease(url);
  return path;
}

QString UnderMainBundle(const char* relative) {
  const QString bundle = MainBundleFolder();
  if (bundle.isEmpty()) return QString();
  return QDir::cleanPath(bundle + QLatin1Char('/') + QLatin1String(relative));
}

QString ResourcesFolder() {
  CFURLRef url = CFBundleCopyResourcesDirectoryURL(CFBundleGetMainBundle());
  const QString path = PathOfURL(url);
  if (url) CFRelease(url);
  return path;
}

QString TemporaryFolder() {
  const char* value = std::getenv("TMPDIR");
  if (value && value[0] == '/') return QDir::cleanPath(QFile::decodeName(value));
  return QStringLiteral("/tmp");
}

bool Exists(const QByteArray& path) {
  struct stat info;
  return ::stat(path.constData(), &info) == 0;
}

bool IsFolder(const QByteArray& path) {
  struct stat info;
  return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int32_t zrsysGetFolderPath(int32_t kind, bool create, QString* path) {
  QString folder;
  switch (kind) {
    case kZRSysFolderUserApplicationSupport:
      folder = XdgFolder("XDG_DATA_HOME", ".local/share");
      break;
    case kZRSysFolderLocalApplicationSupport:
      folder = FirstXdgListFolder("XDG_DATA_DIRS", "/usr/local/share");
      break;
    case kZRSysFolderPictures:
      folder = UserDirFolder("PICTURES", "Pictures");
      break;
    case kZRSysFolderDocuments:
      folder = UserDirFolder("DOCUMENTS", "Documents");
      break;
    case kZRSysFolderPrivateFrameworks:
      folder = UnderMainBundle("lib");
      break;
    case kZRSysFolderBuiltInPlugIns:
      folder = UnderMainBundle("lib/corvane/plugins");
      break;
    case kZRSysFolderApplications:
      folder = QStringLiteral("/opt");
      break;
    case kZRSysFolderResources:
      folder = ResourcesFolder();
      break;
    case kZRSysFolderTemporary:
      folder = TemporaryFolder();
      break;
    case kZRSysFolderMainBundleParent: {
      const QString bundle = MainBundleFolder();
      if (!bundle.isEmpty()) folder = bundle == QLatin1String("/") ? bundle : QFileInfo(bundle).absolutePath();
      break;
    }
    default:
      break;
  }
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  if (path) *path = folder;
  return create ? zrsysCreateFolder(folder) : 0;
}

QString zrsysUserCacheFolder() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

int32_t zrsysCreateFolder(const QString& path) {
  if (path.isEmpty()) return 0;
  const QString absolute = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
  if (IsFolder(QFile::encodeName(absolute))) return 0;
  // Walk up to the first item that exists, then create the missing folders from the
  // outermost down, each inside its parent; the first failure stops the walk (a file
  // where a parent folder should be gives the platform's ENOTDIR).
  QStringList missing;
  QString current = absolute;
  while (!current.isEmpty() && current != QLatin1String("/") && !Exists(QFile::encodeName(current))) {
    missing.prepend(current);
    const int slash = current.lastIndexOf(QLatin1Char('/'));
    current = slash > 0 ? current.left(slash) : QString();
  }
  // The folder itself is there but is not a folder: creating it fails as it would.
  if (missing.isEmpty()) missing.append(absolute);
  for (const QString& folder : missing) {
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0777) == 0) continue;
    const int error = errno;
    // Another thread or process may have made the folder meanwhile; a file in the way
    // keeps its EEXIST.
    if (error == EEXIST && IsFolder(native)) continue;
    return error;
  }
  return 0;
}
