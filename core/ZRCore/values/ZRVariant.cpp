#include "ZRVariant.h"

#include "ZRErrors.h"
#include "ZRLog.h"

#include <new>
#include <type_traits>

namespace {

template <typename V>
void DeleteAs(void* value) {
  delete static_cast<V*>(value);
}

// The value types of kinds 1 to 21, in kind order: a type's kind is its position here
// plus one. Storing, reading and freeing all look the kind up here, so they cannot
// disagree on which type sits behind a kind.
template <typename... Types>
struct KindTable {
  static constexpr int32_t kCount = sizeof...(Types);

  template <typename V>
  static constexpr int32_t kindOf() {
    int32_t kind = 0;
    int32_t position = 0;
    ((++position, kind = std::is_same_v<V, Types> ? position : kind), ...);
    return kind;
  }

  // kind: 1 to kCount, value: a heap copy of that kind's type.
  static void deleteValue(int32_t kind, void* value) {
    static constexpr void (*kDeleters[])(void*) = {&DeleteAs<Types>...};
    kDeleters[kind - 1](value);
  }
};

using ValueKinds = KindTable<unsigned char, unsigned short, short, unsigned int, int, long long, float, double, bool,
                             ZRPoint, ZRPointF, ZRSize, ZRSizeF, ZRRect, ZRRectF, ZROrientation, ZRPreviewScene,
                             ZRColor, ZRString, ZRStringList, std::vector<int32_t>>;

template <typename V>
constexpr int32_t kKindOf = ValueKinds::kindOf<V>();

constexpr int32_t kEmptyKind = 0;
constexpr int32_t kObjectKind = ValueKinds::kCount + 1;

// The numbers are part of the interface: messages built elsewhere carry them.
static_assert(kKindOf<unsigned char> == 1 && kKindOf<bool> == 9 && kKindOf<ZRPoint> == 10 &&
                  kKindOf<ZRColor> == 18 && kKindOf<std::vector<int32_t>> == 21 && kObjectKind == 22,
              "variant kind numbers");

// What a getter gives for a kind the variant does not hold: reports the failed check and
// lends the calling thread's neutral value of T, reset on every call.
template <typename T>
T& Neutral(int32_t heldKind) {
  ZR_LOG_EVENT(heldKind == kEmptyKind ? kZRNoResultErr : kZRBadArgumentErr);
  thread_local T neutral{};
  neutral = T{};
  return neutral;
}

}  // namespace

// ---- Construction

ZRVariant::ZRVariant() = default;
ZRVariant::ZRVariant(unsigned char value) { createUInt8(value); }
ZRVariant::ZRVariant(unsigned short value) { createUInt16(value); }
ZRVariant::ZRVariant(short value) { createInt16(value); }
ZRVariant::ZRVariant(unsigned int value) { createUInt32(value); }
ZRVariant::ZRVariant(int value) { createInt32(value); }
ZRVariant::ZRVariant(long long value) { createInt64(value); }
ZRVariant::ZRVariant(float value) { createFloat(value); }
ZRVariant::ZRVariant(double value) { createDouble(value); }
ZRVariant::ZRVariant(bool value) { createBool(value); }
ZRVariant::ZRVariant(const ZRPoint& value) { createZRPoint(value); }
ZRVariant::ZRVariant(const ZRPointF& value) { createZRPointF(value); }
ZRVariant::ZRVariant(const ZRSize& value) { createZRSize(value); }
ZRVariant::ZRVariant(const ZRSizeF& value) { createZRSizeF(value); }
ZRVariant::ZRVariant(const ZRRect& value) { createZRRect(value); }
ZRVariant::ZRVariant(const ZRRectF& value) { createZRRectF(value); }
ZRVariant::ZRVariant(const ZROrientation& value) { createZROrientation(value); }
ZRVariant::ZRVariant(const ZRPreviewScene& value) { createZRPreviewScene(value); }
ZRVariant::ZRVariant(const ZRColor& value) { createZRColor(value); }
ZRVariant::ZRVariant(const ZRString& value) { createZRString(value); }
ZRVariant::ZRVariant(const ZRStringList& value) { createZRStringList(value); }
ZRVariant::ZRVariant(const std::vector<int32_t>& value) { createIntVector(value); }
ZRVariant::ZRVariant(CBaseCore* object) { createObjectPtr(object); }
ZRVariant::ZRVariant(const ZRVariant& other) { *this = other; }

ZRVariant::~ZRVariant() { clear(); }

// ---- Tests

