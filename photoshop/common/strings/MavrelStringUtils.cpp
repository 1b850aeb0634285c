#include <PSCommon/MavrelStringUtils.h>

#include "MavrelUnicode.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

// The numbered texts; unguarded, one thread at a time (the plug-in's calling thread).
// std::map keeps each entry's text in place, so pointers handed out stay valid.
std::map<int32_t, std::string>& NumberedTexts() {
  static auto* texts = new std::map<int32_t, std::string>;  // never destroyed: texts outlive callers
  return *texts;
}

// The texts by key; unguarded like the numbered texts.
std::map<std::string, std::string>& KeyedTexts() {
  static auto* texts = new std::map<std::string, std::string>;
  return *texts;
}

// The UTF-8 bytes of a string, whatever its length.
std::string UTF8Of(CFStringRef string) {
  const CFIndex length = CFStringGetLength(string);
  CFIndex bytes = 0;
  CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, nullptr, 0, &bytes);
  std::string text(static_cast<size_t>(bytes), '\0');
  if (bytes > 0)
    CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false,
                     reinterpret_cast<UInt8*>(text.data()), bytes, &bytes);
  text.resize(static_cast<size_t>(bytes));
  return text;
}

QLocale::FormatType FormatOf(MavrelDateFormatterStyle style) {
  return style == kMavrelDateFormatterShortStyle ? QLocale::ShortFormat : QLocale::LongFormat;
}

}  // namespace

const char* MavrelStringUtils::GetUTF8(int32_t id) {
  std::string& text = NumberedTexts()[id];
  if (text.empty()) {
    char number[16];
    std::snprintf(number, sizeof number, "<%d>", id);
    text = number;
  }
  return text.c_str();
}

std::string MavrelStringUtils::GetUTF8Ex(const std::string& key, CFBundleRef bundle) {
  std::string& text = KeyedTexts()[key];
  if (text.empty()) {
    CFBundleRef source = bundle ? bundle : CFBundleGetMainBundle();
    const std::string wrapped = "(" + key + ")";
    CFStringRef lookup = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(wrapped.data()),
                                                 static_cast<CFIndex>(wrapped.size()), kCFStringEncodingUTF8, false);
    CFStringRef translated = lookup && source ? CFBundleCopyLocalizedString(source, lookup, CFSTR(""), nullptr) : nullptr;
    if (translated) {
      text = UTF8Of(translated);
      CFRelease(translated);
    } else {
      text = wrapped;  // what the bundle answers for a key it lacks
    }
    if (lookup) CFRelease(lookup);
  }
  return text;
}

CFStringRef MavrelStringUtils::CopyLocalizedString(CFStringRef bundleID, CFStringRef table, CFStringRef key) {
  if (!key || !bundleID) return nullptr;
  CFBundleRef bundle = CFBundleGetBundleWithIdentifier(bundleID);
  return bundle ? CFBundleCopyLocalizedString(bundle, key, key, table) : nullptr;
}

std::string MavrelStringUtils::GetLocalizedStringUTF8(CFStringRef bundleID, CFStringRef table, CFStringRef key) {
  std::string text;
  CFStringRef string = CopyLocalizedString(bundleID, table, key);
  if (string) {
    ToStdString(string, text);
    CFRelease(string);
  }
  return text;
}

void MavrelStringUtils::ToStdString(CFStringRef string, std::string& text) {
  if (string) text = UTF8Of(string);
}

void MavrelStringUtils::ToStdString(const UniChar* units, std::string& text) {
  text.clear();
  if (units) MavrelUnicode::AppendUTF8(text, reinterpret_cast<const char16_t*>(units), SIZE_MAX);
}

CFStringRef MavrelStringUtils::FindAndReplace(CFStringRef string, CFStringRef find, CFStringRef replacement) {
  if (!string) return nullptr;
  if (!find || CFStringGetLength(find) == 0 || CFStringFind(string, find, 0).location == kCFNotFound)
    return static_cast<CFStringRef>(CFRetain(string));
  CFMutableStringRef copy = CFStringCreateMutableCopy(nullptr, 0, string);
  if (!copy) return static_cast<CFStringRef>(CFRetain(string));
  CFStringFindAndReplace(copy, find, replacement ? replacement : CFSTR(""), CFRangeMake(0, CFStringGetLength(copy)), 0);
  return copy;
}

std::string MavrelStringUtils::FindAndReplace(const std::string& text, const std::string& find,
                                              const std::string& replacement) {
  if (find.empty()) return text;
  std::string result = text;
  size_t at = 0;
  while ((at = result.find(find, at)) != std::string::npos) {
    result.replace(at, find.size(), replacement);
    at += replacement.size();
  }
  return result;
}

std::string MavrelStringUtils::MakeStringXMLSafe(const std::string& text) {
  return FindAndReplace(FindAndReplace(FindAndReplace(text, "&", "&amp;"), "<", "&lt;"), ">", "&gt;");
}

std::string MavrelStringUtils::RestoreStringFromXMLSafe(const std::string& text) {
  return FindAndReplace(FindAndReplace(FindAndReplace(text, "&lt;", "<"), "&gt;", ">"), "&amp;", "&");
}

std::string MavrelStringUtils::GetFormattedDateString(MavrelDateFormatterStyle style) {
  if (style <= kMavrelDateFormatterNoStyle || style > kMavrelDateFormatterFullStyle) return std::string();
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale = QLocale::system();
  const QString text = locale.toString(now.date(), FormatOf(style)) + QLatin1Char(' ') +
                       locale.toString(now.time(), FormatOf(style));
  return text.toStdString();
}

std::string MavrelStringUtils::StdStringFromCFString(CFTypeRef value) {
  if (!value) return std::string();
  if (CFGetTypeID(value) != CFStringGetTypeID()) throw -1;
  return UTF8Of(static_cast<CFStringRef>(value));
}

const char* MavrelStringUtils::CStringFromCFString(CFTypeRef value) {
  static char buffer[1024];  // one thread at a time
  if (!value || CFGetTypeID(value) != CFStringGetTypeID()) throw -1;
  const std::string text = UTF8Of(static_cast<CFStringRef>(value));
  const size_t size = MavrelUnicode::FittingPrefix(text.data(), text.size(), sizeof buffer - 1);
  std::memcpy(buffer, text.data(), size);
  buffer[size] = '\0';
  return buffer;
}
