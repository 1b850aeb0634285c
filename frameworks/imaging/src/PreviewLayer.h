// The object behind __ZRPreviewLayer. Its own fields are guarded by its lock; its place in
// a model (owner, parent group, a group's layers) by the lock of the model that holds it.
#pragma once

#include "ImagingCall.h"
#include "PreviewDataSource.h"
#include "PreviewMask.h"
#include "PreviewShaderAttachment.h"

#include "ZRImaging/ZRPreviewLayer.h"

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFString.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

class CPreviewModel;

class CPreviewLayer : public CBaseCore {
 public:
  enum class Kind { Uninitialised, Plain, Overlay, Group };

  // How the layer looks in one display facet.
  struct Facet {
    bool visible = true;
    float opacity = 1.0f;
    ZRBlendMode blend = static_cast<ZRBlendMode>(ZRFourCharCode("norm"));
  };

  // The fields a reader takes at once.
  struct State {
    Kind kind = Kind::Uninitialised;
    int32_t id = 0;
    ZRSize size{0, 0};
    ZRPreviewImageMode mode = 0;
    zrimaging::CoreRef<CPreviewDataSource> source;
    uint32_t sourceSceneChanges = 0;  // the source's full-scene changes when the layer was made
    ZROrientation orientation{0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    std::array<Facet, 5> facets{};
    std::vector<zrimaging::CoreRef<CPreviewMask>> masks;
    zrimaging::CoreRef<CPreviewMask> selectedMask;
    ZRRect changed{0, 0, 0, 0};  // image pixels changed since the preview last took them
  };

  CPreviewLayer() = default;
  ~CPreviewLayer() override;

  State Get() const;
  template <class Change>
  auto Update(Change change) {
    State old;  // what the change replaces is let go of after the lock
    std::lock_guard<std::mutex> lock(mMutex);
    old = mState;
    ++mStamp;
    return change(mState);
  }
  // Counts every change, so a reader can tell whether what it drew is out of date.
  uint64_t Stamp() const { return mStamp.load(); }

  CFStringRef Name() const;  // lent
  void SetName(CFStringRef copiedName);  // adopts the copy

  __ZRPreviewShaderAttachment* Attachment(ZRPreviewShaderAttachPoint point) const;
  void SetAttachment(ZRPreviewShaderAttachPoint point, __ZRPreviewShaderAttachment* attachment);

  // The changed rectangle taken by the preview, which starts collecting anew.
  ZRRect TakeChanged();

  // ---- Place in a model: guarded by that model's lock ----
  std::atomic<CPreviewModel*> owner{nullptr};  // the model that holds the layer, not retained
  CPreviewLayer* parent = nullptr;             // the group that holds it, null at the top
  std::vector<zrimaging::CoreRef<CPreviewLayer>> children;  // a group's layers, top first

 private:
  mutable std::mutex mMutex;
  State mState;
  CFStringRef mName = nullptr;  // owned
  zrimaging::ShaderAttachments mAttachments;
  std::atomic<uint64_t> mStamp{0};
};

namespace zrimaging {

// The index (0 .. 4) of each facet a facet value names; false for a value that names none.
bool FacetIndexes(ZRPreviewDisplayModeFacet facet, std::vector<int>& indexes);
// The facet a getter reads: the lowest one named (-1 and unknown values read facet 1).
int FacetToRead(ZRPreviewDisplayModeFacet facet);

}  // namespace zrimaging
