/*
 * Keeps a preview's layers as a tree of groups, each level ordered top first, together with the
 * selection, drawing switches, deferred image, colour profile and shader attachments. One lock
 * guards all of it, including the owner, parent and children links stored in the layers. Insert,
 * Move and Remove find a position with Locate and IndexFor, change the tree through Place and
 * TakeOut, and call Touch after unlocking. Readers take a Snapshot or a list of references and
 * work on those without the lock. Layer locks are taken while the model's is held, so code holding
 * a layer's lock must not wait for the model's.
 */
#include "PreviewModel.h"

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>

#include <algorithm>

using zrimaging::CoreRef;
using Kind = CPreviewLayer::Kind;

namespace {

// Logs the code and hands it back, so a caller can refuse in one return statement.
int32_t Refuse(int32_t code) {
  ZR_LOG_EVENT(code);
  return code;
}

// Must run before IndexFor, which would treat an unknown code as "after".
bool IsInsertCode(ZRPreviewInsertCode code) {
  return code == kZRPreviewInsertBefore || code == kZRPreviewInsertAfter || code == kZRPreviewInsertBottom ||
         code == kZRPreviewInsertTop;
}

}  // namespace

// Layers do not retain their owner, and others may still hold them, so the owner is cleared
// through the whole tree before the model goes away.
CPreviewModel::~CPreviewModel() {
  for (const LayerRef& layer : mLayers) {
    SetOwner(layer.get(), nullptr);
    layer->parent = nullptr;
  }
  if (mDeferredImage) ZRImageRelease(mDeferredImage);
  if (mColorProfile) ZRColorProfileRelease(mColorProfile);
}

// A group's owner is repeated in each layer below it, so membership can be tested on the layer
// alone. Inserting or removing a group must therefore walk its subtree.
void CPreviewModel::SetOwner(CPreviewLayer* layer, CPreviewModel* owner) {
  layer->owner = owner;
  for (const LayerRef& child : layer->children) SetOwner(child.get(), owner);
}

// Climbs the parent links from `layer`; a layer counts as containing itself. A null `layer`, which
// stands for the top level, gives false.
bool CPreviewModel::Contains(CPreviewLayer* ancestor, CPreviewLayer* layer) {
  for (CPreviewLayer* at = layer; at; at = at->parent) {
    if (at == ancestor) return true;
  }
  return false;
}

// Finds the first layer with this id, and gives its group (null at the top level) and its index
// there. If ids repeat, the search order decides. The outputs are untouched when nothing matches.
// The caller holds the lock.
bool CPreviewModel::Locate(int32_t id, CPreviewLayer*& parent, size_t& index) {
  // A level's own layers before those of its groups, each top first.
  std::vector<CPreviewLayer*> pending{nullptr};
  while (!pending.empty()) {
    CPreviewLayer* level = pending.back();
    pending.pop_back();
    const std::vector<LayerRef>& container = ContainerOf(level);
    for (size_t i = 0; i < container.size(); ++i) {
      if (container[i]->Get().id == id) {
        parent = level;
        index = i;
        return true;
      }
    }
    // Pushed in reverse because the stack hands back the last entry first, so the topmost group is
    // searched next.
    for (auto child = container.rbegin(); child != container.rend(); ++child) {
      if (!(*child)->children.empty()) pending.push_back(child->get());
    }
  }
  return false;
}

// Looks for the anchor only among the direct layers of `parent`. With ids 10, 20, 30 from the top
// and anchor 20, "before" gives 1 and "after" gives 2. Top and bottom ignore the anchor.
int32_t CPreviewModel::IndexFor(CPreviewLayer* parent, ZRPreviewInsertCode code, int32_t anchorID, size_t& index) {
  const std::vector<LayerRef>& container = ContainerOf(parent);
  if (code == kZRPreviewInsertTop) {
    index = 0;
    return kZRNoErr;
  }
  if (code == kZRPreviewInsertBottom) {
    index = container.size();
    return kZRNoErr;
  }
  for (size_t i = 0; i < container.size(); ++i) {
    if (container[i]->Get().id == anchorID) {
      index = code == kZRPreviewInsertBefore ? i : i + 1;
      return kZRNoErr;
    }
  }
  return kZRNotFoundErr;
}

