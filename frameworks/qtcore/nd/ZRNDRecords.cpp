// The service's record classes: ZRNDPresetWrapper, ZRNDPresetCategory, ZRNDServiceMsg and
// ZRNDApplyParams, and the interfaces' destructors.
#include <ZRQtNd/IZRNDMenuProvider.h>
#include <ZRQtNd/IZRNDPluginMenuContext.h>
#include <ZRQtNd/IZRNDProgressProvider.h>
#include <ZRQtNd/IZRNDServicePresetIterator.h>
#include <ZRQtNd/IZRNDServicePresetProcessor.h>
#include <ZRQtNd/IZRNDSidecarPathResolver.h>
#include <ZRQtNd/ZRNDApplyParams.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDServiceMsg.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>

#include <ZRDocument/ZRDocRawData.h>

// ---- ZRNDPresetWrapper ------------------------------------------------------------------------

ZRNDPresetWrapper::ZRNDPresetWrapper() = default;

// The wrapper holds one reference on its archive, taken in setData, and gives it back here. The
// other fields clean up after themselves.
ZRNDPresetWrapper::~ZRNDPresetWrapper() {
  if (mData) CFRelease(mData);
}

// Copies everything but the archive, which the two callers treat differently. The uuid goes along,
// so a copy has the same identity as its source. A field added to the class must be added here
// too, or both kinds of copy lose it.
void ZRNDPresetWrapper::copyFieldsFrom(const ZRNDPresetWrapper& other) {
  mUUID = other.mUUID;
  mName = other.mName;
  mUsage = other.mUsage;
  mFactory = other.mFactory;
  mVisibleToUser = other.mVisibleToUser;
  mUserHidden = other.mUserHidden;
  mFavorite = other.mFavorite;
  mPluginIDs = other.mPluginIDs;
  mCategories = other.mCategories;
  mCreated = other.mCreated;
  mModified = other.mModified;
  mTimestamp = other.mTimestamp;
  mChecksum = other.mChecksum;
  mMachine = other.mMachine;
  mOriginal = other.mOriginal;
}

// The copy shares the archive: setData only adds a reference to the same CFData. The caller owns
// the new wrapper and releases it.
ZRNDPresetWrapper* ZRNDPresetWrapper::shallowCopy() const {
  auto* copy = new ZRNDPresetWrapper();
  copy->copyFieldsFrom(*this);
  copy->setData(mData);
  return copy;
}

// Like shallowCopy, but with an archive of its own that later changes to a mutable source cannot
// reach. If the archive cannot be copied, the wrapper still comes back, without data.
ZRNDPresetWrapper* ZRNDPresetWrapper::createCopy() const {
  auto* copy = new ZRNDPresetWrapper();
  copy->copyFieldsFrom(*this);
  if (mData) {
    CFDataRef data = CFDataCreateCopy(nullptr, mData);
    copy->setData(data);
    // setData took its own reference, so the one from CFDataCreateCopy is given up here; otherwise
    // the archive would outlive the wrapper.
    if (data) CFRelease(data);
  }
  return copy;
}

// Keeps the list free of empty and repeated uuids, so adding the same category twice leaves one
// membership.
void ZRNDPresetWrapper::addCategoryMembership(const QString& categoryUUID) {
  if (!categoryUUID.isEmpty() && !mCategories.contains(categoryUUID)) mCategories.append(categoryUUID);
}

void ZRNDPresetWrapper::removeCategoryMembership(const QString& categoryUUID) { mCategories.removeAll(categoryUUID); }

// Shares the caller's archive instead of copying it; null clears the field. The caller keeps its
// own reference and remains responsible for it.
void ZRNDPresetWrapper::setData(CFDataRef data) {
  // Compares pointers, not bytes. Setting the archive already held changes no count.
  if (data == mData) return;
  if (data) CFRetain(data);
  if (mData) CFRelease(mData);
  mData = data;
}

// ---- ZRNDPresetCategory -----------------------------------------------------------------------

ZRNDPresetCategory::ZRNDPresetCategory() = default;
ZRNDPresetCategory::~ZRNDPresetCategory() = default;

