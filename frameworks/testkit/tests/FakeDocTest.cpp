/*
 * Checks the in-memory document and host that other tests build on. The FakeDoc tests cover layer
 * order and IDs, masks, pixel ownership, tiles and the results for unknown layers. The FakeHost
 * test covers document creation and closing, the reference held on browse services and the call
 * log. Each test builds its own objects, so none depends on another having run.
 */
#include <TestKit/FakeDoc.h>
#include <TestKit/FakeHost.h>

#include <HBX/HBXBrowseServices.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

namespace {

// Uses EXPECT rather than ASSERT because ASSERT returns without a value, which does not compile in
// a function returning an ID. A failed call that leaves id alone shows up as -1.
int32_t AddLayer(FakeDoc& doc, const char* name, int32_t index) {
  QString text = QString::fromLatin1(name);
  int32_t id = -1;
  EXPECT_EQ(0, doc.makeNewLayer(text, index, 0, nullptr, nullptr, id));
  return id;
}

TEST(FakeDoc, LayersAreTopFirstAndNamedByID) {
  FakeDoc doc(ZRRect{0, 0, 64, 48});
  // Index 0 is the top. Top goes in at 0 and pushes Background to 1, then Middle goes in at 1 and
  // pushes it to 2.
  const int32_t background = AddLayer(doc, "Background", 0);
  const int32_t top = AddLayer(doc, "Top", 0);
  const int32_t middle = AddLayer(doc, "Middle", 1);
  ASSERT_EQ(3, doc.layerCount());
  EXPECT_EQ(top, doc.layerIDAtIndex(0));
  EXPECT_EQ(middle, doc.layerIDAtIndex(1));
  EXPECT_EQ(background, doc.layerIDAtIndex(2));
  // An index past the end gives 0, whereas a missing ID or target is reported as -1 elsewhere.
  EXPECT_EQ(0, doc.layerIDAtIndex(3));
  EXPECT_EQ(QStringLiteral("Middle"), doc.layerName(middle));
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 64, 48}, doc.layerBounds(top)));
  // Mip level 1 halves both sides: 64 by 48 becomes 32 by 24.
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 32, 24}, doc.layerBoundsAtMip(top, 1)));

  doc.moveLayer(background, 0);
  EXPECT_EQ(background, doc.layerIDAtIndex(0));
  doc.setTargetLayer(middle);
  ASSERT_EQ(0, doc.deleteLayer(middle));
  // Deleting the target leaves no target; no neighbouring layer takes its place.
  EXPECT_EQ(-1, doc.targetLayer());
  EXPECT_EQ(2, doc.layerCount());
}

// The failure results differ by method: some give -1, others a specific error code, and the
// rectangle and list getters give empty values. Code that checks for one form would miss the
// others.
TEST(FakeDoc, UnknownLayersFollowTheInterfacesConventions) {
  FakeDoc doc;
  const int32_t unknown = 99;
  __ZRImage* image = nullptr;
  // Starts at 0, so the -1 expected after makeMask proves that the failed call wrote it.
  int32_t id = 0;
  EXPECT_EQ(-1, doc.layerPixels(unknown, 0, kHBXPixelOptionRead, image));
  EXPECT_EQ(-1, doc.deleteLayer(unknown));
  EXPECT_EQ(kZRNotFoundErr, doc.changeLayerID(unknown, 5));
  EXPECT_EQ(kZRNotFoundErr, doc.makeMask(unknown, kHBXMaskTypeBrush, nullptr, id, false));
  EXPECT_EQ(-1, id);
  EXPECT_EQ(kZRBadArgumentErr, doc.flattenMasksForLayer(unknown));
  QList<HBXTileRect> tiles;
  EXPECT_EQ(kZRNotFoundErr, doc.layerIntersectionWithCanvasRect(unknown, ZRRect{0, 0, 10, 10}, 0, tiles));
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 0, 0}, doc.layerBounds(unknown)));
  EXPECT_TRUE(doc.masks(unknown).isEmpty());
  EXPECT_EQ(-1, doc.indexOfLayerWithID(unknown));
  doc.setTargetLayer(unknown);
  EXPECT_EQ(-1, doc.targetLayer());
}

