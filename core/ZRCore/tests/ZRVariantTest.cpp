#include "ZRTestSupport.h"
#include "ZRVariant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using IntVector = std::vector<int32_t>;

// The 23 tests in kind order: kTests[k] answers for kind k.
constexpr bool (ZRVariant::*kTests[])() const = {
    &ZRVariant::isEmpty,         &ZRVariant::isUInt8,     &ZRVariant::isUInt16,        &ZRVariant::isInt16,
    &ZRVariant::isUInt32,        &ZRVariant::isInt32,     &ZRVariant::isInt64,         &ZRVariant::isFloat,
    &ZRVariant::isDouble,        &ZRVariant::isBool,      &ZRVariant::isZRPoint,       &ZRVariant::isZRPointF,
    &ZRVariant::isZRSize,        &ZRVariant::isZrSizeF,   &ZRVariant::isZRRect,        &ZRVariant::isZRRectF,
    &ZRVariant::isZROrientation, &ZRVariant::isZRPreviewScene, &ZRVariant::isColor,   &ZRVariant::isString,
    &ZRVariant::isStringList,    &ZRVariant::isIntVector, &ZRVariant::isObjectPtr,
};
constexpr int kKindCount = static_cast<int>(std::size(kTests));

// The kinds whose tests answer true; exactly one for any variant.
std::vector<int> TrueTests(const ZRVariant& v) {
  std::vector<int> kinds;
  for (int k = 0; k < kKindCount; ++k) {
    if ((v.*kTests[k])()) kinds.push_back(k);
  }
  return kinds;
}

// Two distinct values of each value kind, and a change made in place (not through
// assignment of a whole new value where the type can change itself).
template <typename T>
struct Samples;

#define ZR_SAMPLES(Type, Name, A, B)                   \
  template <>                                          \
  struct Samples<Type> {                               \
    static constexpr const char* kName = Name;         \
    static Type a() { return A; }                      \
    static Type b() { return B; }                      \
    static void changeInPlace(Type& value) { value = B; } \
  };

ZR_SAMPLES(unsigned char, "UInt8", 200, 7)
ZR_SAMPLES(unsigned short, "UInt16", 60000, 3)
ZR_SAMPLES(short, "Int16", -32000, 12)
ZR_SAMPLES(unsigned int, "UInt32", 4000000000u, 9u)
ZR_SAMPLES(int, "Int32", 5, -77)
ZR_SAMPLES(long long, "Int64", -(1LL << 40), 42LL)
ZR_SAMPLES(float, "Float", 0.1f, -2.5f)
ZR_SAMPLES(double, "Double", 0.1, 1e300)
ZR_SAMPLES(bool, "Bool", true, false)
ZR_SAMPLES(ZRPoint, "Point", (ZRPoint{-3, 4}), (ZRPoint{5, 6}))
ZR_SAMPLES(ZRPointF, "PointF", (ZRPointF{1.5f, -2.25f}), (ZRPointF{0.0f, 9.0f}))
ZR_SAMPLES(ZRSize, "Size", (ZRSize{640, 480}), (ZRSize{1, 2}))
ZR_SAMPLES(ZRSizeF, "SizeF", (ZRSizeF{6.5f, 4.75f}), (ZRSizeF{1.0f, 0.5f}))
ZR_SAMPLES(ZRRect, "Rect", (ZRRect{1, 2, 30, 40}), (ZRRect{-5, -6, 7, 8}))
ZR_SAMPLES(ZRRectF, "RectF", (ZRRectF{0.5f, 1.5f, 10.0f, 20.0f}), (ZRRectF{-1.0f, -2.0f, 3.0f, 4.0f}))
ZR_SAMPLES(ZROrientation, "Orientation", (ZROrientation{1, 2, 0.5f, 0.25f, 100, 200, 90}),
           (ZROrientation{0, 0, 1, 1, 0, 0, -45}))
