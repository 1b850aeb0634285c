/*
 * Serves the remote drive interface from a folder on the local disk. Each operation starts with
 * begin(), which applies the simulated faults, checks the authorisation and fetches the root; then
 * ids are resolved to paths below the root, the disk is changed, and the resulting id is
 * remembered. Ids are computed from paths, so drive objects over one root agree on them, and the
 * remembered paths merely save searching. Faults, remembered paths and the list of deletions are
 * shared by all drive objects in the process and guarded by one mutex, which is not held during
 * disk work.
 */
#include "RemoteServiceAdapters.h"

#include <ZRQtRemote/ZRAuthorize.h>
#include <ZRQtRemote/ZRLocalDrive.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <ZRCore/ZRPathComponent.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QUuid>

#include <condition_variable>
#include <mutex>

#include <cstdio>

#include <errno.h>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// Ids are name-based UUIDs of the path below the root, in a namespace of their own, so
// that every drive object over one root agrees on them without a stored table.
const QUuid kIdNamespace(QStringLiteral("{5b0c5f0e-3f0b-4d51-9a57-6f1e2f6c1a40}"));

// One mutex covers all of it, and the helpers that take it, such as remember(), must be called
// without it.
struct Faults {
  std::mutex mutex;
  std::condition_variable released;
  bool offline = false;
  int failures[ZRLocalDrive::kOperationCount] = {};
  bool holding = false;
  int held = 0;
  QStringList deleted;
  // root + '\n' + id -> path below the root, for ids handed out or resolved before.
  QHash<QString, QString> known;
};

Faults& faults() {
  static Faults* const instance = new Faults();
  return *instance;
}

enum class Kind { kMissing, kFolder, kLink, kOther };

Kind kindOf(const QString& path) {
  struct stat info;
  // lstat reports a link itself, not its target. Any failure counts as missing, a denied
  // permission included.
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return Kind::kMissing;
  if (S_ISLNK(info.st_mode)) return Kind::kLink;
  if (S_ISDIR(info.st_mode)) return Kind::kFolder;
  return Kind::kOther;
}

QString joined(const QString& relative, const QString& name) {
  // There is no leading slash for items directly under the root. The ids are computed from this
  // exact string, so "/a" and "a" would be two different items.
  return relative.isEmpty() ? name : relative + QLatin1Char('/') + name;
}

// Whether every folder on the way from the root to `relative` is a real folder, so that a
// link swapped in after an id was handed out is not followed.
bool reachableWithoutLinks(const QString& root, const QString& relative) {
  if (relative.isEmpty()) return true;
  const QStringList parts = relative.split(QLatin1Char('/'));
  // One more than the depth limit, to agree with search(): at depth 0 it finds "a" with one part,
  // at depth 1 "a/b" with two, so at kMaxDepth it finds items with kMaxDepth + 1 parts.
  if (parts.size() > ZRLocalDrive::kMaxDepth + 1) return false;
  QString path = root;
  for (int i = 0; i < parts.size(); ++i) {
    if (!ZRIsOnePathComponent(parts[i])) return false;
    path += QLatin1Char('/') + parts[i];
    const Kind kind = kindOf(path);
    if (kind == Kind::kMissing) return false;
    // Only the folders on the way must be real folders; the last part may be a file or a link, and
    // callers test its kind themselves.
    if (i + 1 < parts.size() && kind != Kind::kFolder) return false;
  }
  return true;
}

void remember(const QString& root, const QString& id, const QString& relative) {
  Faults& state = faults();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.known.insert(root + QLatin1Char('\n') + id, relative);
}

// Looks for the item of `id` below the root, breadth first, never entering a link and
// never deeper than the limit.
bool search(const QString& root, const QString& id, QString& relative) {
  QStringList level{QString()};
  for (int depth = 0; depth <= ZRLocalDrive::kMaxDepth && !level.isEmpty(); ++depth) {
    QStringList next;
    for (const QString& folder : level) {
      const QDir dir(folder.isEmpty() ? root : root + QLatin1Char('/') + folder);
      const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
      for (const QString& name : names) {
        const QString candidate = joined(folder, name);
        // An id cannot be turned back into a path, so the id of each candidate is computed and
        // compared. An id that names nothing costs a walk through the whole tree down to the
        // limit.
        if (ZRLocalDrive::idForRelativePath(candidate) == id) {
          relative = candidate;
          return true;
        }
        if (kindOf(root + QLatin1Char('/') + candidate) == Kind::kFolder) next.append(candidate);
      }
    }
    level = next;
  }
  return false;
}

