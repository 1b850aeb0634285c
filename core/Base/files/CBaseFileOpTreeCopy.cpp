#include "CBaseFileOpTreeCopy.h"

#include "CBaseCoreFileSupport.h"
#include "CBaseFileOpAttributes.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace cbasefileop_internal {

namespace {

using cbasefile_internal::Child;

int32_t Notify(TreeCopyObserver* observer, TreeCopyEvent event, const QByteArray& source) {
  return observer ? observer->OnTreeCopyEvent(event, source) : 0;
}

// The names in a folder other than "." and "..", in byte order, so that the progress of
// a copy reads the same on every run. 0 or errno.
int32_t ListSorted(const QByteArray& folder, std::vector<QByteArray>* names) {
  const int32_t result = cbasefile_internal::ListNames(folder, names);
  std::sort(names->begin(), names->end());
  return result;
}

QByteArray ParentOf(const QByteArray& path) {
  const int slash = path.lastIndexOf('/');
  return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The canonical path of an existing item (links and ".." resolved); empty when it has
// none.
QByteArray Canonical(const QByteArray& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : QByteArray();
}

// Whether `to` (not yet made) would lie inside the folder `from` or be `from` itself:
// copying a folder into its own contents would copy its copy again, deeper each time.
bool IsInsideFolder(const QByteArray& to, const QByteArray& from) {
  const QByteArray folder = Canonical(from);
  QByteArray parent = Canonical(ParentOf(to));
  if (folder.isEmpty() || parent.isEmpty()) return false;
  parent = Child(parent, to.mid(to.lastIndexOf('/') + 1));
  return parent == folder || parent.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

int32_t CopyEntry(const QByteArray& from, const QByteArray& to, const struct stat& info, TreeCopyObserver* observer,
                  bool* made);

// `made` (may be null) becomes true once the folder exists.
int32_t CopyFolder(const QByteArray& from, const QByteArray& to, const struct stat& info, TreeCopyObserver* observer,
                   bool* made) {
  int32_t result = Notify(observer, TreeCopyEvent::kFolderStart, from);
  if (result != 0) return result;
  // The folder stays writable while it fills; its own permissions come last.
  if (::mkdir(to.constData(), 0700) != 0) return errno;
  if (made) *made = true;
  std::vector<QByteArray> names;
  result = ListSorted(from, &names);
  for (size_t i = 0; result == 0 && i < names.size(); ++i) {
    const QByteArray source = Child(from, names[i]);
    struct stat child;
    if (::lstat(source.constData(), &child) != 0) return errno;
    result = CopyEntry(source, Child(to, names[i]), child, observer, nullptr);
  }
  if (result != 0) return result;
  // Attributes before permissions: an access list sets permission bits of its own, and
  // the folder's own permissions may deny writing its attributes.
  result = CopyExtendedAttributes(from, to);
  if (result != 0) return result;
  if (::chmod(to.constData(), info.st_mode & 07777) != 0) return errno;
  const timespec times[2] = {info.st_atim, info.st_mtim};
  if (::utimensat(AT_FDCWD, to.constData(), times, 0) != 0) return errno;
  return Notify(observer, TreeCopyEvent::kFolderDone, from);
}

// Files, links and pipes. `made` (may be null) becomes true once the item exists.
int32_t CopyNonFolder(const QByteArray& from, const QByteArray& to, const struct stat& info, TreeCopyObserver* observer,
                      bool* made) {
  int32_t result = Notify(observer, TreeCopyEvent::kFileStart, from);
  if (result != 0) return result;
  // Data, permissions and times; on failure the file-system services remove their
  // half-made file themselves.
  result = cbasefile_internal::CopyTree(from, to);
  if (result != 0) return result;
  if (made) *made = true;
  // Links carry no attributes of the user's own (the system refuses them).
  if (!S_ISLNK(info.st_mode)) {
    result = CopyExtendedAttributes(from, to);
    if (result != 0) return result;
  }
  return Notify(observer, TreeCopyEvent::kFileDone, from);
}

int32_t CopyEntry(const QByteArray& from, const QByteArray& to, const struct stat& info, TreeCopyObserver* observer,
                  bool* made) {
  return S_ISDIR(info.st_mode) ? CopyFolder(from, to, info, observer, made)
                               : CopyNonFolder(from, to, info, observer, made);
}

}  // namespace

int32_t CopyTreeObserved(const QByteArray& from, const QByteArray& to, TreeCopyObserver* observer) {
  struct stat info, existing;
  if (::lstat(from.constData(), &info) != 0) return errno;
  if (::lstat(to.constData(), &existing) == 0) return EEXIST;
  if (S_ISDIR(info.st_mode) && IsInsideFolder(to, from)) return EINVAL;
  bool made = false;
  const int32_t result = CopyEntry(from, to, info, observer, &made);
  // Only what this call made is removed: `to` did not exist before it.
  if (result != 0 && made) cbasefile_internal::RemoveTree(to);
  return result;
}

}  // namespace cbasefileop_internal