ZR_SAMPLES(ZRPreviewScene, "PreviewScene", (ZRPreviewScene{{0, 0, 800, 600}, 0.5f, 0.25f}),
           (ZRPreviewScene{{10, 20, 30, 40}, 2.0f, 2.0f}))
#undef ZR_SAMPLES

template <>
struct Samples<ZRColor> {
  static constexpr const char* kName = "Color";
  static ZRColor a() { return ZRColor(255, 128, 0, 200); }
  static ZRColor b() { return ZRColor(1, 2, 3, 4); }
  // Changes the colour's own dictionary.
  static void changeInPlace(ZRColor& value) { value.setRed(17); }
};

template <>
struct Samples<ZRString> {
  static constexpr const char* kName = "String";
  static ZRString a() { return ZRString("Crop"); }
  static ZRString b() { return ZRString("Trim"); }
  // Appends to the string's own platform object.
  static void changeInPlace(ZRString& value) { value += "ped"; }
};

template <>
struct Samples<ZRStringList> {
  static constexpr const char* kName = "StringList";
  static ZRStringList a() { return ZRStringList{ZRString("one"), ZRString("two")}; }
  static ZRStringList b() { return ZRStringList{ZRString("three")}; }
  // Changes an element's own string and the list's length.
  static void changeInPlace(ZRStringList& value) {
    value.front() += "!";
    value.push_back(ZRString("more"));
  }
};

template <>
struct Samples<IntVector> {
  static constexpr const char* kName = "IntVector";
  static IntVector a() { return IntVector{1, -2, 3}; }
  static IntVector b() { return IntVector{}; }
  static void changeInPlace(IntVector& value) {
    value[0] = 100;
    value.push_back(4);
  }
};

// Records compare bit for bit, the classes by their own equality.
template <typename T>
bool Same(const T& a, const T& b) {
  if constexpr (std::is_class_v<T> && std::is_trivially_copyable_v<T>) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  } else {
    return a == b;
  }
}

// One row of the kind table: value type, kind number, getter and builder.
template <typename T, int Kind, T& (ZRVariant::*Get)(), void (ZRVariant::*Create)(const T&)>
struct KindRow {
  using Value = T;
  static constexpr int kKind = Kind;
  static T& get(ZRVariant& v) { return (v.*Get)(); }
  static void create(ZRVariant& v, const T& value) { (v.*Create)(value); }
};

using ValueKinds = testing::Types<
    KindRow<unsigned char, 1, &ZRVariant::uint8Value, &ZRVariant::createUInt8>,
    KindRow<unsigned short, 2, &ZRVariant::uint16Value, &ZRVariant::createUInt16>,
    KindRow<short, 3, &ZRVariant::int16Value, &ZRVariant::createInt16>,
    KindRow<unsigned int, 4, &ZRVariant::uint32Value, &ZRVariant::createUInt32>,
    KindRow<int, 5, &ZRVariant::int32Value, &ZRVariant::createInt32>,
    KindRow<long long, 6, &ZRVariant::int64Value, &ZRVariant::createInt64>,
    KindRow<float, 7, &ZRVariant::floatValue, &ZRVariant::createFloat>,
    KindRow<double, 8, &ZRVariant::doubleValue, &ZRVariant::createDouble>,
    KindRow<bool, 9, &ZRVariant::boolValue, &ZRVariant::createBool>,
    KindRow<ZRPoint, 10, &ZRVariant::zrPointValue, &ZRVariant::createZRPoint>,
    KindRow<ZRPointF, 11, &ZRVariant::zrPointFValue, &ZRVariant::createZRPointF>,
    KindRow<ZRSize, 12, &ZRVariant::zrSizeValue, &ZRVariant::createZRSize>,
    KindRow<ZRSizeF, 13, &ZRVariant::zrSizeFValue, &ZRVariant::createZRSizeF>,
    KindRow<ZRRect, 14, &ZRVariant::zrRectValue, &ZRVariant::createZRRect>,
    KindRow<ZRRectF, 15, &ZRVariant::zrRectFValue, &ZRVariant::createZRRectF>,
    KindRow<ZROrientation, 16, &ZRVariant::zrOrientationValue, &ZRVariant::createZROrientation>,
    KindRow<ZRPreviewScene, 17, &ZRVariant::zrPreviewSceneValue, &ZRVariant::createZRPreviewScene>,
    KindRow<ZRColor, 18, &ZRVariant::colorValue, &ZRVariant::createZRColor>,
    KindRow<ZRString, 19, &ZRVariant::stringValue, &ZRVariant::createZRString>,
    KindRow<ZRStringList, 20, &ZRVariant::stringListValue, &ZRVariant::createZRStringList>,
    KindRow<IntVector, 21, &ZRVariant::intVectorValue, &ZRVariant::createIntVector>>;

