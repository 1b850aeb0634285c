#include "zrsys/ZRSysFolders.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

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
    default:
      break;
  }
  if (path) *path = folder;
  return create ? zrsysCreateFolder(folder) : 0;
}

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
