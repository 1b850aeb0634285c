// The object behind __ZRPreviewModel: the layer tree (top first), the selection and the
// drawing state under one lock, and the copy of it that render threads draw from.
#pragma once

#include "ImagingCall.h"
#include "PreviewLayer.h"
#include "PreviewShaderAttachment.h"

#include "ZRImaging/ZRPreviewModel.h"

#include <ZRCore/CBaseCore.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace zrimaging {

// What a render thread draws of one layer, copied under the locks and held by reference.
struct LayerSnapshot {
  CoreRef<CPreviewLayer> layer;
  CPreviewLayer::State state;
  uint64_t stamp = 0;
  std::vector<LayerSnapshot> children;  // a group's layers, bottom first
};

struct ModelSnapshot {
  std::vector<LayerSnapshot> layers;  // bottom first: the order in which they are drawn
  bool drawingEnabled = true;
  bool screenDrawingEnabled = true;
  uint64_t stamp = 0;
};

}  // namespace zrimaging

class CPreviewModel : public CBaseCore {
 public:
  using LayerRef = zrimaging::CoreRef<CPreviewLayer>;

  CPreviewModel() = default;
  ~CPreviewModel() override;

  // `group` null for the top level.
  int32_t Insert(CPreviewLayer* group, CPreviewLayer* layer, ZRPreviewInsertCode code, int32_t anchorID);
  int32_t Move(CPreviewLayer* layer, ZRPreviewInsertCode code, int32_t anchorID);
  int32_t Remove(CPreviewLayer* layer);
  // The ids of a level of the tree, top first; 1016 or 1025 for a group that cannot be read.
  int32_t LayerIDs(CPreviewLayer* group, std::vector<int32_t>& ids);
  LayerRef Find(int32_t id);
  int32_t Select(CPreviewLayer* layer);
  LayerRef Selected();

  bool Drawing() const;
  void SetDrawing(bool enabled);
  bool ScreenDrawing() const;
  void SetScreenDrawing(bool enabled);
  __ZRImage* DeferredImage() const;
  void SetDeferredImage(__ZRImage* image);
  ZRPreviewDeferredDrawStyle DeferredStyle() const;
  void SetDeferredStyle(ZRPreviewDeferredDrawStyle style);
  bool StateFlag(uint32_t flag) const;
  void SetStateFlag(uint32_t flag, bool on);
  __ZRPreviewShaderAttachment* Attachment(ZRPreviewShaderAttachPoint point) const;
  // Lent; setting retains the new profile.
  __ZRColorProfile* ColorProfile() const;
  void SetColorProfile(__ZRColorProfile* profile);
  void SetAttachment(ZRPreviewShaderAttachPoint point, __ZRPreviewShaderAttachment* attachment);

  // What the preview draws: the whole tree with each layer's state, taken in one go.
  zrimaging::ModelSnapshot Snapshot() const;
  // The model must be drawn again.
  void Touch() { ++mStamp; }
  uint64_t Stamp() const { return mStamp.load(); }

  // The layers in the order of a depth-first walk, top first (diagnostics).
  std::vector<LayerRef> AllLayers() const;

 private:
  std::vector<LayerRef>& ContainerOf(CPreviewLayer* parent) { return parent ? parent->children : mLayers; }
  // The container and index of the layer with an id anywhere in the tree.
  bool Locate(int32_t id, CPreviewLayer*& parent, size_t& index);
  static bool Contains(CPreviewLayer* ancestor, CPreviewLayer* layer);
  void Place(CPreviewLayer* parent, size_t index, LayerRef layer);
  LayerRef TakeOut(CPreviewLayer* layer);
  static void SetOwner(CPreviewLayer* layer, CPreviewModel* owner);
  // The index a code names in a container, or -1 (1016) for a missing anchor.
  int32_t IndexFor(CPreviewLayer* parent, ZRPreviewInsertCode code, int32_t anchorID, size_t& index);

  mutable std::mutex mMutex;
  std::vector<LayerRef> mLayers;  // top first
  LayerRef mSelected;
  bool mDrawing = true;
  bool mScreenDrawing = true;
  __ZRImage* mDeferredImage = nullptr;  // retained
  __ZRColorProfile* mColorProfile = nullptr;  // retained
  ZRPreviewDeferredDrawStyle mDeferredStyle = kZRPreviewDeferredDrawProgressive;
  uint32_t mStateFlags = 0;
  zrimaging::ShaderAttachments mAttachments;
  std::atomic<uint64_t> mStamp{0};
};