void CPreviewModel::Place(CPreviewLayer* parent, size_t index, LayerRef layer) {
  std::vector<LayerRef>& container = ContainerOf(parent);
  layer->parent = parent;
  // The owner is set before the reference is moved into the container, as `layer` must not be used
  // after that.
  SetOwner(layer.get(), this);
  container.insert(container.begin() + static_cast<std::ptrdiff_t>(std::min(index, container.size())),
                   std::move(layer));
}

// Copies the reference before erasing, so the layer survives leaving its container. Its parent and
// owner still hold the old values: Remove clears them, and Move sets them again through Place.
CPreviewModel::LayerRef CPreviewModel::TakeOut(CPreviewLayer* layer) {
  std::vector<LayerRef>& container = ContainerOf(layer->parent);
  for (auto at = container.begin(); at != container.end(); ++at) {
    if (at->get() != layer) continue;
    LayerRef taken = *at;
    container.erase(at);
    return taken;
  }
  return LayerRef();
}

// Adds a layer that no model owns; one already placed must be removed first. With a group given,
// the anchor must be one of its direct layers.
int32_t CPreviewModel::Insert(CPreviewLayer* group, CPreviewLayer* layer, ZRPreviewInsertCode code,
                              int32_t anchorID) {
  if (!IsInsertCode(code) || layer->owner.load() != nullptr) return Refuse(kZRBadArgumentErr);
  if (layer->Get().kind == Kind::Uninitialised) return Refuse(kZRObjectNotObtainedErr);
  {
    std::lock_guard<std::mutex> lock(mMutex);
    CPreviewLayer* parent = group;
    if (group) {
      // The group must have this model as owner while the new layer must have none, so a layer
      // cannot be inserted into itself.
      if (group->owner.load() != this) return Refuse(kZRNotFoundErr);
      if (group->Get().kind != Kind::Group) return Refuse(kZRNotSupportedErr);
    } else if (code == kZRPreviewInsertBefore || code == kZRPreviewInsertAfter) {
      // At the top level the anchor is found wherever it sits; the layer joins it there.
      size_t unused = 0;
      if (!Locate(anchorID, parent, unused)) return Refuse(kZRNotFoundErr);
    }
    size_t index = 0;
    if (IndexFor(parent, code, anchorID, index) != kZRNoErr) return Refuse(kZRNotFoundErr);
    Place(parent, index, LayerRef::Retain(layer));
  }
  Touch();
  return kZRNoErr;
}

// Moves a layer within the model along with all it holds. Top and bottom mean the top level, even
// for a layer that sits in a group, because `parent` stays null for them.
int32_t CPreviewModel::Move(CPreviewLayer* layer, ZRPreviewInsertCode code, int32_t anchorID) {
  if (!IsInsertCode(code)) return Refuse(kZRBadArgumentErr);
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (layer->owner.load() != this) return Refuse(kZRNotFoundErr);
    CPreviewLayer* parent = nullptr;
    size_t anchorIndex = 0;
    if (code == kZRPreviewInsertBefore || code == kZRPreviewInsertAfter) {
      if (!Locate(anchorID, parent, anchorIndex)) return Refuse(kZRNotFoundErr);
      CPreviewLayer* anchor = ContainerOf(parent)[anchorIndex].get();
      // Neither next to itself nor into a group it holds.
      if (anchor == layer || Contains(layer, parent)) return Refuse(kZRBadArgumentErr);
    }
    // The layer comes out before the index is computed, because its removal shifts those after it.
    // To move A before C in A, B, C, the remaining B, C give index 1 and the result B, A, C; the
    // old index of C, 2, would put A after it.
    LayerRef taken = TakeOut(layer);
    if (!taken) return Refuse(kZRNotFoundErr);
    size_t index = 0;
    // The anchor was found above and is not the layer taken out, so it is still there.
    IndexFor(parent, code, anchorID, index);
    Place(parent, index, std::move(taken));
  }
  Touch();
  return kZRNoErr;
}

