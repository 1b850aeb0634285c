// The filter parameter table: the shipped table reads, its rules hold for every entry,
// tables that break a rule are refused whole, and the descriptions panes and the filter
// tester read carry what they need.
#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include "StackTestSupport.h"

#include <ostream>

#include <QRegularExpression>

#include <cmath>

namespace {

using stacktest::Ref;

// The size check keeps the loops below from passing on an empty list. The asserts on the load and
// sort results stop the test before it reads entries that never came.
TEST(FilterTable, ShippedTableReadsAndEveryDefaultLiesInItsRange) {
  ZRCoreFilterMgr* mgr = ZRCoreFilterMgr::sharedInstance();
  ASSERT_EQ(0, mgr->loadResult());
  QList<const ZRCoreFilterInfo*> infos;
  ASSERT_EQ(0, mgr->sortedFilterInfos(infos));
  EXPECT_GE(infos.size(), 50);
  for (const ZRCoreFilterInfo* info : infos) {
    for (int32_t i = 0; i < info->paramCount(); ++i) {
      const ZRCoreFilterParamInfo& param = info->paramAt(i);
      // clamp works in place on this copy and leaves the table's own entry alone. A default that
      // comes out changed was outside its range: with a range of 0 to 1, a default of 2 could not
      // come back as 2.
      ZRCoreFilterParamValue value = param.defaultValue;
      ASSERT_TRUE(param.clamp(value)) << param.key.toStdString();
      EXPECT_EQ(param.defaultValue, value) << "default outside the range: " << param.key.toStdString();
      EXPECT_FALSE(param.displayName.isEmpty()) << param.key.toStdString();
    }
  }
}

// The preview-only switches must never reach archives, undo snapshots, styles or
// comparisons: every key of that kind is transient.
TEST(FilterTable, EveryPreviewSwitchIsTransient) {
  // The pattern is not anchored, so it matches anywhere in a key: ShowLumaOnly, ShowChromaOnly and
  // ShowEdgesOnly, or anything containing ShowSkin.
  const QRegularExpression previewSwitch(QStringLiteral("Show(Luma|Chroma|Edges)Only|ShowSkin"));
  QList<const ZRCoreFilterInfo*> infos;
  ZRCoreFilterMgr::sharedInstance()->sortedFilterInfos(infos);
  int switches = 0;
  for (const ZRCoreFilterInfo* info : infos) {
    for (int32_t i = 0; i < info->paramCount(); ++i) {
      const ZRCoreFilterParamInfo& param = info->paramAt(i);
      const bool isSwitch = previewSwitch.match(param.key).hasMatch();
      // Equality checks both directions: a preview switch that is not transient fails, and so does
      // a transient key the pattern does not know. A new kind of transient key therefore needs the
      // pattern extended.
      EXPECT_EQ(isSwitch, param.transient) << param.key.toStdString();
      switches += isSwitch;
    }
  }
  // The exact count catches what the comparison cannot: a switch renamed out of the pattern that
  // also lost its transient flag, or an empty list. Adding or removing a preview switch in the
  // shipped table means changing this number.
  EXPECT_EQ(6, switches);
}

// One refused table. The code is what loadTable must return: 1027 when the JSON parses but an
// entry breaks a rule, 1005 when the text is not JSON at all.
struct BadTable {
  const char* name;
  const char* params;  // the one filter's "params" array
  int32_t code;
};

// Test names and failures show the case by its name.
void PrintTo(const BadTable& c, std::ostream* os) { *os << c.name; }

class FilterTableRules : public testing::TestWithParam<BadTable> {};

TEST_P(FilterTableRules, RefusedWhole) {
  const BadTable& c = GetParam();
  // The valid filter stands before the bad one, so a loader that registered entries as it read
  // them would leave Good behind and fail the last check. The params text is pasted in verbatim,
  // which lets a case break the JSON itself.
  const std::string json = std::string(R"({"version": 1, "blend_modes": ["norm", "mul "], "filters": [
      {"class": "Good", "name": "Good", "params": [{"key": "A", "type": "bool", "default": false}]},
      {"class": "Bad", "name": "Bad", "params": )") + c.params + "}]}";
  // A registry of its own, because the shared one already holds the shipped table and a registry
  // takes a table only once.
  ZRCoreFilterMgr mgr;
  EXPECT_EQ(c.code, mgr.loadTable(QByteArray::fromStdString(json)));
  EXPECT_EQ(nullptr, mgr.filterInfo(QStringLiteral("Good"))) << "a refused table leaves the registry empty";
}