struct KindName {
  template <typename Row>
  static std::string GetName(int) {
    return Samples<typename Row::Value>::kName;
  }
};

template <typename Row>
class ZRVariantKindTest : public testing::Test {
 protected:
  using T = typename Row::Value;
  using S = Samples<T>;

  // A variant of some other kind, holding a value of its own.
  static ZRVariant OtherKind() {
    if constexpr (std::is_same_v<T, ZRString>) return ZRVariant(7);
    else return ZRVariant(ZRString("other"));
  }
};
TYPED_TEST_SUITE(ZRVariantKindTest, ValueKinds, KindName);

// A reference-counted object that records its destruction.
class Tracked : public CBaseCore {
 public:
  explicit Tracked(int* destroyed) : mDestroyed(destroyed) {}
  ~Tracked() override { ++*mDestroyed; }

 private:
  int* mDestroyed;
};

}  // namespace

TEST(ZRVariantTest, DefaultVariantIsEmptyAndAnswersOnlyIsEmpty) {
  const ZRVariant v;
  EXPECT_EQ(TrueTests(v), std::vector<int>{0});
}

TYPED_TEST(ZRVariantKindTest, ConstructorStoresTheValueUnderItsKindAlone) {
  using Row = TypeParam;
  using S = typename TestFixture::S;
  zrtest::LogCapture log;
  ZRVariant v(S::a());
  EXPECT_EQ(TrueTests(v), std::vector<int>{Row::kKind});
  EXPECT_TRUE(Same(Row::get(v), S::a()));
  EXPECT_EQ(log.total(), 0);
}

TYPED_TEST(ZRVariantKindTest, GetterLendsTheStoredValueForChangesInPlace) {
  using Row = TypeParam;
  using S = typename TestFixture::S;
  ZRVariant v(S::a());
  Row::get(v) = S::b();
  EXPECT_TRUE(Same(Row::get(v), S::b()));
  EXPECT_EQ(&Row::get(v), &Row::get(v));
}

TYPED_TEST(ZRVariantKindTest, CopiesAreDeep) {
  using Row = TypeParam;
  using S = typename TestFixture::S;
  ZRVariant original(S::a());

  ZRVariant copied(original);
  ZRVariant assigned = TestFixture::OtherKind();
  assigned = original;
  for (ZRVariant* copy : {&copied, &assigned}) {
    EXPECT_EQ(TrueTests(*copy), std::vector<int>{Row::kKind});
    EXPECT_TRUE(Same(Row::get(*copy), S::a()));
    S::changeInPlace(Row::get(*copy));
    EXPECT_FALSE(Same(Row::get(*copy), S::a()));
  }
  EXPECT_TRUE(Same(Row::get(original), S::a()));

  // And the other way: changing the original leaves an earlier copy alone.
  ZRVariant snapshot(original);
  S::changeInPlace(Row::get(original));
  EXPECT_TRUE(Same(Row::get(snapshot), S::a()));
}

TYPED_TEST(ZRVariantKindTest, SelfAssignmentKeepsTheValue) {
  using Row = TypeParam;
  using S = typename TestFixture::S;
  ZRVariant v(S::a());
  ZRVariant& alias = v;
  v = alias;
  EXPECT_EQ(TrueTests(v), std::vector<int>{Row::kKind});
  EXPECT_TRUE(Same(Row::get(v), S::a()));
}

