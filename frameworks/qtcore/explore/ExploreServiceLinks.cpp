// Symbolic links to folders inside catalogued trees. A link is followed, so a folder kept
// elsewhere and linked into a catalogued tree is catalogued with it; but every real folder
// is catalogued once, under one path, whatever links lead to it. A link is passed over (no
// item, not walked, not watched) when the folder it leads to can be reached another way:
// it lies inside a catalogued root or the tree being walked, or inside the folder another
// catalogued link leads to; or it holds one of those (a link to an ancestor, `up -> ..`:
// walking it would come down to the link again, without end). Passing such a link over is
// what keeps a loop from growing the catalogue; following it once would already give its
// photos a second item each under another path, and a second watch of the same folder.
#include "ExploreServiceImpl.h"

#include "ExplorePaths.h"

#include <QFile>

#include <cstdlib>
#include <sys/stat.h>

namespace explore {

namespace {

// Whether `path` is `folder` or lies below it (both real paths).
bool atOrBelow(const QString& path, const QString& folder) {
  if (folder == QLatin1String("/")) return true;
  return path == folder || (path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'));
}

// The two folders are one, or one holds the other.
bool overlap(const QString& a, const QString& b) { return atOrBelow(a, b) || atOrBelow(b, a); }

bool isLink(const QString& path) {
  struct stat info;
  return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

QString ExploreServiceImpl::realFolder(const QString& path) {
  char* resolved = realpath(QFile::encodeName(path).constData(), nullptr);
  if (!resolved) return QString();
  const QString real = QFile::decodeName(resolved);
  std::free(resolved);
  return real;
}

bool ExploreServiceImpl::passOverFolderLink(const QString& link, const QStringList& walked) {
  const QString target = realFolder(link);
  if (target.isEmpty()) return true;  // gone meanwhile, or a loop the system refuses to resolve
  for (const QString& root : walked)
    if (!root.isEmpty() && overlap(target, root)) return true;
  QList<ZRExploreKey> roots;
  if (getRootFavorites(roots) != 0) return true;  // logged; without the roots no link is safe to follow
  for (const ZRExploreKey& root : roots) {
    const QString real = realFolder(root.show());
    if (!real.isEmpty() && overlap(target, real)) return true;
  }

  std::lock_guard<std::mutex> lock(mLinksMutex);
  if (!mLinksLoaded) {
    // Once per run: the links among the catalogued folders and where they lead.
    QStringList folders;
    const int32_t result = read([&](ExploreSql& sql) {
      int32_t code = 0;
      ExploreStatement* query =
          sql.statement(QStringLiteral("SELECT path FROM items WHERE type = ? AND path <> ''"), code);
      if (!query) return code;
      StatementDone done(query);
      code = sql.run(*query, {kExploreItemTypeFolder});
      while (code == 0 && query->next()) folders << query->value(0).toString();
      return code;
    });
    if (result != 0) return true;
    for (const QString& folder : folders)
      if (isLink(folder)) {
        const QString real = realFolder(folder);
        if (!real.isEmpty()) mLinkedFolders.insert(folder, real);
      }
    mLinksLoaded = true;
  }
  for (auto it = mLinkedFolders.begin(); it != mLinkedFolders.end();) {
    if (it.key() == link) {
      ++it;
      continue;
    }
    // A link that went, leads elsewhere now or left the catalogue holds nothing back; one
    // whose explore is still writing its item is held to.
    bool catalogued = mPendingLinks.contains(it.key());
    if (!catalogued && exists(ZRExploreKey(it.key()), catalogued, nullptr) != 0) catalogued = false;
    if (!catalogued || !isLink(it.key()) || realFolder(it.key()) != it.value()) {
      it = mLinkedFolders.erase(it);
      continue;
    }
    if (overlap(target, it.value())) return true;
    ++it;
  }
  mLinkedFolders.insert(link, target);
  mPendingLinks.insert(link);
  return false;
}

void ExploreServiceImpl::folderLinksWritten(const QString& folder) {
  std::lock_guard<std::mutex> lock(mLinksMutex);
  for (auto it = mPendingLinks.begin(); it != mPendingLinks.end();) {
    if (parentOf(*it) == folder) it = mPendingLinks.erase(it);
    else ++it;
  }
}

}  // namespace explore