TEST(FakeDoc, MasksByTypeAndPixelOptions) {
  FakeDoc doc(ZRRect{0, 0, 32, 32});
  const int32_t layer = AddLayer(doc, "Layer", 0);
  // Cleared after the layer is added, so the dirty state checked below must come from the calls in
  // between.
  doc.setDocDirty(false);
  int32_t brush = -1;
  ASSERT_EQ(0, doc.makeMask(layer, kHBXMaskTypeBrush, nullptr, brush, true));
  int32_t again = -1;
  ASSERT_EQ(0, doc.makeMask(layer, kHBXMaskTypeBrush, nullptr, again, false));
  EXPECT_EQ(brush, again);  // one mask per type
  EXPECT_TRUE(doc.isTrimask(layer, brush));
  EXPECT_EQ(brush, doc.maskWithType(layer, kHBXMaskTypeBrush));
  EXPECT_EQ(-1, doc.maskWithType(layer, kHBXMaskTypeBug));
  EXPECT_EQ(kHBXMaskTypeBrush, doc.maskType(layer, brush));

  // With the read option the image is lent and must not be released here; with the copy option the
  // caller owns a separate image and releases it.
  __ZRImage* lent = nullptr;
  ASSERT_EQ(0, doc.maskPixels(layer, brush, 0, kHBXPixelOptionRead, lent));
  __ZRImage* copy = nullptr;
  ASSERT_EQ(0, doc.maskPixels(layer, brush, 0, kHBXPixelOptionCopy, copy));
  EXPECT_NE(lent, copy);
  EXPECT_EQ(ZRImageGetBounds(lent).width, ZRImageGetBounds(copy).width);
  ZRImageRelease(copy);
  EXPECT_TRUE(doc.isDirty());

  ASSERT_EQ(0, doc.removeMask(layer, kHBXMaskTypeBrush));
  EXPECT_TRUE(doc.masks(layer).isEmpty());
}

TEST(FakeDoc, DuplicatesGoAboveAndBecomeTheTarget) {
  FakeDoc doc(ZRRect{0, 0, 16, 16});
  const int32_t bottom = AddLayer(doc, "Bottom", 0);
  const int32_t top = AddLayer(doc, "Top", 0);
  int32_t copy = -1;
  ASSERT_EQ(0, doc.duplicateLayer(bottom, copy));
  // Bottom was at index 1. The copy takes that place, directly above its source, which moves down
  // to 2.
  EXPECT_EQ(copy, doc.layerIDAtIndex(1));
  EXPECT_EQ(top, doc.layerIDAtIndex(0));
  EXPECT_EQ(copy, doc.targetLayer());
  EXPECT_EQ(QStringLiteral("Bottom"), doc.layerName(copy));
  __ZRImage* original = nullptr;
  __ZRImage* duplicate = nullptr;
  doc.layerPixels(bottom, 0, kHBXPixelOptionRead, original);
  doc.layerPixels(copy, 0, kHBXPixelOptionRead, duplicate);
  // The duplicate has its own image, so painting on one layer does not alter the other.
  EXPECT_NE(original, duplicate);
}

TEST(FakeDoc, TilesOfACanvasRectangle) {
  FakeDoc doc(ZRRect{0, 0, 1030, 700});
  const int32_t layer = AddLayer(doc, "Layer", 0);
  QList<HBXTileRect> tiles;
  ASSERT_EQ(0, doc.layerIntersectionWithCanvasRect(layer, ZRRect{0, 0, 1030, 700}, 0, tiles));
  // Tiles are 512 wide and high: 1030 needs three columns, the last only 6 pixels wide, and 700
  // needs two rows. Index 2 ends the first row at x 1024, and index 3 starts the second.
  ASSERT_EQ(6, tiles.size());  // three columns, two rows, row by row
  EXPECT_EQ(2, tiles[2].column);
  EXPECT_EQ(0, tiles[2].row);
  EXPECT_EQ(1, tiles[3].row);
  EXPECT_EQ(1024, tiles[2].x);
  tiles.clear();
  ASSERT_EQ(0, doc.layerIntersectionWithCanvasRect(layer, ZRRect{600, 100, 10, 10}, 0, tiles));
  ASSERT_EQ(1, tiles.size());
  // x 600 lies between 512 and 1023, which is column 1.
  EXPECT_EQ(1, tiles[0].column);
  tiles.clear();
  // A rectangle off the canvas is a success with no tiles, unlike an unknown layer, which is an
  // error.
  ASSERT_EQ(0, doc.layerIntersectionWithCanvasRect(layer, ZRRect{2000, 0, 10, 10}, 0, tiles));
  EXPECT_TRUE(tiles.isEmpty());
}