bool ZRVariant::isEmpty() const { return mKind == kEmptyKind; }
bool ZRVariant::isUInt8() const { return mKind == kKindOf<unsigned char>; }
bool ZRVariant::isUInt16() const { return mKind == kKindOf<unsigned short>; }
bool ZRVariant::isInt16() const { return mKind == kKindOf<short>; }
bool ZRVariant::isUInt32() const { return mKind == kKindOf<unsigned int>; }
bool ZRVariant::isInt32() const { return mKind == kKindOf<int>; }
bool ZRVariant::isInt64() const { return mKind == kKindOf<long long>; }
bool ZRVariant::isFloat() const { return mKind == kKindOf<float>; }
bool ZRVariant::isDouble() const { return mKind == kKindOf<double>; }
bool ZRVariant::isBool() const { return mKind == kKindOf<bool>; }
bool ZRVariant::isZRPoint() const { return mKind == kKindOf<ZRPoint>; }
bool ZRVariant::isZRPointF() const { return mKind == kKindOf<ZRPointF>; }
bool ZRVariant::isZRSize() const { return mKind == kKindOf<ZRSize>; }
bool ZRVariant::isZrSizeF() const { return mKind == kKindOf<ZRSizeF>; }
bool ZRVariant::isZRRect() const { return mKind == kKindOf<ZRRect>; }
bool ZRVariant::isZRRectF() const { return mKind == kKindOf<ZRRectF>; }
bool ZRVariant::isZROrientation() const { return mKind == kKindOf<ZROrientation>; }
bool ZRVariant::isZRPreviewScene() const { return mKind == kKindOf<ZRPreviewScene>; }
bool ZRVariant::isColor() const { return mKind == kKindOf<ZRColor>; }
bool ZRVariant::isString() const { return mKind == kKindOf<ZRString>; }
bool ZRVariant::isStringList() const { return mKind == kKindOf<ZRStringList>; }
bool ZRVariant::isIntVector() const { return mKind == kKindOf<std::vector<int32_t>>; }
bool ZRVariant::isObjectPtr() const { return mKind == kObjectKind; }

// ---- Getters

template <typename T>
T& ZRVariant::valueAs() {
  if (mKind == kKindOf<T> && mValue) return *static_cast<T*>(mValue);
  return Neutral<T>(mKind);
}

unsigned char& ZRVariant::uint8Value() { return valueAs<unsigned char>(); }
unsigned short& ZRVariant::uint16Value() { return valueAs<unsigned short>(); }
short& ZRVariant::int16Value() { return valueAs<short>(); }
unsigned int& ZRVariant::uint32Value() { return valueAs<unsigned int>(); }
int& ZRVariant::int32Value() { return valueAs<int>(); }
long long& ZRVariant::int64Value() { return valueAs<long long>(); }
float& ZRVariant::floatValue() { return valueAs<float>(); }
double& ZRVariant::doubleValue() { return valueAs<double>(); }
bool& ZRVariant::boolValue() { return valueAs<bool>(); }
ZRPoint& ZRVariant::zrPointValue() { return valueAs<ZRPoint>(); }
ZRPointF& ZRVariant::zrPointFValue() { return valueAs<ZRPointF>(); }
ZRSize& ZRVariant::zrSizeValue() { return valueAs<ZRSize>(); }
ZRSizeF& ZRVariant::zrSizeFValue() { return valueAs<ZRSizeF>(); }
ZRRect& ZRVariant::zrRectValue() { return valueAs<ZRRect>(); }
ZRRectF& ZRVariant::zrRectFValue() { return valueAs<ZRRectF>(); }
ZROrientation& ZRVariant::zrOrientationValue() { return valueAs<ZROrientation>(); }
ZRPreviewScene& ZRVariant::zrPreviewSceneValue() { return valueAs<ZRPreviewScene>(); }
ZRColor& ZRVariant::colorValue() { return valueAs<ZRColor>(); }
ZRString& ZRVariant::stringValue() { return valueAs<ZRString>(); }
ZRStringList& ZRVariant::stringListValue() { return valueAs<ZRStringList>(); }
std::vector<int32_t>& ZRVariant::intVectorValue() { return valueAs<std::vector<int32_t>>(); }

CBaseCore*& ZRVariant::objectPtrValue() {
  if (mKind == kObjectKind) return mObject;
  return Neutral<CBaseCore*>(mKind);
}

// ---- Assignment and clearing

