#include "ZRBezierCurve.h"
#include "ZRTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kSamples = 210;
constexpr int kSlots = 11;

void ExpectPoint(ZRPointF p, float x, float y) {
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
}

std::vector<float> Samples(const ZRBezierCurve& curve) {
  std::vector<float> out;
  curve.getSamples(out);
  return out;
}

// Slots all empty except the given (slot, point) pairs.
std::vector<ZRPointF> Slots(std::initializer_list<std::pair<int, ZRPointF>> filled) {
  std::vector<ZRPointF> slots(kSlots, ZRPointF{-1.0f, -1.0f});
  for (const auto& [slot, point] : filled) slots[slot] = point;
  return slots;
}

CFMutableDictionaryRef NewMutable() {
  return CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                   &kCFTypeDictionaryValueCallBacks);
}

// A stored slot entry built from raw platform values (either may be null: absent). Takes
// over the caller's references to x and y.
CFMutableDictionaryRef NewEntry(CFTypeRef x, CFTypeRef y) {
  CFMutableDictionaryRef entry = NewMutable();
  if (x) {
    CFDictionarySetValue(entry, CFSTR("controlPointX"), x);
    CFRelease(x);
  }
  if (y) {
    CFDictionarySetValue(entry, CFSTR("controlPointY"), y);
    CFRelease(y);
  }
  return entry;
}

CFNumberRef Real(float value) { return CFNumberCreate(kCFAllocatorDefault, kCFNumberFloatType, &value); }

// A curve subclass that tells when it is destroyed.
class WatchedCurve : public ZRBezierCurve {
 public:
  explicit WatchedCurve(bool* destroyed) : ZRBezierCurve(0, kSamples, kSlots), mDestroyed(destroyed) {}
  ~WatchedCurve() override { *mDestroyed = true; }

 private:
  bool* mDestroyed;
};

}  // namespace

// Readable failures: the fields that equality compares, without the sample values.
void PrintTo(const ZRBezierCurve& c, std::ostream* os) {
  *os << "curve id " << c.id() << ", selected " << c.selectedControlPoint() << ", " << c.controlPointCount()
      << " slots, " << c.sampleCount() << " samples, slots:";
  std::vector<ZRPointF> slots;
  c.getControlPoints(slots);
  for (const ZRPointF& p : slots) *os << " (" << p.x << ", " << p.y << ")";
}

TEST(BezierCurveTest, DefaultCurve) {
  ZRBezierCurve curve(3, kSamples, kSlots);
  EXPECT_EQ(curve.id(), 3);
  EXPECT_EQ(curve.sampleCount(), kSamples);
  EXPECT_EQ(curve.curvePointCount(), kSamples);
  EXPECT_EQ(curve.controlPointCount(), kSlots);
  EXPECT_EQ(curve.GetRefCount(), 1);
  EXPECT_EQ(curve.curveAt(0), 1.0f);
  EXPECT_EQ(curve.curveAt(209), 0.0f);
  EXPECT_EQ(curve.curveAt(100), 109.0f / 209.0f);
  ExpectPoint(curve.pointAt(0), 0.0f, 1.0f);
  ExpectPoint(curve.pointAt(10), 1.0f, 0.0f);
  for (int slot = 1; slot <= 9; ++slot) ExpectPoint(curve.pointAt(slot), -1.0f, -1.0f);
  EXPECT_EQ(curve.selectedControlPoint(), 0);
  std::vector<ZRPoint> active = {{7, 7}};
  EXPECT_EQ(curve.getActiveControlPoints(active), kSlots);
  ASSERT_EQ(active.size(), 2u);
  EXPECT_EQ(active[0].x, 0);
  EXPECT_EQ(active[0].y, 209);
  EXPECT_EQ(active[1].x, 209);
  EXPECT_EQ(active[1].y, 0);
  EXPECT_EQ(curve.minControlPointX(), 0);
  EXPECT_EQ(curve.maxControlPointX(), 209);

  curve.setControlPoint(4, ZRPoint{80, 90});
  curve.setSelectedControlPoint(2);
  EXPECT_EQ(curve.reset(), 209);
  EXPECT_EQ(curve, ZRBezierCurve(3, kSamples, kSlots));
}

