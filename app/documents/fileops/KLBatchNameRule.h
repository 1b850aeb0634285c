// KLBatchNameRule: one piece of a generated file name: the current name (1), a text (2) or
// a serial number (3) formatted to the width of its text. An ordered list of rules (a
// CoreFoundation array that retains its rules, made with CBaseCore::sArrayCallbacks) builds
// the names of exports, batches and batch renames; the rules in a list are shared with
// whoever else holds them, so a serial number that advances in one list advances in every
// holder of that rule. The dictionary form ("type", "text", "serial_number") is how lists
// are stored (a batch job's "name_rules", the batch rename's stored rules).
//
// Reference counted (CBaseCore). Not locked: one thread applies a list at a time.
#pragma once

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <QString>

#include <stdint.h>

enum KLBatchNameRuleType : int32_t {
  kBatchNameRuleCurrentName = 1,
  kBatchNameRuleText = 2,
  kBatchNameRuleSerialNumber = 3,
};

class KLBatchNameRule : public CBaseCore {
 public:
  static const CFStringRef kTagType;          // "type"
  static const CFStringRef kTagText;          // "text"
  static const CFStringRef kTagSerialNumber;  // "serial_number"

  // Type 1, empty text, serial number 0.
  KLBatchNameRule() = default;

  // The name the rules make of the current name; with `preview` serial numbers do not
  // advance. No rules: the current name. Nothing is added between the pieces.
  static QString createNameFromRules(const QString& currentName, CFArrayRef rules, bool preview);
  // +1: a new mutable array that retains what it holds (rules or their copies).
  static CFMutableArrayRef createRuleArray();
  // +1: an array of independent copies of the rules (their numbers advance apart).
  static CFMutableArrayRef createRuleArrayCopy(CFArrayRef rules);

  // For type 3 the text becomes the formatted number as well.
  void setSerialNumber(int32_t number);
  // What the user typed into the rule's field: the text of a text rule; for a serial
  // number both the first number and, by its length, the width ("007"). Other types keep
  // their values.
  void setTypedText(const QString& text);
  // The number in decimal, padded with zeros to the length of the current text.
  QString getFormattedSerialNumber(int32_t number) const;
  // +1: "text", "type" and "serial_number".
  CFMutableDictionaryRef createDictionary() const;
  // The text only when "text" is there, then the type (0 when missing), then the number
  // (0 when missing) through setSerialNumber.
  void load(CFDictionaryRef dictionary);
  // +1: an independent rule of the same values.
  KLBatchNameRule* createCopy() const;

  KLBatchNameRuleType type() const { return mType; }
  void setType(KLBatchNameRuleType type) { mType = type; }
  const QString& text() const { return mText; }
  void setText(const QString& text) { mText = text; }
  int32_t serialNumber() const { return mSerialNumber; }

 protected:
  ~KLBatchNameRule() override = default;

 private:
  KLBatchNameRuleType mType = kBatchNameRuleCurrentName;
  QString mText;
  int32_t mSerialNumber = 0;
};
