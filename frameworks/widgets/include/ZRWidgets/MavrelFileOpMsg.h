// MavrelFileOpMsg: what a browser reports when files are dropped on it (its signal
// browserDropSignal): the dropped paths, the folder they were dropped into and whether the
// drop asks to copy (0) or to move (1). The browser decides copy or move from the drop
// action the desktop proposes (Control copies, Shift moves, otherwise what the source
// offers). A plain value, registered for queued signals.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QMetaType>

#include <stdint.h>

class ZRWIDGETS_EXPORT MavrelFileOpMsg {
 public:
  enum : int32_t { kFileOpCopy = 0, kFileOpMove = 1 };

  MavrelFileOpMsg() = default;
  MavrelFileOpMsg(const QList<ZRQtPath>& sources, const ZRQtPath& target, int32_t code)
      : mSources(sources), mTarget(target), mCode(code) {}

  const QList<ZRQtPath>& sourcePaths() const { return mSources; }
  const ZRQtPath& targetPath() const { return mTarget; }
  int32_t fileOpCode() const { return mCode; }

  // Registers the type for queued connections ("MavrelFileOpMsg"). Idempotent.
  static void registerMetaType();

 private:
  QList<ZRQtPath> mSources;
  ZRQtPath mTarget;
  int32_t mCode = kFileOpCopy;
};

Q_DECLARE_METATYPE(MavrelFileOpMsg)
