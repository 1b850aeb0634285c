#include "MetaData.h"

#include "DocRefs.h"
#include "SmartRSRC.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <new>

namespace {

bool Known(ZRMetaDataNameSpace nameSpace) { return nameSpace >= 0 && nameSpace < kZRMetaDataNameSpaceCount; }

}  // namespace

MetaData::MetaData() {
  for (CFMutableDictionaryRef& fields : mFields) fields = ZRUtilsCFDictionaryCreateMutable2();
}

MetaData::~MetaData() {
  for (CFMutableDictionaryRef& fields : mFields) docref::Clear(fields);
  docref::ClearCore(mSmartRSRC);
}

bool MetaData::Constructed() const {
  for (CFMutableDictionaryRef fields : mFields)
    if (!fields) return false;
  return true;
}

CFTypeRef MetaData::GetValue(ZRMetaDataNameSpace nameSpace, CFStringRef key) const {
  if (!Known(nameSpace) || !key) return nullptr;
  return CFDictionaryGetValue(mFields[nameSpace], key);
}

void MetaData::SetValue(ZRMetaDataNameSpace nameSpace, CFStringRef key, CFTypeRef value) {
  if (!Known(nameSpace) || !key) return;
  if (value)
    CFDictionarySetValue(mFields[nameSpace], key, value);
  else
    CFDictionaryRemoveValue(mFields[nameSpace], key);
}

int32_t MetaData::CreateCopy(MetaData*& out) const {
  out = nullptr;
  docref::ScopedCore<MetaData> copy(new (std::nothrow) MetaData());
  if (!copy || !copy->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  for (int32_t i = 0; i < kZRMetaDataNameSpaceCount; ++i) {
    CFMutableDictionaryRef fields = CFDictionaryCreateMutableCopy(nullptr, 0, mFields[i]);
    if (!fields) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    docref::Clear(copy->mFields[i]);
    copy->mFields[i] = fields;
  }
  out = copy.release();
  return 0;
}

void MetaData::SetSmartRSRC(SmartRSRC* resource) { docref::AssignCore(mSmartRSRC, resource); }