// Field by field, uuid included, so the copy stands for the same category. A new field needs its
// line here. The caller releases the result.
ZRNDPresetCategory* ZRNDPresetCategory::createCopy() const {
  auto* copy = new ZRNDPresetCategory();
  copy->mUUID = mUUID;
  copy->mName = mName;
  copy->mType = mType;
  copy->mUsage = mUsage;
  copy->mVisibleToUser = mVisibleToUser;
  copy->mUserHidden = mUserHidden;
  copy->mPluginIDs = mPluginIDs;
  copy->mDefaultPreset = mDefaultPreset;
  copy->mModified = mModified;
  return copy;
}

// ---- ZRNDServiceMsg ---------------------------------------------------------------------------

ZRNDServiceMsg::ZRNDServiceMsg(int32_t kind, const QString& identifier, const QString& type, const QString& context,
                               ZRNDPresetWrapper* record)
    : mKind(kind), mIdentifier(identifier), mType(type), mContext(context), mRecord(record) {
  // The message keeps its record alive for as long as it exists, so whoever made it may release
  // its own reference at once. A message may also have no record.
  if (mRecord) mRecord->AddRef();
}

// Each copy of a message counts its own reference on the shared record, since each destructor
// releases one. The hint is copied too, though the main constructor does not take it.
ZRNDServiceMsg::ZRNDServiceMsg(const ZRNDServiceMsg& other)
    : mKind(other.mKind),
      mIdentifier(other.mIdentifier),
      mType(other.mType),
      mContext(other.mContext),
      mRecord(other.mRecord),
      mHint(other.mHint) {
  if (mRecord) mRecord->AddRef();
}

ZRNDServiceMsg& ZRNDServiceMsg::operator=(const ZRNDServiceMsg& other) {
  if (this == &other) return *this;
  // The incoming record is counted before the old one is released, so a record both messages hold
  // cannot reach zero in between.
  if (other.mRecord) other.mRecord->AddRef();
  if (mRecord) mRecord->Release();
  mKind = other.mKind;
  mIdentifier = other.mIdentifier;
  mType = other.mType;
  mContext = other.mContext;
  mRecord = other.mRecord;
  mHint = other.mHint;
  return *this;
}

ZRNDServiceMsg::~ZRNDServiceMsg() {
  if (mRecord) mRecord->Release();
}

// ---- ZRNDApplyParams --------------------------------------------------------------------------

namespace {

// The one place where the parameters' counted fields change hands. Null as the new value just
// releases the old one, and the same pointer again leaves the count alone. Retain and release come
// in as arguments because the field types are counted by different functions.
template <typename T, typename Retain, typename Release>
void replaceCounted(T*& field, T* value, Retain retain, Release release) {
  if (field == value) return;
  if (value) retain(value);
  if (field) release(field);
  field = value;
}

void retainImage(__ZRImage* image) { ZRImageRetain(image); }
// Adapters that give the record's member functions the free-function form replaceCounted calls.
void retainWrapper(ZRNDPresetWrapper* record) { record->AddRef(); }
void releaseWrapper(ZRNDPresetWrapper* record) { record->Release(); }
void retainRaw(CImageDocRawData* raw) { ZRDocRawDataRetain(raw); }
void releaseRaw(CImageDocRawData* raw) { ZRDocRawDataRelease(raw); }

}  // namespace

ZRNDApplyParams::ZRNDApplyParams() = default;

// Clears each counted field through its setter, so releasing follows the same path as replacing. A
// counted field added later needs its line here, or its last reference is never given back.
ZRNDApplyParams::~ZRNDApplyParams() {
  setPreset(nullptr);
  setBasePreset(nullptr);
  setRawData(nullptr);
  setMapPixels(nullptr);
  setEdgeMap(nullptr);
  setChromaPixels(nullptr);
  setSourceImage(nullptr);
  setColorProfile(nullptr);
}

// Holds the caller's record itself, not a copy, so changes made to that record afterwards are seen
// through the parameters.
void ZRNDApplyParams::setPreset(ZRNDPresetWrapper* preset) { replaceCounted(mPreset, preset, retainWrapper, releaseWrapper); }
void ZRNDApplyParams::setBasePreset(ZRNDPresetWrapper* preset) {
  replaceCounted(mBasePreset, preset, retainWrapper, releaseWrapper);
}
void ZRNDApplyParams::setRawData(CImageDocRawData* rawData) { replaceCounted(mRawData, rawData, retainRaw, releaseRaw); }
void ZRNDApplyParams::setMapPixels(__ZRImage* image) { replaceCounted(mMapPixels, image, retainImage, ZRImageRelease); }
void ZRNDApplyParams::setEdgeMap(__ZRImage* image) { replaceCounted(mEdgeMap, image, retainImage, ZRImageRelease); }
void ZRNDApplyParams::setChromaPixels(__ZRImage* image) {
  replaceCounted(mChromaPixels, image, retainImage, ZRImageRelease);
}
void ZRNDApplyParams::setSourceImage(__ZRImage* image) {
  replaceCounted(mSourceImage, image, retainImage, ZRImageRelease);
}
void ZRNDApplyParams::setColorProfile(__ZRColorProfile* profile) {
  replaceCounted(mColorProfile, profile, ZRColorProfileRetain, ZRColorProfileRelease);
}

