// The filter parameter table against everything that names its keys: every key of every
// control map shipped so far (controlmaps/, one file per pane; the pane items add theirs),
// every key bundles, styles, tools and the legacy conversion write by name
// (named-keys.json), and every filter class the bundle tables list (bundle-filters.json).
#include "ControlMapCheck.h"
#include "StackTestSupport.h"

#include <ZRTestPaths.h>

#include <ZRQtStack/ZRCoreFilterMgr.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Returns an empty array when the file cannot be opened. The failure is recorded with EXPECT,
// because ASSERT cannot be used in a function that returns a value, so callers go on with empty
// data and need their own check that something was read.
QByteArray readData(const QString& name) {
  QFile file(QString::fromUtf8(zrTestPath("ZR_STACK_TEST_DATA")) + QLatin1Char('/') + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll();
}

TEST(FilterTableConsistency, EveryControlMapKeyIsInTheTable) {
  const QDir folder(QString::fromUtf8(zrTestPath("ZR_STACK_TEST_DATA")) + QStringLiteral("/controlmaps"));
  const QStringList maps = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  // An absent or empty folder gives an empty list, and the loop below would then pass without
  // checking a thing. As a lower bound, the count lets further maps join without a change here.
  EXPECT_GE(maps.size(), 31);
  for (const QString& name : maps) {
    const QStringList problems = stacktest::checkControlMap(readData(QStringLiteral("controlmaps/") + name), name);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
  }
}

// The check itself finds what it is there to find.
TEST(FilterTableConsistency, TheMapCheckCatchesBadBindings) {
  const QByteArray map = R"([
    {"widget": "a", "stack_item": "ZRCoreFilterToneEnhancer", "key": "ToneEnhancerExposur", "item_type": "sliderFloat"},
    {"widget": "b", "stack_item": "ZRCoreFilterToneEnhancer", "key": "ToneEnhancerExposure", "item_type": "checkbox"},
    {"widget": "c", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerHilites", "item_type": "sliderSteppedFloat",
     "range": "minus100ToPlus100"},
    {"widget": "d", "stack_item": "ZRCoreFilterNope", "key": "X", "item_type": "combo"},
    {"widget": "e", "stack_item": "ZRCoreFilterToneEnhancer", "key": "ToneEnhancerExposure", "item_type": "sliderSteppedDouble"}
  ])";
  // The check reports at most one problem for a binding, so 4 means that exactly one of the five
  // passes. Bindings b and e name the same parameter, and a checkbox needs a bool where a slider
  // needs a float or an int, so they cannot both fit. In c, the default scale of 100 turns -100 to
  // 100 into -1 to 1.
  EXPECT_EQ(4, stacktest::checkControlMap(map, QStringLiteral("test")).size());
}

TEST(FilterTableConsistency, EveryKeyNamedOutsideTheMapsIsInTheTableWithItsKind) {
  const QJsonObject named = QJsonDocument::fromJson(readData(QStringLiteral("named-keys.json"))).object();
  // Each kind word used in named-keys.json needs a row here, since QHash::value answers a word it
  // lacks with a default-constructed type.
  const QHash<QString, ZRCoreFilterParamType> kinds = {
      {"float", ZRCoreFilterParamType::kFloat}, {"int", ZRCoreFilterParamType::kInt},
      {"bool", ZRCoreFilterParamType::kBool},   {"string", ZRCoreFilterParamType::kString},
      {"vec2", ZRCoreFilterParamType::kVec2},   {"vec3", ZRCoreFilterParamType::kVec3},
      {"rect", ZRCoreFilterParamType::kRect},   {"matrix", ZRCoreFilterParamType::kMatrix}};
  int checked = 0;
  for (const QString& className : named.keys()) {
    // This member sits among the class names but is a note, not a filter class.
    if (className == QLatin1String("comment")) continue;
    const ZRCoreFilterInfo* info = ZRCoreFilterMgr::sharedInstance()->filterInfo(className);
    // ASSERT, not EXPECT, because info is dereferenced just below.
    ASSERT_NE(nullptr, info) << className.toStdString();
    const QJsonObject keys = named.value(className).toObject();
    for (const QString& key : keys.keys()) {
      const ZRCoreFilterParamInfo* param = info->paramInfo(key);
      ASSERT_NE(nullptr, param) << className.toStdString() << " " << key.toStdString();
      const ZRCoreFilterParamType written = kinds.value(keys.value(key).toString());
      // Numbers written by name convert between float, integer and bool.
      const auto numeric = [](ZRCoreFilterParamType t) {
        return t == ZRCoreFilterParamType::kFloat || t == ZRCoreFilterParamType::kInt || t == ZRCoreFilterParamType::kBool;
      };
      // A key written as "int" passes for a float parameter, but a "vec2" does not pass for a
      // vec3, nor a "string" for a number.
      EXPECT_TRUE(param->type == written || (numeric(param->type) && numeric(written)))
          << key.toStdString() << " is " << param->typeName();
      ++checked;
    }
  }
  // Unreadable or emptied data would leave this at 0 with both loops passing.
  EXPECT_GT(checked, 200);
}

TEST(FilterTableConsistency, EveryFilterClassOfTheBundleTablesIsInTheTable) {
  const QJsonArray classes = QJsonDocument::fromJson(readData(QStringLiteral("bundle-filters.json"))).array();
  EXPECT_FALSE(classes.isEmpty());
  for (const QJsonValue& name : classes) {
    // Nothing is dereferenced here, so EXPECT lets one run report every class the table lacks.
    EXPECT_NE(nullptr, ZRCoreFilterMgr::sharedInstance()->filterInfo(name.toString())) << name.toString().toStdString();
  }
}

}  // namespace