TYPED_TEST(ZRVariantKindTest, BuilderReplacesAnyValueAndTakesItsKind) {
  using Row = TypeParam;
  using S = typename TestFixture::S;
  zrtest::LogCapture log;
  ZRVariant starts[] = {ZRVariant(), TestFixture::OtherKind(), ZRVariant(ZRRect{1, 2, 3, 4}), ZRVariant(S::b())};
  for (ZRVariant& v : starts) {
    Row::create(v, S::a());
    EXPECT_EQ(TrueTests(v), std::vector<int>{Row::kKind});
    EXPECT_TRUE(Same(Row::get(v), S::a()));
  }
  // Building from the variant's own value copies it before the old one is freed.
  ZRVariant v(S::a());
  Row::create(v, Row::get(v));
  EXPECT_TRUE(Same(Row::get(v), S::a()));
  EXPECT_EQ(log.total(), 0);
}

TYPED_TEST(ZRVariantKindTest, AnotherKindGivesTheNeutralValueAndReports) {
  using Row = TypeParam;
  using T = typename TestFixture::T;
  using S = typename TestFixture::S;
  struct Case {
    ZRVariant variant;
    int code;
  };
  Case cases[] = {{ZRVariant(), 1003}, {TestFixture::OtherKind(), 1005}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::vector<int> kindBefore = TrueTests(c.variant);
    zrtest::LogCapture log;
    T& neutral = Row::get(c.variant);
    EXPECT_TRUE(Same(neutral, T{}));
    EXPECT_EQ(log.events(c.code), 1);
    EXPECT_EQ(log.total(), 1);

    // Writing to the neutral value reaches no variant, and the next failed read starts
    // from the neutral value again.
    neutral = S::a();
    EXPECT_TRUE(Same(Row::get(c.variant), T{}));
    EXPECT_EQ(TrueTests(c.variant), kindBefore);
  }
}

TYPED_TEST(ZRVariantKindTest, ClearAndAssigningEmptyLeaveTheVariantEmpty) {
  using S = typename TestFixture::S;
  ZRVariant cleared(S::a());
  cleared.clear();
  EXPECT_EQ(TrueTests(cleared), std::vector<int>{0});
  cleared.clear();
  EXPECT_EQ(TrueTests(cleared), std::vector<int>{0});

  ZRVariant assigned(S::a());
  assigned = ZRVariant();
  EXPECT_EQ(TrueTests(assigned), std::vector<int>{0});
}

TEST(ZRVariantTest, ConstGettersReadAndReportLikeTheOthers) {
  zrtest::LogCapture log;
  const ZRVariant text(ZRString("Scene"));
  EXPECT_TRUE(text.stringValue() == ZRString("Scene"));
  EXPECT_EQ(text.int32Value(), 0);
  EXPECT_EQ(log.events(1005), 1);
  EXPECT_EQ(text.objectPtrValue(), nullptr);
  EXPECT_EQ(log.events(1005), 2);
}

TEST(ZRVariantTest, ObjectVariantsHoldOneReferenceEach) {
  int destroyed = 0;
  auto* object = new Tracked(&destroyed);
  {
    ZRVariant first(object);
    EXPECT_EQ(TrueTests(first), std::vector<int>{22});
    EXPECT_EQ(first.objectPtrValue(), object);
    EXPECT_EQ(object->GetRefCount(), 2);
    {
      ZRVariant second(first);
      ZRVariant third;
      third = first;
      EXPECT_EQ(second.objectPtrValue(), object);
      EXPECT_EQ(third.objectPtrValue(), object);
      EXPECT_EQ(object->GetRefCount(), 4);
      ZRVariant& alias = third;
      third = alias;
      EXPECT_EQ(object->GetRefCount(), 4);
    }
    EXPECT_EQ(object->GetRefCount(), 2);
  }
  EXPECT_EQ(object->GetRefCount(), 1);
  EXPECT_EQ(destroyed, 0);
  object->Release();
  EXPECT_EQ(destroyed, 1);
}

