// KLBatchEntry: one node of a batch's source tree. Folder entries (2) hold the folder's
// absolute path and its children in the order they were added; file entries (1) hold the
// base name and the suffix as found on disk and take their folder from the parent; a list
// entry (3) is a root that only groups folders. The tree is built once by
// KLBatchFileLoader and not changed afterwards.
//
// Reference counted (CBaseCore); the children array retains every child, the parent link
// is not retained. Built on one thread and then only read.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRQtBase/ZRQtPath.h>

#include <CoreFoundation/CFArray.h>

#include <QString>

#include <stdint.h>

enum KLBatchEntryType : int32_t {
  kBatchEntryNone = 0,
  kBatchEntryFile = 1,
  kBatchEntryFolder = 2,
  kBatchEntryList = 3,
};

class KLBatchEntry : public CBaseCore {
 public:
  KLBatchEntry() = default;
  explicit KLBatchEntry(KLBatchEntryType type) : mType(type) {}

  // Appends the entry (the children array retains it) and makes this entry its parent.
  void addChild(KLBatchEntry* child);
  // The name, with "." and the extension when there is one.
  QString fullName() const;
  // The own path, or the parent's when the own is empty, with fullName appended.
  ZRQtPath fullPath() const;
  // The first file entry below, depth first in child order; null when there is none.
  KLBatchEntry* firstFile() const;
  // The direct child whose fullName equals `name` exactly, or null.
  KLBatchEntry* entryWithName(const QString& name) const;

  int32_t childCount() const;
  // Lent; null for an index out of range.
  KLBatchEntry* childAt(int32_t index) const;

  KLBatchEntryType type() const { return mType; }
  void setType(KLBatchEntryType type) { mType = type; }
  const QString& name() const { return mName; }
  void setName(const QString& name) { mName = name; }
  const QString& extension() const { return mExtension; }
  void setExtension(const QString& extension) { mExtension = extension; }
  const ZRQtPath& path() const { return mPath; }
  void setPath(const ZRQtPath& path) { mPath = path; }
  KLBatchEntry* parent() const { return mParent; }

 protected:
  ~KLBatchEntry() override;

 private:
  QString mExtension;
  QString mName;
  ZRQtPath mPath;
  CFMutableArrayRef mChildren = nullptr;  // retains the children; made on the first child
  KLBatchEntry* mParent = nullptr;         // not retained
  KLBatchEntryType mType = kBatchEntryNone;
};
