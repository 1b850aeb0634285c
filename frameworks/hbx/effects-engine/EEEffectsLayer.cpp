#include <HBX/EEEffectsLayer.h>

#include <ZRImaging/ZRImagingBugModelSelector.h>

EEEffectsLayer::EEEffectsLayer() : mBugMask(ZRImagingBugModelSelectorCreate()) {}

EEEffectsLayer::~EEEffectsLayer() {
  if (mBugMask) ZRImagingBugModelSelectorRelease(mBugMask);
}

EEFilterData* EEEffectsLayer::filterDataFromID(const ZRString&) { return nullptr; }

void EEEffectsLayer::update() {}

int32_t EEEffectsLayer::maskIndex() const { return 0; }

void EEEffectsLayer::setBugMaskSelector(__ZRImagingBugModelSelector* selector) {
  __ZRImagingBugModelSelector* kept = selector ? ZRImagingBugModelSelectorRetain(selector) : ZRImagingBugModelSelectorCreate();
  if (mBugMask) ZRImagingBugModelSelectorRelease(mBugMask);
  mBugMask = kept;
}
