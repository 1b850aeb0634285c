// The tree copy of file operations: an item and, for a folder, everything in it, with
// each file's data, permissions, times and extended attributes, announcing each item it
// meets to an observer that may stop the copy. The data, permissions and times of a
// single file come from the file-system services' own copy (CBaseCoreFileSupport.h).
// Not part of the library's interface.
#pragma once

#include <QByteArray>

#include <stdint.h>

namespace cbasefileop_internal {

// What the copy is about to do or has done, in the order the walk meets the items.
// Within a folder the items come in the byte order of their names.
enum class TreeCopyEvent : int32_t {
  kFolderStart,  // a folder is about to be made
  kFolderDone,   // a folder's contents are copied and its attributes set
  kFileStart,    // an item that is not a folder (file, link, pipe) is about to be copied
  kFileDone,     // that item is copied with its attributes
};

class TreeCopyObserver {
 public:
  virtual ~TreeCopyObserver() = default;
  // Called on the copying thread. `source` (borrowed) is the path of the item in the
  // tree being copied. 0 lets the copy go on; any other answer stops it, and the copy
  // returns that answer.
  virtual int32_t OnTreeCopyEvent(TreeCopyEvent event, const QByteArray& source) = 0;
};

// Copies the item at `from` to `to` (absolute paths). `to` must not exist (EEXIST
// otherwise; nothing is ever replaced), and a folder is never copied into itself or its
// own contents (EINVAL). Links are copied as links. `observer` (borrowed, may be null)
// hears of each item. When the copy fails or is stopped, whatever it made is removed
// again. 0, the errno of the first failure, or the observer's answer.
int32_t CopyTreeObserved(const QByteArray& from, const QByteArray& to, TreeCopyObserver* observer);

}  // namespace cbasefileop_internal
