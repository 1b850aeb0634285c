/*
 * Wraps an optional dictionary in a shared handle: creation stores a copy of it, retain and
 * release go through the common handle helpers, and the getter returns the stored pointer without
 * retaining it.
 */
#include "ZRImaging/ZRPreviewShaderAttachment.h"

#include "PreviewShaderAttachment.h"

__ZRPreviewShaderAttachment* ZRPreviewShaderAttachmentCreate(CFDictionaryRef data) try {
  CFDictionaryRef copy = nullptr;
  if (data) {
    copy = CFDictionaryCreateCopy(nullptr, data);
    if (!copy) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return nullptr;
    }
  }
  try {
    return new __ZRPreviewShaderAttachment(copy);
  } catch (...) {
    // Until construction succeeds the copy still belongs to this function, so it is released
    // before the exception goes on.
    if (copy) CFRelease(copy);
    throw;
  }
} ZR_IMAGING_CATCH_RETURN(nullptr)

__ZRPreviewShaderAttachment* ZRPreviewShaderAttachmentRetain(__ZRPreviewShaderAttachment* attachment) {
  return zrimaging::RetainHandle(attachment);
}

void ZRPreviewShaderAttachmentRelease(__ZRPreviewShaderAttachment* attachment) {
  zrimaging::ReleaseHandle(attachment);
}

CFDictionaryRef ZRPreviewShaderAttachmentGetData(__ZRPreviewShaderAttachment* attachment) {
  return attachment ? attachment->data : nullptr;
}
