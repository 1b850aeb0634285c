// The object model behind our CoreFoundation layer. Every value is a __CFObject with an
// atomic reference count and virtual equality, hash and description; each family's
// struct (__CFString, __CFArray, ...) derives from it in that family's source file.
#pragma once

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFString.h>

#include "ZRLibraryCall.h"

#include <QString>
#include <atomic>
#include <cxxabi.h>

// No exception leaves the layer: its callers are C-style code that tests for null. Each
// exported function whose work can allocate is a function-try-block that opens with a
// ZRLibraryCall and ends in one of these handlers, so running out of memory (or any other
// exception) answers as a failed call does: null, false, 0 or the value named; a function
// without a result does nothing more, as for the arguments it ignores. Inside another call
// of the library the exception passes on to that call (ZRLibraryCall.h), and so does the
// unwinding of a cancelled thread.
#define CF_CATCH_RETURN(value)          \
  catch (abi::__forced_unwind&) {       \
    throw;                              \
  }                                     \
  catch (...) {                         \
    if (ZRLibraryCall::Nested()) throw; \
    return value;                       \
  }

#define CF_CATCH_VOID                   \
  catch (abi::__forced_unwind&) {       \
    throw;                              \
  }                                     \
  catch (...) {                         \
    if (ZRLibraryCall::Nested()) throw; \
  }

// Fixed type ids, so that a type id means the same thing in every process and test.
enum : CFTypeID {
  kZRCFTypeIDNull = 1,
  kZRCFTypeIDBoolean,
  kZRCFTypeIDNumber,
  kZRCFTypeIDString,
  kZRCFTypeIDArray,
  kZRCFTypeIDDictionary,
  kZRCFTypeIDData,
  kZRCFTypeIDDate,
  kZRCFTypeIDURL,
  kZRCFTypeIDUUID,
  kZRCFTypeIDBundle,
};

struct __CFObject {
  explicit __CFObject(CFTypeID typeID) : type(typeID) {}
  __CFObject(const __CFObject&) = delete;
  __CFObject& operator=(const __CFObject&) = delete;
  virtual ~__CFObject() = default;

  // Called only with another object of the same type id.
  virtual bool equalTo(const __CFObject& other) const { return this == &other; }
  virtual CFHashCode hashValue() const { return reinterpret_cast<CFHashCode>(this); }
  // What "%@" prints.
  virtual QString description() const;

  const CFTypeID type;
  std::atomic<CFIndex> refCount{1};
  // Constants (CFSTR strings, the booleans, kCFNull) are never freed and ignore
  // retain and release.
  bool immortal = false;
};

inline const __CFObject* zrcfObject(CFTypeRef ref) { return static_cast<const __CFObject*>(ref); }
inline __CFObject* zrcfMutableObject(CFTypeRef ref) { return const_cast<__CFObject*>(static_cast<const __CFObject*>(ref)); }
inline bool zrcfIsType(CFTypeRef ref, CFTypeID type) { return ref && zrcfObject(ref)->type == type; }

struct __CFString : __CFObject {
  __CFString() : __CFObject(kZRCFTypeIDString) {}
  bool equalTo(const __CFObject& other) const override;
  CFHashCode hashValue() const override;
  QString description() const override { return text; }

  QString text;
  bool isMutable = false;
};

// QString bridges used across the layer (strings are QStrings of UTF-16 units inside).
QString zrcfQString(CFStringRef string);  // empty for null
CFStringRef zrcfCreateString(const QString& text);  // +1
CFMutableStringRef zrcfCreateMutableString(const QString& text);  // +1
// The description of any value, "(null)" for null.
QString zrcfDescription(CFTypeRef ref);
