// PCUndoCmdResetPhotoSettingsItem: one catalogue photo of a command that rewrites photo
// settings (reset, delete a bundle): its settings record of the editing module, its
// catalogue id, the archive before the command and the archive it writes (made on first
// use). Reference counted; one thread at a time.
#pragma once

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFData.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <stdint.h>

class ZRNDPresetWrapper;

class ZRNDService;

class PCUndoCmdResetPhotoSettingsItem : public CBaseCore {
 public:
  // Retains the record; the old data is the record's archive.
  PCUndoCmdResetPhotoSettingsItem(ZRNDPresetWrapper* record, const QString& photoId);

  ZRNDPresetWrapper* record() const { return mRecord; }  // lent
  const QString& photoId() const { return mPhotoId; }
  CFDataRef origData() const { return mOrigData; }  // lent
  CFDataRef newData() const { return mNewData; }    // lent; null until made
  // Each retains the new data and releases the old.
  void setOrigData(CFDataRef data);
  void setNewData(CFDataRef data);

  // One item for each photo of `photoIds` that has a settings record of the editing module
  // in the per-photo settings `service` (lent; null while it is stopped), in order (one
  // reference each); on a failure none and the failure (logged).
  static int32_t loadForPhotos(ZRNDService* service, const QStringList& photoIds,
                               QList<PCUndoCmdResetPhotoSettingsItem*>& items);

 protected:
  ~PCUndoCmdResetPhotoSettingsItem() override;

 private:
  ZRNDPresetWrapper* mRecord = nullptr;  // retained
  QString mPhotoId;
  CFDataRef mOrigData = nullptr;  // retained
  CFDataRef mNewData = nullptr;   // retained
};