int32_t CPreviewModel::Remove(CPreviewLayer* layer) {
  LayerRef taken;  // released after the lock
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (layer->owner.load() != this) return Refuse(kZRNotFoundErr);
    taken = TakeOut(layer);
    if (!taken) return Refuse(kZRNotFoundErr);
    // The selection may be the removed layer or one nested in it, and must not outlast its place
    // in the model.
    if (mSelected && Contains(layer, mSelected.get())) mSelected = LayerRef();
    // Only the link to the model and to the outer group is cut. A removed group keeps its own
    // layers and can be inserted again whole.
    SetOwner(layer, nullptr);
    layer->parent = nullptr;
  }
  Touch();
  return kZRNoErr;
}

// Lists direct layers only, top first; a null group means the top level. On refusal `ids` keeps
// its contents.
int32_t CPreviewModel::LayerIDs(CPreviewLayer* group, std::vector<int32_t>& ids) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (group) {
    if (group->owner.load() != this) return Refuse(kZRNotFoundErr);
    if (group->Get().kind != Kind::Group) return Refuse(kZRNotSupportedErr);
  }
  ids.clear();
  for (const LayerRef& layer : ContainerOf(group)) ids.push_back(layer->Get().id);
  return kZRNoErr;
}

// Returns a reference rather than a bare pointer, so the layer stays alive for the caller after
// the lock is gone.
CPreviewModel::LayerRef CPreviewModel::Find(int32_t id) {
  std::lock_guard<std::mutex> lock(mMutex);
  CPreviewLayer* parent = nullptr;
  size_t index = 0;
  return Locate(id, parent, index) ? ContainerOf(parent)[index] : LayerRef();
}

// A null layer skips the ownership check, since it belongs to no model.
int32_t CPreviewModel::Select(CPreviewLayer* layer) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (layer && layer->owner.load() != this) return Refuse(kZRNotFoundErr);
    mSelected = LayerRef::Retain(layer);
  }
  Touch();
  return kZRNoErr;
}

CPreviewModel::LayerRef CPreviewModel::Selected() {
  std::lock_guard<std::mutex> lock(mMutex);
  return mSelected;
}

bool CPreviewModel::Drawing() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mDrawing;
}

void CPreviewModel::SetDrawing(bool enabled) {
  std::lock_guard<std::mutex> lock(mMutex);
  mDrawing = enabled;
}

bool CPreviewModel::ScreenDrawing() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mScreenDrawing;
}

void CPreviewModel::SetScreenDrawing(bool enabled) {
  std::lock_guard<std::mutex> lock(mMutex);
  mScreenDrawing = enabled;
}

// The pointer is lent without a retain: it lasts only as long as something holds the image, and
// SetDeferredImage drops the model's hold on it.
__ZRImage* CPreviewModel::DeferredImage() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mDeferredImage;
}

void CPreviewModel::SetDeferredImage(__ZRImage* image) {
  __ZRImage* old;
  // Retained before the old one is released, so setting the same image again cannot free it in
  // between. The release waits until the lock is gone.
  if (image) ZRImageRetain(image);
  {
    std::lock_guard<std::mutex> lock(mMutex);
    old = mDeferredImage;
    mDeferredImage = image;
  }
  if (old) ZRImageRelease(old);
  Touch();
}

__ZRColorProfile* CPreviewModel::ColorProfile() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mColorProfile;
}