// The path below the root that `id` names, when it names an existing item.
bool resolve(const QString& root, const QString& id, QString& relative) {
  if (id == QLatin1String(ZRRemoteDrive::kRootId)) {
    relative.clear();
    return true;
  }
  if (id.isEmpty()) return false;
  {
    Faults& state = faults();
    // The lock ends with this block because the search below may be slow and remember() takes the
    // same mutex.
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.known.constFind(root + QLatin1Char('\n') + id);
    if (found != state.known.constEnd()) relative = found.value();
    else relative.clear();
  }
  // A remembered path is only a hint and is checked on the disk again, since the item may have
  // been moved or deleted meanwhile. On failure the output can still hold the old path, so callers
  // may use it only after a true result.
  if (!relative.isEmpty() && reachableWithoutLinks(root, relative)) return true;
  if (!search(root, id, relative)) return false;
  remember(root, id, relative);
  return true;
}

bool fail(ZRRemoteDriveResult& result, int32_t status, const QString& text) {
  result.status = status;
  result.errorNumber = status;
  result.errorText = text;
  return false;
}

}  // namespace

ZRLocalDrive::ZRLocalDrive() = default;

ZRLocalDrive::~ZRLocalDrive() = default;

// The id follows the path and not the item. Renaming folder "a" to "b" gives the file "a/x" the id
// of "b/x", so ids held for anything below a renamed folder no longer resolve.
QString ZRLocalDrive::idForRelativePath(const QString& relativePath) {
  if (relativePath.isEmpty()) return QString::fromLatin1(kRootId);
  return QUuid::createUuidV5(kIdNamespace, relativePath).toString(QUuid::WithoutBraces);
}

QString ZRLocalDrive::pathForId(const QString& id) const {
  const QString root = localDriveRoot();
  QString relative;
  // Does not go through begin(), so it answers while the drive is set offline or not signed in.
  if (root.isEmpty() || !resolve(root, id, relative)) return QString();
  return relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
}

bool ZRLocalDrive::begin(Operation operation, ZRRemoteDriveResult& result, QString& root) {
  result = ZRRemoteDriveResult();
  {
    Faults& state = faults();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Tested before the failure counts, so calls made while offline do not use them up.
    if (state.offline) return fail(result, ENETDOWN, QStringLiteral("offline"));
    // With a count of 2, the next two calls of this operation fail and the third goes on to the
    // checks below.
    if (state.failures[operation] > 0) {
      --state.failures[operation];
      return fail(result, EIO, QStringLiteral("injected failure"));
    }
  }
  if (auth() == nullptr || !auth()->isAuthorized()) return fail(result, EACCES, QStringLiteral("not authorised"));
  // Fetched again even after the authorisation check, because the folder can vanish between the
  // two; callers may rely on a non-empty root once this returns true.
  root = localDriveRoot();
  if (root.isEmpty()) return fail(result, EACCES, QStringLiteral("no drive folder"));
  return true;
}

bool ZRLocalDrive::findFolder(const QString& parentId, const QString& name, ZRRemoteDriveResult& result) {
  QString root, parent;
  if (!begin(kFind, result, root)) return false;
  // Checked before joined(), which puts the name into the path without looking at it.
  if (!ZRIsOnePathComponent(name)) return fail(result, EINVAL, QStringLiteral("bad name"));
  if (!resolve(root, parentId, parent) || kindOf(parent.isEmpty() ? root : root + '/' + parent) != Kind::kFolder) {
    return fail(result, 1016, QStringLiteral("no such folder"));
  }
  const QString relative = joined(parent, name);
  // A link to a folder is not a match. Both failures here carry 1016, and only the text tells a
  // missing parent from a missing child.
  if (kindOf(root + QLatin1Char('/') + relative) != Kind::kFolder) return fail(result, 1016, QStringLiteral("not found"));
  result.fileInfo = {idForRelativePath(relative), name, true};
  remember(root, result.fileInfo.id, relative);
  return true;
}

