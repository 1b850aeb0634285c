#include "PreviewLayer.h"

#include <cmath>

CPreviewLayer::~CPreviewLayer() {
  // A group's layers that live on (someone else holds them) no longer sit in it.
  for (const zrimaging::CoreRef<CPreviewLayer>& child : children) {
    child->parent = nullptr;
    child->owner = nullptr;
  }
  if (mName) CFRelease(mName);
}

CPreviewLayer::State CPreviewLayer::Get() const {
  State state;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    state = mState;
  }
  // A source rebound to an image of another size (a layer transformed, cropped or
  // trimmed) resizes the layer with it, so the layer is not drawn stretched to the size it
  // was made with. Read outside the layer's lock: the source has a lock of its own.
  if (state.kind == Kind::Plain && state.source && state.source->FullSceneChanges() != state.sourceSceneChanges) {
    ZRPreviewScene full{};
    if (state.source->GetFullScene(full) == kZRNoErr) {
      const auto width = static_cast<int32_t>(std::lround(full.rect.width));
      const auto height = static_cast<int32_t>(std::lround(full.rect.height));
      if (width > 0 && height > 0) state.size = ZRSize{width, height};
    }
  }
  return state;
}

CFStringRef CPreviewLayer::Name() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mName;
}

void CPreviewLayer::SetName(CFStringRef copiedName) {
  CFStringRef old;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    old = mName;
    mName = copiedName;
    ++mStamp;
  }
  if (old) CFRelease(old);
}

__ZRPreviewShaderAttachment* CPreviewLayer::Attachment(ZRPreviewShaderAttachPoint point) const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mAttachments.Get(point);
}

void CPreviewLayer::SetAttachment(ZRPreviewShaderAttachPoint point, __ZRPreviewShaderAttachment* attachment) {
  zrimaging::ShaderAttachments::Ref old;
  std::lock_guard<std::mutex> lock(mMutex);
  old = mAttachments.Set(point, attachment);
  ++mStamp;
}

ZRRect CPreviewLayer::TakeChanged() {
  std::lock_guard<std::mutex> lock(mMutex);
  const ZRRect changed = mState.changed;
  mState.changed = ZRRect{0, 0, 0, 0};
  return changed;
}

namespace zrimaging {

bool FacetIndexes(ZRPreviewDisplayModeFacet facet, std::vector<int>& indexes) {
  indexes.clear();
  const uint32_t bits = facet == kZRPreviewFacetAll ? 0x1Fu : static_cast<uint32_t>(facet);
  if (bits == 0 || (bits & ~0x1Fu) != 0) return false;
  for (int i = 0; i < kZRPreviewFacetCount; ++i) {
    if (bits & (1u << i)) indexes.push_back(i);
  }
  return true;
}

int FacetToRead(ZRPreviewDisplayModeFacet facet) {
  std::vector<int> indexes;
  return FacetIndexes(facet, indexes) ? indexes.front() : 0;
}

}  // namespace zrimaging