TEST(ZRVariantTest, LastVariantReleasesTheObject) {
  int destroyed = 0;
  auto* object = new Tracked(&destroyed);
  ZRVariant v(object);
  object->Release();  // the variant's reference is now the only one
  EXPECT_EQ(destroyed, 0);
  v.clear();
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(v.isEmpty());
}

TEST(ZRVariantTest, NullObjectGivesKind22WithoutAnObject) {
  zrtest::LogCapture log;
  const ZRVariant none(static_cast<CBaseCore*>(nullptr));
  EXPECT_EQ(TrueTests(none), std::vector<int>{22});
  EXPECT_EQ(none.objectPtrValue(), nullptr);
  const ZRVariant copy(none);
  EXPECT_EQ(TrueTests(copy), std::vector<int>{22});
  EXPECT_EQ(copy.objectPtrValue(), nullptr);
  EXPECT_EQ(log.total(), 0);
}

TEST(ZRVariantTest, ReplacingAnObjectValueReleasesIt) {
  int destroyed = 0;
  auto* object = new Tracked(&destroyed);
  struct Case {
    const char* name;
    void (*replace)(ZRVariant&);
  };
  const Case cases[] = {
      {"assign empty", [](ZRVariant& v) { v = ZRVariant(); }},
      {"assign string", [](ZRVariant& v) { v = ZRVariant(ZRString("x")); }},
      {"clear", [](ZRVariant& v) { v.clear(); }},
      {"build int32", [](ZRVariant& v) { v.createInt32(3); }},
      {"build null object", [](ZRVariant& v) { v.createObjectPtr(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZRVariant v(object);
    ASSERT_EQ(object->GetRefCount(), 2);
    c.replace(v);
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_FALSE(v.isObjectPtr() && v.objectPtrValue() == object);
  }
  // Building from the object the variant already holds keeps exactly one reference.
  ZRVariant v(object);
  v.createObjectPtr(v.objectPtrValue());
  EXPECT_EQ(object->GetRefCount(), 2);
  v.clear();
  object->Release();
  EXPECT_EQ(destroyed, 1);
}

TEST(ZRVariantTest, ResetForgetsTheValueWithoutFreeingIt) {
  int destroyed = 0;
  auto* object = new Tracked(&destroyed);
  {
    ZRVariant v(object);
    v.reset();
    EXPECT_EQ(TrueTests(v), std::vector<int>{0});
  }
  // The variant's reference was forgotten, not released.
  EXPECT_EQ(object->GetRefCount(), 2);
  object->Release();
  object->Release();
  EXPECT_EQ(destroyed, 1);
}

TEST(ZRVariantTest, PointerContainerCarriesAnUnownedPointer) {
  int pointee = 41;
  auto* container = new ZRVariantPointerContainer(&pointee);
  EXPECT_EQ(container->value(), &pointee);

  ZRVariant message(container);
  container->Release();  // the message holds it now
  auto* carried = static_cast<ZRVariantPointerContainer*>(message.objectPtrValue());
  ASSERT_NE(carried, nullptr);
  *static_cast<int*>(carried->value()) += 1;

  int other = 7;
  ZRVariantPointerContainer copy(*carried);
  EXPECT_EQ(copy.value(), &pointee);
  EXPECT_EQ(copy.GetRefCount(), 1);
  copy.setValue(&other);
  EXPECT_EQ(copy.value(), &other);
  EXPECT_EQ(carried->value(), &pointee);
  *carried = copy;
  EXPECT_EQ(carried->value(), &other);
  EXPECT_EQ(carried->GetRefCount(), 1);

  // Destroying the container (the message's last reference) leaves both pointees alone.
  message.clear();
  EXPECT_EQ(pointee, 42);
  EXPECT_EQ(other, 7);
}
