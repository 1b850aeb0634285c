// Text helpers of the plug-ins: a process-wide cache of numbered texts, conversions of
// system strings and UTF-16 text to UTF-8, find-and-replace, XML escaping and the current
// date as text.
#pragma once

#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFString.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Date and time styles: 0 none, 1 short, 2 medium, 3 long, 4 full.
enum MavrelDateFormatterStyle : int32_t {
  kMavrelDateFormatterNoStyle = 0,
  kMavrelDateFormatterShortStyle = 1,
  kMavrelDateFormatterMediumStyle = 2,
  kMavrelDateFormatterLongStyle = 3,
  kMavrelDateFormatterFullStyle = 4,
};

class MavrelStringUtils {
 public:
  MavrelStringUtils() = delete;

  // The cached text of `id`; an id with no text yet gets "<id>", which is cached. The text
  // stays valid for the process (entries are never removed). The cache is unguarded: one
  // thread at a time (the plug-in's calling thread).
  static const char* GetUTF8(int32_t id);

  // The cached text of `key`; when there is none (or it is empty), the translation of
  // "(key)" in the default table of `bundle` (the main bundle when null), which is cached
  // first. A missing translation gives "(key)" itself. One thread at a time.
  static std::string GetUTF8Ex(const std::string& key, CFBundleRef bundle = nullptr);

  // +1: the text of `key` in `table` of the bundle with identifier `bundleID`, the key
  // itself when the table lacks it; null for a null key or an unknown bundle.
  static CFStringRef CopyLocalizedString(CFStringRef bundleID, CFStringRef table, CFStringRef key);
  // The same as UTF-8; empty when there is none.
  static std::string GetLocalizedStringUTF8(CFStringRef bundleID, CFStringRef table, CFStringRef key);

  // The UTF-8 bytes of `string` (borrowed; nothing for null).
  static void ToStdString(CFStringRef string, std::string& text);
  // `text` cleared, then the UTF-8 form of the zero-terminated UTF-16 `units` (borrowed;
  // nothing for null). Surrogate pairs become one four-byte sequence; a lone surrogate
  // becomes U+FFFD.
  static void ToStdString(const UniChar* units, std::string& text);

  // Every occurrence of `find` in `string` (case-sensitive) replaced by `replacement`. +1:
  // a new string when `find` occurs, else `string` retained. Null when `string` is null.
  static CFStringRef FindAndReplace(CFStringRef string, CFStringRef find, CFStringRef replacement);
  // Every occurrence replaced from left to right; inserted text is never searched again. An
  // empty `find` leaves the text as it is.
  static std::string FindAndReplace(const std::string& text, const std::string& find, const std::string& replacement);

  // "&" → "&amp;", then "<" → "&lt;", then ">" → "&gt;".
  static std::string MakeStringXMLSafe(const std::string& text);
  // "&lt;" → "<", "&gt;" → ">", and "&amp;" → "&" last, so that an escaped entity such as
  // "&amp;lt;" comes back as the text "&lt;" it was made from.
  static std::string RestoreStringFromXMLSafe(const std::string& text);

  // The current local date and time in the current locale, `style` used for both the date
  // and the time; empty for an unknown style or when both are "none".
  static std::string GetFormattedDateString(MavrelDateFormatterStyle style);

  // The UTF-8 form of `value` (borrowed): empty for null; the whole string, however long.
  // Throws int -1 when `value` is not a string.
  static std::string StdStringFromCFString(CFTypeRef value);
  // The UTF-8 form of `value` (borrowed) in a process-wide 1024-byte buffer, valid until the
  // next call; a longer form is cut before the first character that does not fit whole.
  // Throws int -1 for null or a value that is not a string. One thread at a time.
  static const char* CStringFromCFString(CFTypeRef value);
};
