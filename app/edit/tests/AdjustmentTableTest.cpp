// The adjustment table: every part a row lists exists and fits the others (the stack makes
// a bundle of the listed class under the row's id, the pane sets up on such a bundle and
// binds only keys of the filter table, the legacy filter name converts into a bundle of the
// row's id, the icon folder is in the resources and the pane's style buttons show icons),
// and the three views register exactly the table's panes with the table's flags.
#include "DevelopPaneTestSupport.h"

#include "DPView.h"
#include "KEFilterData.h"
#include "KEFilterDataPresetFactory.h"
#include "KEView.h"
#include "PCAdjustmentTable.h"
#include "PCModel.h"
#include "PCStackBundles.h"
#include "ZRCoreStackBundleChild.h"
#include "ZRCoreStackBundleColorTone.h"
#include "ZRCoreStackPaneCtrlr.h"
#include "ZRCoreStackPaneInfo.h"
#include "ZRCoreStackPaneItemDesc.h"
#include "ZRPresetConverter.h"

#include <ZRWidgets/MavrelToolButtonItem.h>

#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QDir>
#include <QSet>

namespace {

using namespace developtest;
using PCAdjustmentTable::Module;
using PCAdjustmentTable::Row;

// The group whose filter table holds the row's bundle.
const char* GroupOf(const Row& row) {
  if (row.effects.order > 0) return "group_effects";
  if (row.develop.order > 0) return "group_develop";
  return "group_adjustment";
}

TEST(adjustment_table, EveryRowNamesOneBundleIdAndEveryViewPlacesItsPanesInADistinctOrder) {
  QSet<QString> ids;
  for (const Row& row : PCAdjustmentTable::rows()) {
    ASSERT_NE(nullptr, row.bundleClassID);
    EXPECT_FALSE(ids.contains(*row.bundleClassID)) << row.bundleClassID->toStdString();
    ids.insert(*row.bundleClassID);
    EXPECT_TRUE(row.effects.order > 0 || row.develop.order > 0 || row.localAdjustment.order > 0)
        << row.bundleClassID->toStdString();
  }
  for (Module module : {Module::kEffects, Module::kDevelop, Module::kLocalAdjustment}) {
    QSet<int> orders;
    for (const Row* row : PCAdjustmentTable::rowsOf(module)) {
      EXPECT_FALSE(orders.contains(row->in(module).order)) << row->bundleClassID->toStdString();
      orders.insert(row->in(module).order);
    }
  }
}

TEST(adjustment_table, TheStackMakesEachRowsBundleClassUnderItsId) {
  bundletest::RegisterOnce();
  for (const Row& row : PCAdjustmentTable::rows()) {
    SCOPED_TRACE(row.bundleClassID->toStdString());
    const PCStackBundles::NodeClass* node = nullptr;
    for (const PCStackBundles::NodeClass& candidate : PCStackBundles::nodeClasses())
      if (candidate.classID == *row.bundleClassID) node = &candidate;
    // Either the stack has a class of its own for the id and it is the row's, or it builds
    // the plain bundle from the filter table's row, and then the row names no class.
    if (row.isBundle) {
      ASSERT_NE(nullptr, node);
      ZRCoreStackNode* made = node->factory();
      ASSERT_NE(nullptr, made);
      EXPECT_TRUE(row.isBundle(made));
      made->Release();
    } else {
      EXPECT_EQ(nullptr, node);
    }
    EXPECT_NE(nullptr, ZRCoreStackCtrlr::bundleInfoWithClassID(QString::fromLatin1(GroupOf(row)), *row.bundleClassID));
  }
}

TEST(adjustment_table, EachPaneSetsUpOnItsBundleBindsOnlyTableKeysAndShowsItsIcons) {
  panetest::App();
  SessionController controller;
  for (const Row& row : PCAdjustmentTable::rows()) {
    SCOPED_TRACE(row.bundleClassID->toStdString());
    DevelopStack stack{GroupOf(row)};
    ZRCoreStackBundle* bundle = stack.add(row.bundleClassID->toLatin1().constData());
    ASSERT_NE(nullptr, bundle);
    // The develop view's child bundles stand under the photo's colour-and-tone bundle.
    if (auto* child = dynamic_cast<ZRCoreStackBundleChild*>(bundle))
      child->setParentBundle(stack.add<ZRCoreStackBundleColorTone>("bundle_color_tone"));
    ASSERT_TRUE(bool(row.pane));
    Ref<ZRCoreStackPane> pane(row.pane());
    ASSERT_NE(nullptr, pane.get());
    ZRCoreStackPaneParams params;
    params.bundle = bundle;
    params.stackCtrlr = stack.ctrlr.get();
    params.undoStack = &stack.undo;
    params.controller = &controller;
    ASSERT_EQ(0, pane->initialize(params));
    for (ZRCoreStackPaneItemDesc* binding : pane->bindings()) {
      if (!binding->key()) continue;
      const QString key = ZRQtStringUtils::createQStringFromCFStringRef(binding->key());
      const ZRCoreFilterInfo* info = ZRCoreFilterMgr::sharedInstance()->filterInfo(binding->stackItem()->classID());
      ASSERT_NE(nullptr, info) << binding->stackItem()->classID().toStdString();
      EXPECT_NE(nullptr, info->paramInfo(key)) << key.toStdString();
    }
    const QList<MavrelToolButtonItem*> styleButtons = pane->findChildren<MavrelToolButtonItem*>();
    if (!row.icons) {
      EXPECT_TRUE(styleButtons.isEmpty());
      continue;
    }
    const QDir icons(QStringLiteral(":/ZRWidgets/PresetButtons/") + QString::fromLatin1(row.icons));
    EXPECT_FALSE(icons.entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty()) << row.icons;
    EXPECT_FALSE(styleButtons.isEmpty());
    for (MavrelToolButtonItem* button : styleButtons) EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
  }
}

TEST(adjustment_table, EachLegacyFilterConvertsIntoABundleOfItsRow) {
  apptest::App();
  bundletest::RegisterOnce();
  ZRPresetConverter converter;
  for (const Row& row : PCAdjustmentTable::rows()) {
    if (!row.legacyFilter) continue;
    SCOPED_TRACE(row.legacyFilter);
    const FilterTypeID type = converter.filterType(QString::fromLatin1(row.legacyFilter));
    ASSERT_NE(0, type);
    EXPECT_EQ(*row.bundleClassID, converter.bundleClassID(type));
    KEFilterData* record = KEFilterDataPresetFactory::create(type);
    ASSERT_NE(nullptr, record);
    ZRCoreStackBundleInfo* info =
        ZRCoreStackCtrlr::bundleInfoWithClassID(QString::fromLatin1(GroupOf(row)), *row.bundleClassID);
    ASSERT_NE(nullptr, info);
    ZRCoreStackBundle* bundle = nullptr;
    ASSERT_EQ(0, ZRCoreStackCtrlr::createBundleInstance(info, bundle));
    EXPECT_TRUE(converter.convert(type, record, bundle));
    bundle->Release();
    record->Release();
  }
}

TEST(adjustment_table, TheEffectsAndDevelopViewsRegisterExactlyTheTablesPanes) {
  panetest::App();
  SessionController controller;
  const struct {
    Module module;
    bool effects;
  } views[] = {{Module::kEffects, true}, {Module::kDevelop, false}};
  for (const auto& v : views) {
    ZRCoreStackPaneCtrlr local;
    ZRCoreStackPaneOverallSettings* overall = nullptr;
    PCView* view = v.effects ? static_cast<PCView*>(new KEView(local, overall)) : new DPView(local, overall);
    ASSERT_EQ(0, view->initialize(&controller, nullptr));
    const std::vector<const Row*> shown = PCAdjustmentTable::rowsOf(v.module);
    EXPECT_EQ(int(shown.size()), view->registry().registrations().size());
    for (const Row* row : shown) {
      SCOPED_TRACE(row->bundleClassID->toStdString());
      ZRCoreStackPaneInfo* info = view->registry().stackPaneInfoWithID(*row->bundleClassID);
      ASSERT_NE(nullptr, info);
      EXPECT_EQ(row->in(v.module).paneOption, info->paneOption);
      EXPECT_EQ(row->in(v.module).movable, info->movable);
      EXPECT_EQ(row->in(v.module).listed, info->listed);
      Ref<ZRCoreStackPane> made(info->factory());
      Ref<ZRCoreStackPane> listed(row->pane());
      EXPECT_STREQ(listed->metaObject()->className(), made->metaObject()->className());
    }
    view->Release();
  }
}

}  // namespace
