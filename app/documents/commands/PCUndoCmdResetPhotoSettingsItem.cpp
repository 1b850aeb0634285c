/*
 * Pairs a photo's settings record with the archives from before and after a rewrite.
 * loadForPhotos() builds the items in one read; the command then puts one of the two archives into
 * the record before each write.
 */
#include "PCUndoCmdResetPhotoSettingsItem.h"

#include "PCUndoCmdSupport.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>

PCUndoCmdResetPhotoSettingsItem::PCUndoCmdResetPhotoSettingsItem(ZRNDPresetWrapper* record, const QString& photoId)
    : mPhotoId(photoId) {
  pcbundle::retainInto(mRecord, record);
  // The item's own reference keeps the old archive alive when the record is later given other
  // data.
  if (record) pccmd::retainCF(mOrigData, record->data());
}

PCUndoCmdResetPhotoSettingsItem::~PCUndoCmdResetPhotoSettingsItem() {
  if (mNewData) CFRelease(mNewData);
  if (mOrigData) CFRelease(mOrigData);
  if (mRecord) mRecord->Release();
}

void PCUndoCmdResetPhotoSettingsItem::setOrigData(CFDataRef data) { pccmd::retainCF(mOrigData, data); }

void PCUndoCmdResetPhotoSettingsItem::setNewData(CFDataRef data) { pccmd::retainCF(mNewData, data); }

int32_t PCUndoCmdResetPhotoSettingsItem::loadForPhotos(ZRNDService* service, const QStringList& photoIds,
                                                       QList<PCUndoCmdResetPhotoSettingsItem*>& items) {
  items.clear();
  if (!service) return PC_LOGGED(kZRNotFoundErr);
  static const QString type = pcbundle::qstring(kZRHBXPluginIDProcess);
  QList<PCUndoCmdResetPhotoSettingsItem*> loaded;
  for (const QString& id : photoIds) {
    ZRHeldCore<ZRNDPresetWrapper> record;
    const int32_t result = service->getSettingForPhotoCopy(id, type, *record.out());
    if (result != kZRNoErr) {
      for (PCUndoCmdResetPhotoSettingsItem* item : loaded) item->Release();
      return PC_LOGGED(result);
    }
    // A photo without a record gets no item: three ids with the middle one bare give two items, so
    // positions in the two lists need not match.
    if (record) loaded.append(new PCUndoCmdResetPhotoSettingsItem(record.get(), id));
  }
  items = loaded;
  return kZRNoErr;
}
