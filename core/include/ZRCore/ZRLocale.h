// The language the libraries translate into, and one process-wide table of translated
// strings that a host fills and the libraries read.
//
// Every function may be called from any thread; the override, the default language code
// and the table are guarded by one lock. Strings handed out lent stay valid until the
// override or the translation they come from is replaced.
#pragma once

#include <CoreFoundation/CFString.h>

extern const CFStringRef kZRLocaleLanguageCodeEN;  // "en"
extern const CFStringRef kZRLocaleLanguageCodeDE;  // "de"

// The first two characters of the first of the user's preferred languages (+1); the
// current language code when the user prefers none.
CFStringRef ZRLocaleCopyPreferredLanguageCode();
// The language code of the current locale (+1), "en" for the C locale.
CFStringRef ZRLocaleCopyCurrentLanguageCode();

// Sets the override of the current language (retained; the old one released); null removes
// it.
void ZRLocaleSetDefaultLanguageCode(CFStringRef code);
// The current language (lent): the override when set, else the default language code,
// worked out once with ZRLocaleCopyPreferredLanguageCode and kept.
CFStringRef ZRLocaleGetDefaultLanguageCode();

// Stores a translation (key and value borrowed, retained by the table) for the current
// language. The table is made at the first call with one language, the one current then;
// only that language ever receives translations: for any other, nothing is stored.
void ZRLocaleSetString(CFStringRef key, CFStringRef value);
// The translation of the key for the current language (lent), or the key itself.
CFStringRef ZRLocaleGetString(CFStringRef key);
