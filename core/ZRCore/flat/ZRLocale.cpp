#include "ZRLocale.h"

#include "CBaseMutex.h"
#include "CBaseProcessText.h"
#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"
#include "zrsys/ZRSysLocale.h"

#include <CoreFoundation/CFDictionary.h>

const CFStringRef kZRLocaleLanguageCodeEN = CFSTR("en");
const CFStringRef kZRLocaleLanguageCodeDE = CFSTR("de");

namespace {

// The process-wide locale state. Every public function takes `mutex` for its whole work
// on the state; the mutex is recursive, so ZRLocaleSetString may ask for the current
// language while it holds it.
struct LocaleState {
  CBaseMutex mutex;
  CFStringRef overrideCode = nullptr;  // +1, or null
  CFStringRef defaultCode = nullptr;   // +1 once worked out; kept for the process
  // Language code → (key → translation); null until the first ZRLocaleSetString.
  CFMutableDictionaryRef table = nullptr;
};

LocaleState& State() {
  // Made once, on first use, and never destroyed: lent strings stay valid to the end.
  static LocaleState* const state = new LocaleState();
  return *state;
}

// The current language (lent); the caller holds the mutex.
CFStringRef CurrentLanguage(LocaleState& state) {
  if (state.overrideCode) return state.overrideCode;
  if (!state.defaultCode) state.defaultCode = ZRLocaleCopyPreferredLanguageCode();
  return state.defaultCode;
}

CFMutableDictionaryRef CreateStringDictionary() {
  return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

}  // namespace

CFStringRef ZRLocaleCopyPreferredLanguageCode() try {
  const ZRLibraryCall call;
  const QStringList languages = zrsysPreferredLanguages();
  if (languages.isEmpty()) return ZRLocaleCopyCurrentLanguageCode();
  return CBaseProcessCreateCFString(languages.first().left(2));
} ZR_CATCH_RETURN(nullptr)

CFStringRef ZRLocaleCopyCurrentLanguageCode() try {
  const ZRLibraryCall call;
  return CBaseProcessCreateCFString(zrsysCurrentLanguageCode());
} ZR_CATCH_RETURN(nullptr)

void ZRLocaleSetDefaultLanguageCode(CFStringRef code) try {
  const ZRLibraryCall call;
  LocaleState& state = State();
  StMutexLocker locker(&state.mutex);
  if (code) CFRetain(code);
  if (state.overrideCode) CFRelease(state.overrideCode);
  state.overrideCode = code;
} ZR_CATCH_VOID

CFStringRef ZRLocaleGetDefaultLanguageCode() try {
  const ZRLibraryCall call;
  LocaleState& state = State();
  StMutexLocker locker(&state.mutex);
  return CurrentLanguage(state);
} ZR_CATCH_RETURN(nullptr)

void ZRLocaleSetString(CFStringRef key, CFStringRef value) try {
  const ZRLibraryCall call;
  if (!key || !value) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  LocaleState& state = State();
  StMutexLocker locker(&state.mutex);
  const CFStringRef language = CurrentLanguage(state);
  if (!language) return;
  if (!state.table) {
    state.table = CreateStringDictionary();
    CFMutableDictionaryRef strings = CreateStringDictionary();
    CFDictionarySetValue(state.table, language, strings);
    CFRelease(strings);
  }
  const void* strings = CFDictionaryGetValue(state.table, language);
  if (strings) CFDictionarySetValue(static_cast<CFMutableDictionaryRef>(const_cast<void*>(strings)), key, value);
} ZR_CATCH_VOID

CFStringRef ZRLocaleGetString(CFStringRef key) try {
  const ZRLibraryCall call;
  if (!key) return nullptr;
  LocaleState& state = State();
  StMutexLocker locker(&state.mutex);
  if (!state.table) return key;
  const void* strings = CFDictionaryGetValue(state.table, CurrentLanguage(state));
  const void* translation = strings ? CFDictionaryGetValue(static_cast<CFDictionaryRef>(strings), key) : nullptr;
  return translation ? static_cast<CFStringRef>(translation) : key;
} ZR_CATCH_RETURN(nullptr)
