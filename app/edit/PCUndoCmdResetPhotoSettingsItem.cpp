/*
 * Keeps what a settings reset of one photo needs: the preset record, the photo id, and the
 * archives before and after, each held by its own reference until the destructor.
 */
#include "PCUndoCmdResetPhotoSettingsItem.h"

#include "PCUndoCmdSupport.h"

#include <ZRQtCore/ZRNDPresetWrapper.h>

PCUndoCmdResetPhotoSettingsItem::PCUndoCmdResetPhotoSettingsItem(ZRNDPresetWrapper* record, const QString& photoId)
    : mPhotoId(photoId) {
  pcbundle::retainInto(mRecord, record);
  // The archive is retained apart from the record, so it stays available after the record is given
  // other data.
  if (record) pccmd::retainCF(mOrigData, record->data());
}

PCUndoCmdResetPhotoSettingsItem::~PCUndoCmdResetPhotoSettingsItem() {
  if (mNewData) CFRelease(mNewData);
  if (mOrigData) CFRelease(mOrigData);
  if (mRecord) mRecord->Release();
}

void PCUndoCmdResetPhotoSettingsItem::setOrigData(CFDataRef data) { pccmd::retainCF(mOrigData, data); }

void PCUndoCmdResetPhotoSettingsItem::setNewData(CFDataRef data) { pccmd::retainCF(mNewData, data); }