TEST(BezierCurveTest, StraightLineRecomputedMatchesTheDefaultSamples) {
  ZRBezierCurve curve(0, kSamples, kSlots);
  const std::vector<float> before = Samples(curve);
  curve.calculateCurve();
  const std::vector<float> after = Samples(curve);
  ASSERT_EQ(after.size(), before.size());
  for (size_t k = 0; k < before.size(); ++k) EXPECT_NEAR(after[k], before[k], 1e-6f) << "sample " << k;
  EXPECT_EQ(after.front(), 1.0f);
  EXPECT_EQ(after.back(), 0.0f);
}

TEST(BezierCurveTest, CurveThroughAMiddlePoint) {
  ZRBezierCurve curve(0, kSamples, kSlots);
  std::vector<ZRPointF> slots = Slots({{0, {0.0f, 1.0f}}, {5, {0.5f, 0.25f}}, {10, {1.0f, 0.0f}}});
  curve.setControlPoints(slots);
  curve.calculateCurve();
  EXPECT_EQ(curve.curveIndex(0.5f), 105);
  EXPECT_EQ(curve.curveAt(curve.curveIndex(0.5f)), 0.25f);
  EXPECT_EQ(curve.curveAt(0.5f), 0.25f);
  EXPECT_EQ(curve.curveAt(0), 1.0f);
  EXPECT_EQ(curve.curveAt(209), 0.0f);
  for (float s : Samples(curve)) {
    EXPECT_GE(s, 0.0f);
    EXPECT_LE(s, 1.0f);
  }

  // One sample inside each segment against the cubic worked out by hand: first segment
  // (0, 1) to (0.5, 0.25) with c2 = 0.25 + 0.5 / 3 and c1 halfway from 1 to c2; second
  // segment (0.5, 0.25) to (1, 0) with c1 = 0.25 - 0.5 / 3 and c2 halfway from 0 to c1.
  auto cubic = [](double t, double y1, double c1, double c2, double y2) {
    const double u = 1 - t;
    return u * u * u * y1 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * y2;
  };
  const double firstC2 = 0.25 + 0.5 / 3;
  const double firstC1 = 1 + (firstC2 - 1) * 0.5;
  EXPECT_NEAR(curve.curveAt(50), cubic(50 / 0.5 / 209, 1, firstC1, firstC2, 0.25), 1e-6);
  const double secondC1 = 0.25 - 0.5 / 3;
  const double secondC2 = secondC1 * 0.5;
  EXPECT_NEAR(curve.curveAt(150), cubic(45 / 0.5 / 209, 0.25, secondC1, secondC2, 0), 1e-6);
}

TEST(BezierCurveTest, SingleFilledSlotGivesAFlatCurve) {
  ZRBezierCurve curve(0, kSamples, kSlots);
  std::vector<ZRPointF> slots = Slots({{3, {0.3f, 0.6f}}});
  curve.setControlPoints(slots);
  curve.calculateCurve();
  for (float s : Samples(curve)) EXPECT_EQ(s, 0.6f);
}

TEST(BezierCurveTest, NoFilledSlotLeavesTheSamples) {
  ZRBezierCurve curve(0, kSamples, kSlots);
  std::vector<ZRPointF> slots = Slots({});
  curve.setControlPoints(slots);
  const std::vector<float> before = Samples(curve);
  curve.calculateCurve();
  EXPECT_EQ(Samples(curve), before);
}

TEST(BezierCurveTest, IndexRounding) {
  const ZRBezierCurve curve(0, kSamples, kSlots);
  struct Case {
    float x;
    int point;
    int sample;
  };
  const Case cases[] = {
      {0.55f, 6, 115},   // 5.5 rounds up
      {0.5f, 5, 105},    // 104.5 rounds up
      {-0.001f, 0, 0},   // -0.209 rounds to 0
      {0.0f, 0, 0},
      {1.0f, 10, 209},
      {0.44f, 4, 92},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(curve.pointIndex(c.x), c.point);
    EXPECT_EQ(curve.curveIndex(c.x), c.sample);
  }
  ExpectPoint(curve.pointAt(1.0f), 1.0f, 0.0f);
  ExpectPoint(curve.pointAt(0.52f), -1.0f, -1.0f);
}

