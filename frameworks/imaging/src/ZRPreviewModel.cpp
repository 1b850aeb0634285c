// The flat interface of preview models and the process's current model.
#include "ZRImaging/ZRPreviewModel.h"

#include "ImagingCall.h"
#include "PreviewModel.h"

#include <CoreFoundation/CFNumber.h>

#include <mutex>

using zrimaging::CoreRef;

namespace {

// Held with one reference. A plain pointer, so that nothing is released while the
// process exits and the libraries below are already gone.
std::mutex sCurrentMutex;
// Read and replaced only under `sCurrentMutex`. Whatever is stored here owns one reference, which
// ZRPreviewModelSetCurrentModel adds on the way in and releases on the way out.
CPreviewModel* sCurrentModel = nullptr;

// The styles ZRPreviewModelSetDeferredDrawStyle accepts. A new style must be added here or the
// setter will refuse it.
bool IsDeferredStyle(ZRPreviewDeferredDrawStyle style) {
  return style == kZRPreviewDeferredDrawProgressive || style == kZRPreviewDeferredDrawCheckerboard ||
         style == kZRPreviewDeferredDrawPreviousComposite || style == kZRPreviewDeferredDrawOverlay;
}

}  // namespace

__ZRPreviewModel* ZRPreviewModelCreate() try {
  return new CPreviewModel();
} ZR_IMAGING_CATCH_RETURN(nullptr)

__ZRPreviewModel* ZRPreviewModelRetain(__ZRPreviewModel* model) {
  return zrimaging::RetainHandle(model);
}

void ZRPreviewModelRelease(__ZRPreviewModel* model) {
  zrimaging::ReleaseHandle(model);
}

// The mutex guards the pointer, not the model's lifetime after the return. The result is lent, so
// it stays valid only while the model remains current or the caller has a reference of its own.
__ZRPreviewModel* ZRPreviewModelCurrentModel() {
  std::lock_guard<std::mutex> lock(sCurrentMutex);
  return sCurrentModel;
}

void ZRPreviewModelSetCurrentModel(__ZRPreviewModel* model) {
  // The new model is retained before the old one is let go. Setting the model that is already
  // current thus raises its count and lowers it again, instead of possibly destroying it between
  // the two steps.
  if (model) model->AddRef();
  CPreviewModel* old;
  {
    std::lock_guard<std::mutex> lock(sCurrentMutex);
    old = sCurrentModel;
    sCurrentModel = model;
  }
  // Released after the lock is dropped: this may be the last reference, and a destructor that
  // asked for the current model would otherwise wait on a mutex its own thread holds.
  if (old) old->Release();
}

void ZRPreviewModelCurrentLayerChanged() {
  // A reference taken under the lock keeps the model alive for Touch, even if another thread
  // replaces the current model in between. Touch itself runs outside the lock, so it may call back
  // into these functions.
  CoreRef<CPreviewModel> current;
  {
    std::lock_guard<std::mutex> lock(sCurrentMutex);
    current = CoreRef<CPreviewModel>::Retain(sCurrentModel);
  }
  if (current) current->Touch();
}

int32_t ZRPreviewModelInsertLayer(__ZRPreviewModel* model, __ZRPreviewLayer* layer, ZRPreviewInsertCode code,
                                  int32_t anchorID) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  // Null in place of a group asks for insertion at the top level; the anchor and insert code then
  // say where.
  return model->Insert(nullptr, layer, code, anchorID);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewModelInsertLayerIntoGroup(__ZRPreviewModel* model, __ZRPreviewLayer* group, __ZRPreviewLayer* layer,
                                           ZRPreviewInsertCode code, int32_t anchorID) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  // A null group is refused because Insert takes null to mean no group, and the layer would
  // silently land outside the group the caller asked for.
  ZR_IMAGING_REQUIRE(group, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  return model->Insert(group, layer, code, anchorID);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewModelMoveLayer(__ZRPreviewModel* model, __ZRPreviewLayer* layer, ZRPreviewInsertCode code,
                                int32_t anchorID) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  // Unlike insertion, a move names no group; the place is given by the insert code and anchor
  // alone.
  return model->Move(layer, code, anchorID);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewModelRemoveLayer(__ZRPreviewModel* model, __ZRPreviewLayer* layer) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  return model->Remove(layer);
} ZR_IMAGING_CATCH_RESULT

