// The object behind __ZRPreviewShaderAttachment, and the attach-point table that layers
// and models keep.
#pragma once

#include "ImagingCall.h"

#include "ZRImaging/ZRPreviewShaderAttachment.h"

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFDictionary.h>

#include <map>

struct __ZRPreviewShaderAttachment : public CBaseCore {
  explicit __ZRPreviewShaderAttachment(CFDictionaryRef copiedData) : data(copiedData) {}
  ~__ZRPreviewShaderAttachment() override {
    if (data) CFRelease(data);
  }
  CFDictionaryRef data;  // owned, immutable
};

namespace zrimaging {

// One attachment per attach point, each held with one reference. The owner locks.
class ShaderAttachments {
 public:
  using Ref = CoreRef<__ZRPreviewShaderAttachment>;

  __ZRPreviewShaderAttachment* Get(ZRPreviewShaderAttachPoint point) const {
    const auto at = mAttachments.find(point);
    return at == mAttachments.end() ? nullptr : at->second.get();
  }
  // Answers what it replaced, for the caller to let go of outside its lock.
  Ref Set(ZRPreviewShaderAttachPoint point, __ZRPreviewShaderAttachment* attachment) {
    Ref old;
    const auto at = mAttachments.find(point);
    if (at != mAttachments.end()) {
      old = at->second;
      mAttachments.erase(at);
    }
    if (attachment) mAttachments.emplace(point, Ref::Retain(attachment));
    return old;
  }

 private:
  std::map<ZRPreviewShaderAttachPoint, Ref> mAttachments;
};

}  // namespace zrimaging