TEST(BezierCurveTest, ClosestControlPoint) {
  const ZRBezierCurve curve(0, kSamples, kSlots);
  EXPECT_EQ(curve.getClosestControlPoint(5), 0);     // 5/209 is within 1/22 of slot 0
  EXPECT_EQ(curve.getClosestControlPoint(100), 5);   // nothing near: where a new point goes
  EXPECT_EQ(curve.getClosestControlPoint(204), 10);  // near slot 10
  EXPECT_EQ(curve.getClosestControlPoint(30), 1);    // 30/209 is 0.1435: slot 1
}

TEST(BezierCurveTest, PixelConversionsAndEditing) {
  ZRBezierCurve curve(0, kSamples, kSlots);
  const ZRPointF percent = curve.convertPixelsToPercent(ZRPoint{100, 50});
  ExpectPoint(percent, 100.0f / 209.0f, 50.0f / 209.0f);
  const ZRPoint back = curve.convertPercentToPixels(percent);
  EXPECT_EQ(back.x, 100);
  EXPECT_EQ(back.y, 50);
  const ZRPoint top = curve.convertPercentToPixels(ZRPointF{1.0f, 0.5f});
  EXPECT_EQ(top.x, 209);  // trunc(209.999)
  EXPECT_EQ(top.y, 104);  // trunc(104.9995)

  curve.setControlPoint(5, ZRPoint{100, 50});
  EXPECT_EQ(curve.selectedControlPoint(), 5);
  ExpectPoint(curve.pointAt(5), 100.0f / 209.0f, 50.0f / 209.0f);
  EXPECT_TRUE(ZRBezierCurve::isValidControlPoint(curve.pointAt(5)));
  curve.clearControlPoint(5);
  ExpectPoint(curve.pointAt(5), -1.0f, -1.0f);
  EXPECT_FALSE(ZRBezierCurve::isValidControlPoint(curve.pointAt(5)));

  std::vector<uint8_t> bytes = {1, 2, 3};
  curve.getSamplePoints(bytes);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kSamples));
  EXPECT_EQ(bytes.front(), 209);
  EXPECT_EQ(bytes.back(), 0);
}

TEST(BezierCurveTest, IndicesOutsideTheVectorsAreReported) {
  ZRBezierCurve curve(0, kSamples, kSlots);
  const ZRBezierCurve untouched(0, kSamples, kSlots);
  zrtest::LogCapture log;
  ExpectPoint(curve.pointAt(kSlots), -1.0f, -1.0f);
  EXPECT_EQ(curve.curveAt(-1), 0.0f);
  EXPECT_EQ(curve.curveAt(kSamples), 0.0f);
  curve.clearControlPoint(-1);
  curve.setControlPoint(kSlots, ZRPoint{1, 1});
  EXPECT_EQ(log.events(1005), 5);
  EXPECT_EQ(curve, untouched);
}

TEST(BezierCurveTest, GetSamplesAppends) {
  const ZRBezierCurve curve(0, kSamples, kSlots);
  std::vector<float> samples;
  EXPECT_EQ(curve.getSamples(samples), kSamples);
  EXPECT_EQ(curve.getSamples(samples), kSamples);
  ASSERT_EQ(samples.size(), 2u * kSamples);
  EXPECT_EQ(samples[kSamples], 1.0f);
  EXPECT_EQ(samples[kSamples - 1], 0.0f);
}

