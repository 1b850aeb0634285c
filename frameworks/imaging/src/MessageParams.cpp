// Messages of the overlays: typed parameter reads and the flat create/release pair.
#include "ImagingCall.h"

#include "ZRImaging/ZRMessageParams.h"

ZRMouse::~ZRMouse() = default;
ZRPreviewKeyEvent::~ZRPreviewKeyEvent() = default;
ZRMessageParams::~ZRMessageParams() = default;

// An index outside 0 to GetParamCount() - 1 gives null. The pointer leads into mParams, so the
// message still owns the value.
ZRVariant* ZRMessageParams::GetParam(int32_t index) {
  if (index < 0 || index >= GetParamCount()) return nullptr;
  return &mParams[static_cast<size_t>(index)];
}

// Reads a parameter only if it holds exactly the kind asked for; nothing is converted, so an int32
// read as kFloat is refused. After the check of `out` itself, *out is null on each failure.
int32_t ZRMessageParams::ParamAs(int32_t index, Kind kind, ZRVariant** out) {
  if (!out) return kZRBadArgumentErr;
  *out = nullptr;
  ZRVariant* value = GetParam(index);
  if (!value) return kZRBadArgumentErr;
  bool matches = false;
  switch (kind) {
    case kInt32: matches = value->isInt32(); break;
    case kFloat: matches = value->isFloat(); break;
    case kBool: matches = value->isBool(); break;
    case kPoint: matches = value->isZRPoint(); break;
    case kPointF: matches = value->isZRPointF(); break;
    case kSizeF: matches = value->isZrSizeF(); break;
    case kOrientation: matches = value->isZROrientation(); break;
    case kScene: matches = value->isZRPreviewScene(); break;
    case kObject: matches = value->isObjectPtr(); break;
  }
  if (!matches) return kZRBadArgumentErr;
  *out = value;
  return 0;
}

// The function-level try turns an exception from the allocation or the constructor into a null
// result, so that none crosses the flat interface.
ZRMessageParams* ZRMessageParamsCreate(uint32_t code) try { return new ZRMessageParams(code); }
ZR_IMAGING_CATCH_RETURN(nullptr)

void ZRMessageParamsRelease(ZRMessageParams* params) {
  if (params) params->Release();
}
