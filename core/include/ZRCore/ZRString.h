// ZRString: the string value of the core library's class interface, a thin owner of one
// mutable platform string of UTF-16 code units; ZRStringList: an ordered list of them.
//
// Each ZRString owns its own platform string: construction and assignment copy the
// characters, so no two ZRStrings share one object. A string built from a null pointer
// (or an unconvertible source) is a null string; every operation on a null string logs
// 1003 and gives its neutral result. A bad argument (null pointer, null ZRString,
// undecodable UTF-8) logs 1005. Nothing throws. Lengths and positions count UTF-16 units.
//
// The searches come in five argument forms (platform string, ZRString, 0-terminated
// UTF-16 array, 0-terminated UTF-8 text, one UTF-16 unit); every form gives the same
// result as the platform-string form for the same text. Pointer arguments are borrowed.
#pragma once

#include "ZRCoreExport.h"

#include <CoreFoundation/CFString.h>

#include <deque>

class ZRStringList;

class ZRCORE_EXPORT ZRString {
 public:
  ZRString();                                    // a valid empty string
  ZRString(const ZRString& other);               // null source → null string (1005)
  ZRString(const unsigned short* units, int count);  // the first count units
  ZRString(CFStringRef string);                  // a mutable copy; the source is borrowed
  ZRString(const char* utf8);                    // invalid UTF-8 → null string, no report
  ~ZRString();

  // A null source logs 1005 and leaves this string unchanged.
  ZRString& operator=(const ZRString& other);

  static ZRString pathSeparator();  // "/"

  // Makes this a valid empty string, also when it was null.
  void clear();
  int size() const;
  bool isEmpty() const;
  // The wrapped object itself, lent: the caller neither retains nor releases it.
  CFStringRef toCFString() const;
  // +1 buffers allocated with malloc; the caller frees them with free.
  unsigned short* ucs2Copy() const;
  char* utf8Copy() const;

  // caseSensitive true compares units exactly; false ignores case.
  bool endsWith(CFStringRef suffix, bool caseSensitive) const;
  bool endsWith(const ZRString& suffix, bool caseSensitive) const;
  bool endsWith(const unsigned short* suffix, bool caseSensitive) const;
  bool endsWith(const char* suffix, bool caseSensitive) const;
  bool endsWith(unsigned short unit, bool caseSensitive) const;

  // The start position is accepted and ignored: stored data and callers expect every
  // search to cover the whole string. -1 when absent; 0 on failure.
  int indexOf(CFStringRef part, int start, bool caseSensitive) const;
  int indexOf(const ZRString& part, int start, bool caseSensitive) const;
  int indexOf(const unsigned short* part, int start, bool caseSensitive) const;
  int indexOf(const char* part, int start, bool caseSensitive) const;
  int indexOf(unsigned short unit, int start, bool caseSensitive) const;

  int lastIndexOf(CFStringRef part, int start, bool caseSensitive) const;
  int lastIndexOf(const ZRString& part, int start, bool caseSensitive) const;
  int lastIndexOf(const unsigned short* part, int start, bool caseSensitive) const;
  int lastIndexOf(const char* part, int start, bool caseSensitive) const;
  int lastIndexOf(unsigned short unit, int start, bool caseSensitive) const;

  bool contains(const ZRString& part, bool caseSensitive) const;

  // Every piece between exact occurrences of the separator, empty pieces included.
  ZRStringList split(CFStringRef separator) const;
  ZRStringList split(const ZRString& separator) const;
  ZRStringList split(const unsigned short* separator) const;
  ZRStringList split(const char* separator) const;
  ZRStringList split(unsigned short unit) const;

  // Removes the last count units of the shared string object in place (all of them when
  // count reaches the size); the object reference itself does not change.
  void chop(int count) const;

  // Undecodable UTF-8 appends nothing and reports nothing.
  ZRString& operator+=(CFStringRef text);
  ZRString& operator+=(const ZRString& text);
  ZRString& operator+=(const unsigned short* text);
  ZRString& operator+=(const char* text);
  ZRString& operator+=(unsigned short unit);

  // Unit-by-unit order of the UTF-16 code values, case-sensitive, no normalisation.
  // Any null operand makes all six false.
  bool operator==(const ZRString& other) const;
  bool operator!=(const ZRString& other) const;
  bool operator<(const ZRString& other) const;
  bool operator>(const ZRString& other) const;
  bool operator<=(const ZRString& other) const;
  bool operator>=(const ZRString& other) const;

 private:
  struct Arg;  // an argument form turned into a platform string

  bool isValid() const;  // logs 1003 for a null string
  bool endsWithArg(const Arg& suffix, bool caseSensitive) const;
  int findArg(const Arg& part, bool backwards, bool caseSensitive) const;
  ZRStringList splitArg(const Arg& separator) const;
  ZRString& appendArg(const Arg& text);
  // The platform comparison of two valid strings; false when either is null (logged).
  bool compareWith(const ZRString& other, CFComparisonResult* order) const;

  CFMutableStringRef mString = nullptr;  // owned; null for a null string
};

// An ordered list of strings that grows at both ends, passed by value.
class ZRStringList : public std::deque<ZRString> {
 public:
  using std::deque<ZRString>::deque;
};
