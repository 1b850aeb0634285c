#include "CFInternal.h"

#include <QHash>
#include <mutex>
#include <unordered_map>
#include <string>

bool __CFString::equalTo(const __CFObject& other) const { return text == static_cast<const __CFString&>(other).text; }
CFHashCode __CFString::hashValue() const { return qHash(text); }

QString zrcfQString(CFStringRef string) { return string ? string->text : QString(); }

CFStringRef zrcfCreateString(const QString& text) {
  auto* string = new __CFString();
  string->text = text;
  return string;
}

CFMutableStringRef zrcfCreateMutableString(const QString& text) {
  auto* string = new __CFString();
  string->text = text;
  string->isMutable = true;
  return string;
}

CFTypeID CFStringGetTypeID(void) { return kZRCFTypeIDString; }

CFStringRef __CFStringMakeConstantString(const char* utf8) {
  // Interned for the life of the process: one object per distinct literal.
  static std::mutex lock;
  static std::unordered_map<std::string, __CFString*>* table = new std::unordered_map<std::string, __CFString*>();
  std::lock_guard<std::mutex> guard(lock);
  auto found = table->find(utf8);
  if (found != table->end()) return found->second;
  auto* string = new __CFString();
  string->text = QString::fromUtf8(utf8);
  string->immortal = true;
  table->emplace(utf8, string);
  return string;
}
