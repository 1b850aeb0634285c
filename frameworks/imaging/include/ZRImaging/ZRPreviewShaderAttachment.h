// Shader attachments: data that a module hangs on a preview layer or on a whole model at
// an attach point, for a filter program to read when the preview is drawn. The library
// keeps them and hands them back; it does not read them.
#pragma once

#include "ZRImagingTypes.h"

#include <CoreFoundation/CFDictionary.h>

// +1: an attachment holding an immutable copy of the data (borrowed, may be null for no
// data); null without memory.
ZRIMAGING_EXPORT __ZRPreviewShaderAttachment* ZRPreviewShaderAttachmentCreate(CFDictionaryRef data);
ZRIMAGING_EXPORT __ZRPreviewShaderAttachment* ZRPreviewShaderAttachmentRetain(__ZRPreviewShaderAttachment* attachment);
ZRIMAGING_EXPORT void ZRPreviewShaderAttachmentRelease(__ZRPreviewShaderAttachment* attachment);
// The data, lent; null when there is none.
ZRIMAGING_EXPORT CFDictionaryRef ZRPreviewShaderAttachmentGetData(__ZRPreviewShaderAttachment* attachment);