TEST(FakeDoc, CountsDrawingSwitchesAndRecordsWhatItDoesNotModel) {
  FakeDoc doc;
  doc.setDrawingEnabled(false);
  EXPECT_FALSE(doc.isDrawingEnabled());
  doc.setDrawingEnabled(true);
  doc.setDrawingEnabled(false);
  doc.setDrawingEnabled(true);
  // Two switches each way are counted separately, so a test can check that they balance.
  EXPECT_EQ(2, doc.drawingDisabledCount());
  EXPECT_EQ(2, doc.drawingEnabledCount());
  int32_t id = 0;
  QList<int> ids{1, 2};
  // An operation the fake does not model still leaves a trace: it returns the not-supported code,
  // sets the ID to -1 and is counted by name.
  EXPECT_EQ(kZRNotSupportedErr, doc.mergeLayers(ids, false, id));
  EXPECT_EQ(-1, id);
  EXPECT_EQ(1, doc.count(QStringLiteral("mergeLayers")));
}

// Gives the host an object to hold; its answers are inert, and only its reference count matters to
// the test.
class CountedServices : public HBXBrowseServices {
 public:
  bool isPhotoInView(const ZRExploreKey&) override { return false; }
  bool isFolderInView(const ZRExploreKey&) override { return false; }
  void getFolderSidecarSettings(bool&, bool&) override {}
  void setFolderSidecarSettings(bool, bool) override {}
  void requiredCachedSized(ZRSize&) override {}
  int32_t getCachedImage(const ZRQtPath&, int32_t, int32_t, __ZRImage*&) override { return 0; }
  int32_t saveCachedImage(const QString&, __ZRImage*, __ZRColorProfile*, const ZRRect&) override { return 0; }
};

TEST(FakeHost, RecordsCallsAndKeepsWhatItIsGiven) {
  FakeHost host;
  HBXDoc* doc = nullptr;
  ASSERT_EQ(0, host.makeDoc(ZRRect{0, 0, 10, 20}, 2, nullptr, 16, 3, 1, 300, 300, doc));
  ASSERT_NE(nullptr, doc);
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 10, 20}, doc->canvasRect()));
  EXPECT_EQ(1u, host.madeDocs().size());
  EXPECT_EQ(0, host.closeDoc(doc));
  // The host forgets a document once it is closed, so a second close is not found.
  EXPECT_EQ(kZRNotFoundErr, host.closeDoc(doc));
  // A canvas of zero width is refused.
  EXPECT_EQ(kZRBadArgumentErr, host.makeDoc(ZRRect{0, 0, 0, 5}, 2, nullptr, 8, 3, 1, 72, 72, doc));

  auto* services = new CountedServices();
  host.setBrowseServices(services);
  // One reference from new and one from the host. Setting the same object again leaves 2, and
  // setting null brings back 1, which the test releases itself.
  EXPECT_EQ(2, services->GetRefCount());
  host.setBrowseServices(services);
  EXPECT_EQ(2, services->GetRefCount());
  host.setBrowseServices(nullptr);
  EXPECT_EQ(1, services->GetRefCount());
  services->Release();

  host.exitPlugin(kHBXExitModeApply);
  host.setCurrentTool(kHBXPreviewerToolCrop);
  host.trackFeature(CFSTR("BrowseModule"));
  // Refused calls are logged too: the second closeDoc and the second makeDoc both failed.
  EXPECT_EQ(QStringList({"makeDoc", "closeDoc", "closeDoc", "makeDoc", "exitPlugin:2", "setCurrentTool:PTcr",
                         "trackFeature:BrowseModule"}),
            host.calls());
}

}  // namespace