ZRVariant& ZRVariant::operator=(const ZRVariant& other) {
  if (this == &other) return *this;
  clear();
  switch (other.mKind) {
    case kKindOf<unsigned char>: createUInt8(other.uint8Value()); break;
    case kKindOf<unsigned short>: createUInt16(other.uint16Value()); break;
    case kKindOf<short>: createInt16(other.int16Value()); break;
    case kKindOf<unsigned int>: createUInt32(other.uint32Value()); break;
    case kKindOf<int>: createInt32(other.int32Value()); break;
    case kKindOf<long long>: createInt64(other.int64Value()); break;
    case kKindOf<float>: createFloat(other.floatValue()); break;
    case kKindOf<double>: createDouble(other.doubleValue()); break;
    case kKindOf<bool>: createBool(other.boolValue()); break;
    case kKindOf<ZRPoint>: createZRPoint(other.zrPointValue()); break;
    case kKindOf<ZRPointF>: createZRPointF(other.zrPointFValue()); break;
    case kKindOf<ZRSize>: createZRSize(other.zrSizeValue()); break;
    case kKindOf<ZRSizeF>: createZRSizeF(other.zrSizeFValue()); break;
    case kKindOf<ZRRect>: createZRRect(other.zrRectValue()); break;
    case kKindOf<ZRRectF>: createZRRectF(other.zrRectFValue()); break;
    case kKindOf<ZROrientation>: createZROrientation(other.zrOrientationValue()); break;
    case kKindOf<ZRPreviewScene>: createZRPreviewScene(other.zrPreviewSceneValue()); break;
    case kKindOf<ZRColor>: createZRColor(other.colorValue()); break;
    case kKindOf<ZRString>: createZRString(other.stringValue()); break;
    case kKindOf<ZRStringList>: createZRStringList(other.stringListValue()); break;
    case kKindOf<std::vector<int32_t>>: createIntVector(other.intVectorValue()); break;
    case kObjectKind: createObjectPtr(other.mObject); break;
    default: break;  // empty
  }
  return *this;
}

void ZRVariant::clear() {
  // Detach first: releasing an object may run its destructor, which must find this
  // variant already consistent.
  const int32_t kind = mKind;
  void* value = mValue;
  CBaseCore* object = mObject;
  reset();
  if (kind == kObjectKind) {
    if (object) object->Release();
  } else if (kind != kEmptyKind && value) {
    ValueKinds::deleteValue(kind, value);
  }
}

void ZRVariant::reset() {
  mKind = kEmptyKind;
  mValue = nullptr;
  mObject = nullptr;
}

// ---- Builders

template <typename T>
void ZRVariant::store(const T& value) {
  // Copy before freeing: value may be this variant's own stored value.
  T* copy = nullptr;
  try {
    copy = new T(value);
  } catch (const std::bad_alloc&) {
    copy = nullptr;
  }
  clear();
  if (!copy) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return;
  }
  mValue = copy;
  mKind = kKindOf<T>;
}

void ZRVariant::createUInt8(const unsigned char& value) { store(value); }
void ZRVariant::createUInt16(const unsigned short& value) { store(value); }
void ZRVariant::createInt16(const short& value) { store(value); }
void ZRVariant::createUInt32(const unsigned int& value) { store(value); }
void ZRVariant::createInt32(const int& value) { store(value); }
void ZRVariant::createInt64(const long long& value) { store(value); }
void ZRVariant::createFloat(const float& value) { store(value); }
void ZRVariant::createDouble(const double& value) { store(value); }
void ZRVariant::createBool(const bool& value) { store(value); }
void ZRVariant::createZRPoint(const ZRPoint& value) { store(value); }
void ZRVariant::createZRPointF(const ZRPointF& value) { store(value); }
void ZRVariant::createZRSize(const ZRSize& value) { store(value); }
void ZRVariant::createZRSizeF(const ZRSizeF& value) { store(value); }
void ZRVariant::createZRRect(const ZRRect& value) { store(value); }
void ZRVariant::createZRRectF(const ZRRectF& value) { store(value); }
void ZRVariant::createZROrientation(const ZROrientation& value) { store(value); }
void ZRVariant::createZRPreviewScene(const ZRPreviewScene& value) { store(value); }
void ZRVariant::createZRColor(const ZRColor& value) { store(value); }
void ZRVariant::createZRString(const ZRString& value) { store(value); }
void ZRVariant::createZRStringList(const ZRStringList& value) { store(value); }
void ZRVariant::createIntVector(const std::vector<int32_t>& value) { store(value); }

void ZRVariant::createObjectPtr(CBaseCore* object) {
  // Retain before clearing: object may be the one this variant holds now.
  if (object) object->AddRef();
  clear();
  mObject = object;
  mKind = kObjectKind;
}

// ---- ZRVariantPointerContainer

ZRVariantPointerContainer::ZRVariantPointerContainer(void* value) : mValue(value) {}

ZRVariantPointerContainer::ZRVariantPointerContainer(const ZRVariantPointerContainer& other)
    : CBaseCore(), mValue(other.mValue) {}

ZRVariantPointerContainer& ZRVariantPointerContainer::operator=(const ZRVariantPointerContainer& other) {
  mValue = other.mValue;
  return *this;
}

void ZRVariantPointerContainer::setValue(void* value) { mValue = value; }

void* ZRVariantPointerContainer::value() const { return mValue; }
