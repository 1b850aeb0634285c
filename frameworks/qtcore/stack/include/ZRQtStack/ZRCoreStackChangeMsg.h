// ZRCoreStackChangeMsg: what changed in a stack, handed to the stack's listeners: a list
// of changes (the class id of the group concerned, the node, the kind 1 removed, 2
// inserted, 3 changed, 4 moved, and the node's index after the change, or before it for
// a removal), an orientation-changed flag and a change-kind text (for example "lite", a
// change that needs no full reload of the panes).
//
// Reference counted; it retains its nodes, so it may travel to the main thread after the
// change was made on another one. Filled before it is sent, read-only afterwards.
#pragma once

#include <ZRQtStack/ZRCoreStackTypes.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/CBaseCore.h>

#include <QString>
#include <QVector>

#include <stdint.h>

class ZRCoreStackNode;

struct ZRCoreStackChange {
  QString groupClassID;
  ZRCoreStackNode* node = nullptr;  // retained by the message
  int32_t kind = 0;
  int32_t index = -1;
};

class ZRQTSTACK_EXPORT ZRCoreStackChangeMsg : public CBaseCore {
 public:
  ZRCoreStackChangeMsg();

  void addChange(const QString& groupClassID, ZRCoreStackNode* node, int32_t kind, int32_t index);
  int32_t changeCount() const { return mChanges.size(); }
  const ZRCoreStackChange& changeAtIndex(int32_t index) const { return mChanges.at(index); }
  // Whether a change concerns the group with that class id.
  bool hasGroup(const QString& groupClassID) const;

  bool orientationChanged() const { return mOrientationChanged; }
  void setOrientationChanged(bool changed) { mOrientationChanged = changed; }
  const QString& changeKind() const { return mChangeKind; }
  void setChangeKind(const QString& kind) { mChangeKind = kind; }

 protected:
  ~ZRCoreStackChangeMsg() override;

 private:
  QVector<ZRCoreStackChange> mChanges;
  bool mOrientationChanged = false;
  QString mChangeKind;
};
