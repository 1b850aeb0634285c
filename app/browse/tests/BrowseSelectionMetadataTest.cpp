// The selection's metadata as the module hands it on: the merged metadata's one reference,
// when the module hears of a change, and the name of the selected item.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRSelectionMetadata.h"

#include <ZRQtExplore/ZRExploreMetadataProperties.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

ZRExploreMetadataProperties* recordWithHeadline(const QString& headline) {
  auto* properties = new ZRExploreMetadataProperties();
  properties->setHeadline(headline, true);
  return properties;
}

class browse_selection_metadata : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }
};

}  // namespace

TEST_F(browse_selection_metadata, MergedMetadataIsHeldOnceAndTheModuleHearsAfterItIsHeld) {
  QStringList heard;  // what the pane would read when told
  BRSelectionMetadata::Module module;
  BRSelectionMetadata* part = nullptr;
  module.changed = [&] { heard << (part->hasSelectedMetaDataProperties() ? part->headline() : QStringLiteral("-")); };
  auto selection = std::make_unique<BRSelectionMetadata>(BRSearchServices(apptest::context()), module);
  part = selection.get();

  ZRExploreMetadataProperties* dawn = recordWithHeadline(QStringLiteral("Dawn"));
  ZRExploreMetadataProperties* dusk = recordWithHeadline(QStringLiteral("Dusk"));
  selection->setSelectedMetaDataProperties(dawn);
  EXPECT_EQ(2, dawn->GetRefCount());
  // The same record again: still the one reference of the part's.
  selection->setSelectedMetaDataProperties(dawn);
  EXPECT_EQ(2, dawn->GetRefCount());
  selection->setSelectedMetaDataProperties(dusk);
  EXPECT_EQ(1, dawn->GetRefCount());
  EXPECT_EQ(2, dusk->GetRefCount());
  selection->setSelectedMetaDataProperties(nullptr);
  EXPECT_EQ(1, dusk->GetRefCount());
  EXPECT_EQ((QStringList{"Dawn", "Dawn", "Dusk", "-"}), heard);

  // Let go of as the module goes: no word to a pane, and nothing held after.
  selection->setSelectedMetaDataProperties(dusk);
  heard.clear();
  selection->releaseSelectedMetaDataProperties();
  EXPECT_EQ(1, dusk->GetRefCount());
  EXPECT_FALSE(selection->hasSelectedMetaDataProperties());
  EXPECT_TRUE(selection->headline().isEmpty());
  selection->releaseSelectedMetaDataProperties();
  EXPECT_EQ(1, dusk->GetRefCount());
  EXPECT_TRUE(heard.isEmpty());

  // A record still held when the part goes is let go of with it.
  selection->setSelectedMetaDataProperties(dawn);
  EXPECT_EQ(2, dawn->GetRefCount());
  selection.reset();
  EXPECT_EQ(1, dawn->GetRefCount());
  dawn->Release();
  dusk->Release();
}

TEST_F(browse_selection_metadata, FileNameOfSeveralKeysIsMixedAndOfNoneEmpty) {
  BRSelectionMetadata::Module module;
  module.changed = [] {};
  BRSelectionMetadata selection(BRSearchServices(apptest::context()), module);
  const ZRExploreKey a(QStringLiteral("/nowhere/a.jpg"));
  const ZRExploreKey b(QStringLiteral("/nowhere/b.jpg"));
  selection.updateFileName({a, b});
  EXPECT_EQ(QStringLiteral("<Mixed>"), selection.fileName());
  // Each update starts from nothing: no key leaves no name of the keys before.
  selection.updateFileName({});
  EXPECT_TRUE(selection.fileName().isEmpty());
}
