/*
 * Implements the calls that work on an object of whatever CF type, plus the null singleton. Each
 * takes a handle, turns it into the __CFObject behind it and reads the shared type, count and
 * immortal flag or calls a virtual method the concrete type overrides. CFRetain and CFRelease
 * drive lifetime through the atomic count, except for immortal objects, whose count stays
 * untouched.
 */
#include "CFInternal.h"

#include <cstdio>

QString __CFObject::description() const {
  return QStringLiteral("<CFType %1 %2>").arg(type).arg(reinterpret_cast<quintptr>(this), 0, 16);
}

namespace {
struct NullObject : __CFObject {
  // Immortal because gNull has static storage: a surplus CFRelease must not reach delete.
  NullObject() : __CFObject(kZRCFTypeIDNull) { immortal = true; }
  QString description() const override { return QStringLiteral("<CFNull>"); }
};
NullObject gNull;
}  // namespace

const CFNullRef kCFNull = reinterpret_cast<CFNullRef>(static_cast<__CFObject*>(&gNull));

CFTypeID CFNullGetTypeID(void) try {
  const ZRLibraryCall call;
  return kZRCFTypeIDNull;
} CF_CATCH_RETURN(0)

CFTypeRef CFRetain(CFTypeRef cf) {
  if (!cf) return nullptr;
  __CFObject* object = zrcfMutableObject(cf);
  // Relaxed order is enough, since the caller's own reference already keeps the object alive.
  if (!object->immortal) object->refCount.fetch_add(1, std::memory_order_relaxed);
  return cf;
}

void CFRelease(CFTypeRef cf) {
  if (!cf) return;
  __CFObject* object = zrcfMutableObject(cf);
  if (object->immortal) return;
  // fetch_sub returns the count before the decrement, so 1 means the last reference went. acq_rel
  // makes other threads' earlier writes visible before the destructor runs.
  if (object->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete object;
}

CFIndex CFGetRetainCount(CFTypeRef cf) try {
  const ZRLibraryCall call;
  if (!cf) return 0;
  const __CFObject* object = zrcfObject(cf);
  return object->immortal ? 0x7fffffff : object->refCount.load(std::memory_order_relaxed);
} CF_CATCH_RETURN(0)

Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2) try {
  const ZRLibraryCall call;
  if (cf1 == cf2) return true;
  if (!cf1 || !cf2) return false;
  const __CFObject* a = zrcfObject(cf1);
  const __CFObject* b = zrcfObject(cf2);
  // Must precede equalTo, whose overrides cast the other object to their own type unchecked.
  if (a->type != b->type) return false;
  return a->equalTo(*b);
} CF_CATCH_RETURN(false)

CFHashCode CFHash(CFTypeRef cf) try {
  const ZRLibraryCall call;
  return cf ? zrcfObject(cf)->hashValue() : 0;
} CF_CATCH_RETURN(0)

CFTypeID CFGetTypeID(CFTypeRef cf) try {
  const ZRLibraryCall call;
  return cf ? zrcfObject(cf)->type : 0;
} CF_CATCH_RETURN(0)

QString zrcfDescription(CFTypeRef ref) { return ref ? zrcfObject(ref)->description() : QStringLiteral("(null)"); }

CFStringRef CFCopyDescription(CFTypeRef cf) try {
  const ZRLibraryCall call;
  return cf ? zrcfCreateString(zrcfObject(cf)->description()) : nullptr;
} CF_CATCH_RETURN(nullptr)

CFStringRef CFCopyTypeIDDescription(CFTypeID typeID) try {
  const ZRLibraryCall call;
  // Indexed by type ID, so the order must follow the kZRCFTypeID values; 12 entries serve IDs 1 to
  // 11.
  static const char* const names[] = {"",     "CFNull", "CFBoolean", "CFNumber", "CFString", "CFArray",
                                      "CFDictionary", "CFData", "CFDate", "CFURL", "CFUUID", "CFBundle"};
  if (typeID == 0 || typeID >= sizeof(names) / sizeof(names[0])) return nullptr;
  return zrcfCreateString(QString::fromLatin1(names[typeID]));
} CF_CATCH_RETURN(nullptr)

CFAllocatorRef CFGetAllocator(CFTypeRef) try {
  const ZRLibraryCall call;
  return kCFAllocatorDefault;
} CF_CATCH_RETURN(nullptr)

void CFShow(CFTypeRef obj) try {
  const ZRLibraryCall call;
  const QByteArray text = zrcfDescription(obj).toUtf8();
  std::fprintf(stderr, "%s\n", text.constData());
} CF_CATCH_VOID
