/*
 * Reads and writes one application's preferences through CFPreferences; value calls and
 * Synchronize() reach the store once SetLocation() has kept an identifier.
 */
#include "CBasePreferences.h"

CBasePreferences::~CBasePreferences() {
  if (mApplicationID) CFRelease(mApplicationID);
}

void CBasePreferences::SetLocation(CFStringRef /*domain*/, CFStringRef applicationID) {
  // Retained before the old one is released, so setting the identifier already held cannot free
  // it.
  if (applicationID) CFRetain(applicationID);
  if (mApplicationID) CFRelease(mApplicationID);
  mApplicationID = applicationID;
}

CFPropertyListRef CBasePreferences::CopyAppValue(CFStringRef key) {
  return mApplicationID && key ? CFPreferencesCopyAppValue(key, mApplicationID) : nullptr;
}

void CBasePreferences::SetAppValue(CFStringRef key, CFPropertyListRef value) {
  if (mApplicationID && key) CFPreferencesSetAppValue(key, value, mApplicationID);
}

bool CBasePreferences::Synchronize() { return mApplicationID && CFPreferencesAppSynchronize(mApplicationID); }