CFArrayRef ZRPreviewModelCreateLayerIDOrder(__ZRPreviewModel* model, __ZRPreviewLayer* group) try {
  // Returns a new array of CFNumbers in the order LayerIDs reports. By the Core Foundation naming
  // rule the caller owns it and must release it.
  ZR_IMAGING_REQUIRE(model, nullptr);
  std::vector<int32_t> ids;
  if (model->LayerIDs(group, ids) != kZRNoErr) return nullptr;
  // The capacity is only a hint. The standard callbacks make the array retain what is appended and
  // release it when the array goes away.
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, static_cast<CFIndex>(ids.size()), &kCFTypeArrayCallBacks);
  if (!array) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return nullptr;
  }
  for (int32_t id : ids) {
    // CFNumberCreate copies the value out, so pointing at the loop variable is fine.
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &id);
    if (!number) {
      // The unfinished array is released, along with the numbers it already holds, so the caller
      // gets a complete list or null.
      CFRelease(array);
      ZR_LOG_EVENT(kZRAllocationErr);
      return nullptr;
    }
    CFArrayAppendValue(array, number);
    // The array holds its own reference by now; without this release each number would leak.
    CFRelease(number);
  }
  return array;
} ZR_IMAGING_CATCH_RETURN(nullptr)

__ZRPreviewLayer* ZRPreviewModelGetLayerWithID(__ZRPreviewModel* model, int32_t id) try {
  // Lent: the model keeps its own reference.
  return model ? model->Find(id).get() : nullptr;
} ZR_IMAGING_CATCH_RETURN(nullptr)

int32_t ZRPreviewModelSelectLayer(__ZRPreviewModel* model, __ZRPreviewLayer* layer) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  // A null layer is handed on rather than refused, so it is Select that decides what it means.
  return model->Select(layer);
} ZR_IMAGING_CATCH_RESULT

__ZRPreviewLayer* ZRPreviewModelGetSelectedLayer(__ZRPreviewModel* model) try {
  return model ? model->Selected().get() : nullptr;
} ZR_IMAGING_CATCH_RETURN(nullptr)

bool ZRPreviewModelIsDrawingEnabled(__ZRPreviewModel* model) try {
  return model && model->Drawing();
} ZR_IMAGING_CATCH_RETURN(false)

int32_t ZRPreviewModelSetDrawingEnabled(__ZRPreviewModel* model, bool enabled) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  model->SetDrawing(enabled);
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

bool ZRPreviewModelIsScreenDrawingEnabled(__ZRPreviewModel* model) try {
  return model && model->ScreenDrawing();
} ZR_IMAGING_CATCH_RETURN(false)

int32_t ZRPreviewModelSetScreenDrawingEnabled(__ZRPreviewModel* model, bool enabled) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  model->SetScreenDrawing(enabled);
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewModelSetDeferredDrawImage(__ZRPreviewModel* model, __ZRImage* image) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  // The image is not required to be present: null is passed on as it is, unlike a null model.
  model->SetDeferredImage(image);
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

__ZRImage* ZRPreviewModelGetDeferredDrawImage(__ZRPreviewModel* model) try {
  return model ? model->DeferredImage() : nullptr;
} ZR_IMAGING_CATCH_RETURN(nullptr)

ZRPreviewDeferredDrawStyle ZRPreviewModelGetDeferredDrawStyle(__ZRPreviewModel* model) try {
  return model ? model->DeferredStyle() : 0;
} ZR_IMAGING_CATCH_RETURN(0)

int32_t ZRPreviewModelSetDeferredDrawStyle(__ZRPreviewModel* model, ZRPreviewDeferredDrawStyle style) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  // The style is checked here, before the model sees it, so an unlisted value leaves the former
  // style in place.
  if (!IsDeferredStyle(style)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  model->SetDeferredStyle(style);
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

bool ZRPreviewModelGetStateFlag(__ZRPreviewModel* model, uint32_t flag) try {
  // Zero names no flag, so it reads as off without asking the model; the setter treats the same
  // value as an error.
  return model && flag != 0 && model->StateFlag(flag);
} ZR_IMAGING_CATCH_RETURN(false)

int32_t ZRPreviewModelSetStateFlag(__ZRPreviewModel* model, uint32_t flag, bool on) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  if (flag == 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  model->SetStateFlag(flag, on);
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewModelSetColorProfile(__ZRPreviewModel* model, __ZRColorProfile* profile) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  model->SetColorProfile(profile);
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

__ZRColorProfile* ZRPreviewModelGetColorProfile(__ZRPreviewModel* model) try {
  // Lent without a retain, so a caller who keeps the profile must retain it.
  return model ? model->ColorProfile() : nullptr;
} ZR_IMAGING_CATCH_RETURN(nullptr)

__ZRPreviewShaderAttachment* ZRPreviewModelGetShaderAttachment(__ZRPreviewModel* model,
                                                              ZRPreviewShaderAttachPoint point) try {
  return model ? model->Attachment(point) : nullptr;
} ZR_IMAGING_CATCH_RETURN(nullptr)

int32_t ZRPreviewModelSetShaderAttachment(__ZRPreviewModel* model, __ZRPreviewShaderAttachment* attachment,
                                          ZRPreviewShaderAttachPoint point) try {
  ZR_IMAGING_REQUIRE(model, kZRBadArgumentErr);
  // As with layers, a null attachment is passed through to SetAttachment and not refused.
  model->SetAttachment(point, attachment);
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT
