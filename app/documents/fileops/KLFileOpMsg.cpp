/*
 * Carries the outcome of an operation together with a counted reference to its groups. Copies
 * share the same group list rather than duplicating it, and each message gives its reference back
 * when it is destroyed, reinitialised or handed another list.
 */
#include "KLFileOpMsg.h"

KLFileOpMsg::KLFileOpMsg(const KLFileOpMsg& other) { *this = other; }

KLFileOpMsg& KLFileOpMsg::operator=(const KLFileOpMsg& other) {
  if (this == &other) return *this;
  mCommand = other.mCommand;
  mContext = other.mContext;
  mPath = other.mPath;
  mFlag = other.mFlag;
  mResult = other.mResult;
  setResultItems(other.mResultGroups);
  return *this;
}

KLFileOpMsg::~KLFileOpMsg() { setResultItems(nullptr); }

void KLFileOpMsg::init() {
  mCommand = kFileOpCmdNone;
  mContext = kFileOpContextBrowser;
  mFlag = false;
  setResultItems(nullptr);
}

void KLFileOpMsg::setResultItems(KLFileOpItemGroups* groups) {
  // The new list gains its reference first, so setting the list already held can't drop its count
  // to zero in between.
  if (groups) groups->AddRef();
  if (mResultGroups) mResultGroups->Release();
  mResultGroups = groups;
}

QList<ZRQtPath> KLFileOpMsg::sourceItems() const {
  return mResultGroups ? mResultGroups->fullPaths(kFileOpRoleAny) : QList<ZRQtPath>();
}

QList<ZRQtPath> KLFileOpMsg::sourceItemFolders() const {
  QList<ZRQtPath> folders;
  for (const ZRQtPath& path : sourceItems())
    if (path.isFolder()) folders.append(path);
  return folders;
}

KLFileOpItemGroup* KLFileOpMsg::firstResultItem() const {
  return mResultGroups && mResultGroups->count() > 0 ? mResultGroups->itemAt(0) : nullptr;
}
