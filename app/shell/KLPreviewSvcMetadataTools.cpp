/*
 * Reads and writes a photo's catalogue record for the preview service. Each call fetches the photo
 * by key and works on its metadata properties. A missing catalogue or photo is no error: the call
 * returns 0 with nothing filled in or stored. Only saveMetadata writes, and it does so once at the
 * end, if the properties were marked as modified.
 */
#include "KLPreviewSvcMetadataTools.h"

#include "KLSettings.h"

#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreTypes.h>

namespace {

// The photo's metadata preview jobs hand over when it came from a raw file's embedded
// previews: the lens is known only from there.
constexpr ZRImageFormatImplementation kRawPreviewsImplementation = static_cast<ZRImageFormatImplementation>(5);

// Passes the result through unchanged. A cancel by the user is returned like any other code but
// not logged as an error.
int32_t Logged(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

KLPreviewSvcMetadataTools::KLPreviewSvcMetadataTools(ZRExploreService* catalogue, KLServiceAsk<KLSettings&> settings)
    : mCatalogue(catalogue), mSettings(std::move(settings)) {}

KLPreviewSvcMetadataTools::~KLPreviewSvcMetadataTools() {
  if (mCatalogue != nullptr) mCatalogue->Release();
}

// A size of 0 by 0 with result 0 means that the size is not known.
int32_t KLPreviewSvcMetadataTools::getDocBounds(const ZRExploreKey& key, ZRSize& size) {
  size = ZRSize{0, 0};
  if (mCatalogue == nullptr) return 0;
  ZRHeldCore<ZRExplorePhoto> photo;
  const int32_t result = mCatalogue->readPhotoCopy(key, *photo.out());
  if (result != 0) return Logged(result);
  if (photo.get() == nullptr) return 0;
  ZRHeldCore<ZRExploreMetadataProperties> properties(photo.get()->getMetadataProperties());
  if (properties.get() != nullptr) size = ZRSize{properties.get()->width(), properties.get()->height()};
  return 0;
}

// Only lensData and size are reset at the start. The orientations and texts keep the caller's
// values when the call ends before the properties are read, so the caller must set them
// beforehand.
int32_t KLPreviewSvcMetadataTools::getMetadata(const ZRExploreKey& key, int32_t& orientation,
                                               int32_t& secondOrientation, QString& firstText, QString& secondText,
                                               CImageFormatLensData*& lensData, ZRSize& size) {
  lensData = nullptr;
  size = ZRSize{0, 0};
  if (mCatalogue == nullptr) return 0;
  ZRHeldCore<ZRExplorePhoto> photo;
  const int32_t result = mCatalogue->readPhotoCopy(key, *photo.out());
  if (result != 0) return Logged(result);
  if (photo.get() == nullptr) return 0;
  ZRHeldCore<ZRExploreMetadataProperties> properties(photo.get()->getMetadataProperties());
  if (properties.get() == nullptr) return 0;
  const ZRExploreMetadataProperties& values = *properties.get();
  orientation = values.orientation();
  secondOrientation = values.cameraOrientation();
  firstText = values.make();
  secondText = values.model();
  size = ZRSize{values.width(), values.height()};
  // A raw decode corrects for the photo's own lens unless the user turned that off.
  if (mSettings().mApplyLensCorrectionToRaw) {
    // The other values are already filled in when this fails, so an error here does not mean that
    // they are empty. With the setting off, lensData stays null.
    const int32_t made = values.createLensCorrectionData(lensData);
    if (made != 0) return Logged(made);
  }
  return 0;
}

// On entry a non-zero orientation is the one to compare with the catalogue's, and 0 means the
// file's own. It is overwritten only when the two differ. With 0 passed in, 6 in the file and 1 in
// the catalogue, orientationChanged becomes true and orientation becomes 1.
int32_t KLPreviewSvcMetadataTools::saveMetadata(const ZRExploreKey& key, ZRImageFormatImplementation implementation,
                                                __ZRMetaData* metadata, bool& orientationChanged,
                                                ZRMetaDataOrientation& orientation) {
  orientationChanged = false;
  if (mCatalogue == nullptr) return 0;
  ZRHeldCore<ZRExplorePhoto> photo;
  int32_t result = mCatalogue->readPhotoCopy(key, *photo.out());
  if (result != 0) return Logged(result);
  if (photo.get() == nullptr) return 0;
  ZRHeldCore<ZRExploreMetadataProperties> stored(photo.get()->getMetadataProperties());
  bool created = false;
  if (stored.get() == nullptr) {
    stored.reset(new ZRExploreMetadataProperties());
    photo.get()->setMetadataProperties(stored.get());
    // Makes the new record take the full merge below, whatever its date compares to.
    created = true;
  }
  ZRExploreMetadataProperties& properties = *stored.get();
  bool lensChanged = false;
  {
    // The lock covers the merge and the comparisons, and ends with this block, before the
    // catalogue's update is called.
    ZRExploreItemLocker locked(photo.get());
    ZRHeldCore<ZRExploreMetadataProperties> incoming;
    result = ZRExploreMetadataProperties::fromZRMetadata(metadata, *incoming.out());
    // Returns ahead of the update, so metadata that cannot be converted writes nothing to the
    // catalogue.
    if (result != 0) return Logged(result);
    const ZRExploreMetadataProperties& file = *incoming.get();
    // The catalogue keeps the newer of the two; an older file only fills what it lacks.
    if (created || properties.metadataDate() < file.metadataDate())
      properties.mergeLocked(file, true);
    else
      properties.populateEmptyFields(file);
    // The file's colour profile wins even when the file is the older side; 0 counts as none and
    // leaves the stored value.
    const int32_t profile = file.integer(ZRExploreMetadataProperties::kColorProfile);
    if (profile != 0 && profile != properties.integer(ZRExploreMetadataProperties::kColorProfile)) {
      properties.setInteger(ZRExploreMetadataProperties::kColorProfile, profile);
      properties.setModified(true);
    }
    if (implementation == kRawPreviewsImplementation) {
      for (auto field : {ZRExploreMetadataProperties::kLensMake, ZRExploreMetadataProperties::kLensModel}) {
        // A lens field the file does not set is skipped, so it never clears one the catalogue has.
        if (!file.isSet(field) || file.text(field) == properties.text(field)) continue;
        properties.setText(field, file.text(field), false);
        properties.setModified(true);
        lensChanged = true;
      }
    }
    // Compared after the merge, so an orientation just taken over from a newer file counts as the
    // catalogue's.
    const int32_t wanted = orientation != 0 ? orientation : file.orientation();
    if (properties.orientation() != wanted) {
      orientationChanged = true;
      orientation = static_cast<ZRMetaDataOrientation>(properties.orientation());
    }
  }
  // Nothing to write, but a difference in orientation has already been reported to the caller.
  if (!properties.isModified()) return 0;
  QString errorText;
  // A changed lens make or model is announced as its own kind of update; other changes go as plain
  // metadata.
  result = mCatalogue->update(photo.get(), lensChanged ? kExploreUpdateLensChange : kExploreUpdateMetadata, nullptr,
                              errorText);
  return Logged(result);
}
