#include <ZRQtStack/ZRCoreFilterInfo.h>

#include "ZRCoreStackCF.h"

#include <algorithm>


namespace {

CFDictionaryRef createParamDictionary(const ZRCoreFilterParamInfo& param) {
  CFMutableDictionaryRef entry = zrstack::createDictionary();
  CFDictionarySetValue(entry, CFSTR("FilterParameterName"), param.keyRef);
  zrstack::setString(entry, CFSTR("FilterParameterDisplayName"), param.displayName);
  zrstack::setString(entry, CFSTR("FilterParameterType"), QString::fromLatin1(param.typeName()));
  if (param.type != ZRCoreFilterParamType::kBool && param.type != ZRCoreFilterParamType::kString) {
    double minimum = param.minimum;
    double maximum = param.maximum;
    if (!param.choices.isEmpty()) {
      minimum = *std::min_element(param.choices.begin(), param.choices.end());
      maximum = *std::max_element(param.choices.begin(), param.choices.end());
    }
    zrstack::setOwned(entry, CFSTR("FilterParameterMinimum"), CFNumberCreate(nullptr, kCFNumberFloat64Type, &minimum));
    zrstack::setOwned(entry, CFSTR("FilterParameterMaximum"), CFNumberCreate(nullptr, kCFNumberFloat64Type, &maximum));
  }
  zrstack::setOwned(entry, CFSTR("FilterParameterDefault"), param.defaultValue.createPropertyList());
  zrstack::setBool(entry, CFSTR("FilterParameterTransient"), param.transient);
  return entry;
}

}  // namespace

ZRCoreFilterInfo::ZRCoreFilterInfo(const QString& className, const QString& name,
                                   const QVector<ZRCoreFilterParamInfo>& params)
    : mClassName(className), mName(name), mParams(params) {
  CFMutableArrayRef array = zrstack::createArray();
  for (int32_t i = 0; i < mParams.size(); ++i) {
    ZRCoreFilterParamInfo& param = mParams[i];
    param.keyRef = zrstack::toCFString(param.key);
    mIndexes.insert(param.key, i);
    ZRCFRef<CFDictionaryRef> entry(createParamDictionary(param));
    CFArrayAppendValue(array, entry.get());
  }
  CFMutableDictionaryRef info = zrstack::createDictionary();
  zrstack::setString(info, CFSTR("FilterClassName"), mClassName);
  zrstack::setString(info, CFSTR("FilterName"), mName);
  zrstack::setOwned(info, CFSTR("FilterParams"), array);
  mInfoDictionary = info;
}

ZRCoreFilterInfo::~ZRCoreFilterInfo() {
  for (ZRCoreFilterParamInfo& param : mParams) {
    if (param.keyRef) CFRelease(param.keyRef);
  }
  if (mInfoDictionary) CFRelease(mInfoDictionary);
}

int32_t ZRCoreFilterInfo::paramIndex(CFStringRef key) const {
  if (!key) return -1;
  return paramIndex(zrstack::toQString(key));
}

const ZRCoreFilterParamInfo* ZRCoreFilterInfo::paramInfo(const QString& key) const {
  const int32_t index = paramIndex(key);
  return index < 0 ? nullptr : &mParams.at(index);
}

CFDictionaryRef ZRCoreFilterInfo::paramDictionary(CFStringRef key) const {
  const int32_t index = paramIndex(key);
  if (index < 0) return nullptr;
  CFArrayRef array = static_cast<CFArrayRef>(CFDictionaryGetValue(mInfoDictionary, CFSTR("FilterParams")));
  return static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(array, index));
}
