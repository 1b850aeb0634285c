// KLFileOpCorvaneTools: the file steps of a photo's settings sidecar (".corvane"). A move,
// trash or rename takes the sidecar along as the file it is, so that what it holds comes
// back whole on undo: the settings of photos the settings service holds no record for (a
// sidecar from another machine or an earlier install) and keys the sidecar format does not
// know. The settings service then brings the photo's own settings in it up to date at the
// new place. The file stays where it is when the item keeps its source (the sidecar is
// shared with a photo that stays) or when its new place is taken (by a sidecar the
// operation did not clear away first): the service then writes the photo's settings into
// the sidecar there. Nothing of a sidecar is deleted here. A copy leaves a sidecar the
// service holds settings of alone (the service writes the copy's) and copies one it holds
// nothing of as the file it is; undoing an operation removes the sidecar only when none
// was at that place before.
#pragma once

#include "IFileOpSidecarTools.h"

#include <QHash>
#include <QList>

class KLFileOpCorvaneTools : public IFileOpSidecarTools {
 public:
  KLFileOpCorvaneTools() = default;

  int32_t move(KLFileOpItemGroup* group, KLFileOpItem* item, ZRQtPath& destination, bool& perform) override;
  int32_t copy(KLFileOpItemGroup* group, KLFileOpItem* item, ZRQtPath& destination, ZRNDService* settings,
               bool& perform) override;
  int32_t recycle(KLFileOpItemGroup* group, KLFileOpItem* item, bool& perform) override;
  int32_t undo(KLFileOpItemGroup* group, KLFileOpItem* item, bool& perform) override;
  int32_t rename(KLFileOpItemGroup* group, KLFileOpItem* item, bool reverse, bool& perform) override;
  // Remembers whether a settings sidecar is at `destination` already.
  int32_t initialize(const ZRQtPath& source, const ZRQtPath& destination) override;
  int32_t collision(KLFileOpItemGroup* group, KLFileOpItem* item, const ZRQtPath& destinationFolder,
                    ZRQtPath& destination) override;

  bool destinationExisted() const { return mDestinationExisted; }

  // Whether the settings service `settings` (lent; none when null) holds settings of a photo
  // the sidecar serves (a file of its folder with its base name).
  static bool heldByTheService(ZRNDService* settings, const ZRQtPath& sidecar);
  // The same for the photos given, the files with the sidecar's base name of a folder
  // already listed.
  static bool heldByTheService(ZRNDService* settings, const QList<ZRQtPath>& photos);

  // The photos of a folder by base name, as a sidecar of that base name serves them: every
  // file of the folder (hidden ones and links too) but sidecars. One listing for a folder's
  // sidecars instead of one each.
  static QHash<QString, QList<ZRQtPath>> photosByBaseName(const ZRQtPath& folder);

  // The photos the sidecar serves, where the caller has listed its folder: a copy then asks
  // about these instead of listing the folder again for each sidecar in it.
  void setServedPhotos(const QList<ZRQtPath>& photos);

 protected:
  ~KLFileOpCorvaneTools() override = default;

 private:
  // Whether the item's sidecar goes along as a file to `destination` (empty: a place not
  // known here, such as the trash).
  static bool takesAlong(const KLFileOpItem* item, const ZRQtPath& destination);

  bool mDestinationExisted = false;
  bool mServedPhotosKnown = false;
  QList<ZRQtPath> mServedPhotos;
};