bool ZRLocalDrive::createFolder(const QString& parentId, const QString& name, ZRRemoteDriveResult& result) {
  QString root, parent;
  if (!begin(kCreate, result, root)) return false;
  if (!ZRIsOnePathComponent(name)) return fail(result, EINVAL, QStringLiteral("bad name"));
  if (!resolve(root, parentId, parent) || kindOf(parent.isEmpty() ? root : root + '/' + parent) != Kind::kFolder) {
    return fail(result, 1016, QStringLiteral("no such folder"));
  }
  const QString relative = joined(parent, name);
  const QString path = root + QLatin1Char('/') + relative;
  const Kind kind = kindOf(path);
  if (kind == Kind::kMissing) {
    // Reached only when the name is free. A folder that already exists counts as success and gives
    // the same id, so the call can be repeated; a file or link of that name is an error.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) return fail(result, errno, QStringLiteral("cannot create"));
  } else if (kind != Kind::kFolder) {
    return fail(result, EEXIST, QStringLiteral("name in use"));
  }
  result.fileInfo = {idForRelativePath(relative), name, true};
  remember(root, result.fileInfo.id, relative);
  return true;
}

bool ZRLocalDrive::uploadFile(const QString& folderId, const QString& fileId, const QString& name, QIODevice& data,
                              ZRRemoteDriveResult& result) {
  QString root, folder, relative;
  if (!begin(kUpload, result, root)) return false;
  QString existing;
  // An id that still names a non-folder, non-link item wins: that item is overwritten where it is,
  // and the given folder and name are ignored. An empty or unknown id, or one that names the root,
  // a folder or a link, falls back to folder and name.
  if (!fileId.isEmpty() && resolve(root, fileId, existing) && !existing.isEmpty() &&
      kindOf(root + QLatin1Char('/') + existing) == Kind::kOther) {
    relative = existing;
  } else {
    if (!ZRIsOnePathComponent(name)) return fail(result, EINVAL, QStringLiteral("bad name"));
    if (!resolve(root, folderId, folder) || kindOf(folder.isEmpty() ? root : root + '/' + folder) != Kind::kFolder) {
      return fail(result, 1016, QStringLiteral("no such folder"));
    }
    relative = joined(folder, name);
  }
  const QString path = root + QLatin1Char('/') + relative;
  const Kind kind = kindOf(path);
  // Any other existing item is replaced, so uploading the same name twice keeps only the second
  // content.
  if (kind == Kind::kLink || kind == Kind::kFolder) return fail(result, EEXIST, QStringLiteral("name in use"));
  // The data goes to a temporary file that takes the place of the target at commit(). The early
  // returns below skip the commit, so a read error halfway leaves the previous file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(result, EACCES, QStringLiteral("cannot write"));
  char buffer[65536];
  for (;;) {
    const qint64 got = data.read(buffer, sizeof buffer);
    if (got < 0) return fail(result, EIO, QStringLiteral("cannot read the data"));
    if (got == 0) break;
    if (file.write(buffer, got) != got) return fail(result, EIO, QStringLiteral("cannot write"));
  }
  if (!file.commit()) return fail(result, EIO, QStringLiteral("cannot write"));
  // The name comes from the path and not from the argument, because an upload by file id may have
  // used another name: "a/b.txt" gives "b.txt".
  result.fileInfo = {idForRelativePath(relative), relative.section(QLatin1Char('/'), -1), false};
  remember(root, result.fileInfo.id, relative);
  return true;
}

bool ZRLocalDrive::renameFile(const QString& fileId, const QString& newName, QString& newId, ZRRemoteDriveResult& result) {
  QString root, relative;
  if (!begin(kRename, result, root)) return false;
  if (!ZRIsOnePathComponent(newName)) return fail(result, EINVAL, QStringLiteral("bad name"));
  if (!resolve(root, fileId, relative) || relative.isEmpty()) return fail(result, 1016, QStringLiteral("not found"));
  // Everything before the last slash: "a/b/c" gives "a/b", and a name without a slash lies
  // directly under the root. The item therefore stays in its folder.
  const QString parent = relative.contains(QLatin1Char('/')) ? relative.section(QLatin1Char('/'), 0, -2) : QString();
  const QString target = joined(parent, newName);
  // Renaming to the current name succeeds without touching the disk; otherwise the item would find
  // itself and be reported as a name in use.
  if (target != relative) {
    // Needed because rename() silently replaces an existing file.
    if (kindOf(root + QLatin1Char('/') + target) != Kind::kMissing) return fail(result, EEXIST, QStringLiteral("name in use"));
    if (::rename(QFile::encodeName(root + QLatin1Char('/') + relative).constData(),
                 QFile::encodeName(root + QLatin1Char('/') + target).constData()) != 0) {
      return fail(result, errno, QStringLiteral("cannot rename"));
    }
  }
  newId = idForRelativePath(target);
  result.fileInfo = {newId, newName, kindOf(root + QLatin1Char('/') + target) == Kind::kFolder};
  remember(root, newId, target);
  return true;
}