void CPreviewModel::SetColorProfile(__ZRColorProfile* profile) {
  __ZRColorProfile* old;
  if (profile) ZRColorProfileRetain(profile);
  {
    std::lock_guard<std::mutex> lock(mMutex);
    old = mColorProfile;
    mColorProfile = profile;
  }
  if (old) ZRColorProfileRelease(old);
  // The same profile again (a document bound to its preview once more) keeps what the
  // views have drawn.
  if (old != profile) Touch();
}

ZRPreviewDeferredDrawStyle CPreviewModel::DeferredStyle() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mDeferredStyle;
}

void CPreviewModel::SetDeferredStyle(ZRPreviewDeferredDrawStyle style) {
  std::lock_guard<std::mutex> lock(mMutex);
  mDeferredStyle = style;
}

// True only when all bits of `flag` are set: a state of binary 101 asked for 110 gives false,
// since only 100 is shared. A flag of 0 is always true.
bool CPreviewModel::StateFlag(uint32_t flag) const {
  std::lock_guard<std::mutex> lock(mMutex);
  return (mStateFlags & flag) == flag;
}

void CPreviewModel::SetStateFlag(uint32_t flag, bool on) {
  std::lock_guard<std::mutex> lock(mMutex);
  mStateFlags = on ? (mStateFlags | flag) : (mStateFlags & ~flag);
}

__ZRPreviewShaderAttachment* CPreviewModel::Attachment(ZRPreviewShaderAttachPoint point) const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mAttachments.Get(point);
}

void CPreviewModel::SetAttachment(ZRPreviewShaderAttachPoint point, __ZRPreviewShaderAttachment* attachment) {
  // Declared outside the locked block, so the replaced attachment is let go after the lock.
  zrimaging::ShaderAttachments::Ref old;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    old = mAttachments.Set(point, attachment);
  }
  Touch();
}

namespace {

// A level of the tree, bottom first, with each layer's state as it stands.
std::vector<zrimaging::LayerSnapshot> SnapshotLevel(const std::vector<CPreviewModel::LayerRef>& container) {
  std::vector<zrimaging::LayerSnapshot> level;
  level.reserve(container.size());
  // Containers run top first, so walking backwards gives the bottom-first order. The model's lock
  // must be held throughout, as it guards `children`.
  for (auto at = container.rbegin(); at != container.rend(); ++at) {
    zrimaging::LayerSnapshot shot;
    shot.layer = *at;
    // Read before the state. A layer raises its stamp under the lock that Get takes, so the state
    // is at least as new as the stamp; a change in between shows up later as a differing stamp.
    shot.stamp = (*at)->Stamp();
    shot.state = (*at)->Get();
    shot.children = SnapshotLevel((*at)->children);
    level.push_back(std::move(shot));
  }
  return level;
}

// Appends each layer before those it holds, top first, so a group comes ahead of its contents.
void Collect(const std::vector<CPreviewModel::LayerRef>& container, std::vector<CPreviewModel::LayerRef>& out) {
  for (const CPreviewModel::LayerRef& layer : container) {
    out.push_back(layer);
    Collect(layer->children, out);
  }
}

}  // namespace

zrimaging::ModelSnapshot CPreviewModel::Snapshot() const {
  zrimaging::ModelSnapshot snapshot;
  // Taken before the tree is read, so a stamp that moves on meanwhile leaves the snapshot looking
  // out of date rather than newer than its contents.
  snapshot.stamp = Stamp();
  std::lock_guard<std::mutex> lock(mMutex);
  snapshot.layers = SnapshotLevel(mLayers);
  snapshot.drawingEnabled = mDrawing;
  snapshot.screenDrawingEnabled = mScreenDrawing;
  return snapshot;
}

std::vector<CPreviewModel::LayerRef> CPreviewModel::AllLayers() const {
  std::vector<LayerRef> layers;
  std::lock_guard<std::mutex> lock(mMutex);
  Collect(mLayers, layers);
  return layers;
}
