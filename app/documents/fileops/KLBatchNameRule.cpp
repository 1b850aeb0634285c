#include "KLBatchNameRule.h"

#include <ZRCore/ZRUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <cstdint>

const CFStringRef KLBatchNameRule::kTagType = CFSTR("type");
const CFStringRef KLBatchNameRule::kTagText = CFSTR("text");
const CFStringRef KLBatchNameRule::kTagSerialNumber = CFSTR("serial_number");

namespace {

// Text longer than any file name cannot come from a rule that makes one; a stored rule
// that holds more is cut, so no name built from it grows without bound.
constexpr int kMaxRuleText = 1024;

}  // namespace

QString KLBatchNameRule::createNameFromRules(const QString& currentName, CFArrayRef rules, bool preview) {
  if (!rules || CFArrayGetCount(rules) == 0) return currentName;
  QString name;
  for (CFIndex i = 0; i < CFArrayGetCount(rules); ++i) {
    auto* rule = static_cast<KLBatchNameRule*>(const_cast<void*>(CFArrayGetValueAtIndex(rules, i)));
    if (!rule) continue;
    switch (rule->mType) {
      case kBatchNameRuleCurrentName: name += currentName; break;
      case kBatchNameRuleText: name += rule->mText; break;
      case kBatchNameRuleSerialNumber:
        name += rule->mText;
        if (!preview && rule->mSerialNumber < INT32_MAX) rule->setSerialNumber(rule->mSerialNumber + 1);
        break;
      default: break;
    }
  }
  return name;
}

CFMutableArrayRef KLBatchNameRule::createRuleArray() {
  return CFArrayCreateMutable(kCFAllocatorDefault, 0, &CBaseCore::sArrayCallbacks);
}

CFMutableArrayRef KLBatchNameRule::createRuleArrayCopy(CFArrayRef rules) {
  CFMutableArrayRef copy = createRuleArray();
  if (!rules) return copy;
  for (CFIndex i = 0; i < CFArrayGetCount(rules); ++i) {
    auto* rule = static_cast<const KLBatchNameRule*>(CFArrayGetValueAtIndex(rules, i));
    if (!rule) continue;
    KLBatchNameRule* twin = rule->createCopy();
    CFArrayAppendValue(copy, twin);
    twin->Release();
  }
  return copy;
}

void KLBatchNameRule::setSerialNumber(int32_t number) {
  mSerialNumber = number;
  if (mType == kBatchNameRuleSerialNumber) mText = getFormattedSerialNumber(number);
}

void KLBatchNameRule::setTypedText(const QString& text) {
  if (mType == kBatchNameRuleText) {
    mText = text;
  } else if (mType == kBatchNameRuleSerialNumber) {
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    setSerialNumber(ok ? number : 0);
    mText = text;
  }
}

QString KLBatchNameRule::getFormattedSerialNumber(int32_t number) const {
  return QStringLiteral("%1").arg(number, mText.size(), 10, QLatin1Char('0'));
}

CFMutableDictionaryRef KLBatchNameRule::createDictionary() const {
  CFMutableDictionaryRef dictionary =
      CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(mText);
  CFDictionarySetValue(dictionary, kTagText, text);
  CFRelease(text);
  ZRUtilsCFDictionarySetValueInt(dictionary, kTagType, mType);
  ZRUtilsCFDictionarySetValueInt(dictionary, kTagSerialNumber, mSerialNumber);
  return dictionary;
}

void KLBatchNameRule::load(CFDictionaryRef dictionary) {
  if (!dictionary) return;
  CFTypeRef text = CFDictionaryGetValue(dictionary, kTagText);
  if (text && CFGetTypeID(text) == CFStringGetTypeID())
    mText = ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(text)).left(kMaxRuleText);
  mType = static_cast<KLBatchNameRuleType>(ZRUtilsCFDictionaryGetValueInt(dictionary, kTagType));
  setSerialNumber(ZRUtilsCFDictionaryGetValueInt(dictionary, kTagSerialNumber));
}

KLBatchNameRule* KLBatchNameRule::createCopy() const {
  auto* copy = new KLBatchNameRule();
  copy->mType = mType;
  copy->mText = mText;
  copy->mSerialNumber = mSerialNumber;
  return copy;
}
