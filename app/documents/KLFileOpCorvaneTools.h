// KLFileOpCorvaneTools: the file steps of a photo's settings sidecar (".corvane"). The
// sidecar is not copied or moved as a file: the settings service writes it for the photo at
// its new place. A move, trash or rename deletes the old file unless the item keeps its
// source (the sidecar is shared with a photo that stays); a copy leaves it alone; undoing
// an operation removes the sidecar only when none was at that place before. While the
// settings service writes no sidecars, a move, trash or rename takes the file along as a
// file instead, so that it is never lost.
#pragma once

#include "IFileOpSidecarTools.h"

class KLFileOpCorvaneTools : public IFileOpSidecarTools {
 public:
  KLFileOpCorvaneTools() = default;

  int32_t move(KLFileOpItemGroup* group, KLFileOpItem* item, ZRQtPath& destination, bool& perform) override;
  int32_t copy(KLFileOpItemGroup* group, KLFileOpItem* item, ZRQtPath& destination, bool& perform) override;
  int32_t recycle(KLFileOpItemGroup* group, KLFileOpItem* item, bool& perform) override;
  int32_t undo(KLFileOpItemGroup* group, KLFileOpItem* item, bool& perform) override;
  int32_t rename(KLFileOpItemGroup* group, KLFileOpItem* item, bool reverse, bool& perform) override;
  // Remembers whether a settings sidecar is at `destination` already.
  int32_t initialize(const ZRQtPath& source, const ZRQtPath& destination) override;
  int32_t collision(KLFileOpItemGroup* group, KLFileOpItem* item, const ZRQtPath& destinationFolder,
                    ZRQtPath& destination) override;

  bool destinationExisted() const { return mDestinationExisted; }

 protected:
  ~KLFileOpCorvaneTools() override = default;

 private:
  static bool serviceWritesSidecars();
  // Deletes the item's source unless it is kept.
  static int32_t deleteUnlessKept(KLFileOpItem* item);

  bool mDestinationExisted = false;
};
