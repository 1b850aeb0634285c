// The ZRMetaData flat interface over MetaData (see ZRMetaData.h for the contract).
#include <ZRDocument/ZRMetaData.h>

#include "MetaData.h"
#include "SmartRSRC.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <new>

#define ZR_META_REQUIRE(value, answer) \
  do {                                 \
    if (!(value)) {                    \
      ZR_LOG_EVENT(kZRBadArgumentErr); \
      return answer;                   \
    }                                  \
  } while (0)

__ZRMetaData* ZRMetaDataCreate() {
  auto* meta = new (std::nothrow) MetaData();
  if (!meta || !meta->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    if (meta) meta->Release();
    return nullptr;
  }
  return meta;
}

int32_t ZRMetaDataRetain(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  return meta->AddRef();
}

void ZRMetaDataRelease(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, );
  meta->Release();
}

int32_t ZRMetaDataCreateCopy(__ZRMetaData* meta, __ZRMetaData** out) {
  ZR_META_REQUIRE(out, kZRBadArgumentErr);
  *out = nullptr;
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  return meta->CreateCopy(*out);
}

bool ZRMetaDataGetColorSpace(__ZRMetaData* meta, uint32_t* code) {
  ZR_META_REQUIRE(meta, false);
  ZR_META_REQUIRE(code, false);
  *code = 0;
  CFTypeRef value = meta->GetValue(kZRMetaDataNameSpaceGlobal, CFSTR("ColorSpace"));
  if (!value || CFGetTypeID(value) != CFNumberGetTypeID()) return false;
  *code = static_cast<uint32_t>(ZRUtilsGetIntValue(static_cast<CFNumberRef>(value)));
  return true;
}

void ZRMetaDataSetColorSpace(__ZRMetaData* meta, uint32_t code) {
  ZR_META_REQUIRE(meta, );
  CFNumberRef number = ZRUtilsCFNumberCreateSInt32(static_cast<int32_t>(code));
  if (!number) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return;
  }
  meta->SetValue(kZRMetaDataNameSpaceGlobal, CFSTR("ColorSpace"), number);
  CFRelease(number);
}

__ZRSmartRSRC* ZRMetaDataGetSmartRSRC(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, nullptr);
  return meta->GetSmartRSRC();
}

void ZRMetaDataSetSmartRSRC(__ZRMetaData* meta, __ZRSmartRSRC* resource) {
  ZR_META_REQUIRE(meta, );
  meta->SetSmartRSRC(resource);
}
