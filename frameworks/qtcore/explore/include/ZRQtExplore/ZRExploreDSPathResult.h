// ZRExploreDSPathResult: one entry a data-source report or an explore lists: the path (with
// its folder flag), what happened to it and a flag. Kinds: 1 found unchanged, 2 added,
// 3 removed, 4 changed, 5 moved (the flag then tells the entry is the new place). A plain
// value; ZRExploreDSPathResultList is a list of them.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <QList>

#include <stdint.h>

class ZRExploreDSPathResult {
 public:
  enum : int32_t {
    kUnchanged = 1,
    kAdded = 2,
    kRemoved = 3,
    kChanged = 4,
    kMoved = 5,
  };

  ZRExploreDSPathResult() = default;
  ZRExploreDSPathResult(const ZRQtPath& path, int32_t kind, bool flag = false) : mPath(path), mKind(kind), mFlag(flag) {}

  const ZRQtPath& path() const { return mPath; }
  int32_t kind() const { return mKind; }
  bool flag() const { return mFlag; }

 private:
  ZRQtPath mPath;
  int32_t mKind = kUnchanged;
  bool mFlag = false;
};

typedef QList<ZRExploreDSPathResult> ZRExploreDSPathResultList;
