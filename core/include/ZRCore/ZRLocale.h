// The language the libraries translate into, and one process-wide table of translated
// strings that a host fills and the libraries read.
//
// Every function may be called from any thread; the override, the default language code
// and the table are guarded by one lock. Strings handed out lent stay valid until the
// override or the translation they come from is replaced.
#pragma once

#include "ZRCoreExport.h"

#include <CoreFoundation/CFString.h>

ZRCORE_EXPORT extern const CFStringRef kZRLocaleLanguageCodeEN;  // "en"
ZRCORE_EXPORT extern const CFStringRef kZRLocaleLanguageCodeDE;  // "de"

// The first two characters of the first of the user's preferred languages (+1); the
// current language code when the user prefers none.
ZRCORE_EXPORT CFStringRef ZRLocaleCopyPreferredLanguageCode();
// The language code of the current locale (+1), "en" for the C locale.
ZRCORE_EXPORT CFStringRef ZRLocaleCopyCurrentLanguageCode();

// Sets the override of the current language (retained; the old one released); null removes
// it.
ZRCORE_EXPORT void ZRLocaleSetDefaultLanguageCode(CFStringRef code);
// The current language (lent): the override when set, else the default language code,
// worked out once with ZRLocaleCopyPreferredLanguageCode and kept.
ZRCORE_EXPORT CFStringRef ZRLocaleGetDefaultLanguageCode();

// Stores a translation (key and value borrowed, retained by the table) for the current
// language. The table is made at the first call with one language, the one current then;
// only that language ever receives translations: for any other, nothing is stored.
ZRCORE_EXPORT void ZRLocaleSetString(CFStringRef key, CFStringRef value);
// The translation of the key for the current language (lent), or the key itself.
ZRCORE_EXPORT CFStringRef ZRLocaleGetString(CFStringRef key);
