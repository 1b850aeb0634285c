// The ZRMask flat interface over CImageMask (see ZRMask.h for the contract).
#include <ZRDocument/ZRMask.h>

#include "CImageMask.h"

// Forwards each call on a mask straight to CImageMask, with no null check or logging, so callers
// must hold a valid mask. ZRLayerFitLayerMask shows how the calls combine: it detaches the image,
// sets new bounds, creates a fresh image and then fetches it.
__ZRMask* ZRMaskCreate(ZRRect bounds, int32_t depth) { return CImageMask::Create(bounds, depth, 0, 0); }
int32_t ZRMaskRetain(__ZRMask* mask) { return mask->AddRef(); }
void ZRMaskRelease(__ZRMask* mask) { mask->Release(); }
__ZRImage* ZRMaskGetImage(__ZRMask* mask) { return mask->GetImage(); }
// Null is a legitimate image here: ZRLayerFitLayerMask passes it to detach the old image before
// the bounds change.
void ZRMaskSetImage(__ZRMask* mask, __ZRImage* image) { mask->SetImage(image); }
int32_t ZRMaskCreateImage(__ZRMask* mask) { return mask->CreateImage(); }
ZRRect ZRMaskGetBounds(__ZRMask* mask) { return mask->GetBounds(); }
int32_t ZRMaskSetBounds(__ZRMask* mask, ZRRect bounds) { return mask->SetBounds(bounds); }
CFArrayRef ZRMaskGetChannels(__ZRMask* mask) { return mask->GetChannels(); }
int32_t ZRMaskMakeMutable(__ZRMask* mask) { return mask->MakeMutable(); }
bool ZRMaskGetEnabled(__ZRMask* mask) { return mask->GetEnabled(); }
void ZRMaskSetEnabled(__ZRMask* mask, bool enabled) { mask->SetEnabled(enabled); }
bool ZRMaskGetInverted(__ZRMask* mask) { return mask->GetInverted(); }
void ZRMaskSetInverted(__ZRMask* mask, bool inverted) { mask->SetInverted(inverted); }
bool ZRMaskGetTrimask(__ZRMask* mask) { return mask->GetTrimask(); }
void ZRMaskSetTrimask(__ZRMask* mask, bool trimask) { mask->SetTrimask(trimask); }
bool ZRMaskGetPositionRelativeToLayer(__ZRMask* mask) { return mask->GetPositionRelativeToLayer(); }
void ZRMaskSetPositionRelativeToLayer(__ZRMask* mask, bool relative) { mask->SetPositionRelativeToLayer(relative); }
// The value is on an 8-bit scale whatever the mask's depth; ZRLayerFitLayerMask divides it by 255,
// so 255 becomes 1.0.
uint8_t ZRMaskGetDefaultColor(__ZRMask* mask) { return mask->GetDefaultColor(); }
void ZRMaskSetDefaultColor(__ZRMask* mask, uint8_t color) { mask->SetDefaultColor(color); }
int32_t ZRMaskGetMaskType(__ZRMask* mask) { return mask->GetMaskType(); }
void ZRMaskSetMaskType(__ZRMask* mask, int32_t type) { mask->SetMaskType(type); }
