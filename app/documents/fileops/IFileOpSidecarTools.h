// IFileOpSidecarTools: takes over the file steps of a companion file of a photo. Each
// operation returns 0 or a code and tells, in `perform`, whether the calling operation is
// to carry out its own file step for the item as well. The one kind is
// KLFileOpCorvaneTools, for the settings sidecar, which goes along with its photo as a file
// where it can and is never deleted by these steps; the settings service writes a copy's
// sidecar itself from the settings it holds, and a sidecar it holds nothing of is copied
// as the file it is.
//
// Reference counted; items hold one reference each (tools are shared by an item and its
// copies). Called on the operation's thread.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRQtBase/ZRQtPath.h>

#include <stdint.h>

class KLFileOpItem;
class KLFileOpItemGroup;
class ZRNDService;

class IFileOpSidecarTools : public CBaseCore {
 public:
  virtual int32_t move(KLFileOpItemGroup* group, KLFileOpItem* item, ZRQtPath& destination, bool& perform) = 0;
  // `settings`: the per-photo settings service of the operation (lent; null while stopped).
  virtual int32_t copy(KLFileOpItemGroup* group, KLFileOpItem* item, ZRQtPath& destination, ZRNDService* settings,
                       bool& perform) = 0;
  virtual int32_t recycle(KLFileOpItemGroup* group, KLFileOpItem* item, bool& perform) = 0;
  virtual int32_t undo(KLFileOpItemGroup* group, KLFileOpItem* item, bool& perform) = 0;
  virtual int32_t rename(KLFileOpItemGroup* group, KLFileOpItem* item, bool reverse, bool& perform) = 0;
  virtual int32_t initialize(const ZRQtPath& source, const ZRQtPath& destination) = 0;
  // Names the item after its group's primary when the group keeps both items
  // (resolution 1): `destination` receives the name in `destinationFolder`.
  virtual int32_t collision(KLFileOpItemGroup* group, KLFileOpItem* item, const ZRQtPath& destinationFolder,
                            ZRQtPath& destination) = 0;

 protected:
  ~IFileOpSidecarTools() override = default;
};
