// Preferences per application id, stored with QSettings in "$XDG_CONFIG_HOME/<app id>.conf";
// each value is kept as its XML property list, so every property-list kind round-trips.
// kCFPreferencesCurrentApplication is the main bundle's identifier ("corvane" without one).
// An application id containing "/", a backslash or ".." is refused (nothing is read or written),
// so that no id names a file outside the folder. Safe to call from any thread.
#pragma once

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFPropertyList.h>
#include <CoreFoundation/CFString.h>

CF_EXTERN_C_BEGIN

#define kCFPreferencesCurrentApplication CFSTR("kCFPreferencesCurrentApplication")
#define kCFPreferencesCurrentUser CFSTR("kCFPreferencesCurrentUser")
#define kCFPreferencesAnyHost CFSTR("kCFPreferencesAnyHost")
#define kCFPreferencesCurrentHost CFSTR("kCFPreferencesCurrentHost")

CF_EXPORT CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID);
CF_EXPORT Boolean CFPreferencesGetAppBooleanValue(CFStringRef key, CFStringRef applicationID, Boolean* keyExistsAndHasValidFormat);
CF_EXPORT CFIndex CFPreferencesGetAppIntegerValue(CFStringRef key, CFStringRef applicationID, Boolean* keyExistsAndHasValidFormat);
// A null value removes the key.
CF_EXPORT void CFPreferencesSetAppValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID);
CF_EXPORT Boolean CFPreferencesAppSynchronize(CFStringRef applicationID);
CF_EXPORT CFPropertyListRef CFPreferencesCopyValue(CFStringRef key, CFStringRef applicationID, CFStringRef userName,
                                                   CFStringRef hostName);
CF_EXPORT void CFPreferencesSetValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID, CFStringRef userName,
                                     CFStringRef hostName);
CF_EXPORT Boolean CFPreferencesSynchronize(CFStringRef applicationID, CFStringRef userName, CFStringRef hostName);

CF_EXTERN_C_END