// There are three options, 0 to 2. Any other index reads as 0, which a caller cannot tell from a
// stored 0: renderOption(3) gives 0 without an error.
uint8_t ZRNDApplyParams::renderOption(int32_t index) const {
  return index >= 0 && index < 3 ? mRenderOptions[index] : 0;
}

// An index outside 0 to 2 is ignored without a report.
void ZRNDApplyParams::setRenderOption(int32_t index, uint8_t value) {
  if (index >= 0 && index < 3) mRenderOptions[index] = value;
}

// ---- The preset iterator the services hand out ---------------------------------------------

namespace {

class NDPresetIterator : public IZRNDServicePresetIterator {
 public:
  // Copies the list of pointers but adds no references: those the caller held pass to the
  // iterator.
  explicit NDPresetIterator(const QList<ZRNDPresetWrapper*>& presets) : mPresets(presets) {}
  int32_t count() const override { return mPresets.size(); }
  // Returns a borrowed pointer that lives as long as the iterator does; a caller that wants to
  // keep the preset must add a reference. After the last preset it answers null until reset is
  // called.
  ZRNDPresetWrapper* next() override { return mNext < mPresets.size() ? mPresets.at(mNext++) : nullptr; }
  void reset() override { mNext = 0; }

 protected:
  // Protected, so the iterator goes away through Release and not through a plain delete. It gives
  // back the references taken over with the list.
  ~NDPresetIterator() override {
    for (ZRNDPresetWrapper* preset : mPresets) preset->Release();
  }

 private:
  QList<ZRNDPresetWrapper*> mPresets;  // one reference each
  int mNext = 0;
};

}  // namespace

// The list must bring one reference for each preset, and the caller must not release them
// afterwards. The iterator is the caller's to release.
IZRNDServicePresetIterator* IZRNDServicePresetIterator::createWithPresets(const QList<ZRNDPresetWrapper*>& presets) {
  return new NDPresetIterator(presets);
}

// ---- Interfaces: their destructors live here, so their type information is the library's.

IZRNDServicePresetProcessor::~IZRNDServicePresetProcessor() = default;
IZRNDSidecarPathResolver::~IZRNDSidecarPathResolver() = default;

// Photo to id, then id to sidecar. An empty id without an error means there is nothing to look up:
// the result is 0 with an empty sidecar path, so callers must check the path as well as the code.
int32_t IZRNDSidecarPathResolver::getPhotoGUIDAndSidecarPath(const ZRQtPath& photoPath, QString& photoID,
                                                              ZRQtPath& sidecarPath, bool& changed) {
  sidecarPath.clear();
  changed = false;
  if (const int32_t result = getPhotoGUID(photoPath, photoID)) return result;
  if (photoID.isEmpty()) return 0;
  return getSidecarPath(photoID, sidecarPath, changed);
}

// Goes from the id to the sidecar first and asks for the photo's path only when there is one.
// Without a sidecar the result is 0 and the photo path stays empty.
int32_t IZRNDSidecarPathResolver::getSidecarAndPhotoPath(const QString& photoID, ZRQtPath& sidecarPath,
                                                         ZRQtPath& photoPath, bool& changed) {
  photoPath.clear();
  if (const int32_t result = getSidecarPath(photoID, sidecarPath, changed)) return result;
  if (sidecarPath.isEmpty()) return 0;
  return getPhotoPath(photoID, photoPath);
}
IZRNDProgressProvider::~IZRNDProgressProvider() = default;
IZRNDServicePresetIterator::~IZRNDServicePresetIterator() = default;
IZRNDPluginMenuContext::~IZRNDPluginMenuContext() = default;
IZRNDMenuProvider::~IZRNDMenuProvider() = default;