bool ZRLocalDrive::deleteItems(const QStringList& ids, ZRRemoteDriveResult& result) {
  QString root;
  if (!begin(kDelete, result, root)) return false;
  {
    Faults& state = faults();
    std::unique_lock<std::mutex> lock(state.mutex);
    ++state.held;
    // Waits here while deletes are held, with the mutex given up during the wait. begin() has
    // already run, so going offline during the hold does not stop this call. When nothing is held
    // it passes straight through, and the count returns to its old value before another thread can
    // see it.
    state.released.wait(lock, [&state] { return !state.holding; });
    --state.held;
  }
  for (const QString& id : ids) {
    QString relative;
    // An item that is gone already is what the caller wanted.
    if (!resolve(root, id, relative)) continue;
    // Items earlier in the list are already gone by then, as with the other failures in this loop;
    // nothing is rolled back.
    if (relative.isEmpty()) return fail(result, EPERM, QStringLiteral("the drive's root stays"));
    const QString path = root + QLatin1Char('/') + relative;
    // A link is not a folder here, so unlink() removes the link itself and leaves its target
    // alone.
    if (kindOf(path) == Kind::kFolder) {
      if (ZRQtPathUtils::deleteItem(ZRQtPath(path, true)) != 0) return fail(result, EIO, QStringLiteral("cannot delete"));
    } else if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
      return fail(result, errno, QStringLiteral("cannot delete"));
    }
  }
  Faults& state = faults();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Reached only when the whole call succeeded. It records the ids as they were asked for,
  // including those of items that were already gone.
  state.deleted.append(ids);
  return true;
}

bool ZRLocalDrive::listFolder(const QString& folderId, int32_t mode, ZRRemoteDriveResult& result) {
  QString root, folder;
  if (!begin(kList, result, root)) return false;
  if (!resolve(root, folderId, folder)) return fail(result, 1016, QStringLiteral("no such folder"));
  const QString path = folder.isEmpty() ? root : root + QLatin1Char('/') + folder;
  if (kindOf(path) != Kind::kFolder) return fail(result, 1016, QStringLiteral("no such folder"));
  const QStringList names =
      QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& name : names) {
    const QString relative = joined(folder, name);
    const QString id = idForRelativePath(relative);
    // Remembering each id spares later calls on these items a search through the tree.
    remember(root, id, relative);
    // The two mode bits are independent. For a folder "a" and a file "b.txt", both bits together
    // give folderIds with "a" and childIds with both, while a link appears among the children
    // only.
    if ((mode & kZRRemoteListFolders) != 0 && kindOf(root + QLatin1Char('/') + relative) == Kind::kFolder) {
      result.folderIds.append(id);
    }
    if ((mode & kZRRemoteListChildren) != 0) result.childIds.append(id);
  }
  return true;
}

void ZRLocalDrive::setOffline(bool offline) {
  Faults& state = faults();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.offline = offline;
}

void ZRLocalDrive::failNext(Operation operation, int count) {
  if (operation < 0 || operation >= kOperationCount) return;
  Faults& state = faults();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Replaces the count that was left and does not add to it; 0 switches the failures off.
  state.failures[operation] = count;
}

void ZRLocalDrive::holdDeletes() {
  Faults& state = faults();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.holding = true;
}

void ZRLocalDrive::releaseDeletes() {
  Faults& state = faults();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.holding = false;
  }
  // Wakes every waiting delete. The flag was changed under the mutex, so a delete about to wait
  // cannot miss it.
  state.released.notify_all();
}

int ZRLocalDrive::heldDeleteCount() {
  Faults& state = faults();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Lets a caller find out that a delete has really reached the hold before it goes on.
  return state.held;
}

QStringList ZRLocalDrive::deletedIds() {
  Faults& state = faults();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.deleted;
}

void ZRLocalDrive::clearFaults() {
  // Called before the lock is taken, since it locks the same mutex. The remembered paths are kept,
  // as they are not faults.
  releaseDeletes();
  Faults& state = faults();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.offline = false;
  for (int& count : state.failures) count = 0;
  state.deleted.clear();
}
