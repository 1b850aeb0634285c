/*
 * Builds and searches the tree of batch sources. A parent retains its children through the array,
 * while a child points back without retaining, so there is no reference cycle and the destructor
 * has to cut the back links. Paths are put together on demand from a node and its direct parent.
 */
#include "KLBatchEntry.h"

KLBatchEntry::~KLBatchEntry() {
  if (mChildren) {
    // Children that outlive the tree must not point back at a parent that is gone.
    for (CFIndex i = 0; i < CFArrayGetCount(mChildren); ++i)
      static_cast<KLBatchEntry*>(const_cast<void*>(CFArrayGetValueAtIndex(mChildren, i)))->mParent = nullptr;
    CFRelease(mChildren);
  }
}

void KLBatchEntry::addChild(KLBatchEntry* child) {
  if (!child) return;
  if (!mChildren) mChildren = CFArrayCreateMutable(kCFAllocatorDefault, 0, &CBaseCore::sArrayCallbacks);
  // The array takes its own reference, so the caller still has to release the one it got from new.
  CFArrayAppendValue(mChildren, child);
  child->mParent = this;
}

QString KLBatchEntry::fullName() const {
  if (mExtension.isEmpty()) return mName;
  return mName + QLatin1Char('.') + mExtension;
}

ZRQtPath KLBatchEntry::fullPath() const {
  ZRQtPath path = mPath;
  if (path.isEmpty() && mParent) path = mParent->mPath;
  const QString name = fullName();
  // A name the path refuses gives an empty path, not the bare folder, which a caller could mistake
  // for the file.
  if (!name.isEmpty() && !path.append(name)) return ZRQtPath();
  return path;
}

int32_t KLBatchEntry::childCount() const {
  return mChildren ? static_cast<int32_t>(CFArrayGetCount(mChildren)) : 0;
}

KLBatchEntry* KLBatchEntry::childAt(int32_t index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return static_cast<KLBatchEntry*>(const_cast<void*>(CFArrayGetValueAtIndex(mChildren, index)));
}

KLBatchEntry* KLBatchEntry::firstFile() const {
  for (int32_t i = 0; i < childCount(); ++i) {
    KLBatchEntry* child = childAt(i);
    if (child->mType == kBatchEntryFile) return child;
    // Only folder children are searched; an entry of another type is passed over together with
    // what is below it.
    if (child->mType == kBatchEntryFolder) {
      if (KLBatchEntry* found = child->firstFile()) return found;
    }
  }
  return nullptr;
}

KLBatchEntry* KLBatchEntry::entryWithName(const QString& name) const {
  for (int32_t i = 0; i < childCount(); ++i) {
    KLBatchEntry* child = childAt(i);
    // If several children share a name, the one added first is returned.
    if (child->fullName() == name) return child;
  }
  return nullptr;
}
