// The application's filter tables: all five register in their order, every row makes a
// bundle (its own class or the framework's plain bundle), the flags the panes and the
// add-filter list read are as written, and the pane and render orders of the develop
// group run as the panes expect.
#include "BundleTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>
#include <ZRQtStack/ZRFilterParameterKeys.h>

namespace {

using bundletest::Ref;

TEST(FilterTables, EveryTableRegistersAndEveryRowMakesItsBundle) {
  bundletest::RegisterOnce();
  const QStringList registered = PCStackBundles::registeredClassIDs();
  const std::pair<const char*, int> expected[] = {{"group_develop", 14},
                                                  {"group_overall_settings", 1},
                                                  {"group_effects", 24},
                                                  {"group_retouch", 3},
                                                  {"group_adjustment", 1}};
  ASSERT_EQ(QStringList({"group_develop", "group_overall_settings", "group_effects", "group_retouch",
                         "group_adjustment"}),
            PCFilterTables::groupClassIDs());
  for (const auto& [group, rows] : expected) {
    const QJsonArray table = QJsonDocument::fromJson(PCFilterTables::tableText(QString::fromLatin1(group))).array();
    ASSERT_EQ(rows, table.size()) << group;
    for (const QJsonValue& value : table) {
      const QString id = value.toObject().value("bundle_class_id").toString();
      ZRCoreStackBundleInfo* info = ZRCoreStackCtrlr::bundleInfoWithClassID(QString::fromLatin1(group), id);
      ASSERT_NE(nullptr, info) << id.toStdString();
      EXPECT_EQ(QString::fromLatin1(group), info->groupClassID());
      ZRCoreStackBundle* bundle = nullptr;
      ASSERT_EQ(0, ZRCoreStackCtrlr::createBundleInstance(info, bundle)) << id.toStdString();
      Ref<ZRCoreStackBundle> held(bundle);
      EXPECT_EQ(id, bundle->classID());
      // Item i holds the i-th filter of the row.
      ASSERT_EQ(info->filters().size(), bundle->stackItemCount()) << id.toStdString();
      for (int i = 0; i < info->filters().size(); ++i) {
        EXPECT_EQ(info->filters().at(i), bundle->stackItemAtIndex(i)->filter()->className());
      }
      // A class of its own where the application has one; else the plain bundle, which
      // the panes can bind all the same.
      const bool plain = typeid(*bundle) == typeid(ZRCoreStackBundle);
      EXPECT_EQ(!registered.contains(id), plain) << id.toStdString();
    }
  }
  // Rows without a class of their own keep working as plain bundles.
  for (const char* id : {"bundle_glow", "bundle_hdr_look", "bundle_empty"}) {
    EXPECT_FALSE(registered.contains(QString::fromLatin1(id))) << id;
  }
}

TEST(FilterTables, FlagsOfRowsAreAsWritten) {
  bundletest::RegisterOnce();
  struct Row {
    const char* group;
    const char* id;
    bool singleUse, permanent, blendable, empty;
    int renderWeight, displayWeight;
    const char* categoryType;
  };
  const Row rows[] = {
      {"group_develop", "bundle_crop", true, true, false, false, 900, -1, ""},
      {"group_develop", "bundle_color_tone", true, true, false, false, 1000, 1000, ""},
      {"group_develop", "bundle_glow", true, false, false, false, 3, 8000, "glow"},
      {"group_develop", "bundle_black_and_white", true, false, false, false, 2, 5000, "develop.black_and_white"},
      {"group_effects", "bundle_glow", false, false, true, false, 0, 0, "glow"},
      {"group_effects", "bundle_empty", false, false, false, true, 0, 0, ""},
      {"group_effects", "bundle_effects_black_and_white", false, false, true, false, 0, 0, "effects.black_and_white"},
      {"group_overall_settings", "bundle_overall_settings", true, true, false, false, 0, 0, ""},
      {"group_retouch", "bundle_retouch_clone", false, false, false, false, 0, 0, ""},
      {"group_adjustment", "bundle_adjustment", false, false, true, false, 0, 0, "adjustment"},
  };
  for (const Row& row : rows) {
    ZRCoreStackBundleInfo* info =
        ZRCoreStackCtrlr::bundleInfoWithClassID(QString::fromLatin1(row.group), QString::fromLatin1(row.id));
    ASSERT_NE(nullptr, info) << row.group << " " << row.id;
    SCOPED_TRACE(std::string(row.group) + " " + row.id);
    EXPECT_EQ(row.singleUse, info->singleUse());
    EXPECT_EQ(row.permanent, info->permanent());
    EXPECT_EQ(row.blendable, info->blendingOptions());
    EXPECT_EQ(row.empty, info->empty());
    EXPECT_EQ(row.renderWeight, info->renderWeight());
    EXPECT_EQ(row.displayWeight, info->displayWeight());
    EXPECT_EQ(QString::fromLatin1(row.categoryType), info->categoryType());
  }
}

// Every effects bundle gets a pane: a row without a display weight must not read as the
// "no pane" weight.
TEST(FilterTables, EffectsRowsNeverReadAsWithoutPane) {
  bundletest::RegisterOnce();
  const QJsonArray table = QJsonDocument::fromJson(PCFilterTables::tableText("group_effects")).array();
  for (const QJsonValue& value : table) {
    const QString id = value.toObject().value("bundle_class_id").toString();
    EXPECT_NE(-1, ZRCoreStackCtrlr::bundleInfoWithClassID("group_effects", id)->displayWeight()) << id.toStdString();
  }
}

TEST(FilterTables, DevelopPanesAndRendersRunInOppositeOrders) {
  bundletest::RegisterOnce();
  const QJsonArray table = QJsonDocument::fromJson(PCFilterTables::tableText("group_develop")).array();
  std::vector<ZRCoreStackBundleInfo*> infos;
  for (const QJsonValue& value : table) {
    infos.push_back(
        ZRCoreStackCtrlr::bundleInfoWithClassID("group_develop", value.toObject().value("bundle_class_id").toString()));
  }
  std::vector<ZRCoreStackBundleInfo*> panes;
  std::copy_if(infos.begin(), infos.end(), std::back_inserter(panes),
               [](ZRCoreStackBundleInfo* info) { return info->displayWeight() != -1; });
  std::stable_sort(panes.begin(), panes.end(), [](auto* a, auto* b) { return a->displayWeight() < b->displayWeight(); });
  QStringList order;
  for (auto* info : panes) order.append(info->bundleClassID());
  EXPECT_EQ(QStringList({"bundle_color_tone", "bundle_details", "bundle_lens_correction", "bundle_curves",
                         "bundle_color_adjustment", "bundle_black_and_white", "bundle_split_tone",
                         "bundle_skin_retouching", "bundle_glow", "bundle_sharpening", "bundle_noise_reduction",
                         "bundle_transform", "bundle_vignette"}),
            order);
  // Rendering starts with the raw develop stage and ends with the vignette.
  auto byRender = infos;
  std::stable_sort(byRender.begin(), byRender.end(),
                   [](auto* a, auto* b) { return a->renderWeight() > b->renderWeight(); });
  EXPECT_EQ(QString("bundle_color_tone"), byRender.front()->bundleClassID());
  EXPECT_EQ(QString("bundle_vignette"), byRender.back()->bundleClassID());
}

// Loading takes values into the parameter table's range.
TEST(FilterTables, ArchivedValuesLoadClampedToTheTable) {
  auto bundle = bundletest::MakeBundle<ZRCoreStackBundle>("group_effects", "bundle_lens_flare");
  ASSERT_TRUE(bundle.get());
  ZRCoreStackItem* flare = bundle->stackItemAtIndex(0);
  ASSERT_TRUE(flare->setParamFloat(CFSTR(ZRPARAM_LensFlareAmount1), 100.0f));
  bundletest::CF<CFMutableDictionaryRef> archived(bundletest::Archive(bundle.get()));
  // Push the stored amount past the table's maximum of 500, in a copy of our own.
  bundletest::CF<CFMutableDictionaryRef> info((CFMutableDictionaryRef)CFPropertyListCreateDeepCopy(
      nullptr, archived.get(), kCFPropertyListMutableContainersAndLeaves));
  CFMutableArrayRef items = (CFMutableArrayRef)CFDictionaryGetValue(info.get(), CFSTR("items"));
  ASSERT_TRUE(items);
  auto* item0 = (CFMutableDictionaryRef)CFArrayGetValueAtIndex(items, 0);
  auto* params = (CFMutableDictionaryRef)CFDictionaryGetValue(item0, CFSTR("params"));
  ASSERT_TRUE(params);
  float tooMuch = 9000.0f;
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberFloatType, &tooMuch);
  CFDictionarySetValue(params, CFSTR(ZRPARAM_LensFlareAmount1), number);
  CFRelease(number);
  ASSERT_EQ(0, bundle->reloadInfo(info.get()));
  EXPECT_FLOAT_EQ(500.0f, flare->paramFloat(CFSTR(ZRPARAM_LensFlareAmount1)));
}

}  // namespace
