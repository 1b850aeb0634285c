// A small wrapper over the application preferences of one application identifier.
// One thread uses an object at a time; the preferences store itself may be used from
// any thread.
#pragma once

#include <CoreFoundation/CFPreferences.h>
#include <CoreFoundation/CFString.h>

class CBasePreferences {
 public:
  CBasePreferences() = default;
  ~CBasePreferences();
  CBasePreferences(const CBasePreferences&) = delete;
  CBasePreferences& operator=(const CBasePreferences&) = delete;

  // Keeps `applicationID` (retained; the previous one released). `domain` is not used:
  // every value lives in the application's own store.
  void SetLocation(CFStringRef domain, CFStringRef applicationID);

  // The stored value (+1), or null when there is none or no identifier was set.
  CFPropertyListRef CopyAppValue(CFStringRef key);
  // Stores the value (borrowed); null removes the key. Nothing happens without an
  // identifier.
  void SetAppValue(CFStringRef key, CFPropertyListRef value);
  // Writes pending changes out and reads changes from outside; false on failure or
  // without an identifier.
  bool Synchronize();

 private:
  CFStringRef mApplicationID = nullptr;  // +1, or null
};