// Some cases sit just past a limit. With a count of 4 the valid indices are 0 to 3, so an index
// parameter whose maximum is 4 is refused. A default of 3 lies between the choices 2 and 4 but is
// not one of them. Case names become test names, so they hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterTableRules,
    testing::Values(
        BadTable{"UnknownType", R"([{"key": "K", "type": "double", "min": 0, "max": 1, "default": 0}])", 1027},
        BadTable{"DefaultAboveRange", R"([{"key": "K", "type": "float", "min": 0, "max": 1, "default": 2}])", 1027},
        BadTable{"RangeUpsideDown", R"([{"key": "K", "type": "int", "min": 5, "max": 1, "default": 3}])", 1027},
        BadTable{"KeyTwice", R"([{"key": "K", "type": "bool", "default": true}, {"key": "K", "type": "bool", "default": true}])", 1027},
        BadTable{"MisspeltField", R"([{"key": "K", "type": "bool", "default": true, "transent": true}])", 1027},
        BadTable{"VectorOfWrongLength", R"([{"key": "K", "type": "vec3", "min": 0, "max": 1, "default": [0, 0]}])", 1027},
        BadTable{"StringLongerThanItsLimit", R"([{"key": "K", "type": "string", "max_length": 2, "default": "abc"}])", 1027},
        BadTable{"DefaultNotAmongChoices", R"([{"key": "K", "type": "int", "choices": [0, 1, 2, 4], "default": 3}])", 1027},
        BadTable{"BlendModeNotInList", R"([{"key": "K", "type": "int", "choices": "blend_modes", "default": "scrn"}])", 1027},
        BadTable{"ArrayIndexMissing", R"([{"key": "K", "type": "float", "min": 0, "max": 1, "default": 0, "count": 4, "index": "I"}])", 1027},
        BadTable{"ArrayIndexReachesPastTheEnd",
                 R"([{"key": "I", "type": "int", "min": 0, "max": 4, "default": 0},
                     {"key": "K", "type": "float", "min": 0, "max": 1, "default": 0, "count": 4, "index": "I"}])", 1027},
        BadTable{"NotJson", R"([{"key": )", 1005}),
    [](const testing::TestParamInfo<BadTable>& info) { return std::string(info.param.name); });

TEST(FilterTable, ARegistryIsLoadedOnce) {
  ZRCoreFilterMgr mgr;
  // The smallest table that loads: an empty params array is allowed, and blend_modes may be left
  // out when no parameter refers to it.
  const QByteArray table = R"({"version": 1, "filters": [{"class": "F", "name": "F", "params": []}]})";
  ASSERT_EQ(0, mgr.loadTable(table));
  // The second load is refused even though the table is the same, and the filter from the first
  // load must survive the refusal.
  EXPECT_EQ(1025, mgr.loadTable(table));
  EXPECT_NE(nullptr, mgr.filterInfo(QStringLiteral("F")));
}

// What the filter tester builds its controls from and what "Automatic" sliders read.
TEST(FilterTable, DescriptionCarriesNamesTypesAndRanges) {
  const ZRCoreFilterInfo* info = ZRCoreFilterMgr::sharedInstance()->filterInfo(QStringLiteral("ZRCoreFilterLensBlur"));
  ASSERT_NE(nullptr, info);
  // The array comes from a Get call, so it is borrowed from the info dictionary and must not be
  // released here.
  CFArrayRef params = static_cast<CFArrayRef>(CFDictionaryGetValue(info->infoDictionary(), CFSTR("FilterParams")));
  ASSERT_NE(nullptr, params);
  EXPECT_EQ(info->paramCount(), CFArrayGetCount(params));
  CFDictionaryRef sides = info->paramDictionary(CFSTR(ZRPARAM_LensBlurSides));
  ASSERT_NE(nullptr, sides);
  EXPECT_TRUE(CFEqual(CFSTR("uint32_t"), CFDictionaryGetValue(sides, CFSTR("FilterParameterType"))));
  EXPECT_TRUE(CFEqual(CFSTR("Sides"), CFDictionaryGetValue(sides, CFSTR("FilterParameterDisplayName"))));
  // Both start at 0, which is neither expected bound, so a number that could not be read shows up
  // as a mismatch. The parameter is an integer, but its bounds are read as doubles; 3 and 11 are
  // exact in that type, so plain equality holds.
  double minimum = 0, maximum = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(sides, CFSTR("FilterParameterMinimum"))),
                   kCFNumberFloat64Type, &minimum);
  CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(sides, CFSTR("FilterParameterMaximum"))),
                   kCFNumberFloat64Type, &maximum);
  EXPECT_EQ(3, minimum);
  EXPECT_EQ(11, maximum);
  CFDictionaryRef brightness = info->paramDictionary(CFSTR(ZRPARAM_LensBlurBrightness));
  EXPECT_TRUE(CFEqual(CFSTR("float"), CFDictionaryGetValue(brightness, CFSTR("FilterParameterType"))));
  // An unknown key gives null, not an empty dictionary, so callers can test for a parameter this
  // way.
  EXPECT_EQ(nullptr, info->paramDictionary(CFSTR("NoSuchKey")));
}

}  // namespace
