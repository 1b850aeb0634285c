// The ZRAlpha and ZRSelection flat interfaces over CImageAlpha and CImageSelection (see
// ZRAlpha.h). Both families are the channel-group operations of their kind.
#include <ZRDocument/ZRAlpha.h>

#include "CImageAlpha.h"
#include "CImageSelection.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <new>

namespace {

// +1: a new group of the kind; null without memory.
template <typename Group>
Group* CreateGroup() {
  // The nothrow form gives null when memory runs out, so the failure can be reported as a null
  // result and no exception crosses the flat interface.
  auto* group = new (std::nothrow) Group();
  // Two failures count as one: no object at all, or an object whose Constructed() says that its
  // own set-up failed.
  if (!group || !group->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    // The object is reference counted, so a half-made group is given up through Release and not
    // through delete.
    if (group) group->Release();
    return nullptr;
  }
  return group;
}

// +1: a new group of the kind loaded from a record; null when the record is refused.
template <typename Group>
Group* CreateGroupWithInfo(CFDictionaryRef record) {
  // The null test must come first, as CFGetTypeID may not be called on null. A record of another
  // Core Foundation type, such as an array, is refused before Load sees it.
  if (!record || CFGetTypeID(record) != CFDictionaryGetTypeID()) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return nullptr;
  }
  // A null from here was already logged, so it is passed on without a second event.
  Group* group = CreateGroup<Group>();
  // Load returns 0 on success. After any other result the new group is released, so the caller
  // gets a fully loaded group or null, never one loaded in part.
  if (group && group->Load(record) != 0) {
    group->Release();
    return nullptr;
  }
  return group;
}

// Takes the base class, so the alpha and selection entry points share it. GetTileInfo fills
// references, while callers of the flat interface may pass null for a count they do not want; the
// locals bridge the two.
void TileInfo(CChannelGroup* group, int32_t tileWidth, int32_t tileHeight, int32_t* columns, int32_t* rows) {
  int32_t tileColumns = 0;
  int32_t tileRows = 0;
  group->GetTileInfo(tileWidth, tileHeight, tileColumns, tileRows);
  if (columns) *columns = tileColumns;
  if (rows) *rows = tileRows;
}

}  // namespace

// ---- Alpha groups ----------------------------------------------------------------------------

CImageAlpha* ZRAlphaCreate() { return CreateGroup<CImageAlpha>(); }
// Goes to the class's own factory and not through CreateGroup, so the checks and logging above do
// not apply to this path.
CImageAlpha* ZRAlphaCreateWithParams(ZRRect bounds, int32_t depth, int32_t count) {
  return CImageAlpha::CreateWithParams(bounds, depth, count);
}
// The template argument alone decides the kind of group; the checks on the record are the same as
// for selections.
CImageAlpha* ZRAlphaCreateWithInfo(CFDictionaryRef record) { return CreateGroupWithInfo<CImageAlpha>(record); }
// The group must not be null: this and the forwarding calls below use it without a check.
void ZRAlphaRelease(CImageAlpha* alpha) { alpha->Release(); }
CFDictionaryRef ZRAlphaGetInfoCopy(CImageAlpha* alpha) { return alpha->GetInfoCopy(); }
__ZRImage* ZRAlphaGetImage(CImageAlpha* alpha) { return alpha->GetImage(); }
int32_t ZRAlphaCreateImage(CImageAlpha* alpha) { return alpha->CreateImage(); }
__ZRImage* ZRAlphaGetDstImage(CImageAlpha* alpha) { return alpha->GetDstImage(); }
int32_t ZRAlphaCreateDstImage(CImageAlpha* alpha) { return alpha->CreateDstImage(); }
CFArrayRef ZRAlphaGetChannels(CImageAlpha* alpha) { return alpha->GetChannels(); }
int32_t ZRAlphaGetDepth(CImageAlpha* alpha) { return alpha->GetDepth(); }
ZRRect ZRAlphaGetBounds(CImageAlpha* alpha) { return alpha->GetBounds(); }
void ZRAlphaAddChannel(CImageAlpha* alpha, CImageChannel* channel) { alpha->AddChannel(channel); }
void ZRAlphaAddChannels(CImageAlpha* alpha, CFArrayRef channels) { alpha->AddChannels(channels); }
bool ZRAlphaGetDirty(CImageAlpha* alpha) { return alpha->GetDirty(); }
// Either count pointer may be null, but the group may not.
void ZRAlphaGetTileInfo(CImageAlpha* alpha, int32_t tileWidth, int32_t tileHeight, int32_t* columns, int32_t* rows) {
  TileInfo(alpha, tileWidth, tileHeight, columns, rows);
}

// ---- Selections -------------------------------------------------------------------------------

CImageSelection* ZRSelectionCreate() { return CreateGroup<CImageSelection>(); }
// A refused record gives null here, just as it does for an alpha group.
CImageSelection* ZRSelectionCreateWithInfo(CFDictionaryRef record) {
  return CreateGroupWithInfo<CImageSelection>(record);
}
void ZRSelectionRelease(CImageSelection* selection) { selection->Release(); }
CFDictionaryRef ZRSelectionGetInfoCopy(CImageSelection* selection) { return selection->GetInfoCopy(); }
__ZRImage* ZRSelectionGetImage(CImageSelection* selection) { return selection->GetImage(); }
int32_t ZRSelectionCreateImage(CImageSelection* selection) { return selection->CreateImage(); }
__ZRImage* ZRSelectionGetDstImage(CImageSelection* selection) { return selection->GetDstImage(); }
int32_t ZRSelectionCreateDstImage(CImageSelection* selection) { return selection->CreateDstImage(); }
CFArrayRef ZRSelectionGetChannels(CImageSelection* selection) { return selection->GetChannels(); }
int32_t ZRSelectionGetDepth(CImageSelection* selection) { return selection->GetDepth(); }
ZRRect ZRSelectionGetBounds(CImageSelection* selection) { return selection->GetBounds(); }
void ZRSelectionAddChannel(CImageSelection* selection, CImageChannel* channel) { selection->AddChannel(channel); }
void ZRSelectionAddChannels(CImageSelection* selection, CFArrayRef channels) { selection->AddChannels(channels); }
bool ZRSelectionGetDirty(CImageSelection* selection) { return selection->GetDirty(); }
// A selection converts to CChannelGroup here, so its tile counts come through the same helper as
// those of an alpha group.
void ZRSelectionGetTileInfo(CImageSelection* selection, int32_t tileWidth, int32_t tileHeight, int32_t* columns,
                            int32_t* rows) {
  TileInfo(selection, tileWidth, tileHeight, columns, rows);
}
