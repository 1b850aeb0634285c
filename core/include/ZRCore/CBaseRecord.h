// CBaseRecord: a keyed record over a dictionary, the base of the answers (CBaseResponse)
// and broadcast messages (CBaseMsg) of the local request protocol.
//
// An editable record owns a mutable dictionary; a record that is not editable shares the
// dictionary it was given (retained) and refuses changes until MakeEditable gives it a
// private mutable copy. Keys and values passed in are borrowed (the dictionary retains
// what it keeps); getters lend what the record holds.
//
// A record belongs to one thread at a time.
#pragma once

#include "CBaseCore.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

class ZRCORE_EXPORT CBaseRecord : public CBaseCore {
 public:
  // An empty, editable record.
  CBaseRecord();
  // A record over `dictionary` (borrowed): a mutable copy when `editable`, otherwise the
  // dictionary itself, retained. A null dictionary gives a new mutable one.
  CBaseRecord(CFDictionaryRef dictionary, bool editable);

  bool IsEditable() const { return mEditable; }
  // Replaces a shared dictionary by a private mutable copy; the record is editable after.
  void MakeEditable();

  // Setters change only an editable record; on any other they log 1025 and do nothing.
  void SetField(CFStringRef key, CFTypeRef value);  // a null key or value is ignored
  void SetField(CFStringRef key, int32_t value);     // a 32-bit number
  void SetField(CFStringRef key, uint32_t value);    // a number that keeps the unsigned value
  void SetField(CFStringRef key, double value);      // a floating-point number
  // Copies every pair of `fields` (borrowed) whose value is not null.
  void SetFields(CFDictionaryRef fields);
  void RemoveField(CFStringRef key);

  // The value, lent; null when missing.
  CFTypeRef GetField(CFStringRef key) const;
  // A number's or decimal text's integer reading; 0 when missing.
  int32_t GetFieldInt(CFStringRef key) const;
  // A number's or decimal text's floating-point reading; 0 when missing.
  double GetFieldDouble(CFStringRef key) const;
  // The value when it is a string, lent; null otherwise.
  CFStringRef GetFieldString(CFStringRef key) const;
  CFIndex GetFieldCount() const;

  // The record's dictionary, lent.
  CFDictionaryRef GetDictionary() const { return mDictionary; }

 protected:
  ~CBaseRecord() override;

  // Whether a change may be made; logs the refusal.
  bool CheckEditable() const;
  CFMutableDictionaryRef MutableDictionary() const { return const_cast<CFMutableDictionaryRef>(mDictionary); }

 private:
  CFDictionaryRef mDictionary;  // retained; a CFMutableDictionaryRef whenever mEditable
  bool mEditable;
};
