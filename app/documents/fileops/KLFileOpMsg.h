// KLFileOpMsg: what a file operation tells the browser's delegate when it begins,
// completes and ends: the command, where it was started, its mode flag (undoing for a
// delete, reverse for a rename), its result and the groups it processed. For every item of
// the groups the source is where it was and the destination where it is now (empty when
// the item stayed where it was).
#pragma once

#include "KLFileOpItemGroups.h"
#include "KLFileOpTypes.h"

#include <ZRQtBase/ZRQtPath.h>

#include <QList>

class KLFileOpMsg {
 public:
  KLFileOpMsg() = default;
  KLFileOpMsg(const KLFileOpMsg& other);
  KLFileOpMsg& operator=(const KLFileOpMsg& other);
  virtual ~KLFileOpMsg();

  void init();

  KLFileOpCmd command() const { return mCommand; }
  void setCommand(KLFileOpCmd command) { mCommand = command; }
  KLFileOpContext context() const { return mContext; }
  void setContext(KLFileOpContext context) { mContext = context; }
  const ZRQtPath& path() const { return mPath; }
  bool flag() const { return mFlag; }
  void setFlag(bool flag) { mFlag = flag; }
  int32_t result() const { return mResult; }
  void setResult(int32_t result) { mResult = result; }

  KLFileOpItemGroups* resultItems() const { return mResultGroups; }
  // Retains the new list before releasing the old one.
  void setResultItems(KLFileOpItemGroups* groups);
  // The sources of every item of every result group, in order.
  QList<ZRQtPath> sourceItems() const;
  // The same, folder items only.
  QList<ZRQtPath> sourceItemFolders() const;
  // The first result group, or null.
  KLFileOpItemGroup* firstResultItem() const;

 private:
  KLFileOpCmd mCommand = kFileOpCmdNone;
  KLFileOpContext mContext = kFileOpContextBrowser;
  ZRQtPath mPath;
  KLFileOpItemGroups* mResultGroups = nullptr;  // one reference
  bool mFlag = false;
  int32_t mResult = 0;
};