TEST(BezierCurveTest, CopiesAndEquality) {
  ZRBezierCurve original(2, kSamples, kSlots);
  std::vector<ZRPointF> slots = Slots({{0, {0.0f, 0.9f}}, {4, {0.4f, 0.5f}}, {10, {1.0f, 0.1f}}});
  original.setControlPoints(slots);
  original.calculateCurve();
  original.setSelectedControlPoint(4);

  ZRBezierCurve copy(original);
  EXPECT_EQ(copy.GetRefCount(), 1);
  EXPECT_TRUE(copy == original);
  EXPECT_FALSE(copy != original);
  ZRBezierCurve assigned(9, 50, 5);
  assigned = original;
  EXPECT_EQ(assigned, original);
  assigned = assigned;
  EXPECT_EQ(assigned, original);

  struct Change {
    const char* name;
    std::function<void(ZRBezierCurve&)> apply;
  };
  const std::vector<Change> changes = {
      {"one sample",
       [](ZRBezierCurve& c) {
         std::vector<float> s = Samples(c);
         s[17] += 1e-6f;
         c.setSamples(s);
       }},
      {"NaN sample",
       [](ZRBezierCurve& c) {
         std::vector<float> s = Samples(c);
         s[0] = std::numeric_limits<float>::quiet_NaN();
         c.setSamples(s);
       }},
      {"id", [](ZRBezierCurve& c) { c.setId(3); }},
      {"selected slot", [](ZRBezierCurve& c) { c.setSelectedControlPoint(0); }},
      {"a slot", [](ZRBezierCurve& c) { c.clearControlPoint(4); }},
      {"sample count", [](ZRBezierCurve& c) { c = ZRBezierCurve(2, kSamples + 1, kSlots); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    ZRBezierCurve changed(original);
    change.apply(changed);
    EXPECT_FALSE(changed == original);
    EXPECT_TRUE(changed != original);
  }
  // A NaN is not even equal to its own copy.
  ZRBezierCurve withNaN(original);
  changes[1].apply(withNaN);
  EXPECT_FALSE(ZRBezierCurve(withNaN) == withNaN);
}

TEST(BezierCurveTest, PresetRoundTrip) {
  ZRBezierCurve original(1, kSamples, kSlots);
  std::vector<ZRPointF> slots = Slots({{0, {0.0f, 1.0f}}, {5, {0.5f, 0.25f}}, {10, {1.0f, 0.0f}}});
  original.setControlPoints(slots);
  original.calculateCurve();
  original.setSelectedControlPoint(5);
  original.setName("Contrast");

  CFMutableDictionaryRef data = original.presetData();
  ZRDictionary stored(data);
  EXPECT_EQ(stored.getIntValue(CFSTR("curveVersion"), 0), 2);
  EXPECT_EQ(stored.getIntValue(CFSTR("id"), 0), 1);
  EXPECT_EQ(stored.getIntValue(CFSTR("selectedControlPoint"), 0), 5);
  EXPECT_EQ(stored.getIntValue(CFSTR("controlPointCount"), 0), kSlots);
  CFArrayRef entries = stored.getArrayValue(CFSTR("controlPoints"));
  ASSERT_NE(entries, nullptr);
  ASSERT_EQ(CFArrayGetCount(entries), kSlots);
  const ZRDictionary middle(static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(entries, 5)));
  EXPECT_EQ(middle.getFloatValue(CFSTR("controlPointX"), 9), 0.5f);
  EXPECT_EQ(middle.getFloatValue(CFSTR("controlPointY"), 9), 0.25f);
  const ZRDictionary empty(static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(entries, 3)));
  EXPECT_EQ(empty.getFloatValue(CFSTR("controlPointX"), 9), -1.0f);
  EXPECT_EQ(empty.getFloatValue(CFSTR("controlPointY"), 9), -1.0f);
  EXPECT_TRUE(CFNumberIsFloatType(middle.getNumberValue(CFSTR("controlPointX"), nullptr)));

  ZRBezierCurve same(0, kSamples, kSlots);
  same.initWithPresetData(data);
  EXPECT_EQ(same, original);
  EXPECT_TRUE(same.name() == ZRString("Contrast"));

  // Another sample count: the points come over, the samples are this curve's own.
  ZRBezierCurve smaller(0, 100, kSlots);
  smaller.initWithPresetData(data);
  ZRBezierCurve expected(1, 100, kSlots);
  expected.setControlPoints(slots);
  expected.calculateCurve();
  expected.setSelectedControlPoint(5);
  EXPECT_EQ(smaller, expected);
  EXPECT_EQ(Samples(smaller).size(), 100u);
}

TEST(BezierCurveTest, PresetDataEntriesOutliveRepeatedWrites) {
  ZRBezierCurve curve(0, kSamples, kSlots);
  CFArrayRef first = ZRDictionary(curve.presetData()).getArrayValue(CFSTR("controlPoints"));
  CFRetain(first);
  curve.presetData();  // replaces the stored array
  ASSERT_EQ(CFArrayGetCount(first), kSlots);
  EXPECT_EQ(CFDictionaryGetCount(static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(first, 0))), 2);
  CFRelease(first);
}

TEST(BezierCurveTest, DeletePresetDropsOnlyTheCallersReference) {
  bool destroyed = false;
  auto* curve = new WatchedCurve(&destroyed);
  curve->AddRef();  // someone else holds the curve too
  ZRPreset* asPreset = curve;
  asPreset->deletePreset();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(curve->GetRefCount(), 1);
  EXPECT_EQ(curve->curveAt(0), 1.0f);  // still usable
  curve->deletePreset();
  EXPECT_TRUE(destroyed);
}

// Stored curves are outside input: counts, kinds and values may be anything.
TEST(BezierCurveTest, HostileStoredDataNeverResizesOrWritesOutOfRange) {
  struct Case {
    const char* name;
    std::function<void(CFMutableDictionaryRef)> fill;
    std::function<void(const ZRBezierCurve&)> check;
  };
  auto setInt = [](CFMutableDictionaryRef d, const char* key, int value) {
    CFStringRef k = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8);
    ZRDictionary(d).setIntValue(k, value);
    CFRelease(k);
  };
  // An array of n entries, entry i at (i / (n - 1), 1 - i / (n - 1)).
  auto setLine = [](CFMutableDictionaryRef d, int n) {
    CFMutableArrayRef array = CFArrayCreateMutable(kCFAllocatorDefault, n, &kCFTypeArrayCallBacks);
    for (int i = 0; i < n; ++i) {
      CFNumberRef x = Real(static_cast<float>(i) / static_cast<float>(n - 1));
      CFNumberRef y = Real(1.0f - static_cast<float>(i) / static_cast<float>(n - 1));
      CFMutableDictionaryRef entry = NewEntry(x, y);
      CFArrayAppendValue(array, entry);
      CFRelease(entry);
    }
    CFDictionarySetValue(d, CFSTR("controlPoints"), array);
    CFRelease(array);
  };
  auto setEntries = [](CFMutableDictionaryRef d, std::vector<CFTypeRef> entries) {
    CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, entries.data(), static_cast<CFIndex>(entries.size()),
                                     &kCFTypeArrayCallBacks);
    CFDictionarySetValue(d, CFSTR("controlPoints"), array);
    CFRelease(array);
    for (CFTypeRef e : entries) CFRelease(e);
  };
  // The slots stay the default ones; the recomputed samples are that straight line.
  auto expectDefaultPoints = [](const ZRBezierCurve& c) {
    const ZRBezierCurve fresh(0, kSamples, kSlots);
    for (int slot = 0; slot < kSlots; ++slot) ExpectPoint(c.pointAt(slot), fresh.pointAt(slot).x, fresh.pointAt(slot).y);
    const std::vector<float> expected = Samples(fresh);
    const std::vector<float> actual = Samples(c);
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(actual[k], expected[k], 1e-6f);
  };

  const std::vector<Case> cases = {
      {"count far above the slots",
       [&](CFMutableDictionaryRef d) {
         setInt(d, "controlPointCount", 1000000);
         setLine(d, 40);
       },
       [](const ZRBezierCurve& c) {
         // The first 11 of 40 entries: x from 0 to 10/39.
         ExpectPoint(c.pointAt(10), 10.0f / 39.0f, 1.0f - 10.0f / 39.0f);
       }},
      {"count 1", [&](CFMutableDictionaryRef d) { setInt(d, "controlPointCount", 1); setLine(d, 11); },
       expectDefaultPoints},
      {"count 0", [&](CFMutableDictionaryRef d) { setInt(d, "controlPointCount", 0); setLine(d, 11); },
       expectDefaultPoints},
      {"negative count", [&](CFMutableDictionaryRef d) { setInt(d, "controlPointCount", -7); setLine(d, 11); },
       expectDefaultPoints},
      {"count missing", [&](CFMutableDictionaryRef d) { setLine(d, 11); }, expectDefaultPoints},
      {"count as text",
       [&](CFMutableDictionaryRef d) {
         CFDictionarySetValue(d, CFSTR("controlPointCount"), CFSTR("11"));
         setLine(d, 11);
       },
       expectDefaultPoints},
      {"points not an array",
       [&](CFMutableDictionaryRef d) {
         setInt(d, "controlPointCount", 11);
         CFDictionarySetValue(d, CFSTR("controlPoints"), CFSTR("oops"));
       },
       expectDefaultPoints},
      {"fewer entries than the count",
       [&](CFMutableDictionaryRef d) {
         setInt(d, "controlPointCount", 11);
         setLine(d, 3);
       },
       [](const ZRBezierCurve& c) {
         ExpectPoint(c.pointAt(2), 1.0f, 0.0f);
         for (int slot = 3; slot < kSlots; ++slot) ExpectPoint(c.pointAt(slot), -1.0f, -1.0f);
       }},
      {"entries of the wrong kind and with bad values",
       [&](CFMutableDictionaryRef d) {
         setInt(d, "controlPointCount", 6);
         const float nan = std::numeric_limits<float>::quiet_NaN();
         const float inf = std::numeric_limits<float>::infinity();
         setEntries(d, {NewEntry(Real(0.0f), Real(1.0f)),        // kept
                        CFSTR("not a dictionary"),               // skipped
                        Real(0.3f),                              // skipped
                        NewEntry(CFSTR("0.5"), Real(0.5f)),      // text value: skipped
                        NewEntry(Real(nan), Real(inf)),          // not finite: skipped
                        NewEntry(Real(1.0f), Real(0.0f))});      // kept
       },
       [](const ZRBezierCurve& c) {
         ExpectPoint(c.pointAt(0), 0.0f, 1.0f);
         for (int slot = 1; slot <= 4; ++slot) ExpectPoint(c.pointAt(slot), -1.0f, -1.0f);
         ExpectPoint(c.pointAt(5), 1.0f, 0.0f);
         EXPECT_NEAR(c.curveAt(100), 109.0f / 209.0f, 1e-6f);
       }},
      {"coordinates far outside 0..1",
       [&](CFMutableDictionaryRef d) {
         setInt(d, "controlPointCount", 11);
         setEntries(d, {NewEntry(Real(0.0f), Real(1.0f)), NewEntry(Real(5.0f), Real(-3.0f)),
                        NewEntry(Real(1e30f), Real(1e30f)), NewEntry(Real(3e9f), Real(0.5f))});
       },
       [](const ZRBezierCurve& c) { EXPECT_EQ(c.curveAt(0), 1.0f); }},
      {"missing coordinates read as -1",
       [&](CFMutableDictionaryRef d) {
         setInt(d, "controlPointCount", 3);
         setEntries(d, {NewEntry(Real(0.0f), Real(1.0f)), NewEntry(nullptr, Real(0.5f)),
                        NewEntry(Real(1.0f), Real(0.0f))});
       },
       [](const ZRBezierCurve& c) { ExpectPoint(c.pointAt(1), -1.0f, 0.5f); }},
      {"selected slot out of range",
       [&](CFMutableDictionaryRef d) { setInt(d, "selectedControlPoint", 99); },
       [](const ZRBezierCurve& c) { EXPECT_EQ(c.selectedControlPoint(), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFMutableDictionaryRef data = NewMutable();
    c.fill(data);
    ZRBezierCurve curve(0, kSamples, kSlots);
    curve.initWithPresetData(data);
    CFRelease(data);
    EXPECT_EQ(curve.controlPointCount(), kSlots);
    std::vector<ZRPointF> slots;
    curve.getControlPoints(slots);
    EXPECT_EQ(slots.size(), static_cast<size_t>(kSlots));
    EXPECT_EQ(Samples(curve).size(), static_cast<size_t>(kSamples));
    c.check(curve);
  }
}

TEST(BezierCurveTest, NullPresetDataIsReported) {
  ZRBezierCurve curve(4, kSamples, kSlots);
  zrtest::LogCapture log;
  curve.initWithPresetData(nullptr);
  EXPECT_EQ(log.events(1005), 1);
  EXPECT_EQ(curve, ZRBezierCurve(4, kSamples, kSlots));
}
