// A resize applied to a fake host document: the result's size, the quarter turns, the
// straightening rule, the crop's turn, the endings (tile files, gallery wrap, canvas fit),
// masks written from their own copies, the layers' visibility on every way out, and the
// texture settings reaching the doubled pixels.
#include "PipelineTestSupport.h"

#include <ResizePipeline/VTAction.h>
#include <ResizeSettings/VTSettingsSource.h>

#include <ZRCore/ZRErrors.h>
#include <ZRDocument/ZRImageFormat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using pipetest::Pixel;

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};

// Two pixels match when no channel is further apart than the tolerance, the limit included. With
// the default of 3, 252 counts as 255 and 251 does not. Alpha is compared like the colours, so a
// pixel of the right colour but the wrong opacity fails.
bool Near(Pixel a, Pixel b, int tolerance = 3) {
  for (size_t i = 0; i < 4; ++i)
    if (std::abs(int(a[i]) - int(b[i])) > tolerance) return false;
  return true;
}

::testing::AssertionResult PixelNear(const char*, const char*, Pixel expected, Pixel actual) {
  // Used through EXPECT_PRED_FORMAT2, which passes the source text of both arguments as the first
  // two parameters. They are ignored here, because the message prints the channel values as
  // numbers instead.
  if (Near(expected, actual)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected (" << int(expected[0]) << ", " << int(expected[1]) << ", "
                                       << int(expected[2]) << ", " << int(expected[3]) << "), got (" << int(actual[0])
                                       << ", " << int(actual[1]) << ", " << int(actual[2]) << ", " << int(actual[3]) << ")";
}

// A resize of a fake document on a fake host, as the module's plug-in object runs one.
class Resize : public ::testing::Test {
 protected:
  // Each test has a fixture of its own, so the save folder starts empty and files() lists just
  // what that test's tiles wrote. If the folder cannot be made, the fatal assertion keeps the test
  // body from running.
  void SetUp() override {
    pipetest::App();
    ASSERT_TRUE(mFolder.isValid());
    host.imageSavePath = mFolder.path();
  }
  // Releases the action a test left behind, including after an ASSERT has returned early from a
  // loop. This happens before the members are destroyed, so the document and the host are still
  // there. A test that releases the action itself must set it to null, or it would be released
  // twice.
  void TearDown() override {
    if (action) action->Release();
  }
  // Assigning the new document destroys the one before it. A test that loops therefore releases
  // its action before it comes back here, and the host is pointed at the new document at once.
  void makeDoc(ZRRect canvas) {
    doc = std::make_unique<FakeDoc>(canvas);
    doc->setDisplayName(QStringLiteral("Photo.jpg"));
    host.target = doc.get();
  }
  // Needs a document with at least one layer, because the layer at index 0, the top one, becomes
  // the target. The action is stored even when Start fails, so it still gets released. An earlier
  // action would be overwritten and lost, so it has to be released first. Without `preview` the
  // run is started for one apply.
  int64_t start(bool preview = false) {
    doc->setTargetLayer(doc->layerIDAtIndex(0));
    action = new VTAction();
    return action->Start(&host, doc.get(), preview, nullptr);
  }
  // Valid only after start(), since it goes through the action.
  ScaleDialogModel& model() { return *action->GetModel(); }
  // Sorted by name, so the expected lists in the tests have to be written in that order too.
  QStringList files() const { return QDir(mFolder.path()).entryList(QDir::Files, QDir::Name); }

  FakeHost host;
  std::unique_ptr<FakeDoc> doc;
  VTAction* action = nullptr;

 private:
  QTemporaryDir mFolder;
};

TEST_F(Resize, ThreeHundredPercentMakesTheDocumentThreeTimesLarger) {
  makeDoc(ZRRect{0, 0, 1000, 600});
  const int32_t id = pipetest::AddSolidLayer(*doc, "Red", kRed);
  ASSERT_EQ(0, start());
  EXPECT_FALSE(doc->layerVisible(id, 1)) << "hidden while the resize runs";
  // Only the width is given. The height follows in proportion: 1000 × 600 at 300 percent becomes
  // 3000 × 1800.
  ASSERT_EQ(0, model().WidthD(300, DU_PERCENT));
  ASSERT_EQ(0, action->Apply(nullptr));
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 3000, 1800}, doc->canvasRect()));
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 3000, 1800}, ZRImageGetBounds(doc->layerImage(id))));
  // The last pixel of the enlarged layer. It is red only if the scaling reached the far corner and
  // did not stop at an earlier tile or at the old size.
  EXPECT_PRED_FORMAT2(PixelNear, kRed, pipetest::PixelAt(doc->layerImage(id), 2999, 1799));
  EXPECT_TRUE(doc->layerVisible(id, 1)) << "shown again once written";
  // Every time drawing is switched off it must be switched on again; unequal counts would mean
  // that a path through the resize left the host's drawing off.
  EXPECT_EQ(doc->drawingDisabledCount(), doc->drawingEnabledCount());
}

TEST_F(Resize, QuarterTurnsExchangeTheSidesAndTurnEachLayerWhole) {
  struct Case {
    int turn;         // degrees, clockwise
    int rotations;    // quarter turns of the preview before the crop is committed
    ZRRect canvas;    // afterwards
    int32_t markerX;  // where the red top-left corner ends up
    int32_t markerY;
  };
  // The marker shows the direction, which the canvas size alone cannot. A turn of 90 and one of
  // -90 both make 300 × 200 into 200 × 300, but the top-left corner goes to the top right (199, 0)
  // in the first case and to the bottom left (0, 299) in the second.
  const Case cases[] = {
      {180, 2, ZRRect{0, 0, 300, 200}, 299, 199},
      {90, 1, ZRRect{0, 0, 200, 300}, 199, 0},
      {-90, 1, ZRRect{0, 0, 200, 300}, 0, 299},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turn);
    makeDoc(ZRRect{0, 0, 300, 200});
    // Blue with a red 20 × 20 corner at the top left.
    const int32_t id = pipetest::AddLayer(*doc, "Marked", [](int32_t x, int32_t y) { return x < 20 && y < 20 ? kRed : kBlue; });
    ASSERT_EQ(0, start(true));
    // The preview is turned in quarter steps: 180 takes two steps in the same direction as 90, and
    // -90 takes one step the other way. The flag is therefore false for -90 alone.
    for (int i = 0; i < c.rotations; ++i) action->UpdateFromRotatedDoc(nullptr, c.turn != -90);
    // Read after the preview's turns, so the crop covers the canvas with whatever sides it has by
    // then. A crop of the whole canvas cuts nothing away, which leaves the turn as the only change
    // to check.
    const ZRRect shown = doc->canvasRect();
    ZRPreviewScene crop{ZRRectF{0, 0, static_cast<float>(shown.width), static_cast<float>(shown.height)}, 1.0f, 1.0f};
    ASSERT_EQ(0, action->ApplyCrop(nullptr, crop, ZROrientation{0, 0, 1, 1, 0, 0, 0}, c.turn));
    ASSERT_EQ(0, action->Apply(nullptr));
    EXPECT_TRUE(ZRRectEqual(c.canvas, doc->canvasRect()));
    __ZRImage* image = doc->layerImage(id);
    EXPECT_EQ(c.canvas.width, ZRImageGetWidth(image));
    EXPECT_EQ(c.canvas.height, ZRImageGetHeight(image));
    EXPECT_PRED_FORMAT2(PixelNear, kRed, pipetest::PixelAt(image, c.markerX, c.markerY));
    // The centre must be blue, so that a layer filled with red, or a marker stretched over the
    // image, does not pass the corner check.
    EXPECT_PRED_FORMAT2(PixelNear, kBlue, pipetest::PixelAt(image, c.canvas.width / 2, c.canvas.height / 2));
    action->GetCompositeMgr()->removeCompositeLayer();
    action->Release();
    action = nullptr;
  }
}

TEST_F(Resize, ACommittedTurnIsKeptWithinAFullCircle) {
  struct Case {
    int given;
    int stored;
  };
  // Whole circles are dropped and the sign is kept: 450 - 360 = 90, -450 + 360 = -90, and 360
  // becomes 0. An angle already within the circle, such as 90, is stored as given.
  for (const Case& c : {Case{450, 90}, Case{-450, -90}, Case{360, 0}, Case{90, 90}}) {
    makeDoc(ZRRect{0, 0, 64, 64});
    pipetest::AddSolidLayer(*doc, "Red", kRed);
    ASSERT_EQ(0, start(true));
    ZRPreviewScene crop{ZRRectF{0, 0, 64, 64}, 1.0f, 1.0f};
    ASSERT_EQ(0, action->ApplyCrop(nullptr, crop, ZROrientation{0, 0, 1, 1, 0, 0, 0}, c.given));
    EXPECT_EQ(c.stored, model().m_cropImageRotation) << c.given;
    action->Cancel();
    action->Release();
    action = nullptr;
  }
}

TEST_F(Resize, AStraighteningAngleOfAHundredThousandthCountsAsNone) {
  makeDoc(ZRRect{0, 0, 200, 100});
  pipetest::AddSolidLayer(*doc, "Red", kRed);
  ASSERT_EQ(0, start());
  // The angle is not zero, so a plain comparison with zero would take the straightening path. Over
  // the width of 200 pixels it moves an edge by less than a thousandth of a pixel.
  action->GetFilter()->Source()->setCropAngleDegrees(0.00005f);
  ASSERT_EQ(0, action->Apply(nullptr));
  // One crop to the scene; a straightened resize would crop a second time.
  EXPECT_EQ(1, doc->count(QStringLiteral("cropImage")));
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 200, 100}, doc->canvasRect()));
}

TEST_F(Resize, TilingTwoByTwoWritesFourNumberedFilesAndTheNextRunTheNextNumbers) {
  // Both runs save into the same folder under the same document name. The second finds the first
  // run's files there and has to take number 2 for each tile instead of writing over number 1.
  for (int run = 1; run <= 2; ++run) {
    makeDoc(ZRRect{0, 0, 1000, 600});
    pipetest::AddSolidLayer(*doc, "Red", kRed);
    ASSERT_EQ(0, start());
    ASSERT_EQ(0, model().WidthD(300, DU_PERCENT));
    model().EnableTile(true);
    model().TileUseCount(true);
    ASSERT_EQ(0, model().TileCols(2));
    ASSERT_EQ(0, model().TileRows(2));
    model().m_tileFileType = 1;  // JPEG
    ASSERT_EQ(0, action->Apply(nullptr)) << run;
    // Tiling writes the parts to files, but the document itself ends up as the whole resized
    // picture.
    EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 3000, 1800}, doc->canvasRect()));
    action->Release();
    action = nullptr;
  }
  EXPECT_EQ((QStringList{"Photo R0C0 1.jpg", "Photo R0C0 2.jpg", "Photo R0C1 1.jpg", "Photo R0C1 2.jpg", "Photo R1C0 1.jpg",
                         "Photo R1C0 2.jpg", "Photo R1C1 1.jpg", "Photo R1C1 2.jpg"}),
            files());
  // The host lives through both runs, so its count adds up: 2 runs of 2 × 2 tiles make 8
  // documents, one for each tile.
  EXPECT_EQ(8, host.count(QStringLiteral("makeDoc")));
  EXPECT_TRUE(host.madeDocs().empty()) << "every tile document closed";
}

TEST_F(Resize, EachTileCanHaveGalleryWrapWingsOfItsOwn) {
  makeDoc(ZRRect{0, 0, 200, 100});
  pipetest::AddSolidLayer(*doc, "Red", kRed);
  ASSERT_EQ(0, start());
  model().EnableTile(true);
  model().TileUseCount(true);
  ASSERT_EQ(0, model().TileCols(2));
  ASSERT_EQ(0, model().TileRows(1));
  model().m_tileFileType = 4;  // PNG
  model().EnableGalleryWrap(true);
  model().GalleryWrapThickness(64, TU_PIXELS);
  ASSERT_EQ(0, action->Apply(nullptr));
  // Fatal on purpose, since the second of these files is opened next. Its size also tells the
  // order of the two steps: wrapping the whole picture first and then cutting it would give tiles
  // of 164 × 228, not 228 × 228.
  ASSERT_EQ((QStringList{"Photo R0C0 1.png", "Photo R0C1 1.png"}), files());
  const QByteArray path = (QDir(host.imageSavePath).filePath(QStringLiteral("Photo R0C1 1.png"))).toUtf8();
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.constData()),
                                                         path.size(), false);
  __ZRDoc* written = nullptr;
  // The size is taken from the file read back, so it covers what was really saved and not just the
  // tile document in memory. The new document belongs to the test, which releases it below.
  ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &written));
  CFRelease(url);
  // The tile of 100 × 100 with a border of 64 on every side.
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 228, 228}, ZRDocGetBounds(written)));
  ZRDocRelease(written);
}

TEST_F(Resize, TileNamesTakeThePhotosFileNameUpToItsLastDot) {
  struct Case {
    const char* document;  // the name of the document the module works on
    const char* opened;    // the file it was opened from
    const char* expected;
  };
  // An edit copy is named "… copy" by the host; its tiles still carry the photo's name.
  for (const Case& c : {Case{"a.1.jpg", "", "Print of a.1 R0C0 1.png"},
                        Case{"Beach copy.psd", "/photos/Beach.2.jpg", "Print of Beach.2 R0C0 1.png"}}) {
    SCOPED_TRACE(c.document);
    // Removes what the case before wrote, so that files() holds exactly one name and the number
    // starts at 1 again.
    for (const QString& file : files()) QFile::remove(QDir(host.imageSavePath).filePath(file));
    makeDoc(ZRRect{0, 0, 100, 60});
    doc->setDisplayName(QString::fromLatin1(c.document));
    doc->setOriginalPath(QString::fromLatin1(c.opened));
    pipetest::AddSolidLayer(*doc, "Red", kRed);
    ASSERT_EQ(0, start());
    model().EnableTile(true);
    model().TileUseCount(true);
    model().m_tileFileType = 4;  // PNG
    ASSERT_EQ(0, model().TileCols(1));
    ASSERT_EQ(0, model().TileRows(1));
    // "MyFile" within the tile name is the part replaced by the photo's name; the text around it
    // stays. "Print of MyFile" becomes "Print of a.1", and the row, the column, the number and the
    // extension are added after it.
    model().m_tileFileName = "Print of MyFile";
    ASSERT_EQ(0, action->Apply(nullptr));
    EXPECT_EQ((QStringList{QString::fromLatin1(c.expected)}), files());
    action->Release();
    action = nullptr;
  }
}

TEST_F(Resize, TilingRefusesANameOfMoreThanOneComponentAndAnUnknownFileType) {
  struct Case {
    const char* name;
    int32_t type;
  };
  // Each case spoils either the name or the type and leaves the other valid, so the error can be
  // traced to that one check. The types 7 and -1 lie on both sides of the accepted values used in
  // these tests.
  for (const Case& c : {Case{"../x", 1}, Case{"..", 1}, Case{"a/b", 1}, Case{"Tile", 7}, Case{"Tile", -1}}) {
    SCOPED_TRACE(c.name);
    makeDoc(ZRRect{0, 0, 100, 60});
    const int32_t id = pipetest::AddSolidLayer(*doc, "Red", kRed);
    ASSERT_EQ(0, start());
    model().EnableTile(true);
    model().TileUseCount(true);
    model().m_tileFileType = c.type;
    model().m_tileFileName = c.name;
    EXPECT_EQ(kZRBadArgumentErr, action->Apply(nullptr));
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(doc->layerVisible(id, 1)) << "a failed resize shows the layers again";
    action->Release();
    action = nullptr;
  }
}

TEST_F(Resize, OneLayerIsTiledAsItIsSeveralAreFlattenedForTheTilesOnly) {
  struct Case {
    int layers;
    int flattens;
  };
  // A single layer can be cut up directly, so nothing is flattened. Two layers need one flattened
  // picture to cut from; it is temporary, so the document still has two layers afterwards. Each
  // case has a new document, so the flatten count starts at zero.
  for (const Case& c : {Case{1, 0}, Case{2, 1}}) {
    SCOPED_TRACE(c.layers);
    makeDoc(ZRRect{0, 0, 100, 60});
    pipetest::AddSolidLayer(*doc, "Red", kRed);
    if (c.layers == 2) pipetest::AddSolidLayer(*doc, "Blue", kBlue);
    ASSERT_EQ(0, start());
    model().EnableTile(true);
    model().TileUseCount(true);
    model().m_tileFileType = 4;
    ASSERT_EQ(0, action->Apply(nullptr));
    EXPECT_EQ(c.flattens, doc->count(QStringLiteral("flatten")));
    EXPECT_EQ(c.layers, doc->layerCount()) << "the flattened layer goes again";
    action->Release();
    action = nullptr;
  }
}

TEST_F(Resize, GalleryWrapFlattensOrPaintsItsOwnLayer) {
  struct Case {
    bool ownLayer;
    int layers;
    const char* top;
  };
  // Flattening turns the two layers into one. A layer of its own leaves both in place and adds the
  // wrap as a third, on top. Either way the resulting top layer becomes the target.
  for (const Case& c : {Case{false, 1, "Flattened"}, Case{true, 3, "Gallery Wrap"}}) {
    SCOPED_TRACE(c.top);
    makeDoc(ZRRect{0, 0, 200, 150});
    pipetest::AddSolidLayer(*doc, "Red", kRed);
    // A layer added later lies below the earlier ones, so Red is on top and hides Blue. The wings
    // are therefore expected in red.
    pipetest::AddSolidLayer(*doc, "Blue", kBlue);
    ASSERT_EQ(0, start());
    model().EnableGalleryWrap(true);
    model().GalleryWrapThickness(64, TU_PIXELS);
    model().m_galleryWrapToNewLayer = c.ownLayer;
    ASSERT_EQ(0, action->Apply(nullptr));
    // The border is added on both sides: 200 + 2 × 64 = 328 and 150 + 2 × 64 = 278.
    EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 328, 278}, doc->canvasRect()));
    EXPECT_EQ(c.layers, doc->layerCount());
    const int32_t top = doc->layerIDAtIndex(0);
    EXPECT_EQ(QString::fromLatin1(c.top), doc->layerName(top));
    EXPECT_EQ(top, doc->targetLayer());
    // The wings mirror the red content and are opaque.
    EXPECT_PRED_FORMAT2(PixelNear, kRed, pipetest::PixelAt(doc->layerImage(top), 10, 10));
    EXPECT_PRED_FORMAT2(PixelNear, kRed, pipetest::PixelAt(doc->layerImage(top), 327, 140));
    action->Release();
    action = nullptr;
  }
}

TEST_F(Resize, EachMaskIsScaledFromItsOwnCopy) {
  makeDoc(ZRRect{0, 0, 80, 60});
  const int32_t id = pipetest::AddSolidLayer(*doc, "Red", kRed);
  int32_t brush = -1, bug = -1;
  ASSERT_EQ(0, doc->makeMask(id, kHBXMaskTypeBrush, nullptr, brush, false));
  ASSERT_EQ(0, doc->makeMask(id, kHBXMaskTypeBug, nullptr, bug, false));
  __ZRImage* brushImage = nullptr;
  __ZRImage* bugImage = nullptr;
  ASSERT_EQ(0, doc->maskPixels(id, brush, 0, kHBXPixelOptionWrite, brushImage));
  ASSERT_EQ(0, doc->maskPixels(id, bug, 0, kHBXPixelOptionWrite, bugImage));
  // The two masks of one layer get clearly different values. If one scaled copy were written to
  // both, or the masks were mixed up, one of the later checks would read 200 for 40 or the
  // reverse.
  ZRImageFill(brushImage, 200);
  ZRImageFill(bugImage, 40);
  ASSERT_EQ(0, start());
  ASSERT_EQ(0, model().WidthD(200, DU_PERCENT));
  ASSERT_EQ(0, action->Apply(nullptr));
  // The images are fetched again after the resize, because a mask may have another image by then
  // and the earlier pointers must not be relied on. At 200 percent the mask is 160 × 120, so (159,
  // 119) is its last pixel.
  ASSERT_EQ(0, doc->maskPixels(id, brush, 0, kHBXPixelOptionRead, brushImage));
  ASSERT_EQ(0, doc->maskPixels(id, bug, 0, kHBXPixelOptionRead, bugImage));
  EXPECT_EQ(160, ZRImageGetWidth(brushImage));
  EXPECT_NEAR(200, pipetest::PixelAt(brushImage, 159, 119)[0], 2);
  EXPECT_NEAR(40, pipetest::PixelAt(bugImage, 159, 119)[0], 2);
  EXPECT_NEAR(40, pipetest::PixelAt(bugImage, 0, 0)[0], 2);
}

TEST_F(Resize, EveryEndWithoutApplyingShowsTheLayersAsBefore) {
  struct Case {
    const char* name;
    void (*end)(VTAction*);
  };
  // Lambdas without captures convert to plain function pointers, so each way of ending a run can
  // sit in the table beside its name.
  const Case cases[] = {
      {"Cancel", [](VTAction* a) { a->Cancel(); }},
      {"Store", [](VTAction* a) { a->Store(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeDoc(ZRRect{0, 0, 64, 48});
    const int32_t shown = pipetest::AddSolidLayer(*doc, "Shown", kRed);
    const int32_t hidden = pipetest::AddSolidLayer(*doc, "Hidden", kBlue);
    // Hidden before the start, so putting things back must restore each layer's former state.
    // Simply showing every layer would wrongly reveal this one.
    doc->setLayerVisible(hidden, false, -1);
    ASSERT_EQ(0, start(true));
    EXPECT_FALSE(doc->layerVisible(shown, 1));
    c.end(action);
    EXPECT_TRUE(doc->layerVisible(shown, 1));
    EXPECT_FALSE(doc->layerVisible(hidden, 1));
    action->Release();
    action = nullptr;
  }
}

TEST_F(Resize, AMaskTheCacheRefusedFailsBeforeAnythingIsWritten) {
  makeDoc(ZRRect{0, 0, 64, 48});
  const int32_t first = pipetest::AddSolidLayer(*doc, "First", kRed);
  const int32_t second = pipetest::AddSolidLayer(*doc, "Second", kBlue);
  // A mask smaller than the canvas cannot be cached.
  __ZRImage* small = nullptr;
  ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 16, 16}, 8, 1, 0, 0, 0, &small));
  int32_t mask = -1;
  // The unusable mask is on the second layer. A resize that cached and wrote one layer at a time
  // would already have changed the first when it failed, which the checks on the canvas and the
  // first layer would catch. Starting still succeeds; the error comes from Apply.
  ASSERT_EQ(0, doc->makeMask(second, kHBXMaskTypeBrush, small, mask, false));
  ZRImageRelease(small);
  ASSERT_EQ(0, start());
  ASSERT_EQ(0, model().WidthD(200, DU_PERCENT));
  EXPECT_EQ(kZRBadArgumentErr, action->Apply(nullptr));
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 64, 48}, doc->canvasRect())) << "the document is as it was";
  EXPECT_PRED_FORMAT2(PixelNear, kRed, pipetest::PixelAt(doc->layerImage(first), 5, 5));
  EXPECT_TRUE(doc->layerVisible(first, 1));
  EXPECT_TRUE(doc->layerVisible(second, 1));
}

TEST_F(Resize, StartingLeavesTheLayersOwnPixelsAlone) {
  // A one-layer document's own image is its composite: its colour must not be multiplied by
  // its transparency in place.
  makeDoc(ZRRect{0, 0, 32, 32});
  const int32_t id = pipetest::AddSolidLayer(*doc, "Half", Pixel{200, 100, 50, 128});
  ASSERT_EQ(0, start(true));
  action->Cancel();
  // Compared exactly, without a tolerance. Multiplied by its alpha of 128 the colour would be
  // about (100, 50, 25), and even a conversion there and back could be off by a step.
  EXPECT_EQ((Pixel{200, 100, 50, 128}), pipetest::PixelAt(doc->layerImage(id), 4, 4));
}

TEST_F(Resize, ASmallerLayerKeepsItsTransparency) {
  // A layer smaller than the canvas is cached by itself; over white it would cover the
  // layers below after the resize.
  makeDoc(ZRRect{0, 0, 64, 64});
  QString name = QStringLiteral("Small");
  int32_t small = -1;
  ZRRect bounds{0, 0, 32, 32};
  ASSERT_EQ(0, doc->makeNewLayer(name, 0, 0, nullptr, &bounds, small));
  const int32_t below = pipetest::AddSolidLayer(*doc, "Below", kBlue);
  // No new size is set here. The small layer covers only the top-left 32 × 32, so (50, 50) lies
  // outside its pixels but inside the canvas, where the layer below has to show through.
  ASSERT_EQ(0, start());
  ASSERT_EQ(0, action->Apply(nullptr));
  EXPECT_EQ(0, pipetest::PixelAt(doc->layerImage(small), 50, 50)[3]) << "transparent where it had no pixels";
  EXPECT_PRED_FORMAT2(PixelNear, kBlue, pipetest::PixelAt(doc->layerImage(below), 50, 50));
}

// A photo doubled with the texture settings given: its pixels after the resize. The photo
// has smooth ramps of two slopes (blocks of little variance, below and above the default
// threshold) and fine detail (blocks the domain search places).
std::vector<uint8_t> Doubled(FakeHost& host, const VTEngineSettings& settings) {
  FakeDoc doc(ZRRect{0, 0, 96, 64});
  doc.setDisplayName(QStringLiteral("Photo.jpg"));
  host.target = &doc;
  const int32_t id = pipetest::AddLayer(doc, "Photo", [](int32_t x, int32_t y) {
    // The ramps stay within a byte, so no jump from 255 to 0 disturbs the smooth blocks: the
    // gentle one ends at 60 + 31 + 31 = 122 and the steeper one at 20 + 124 + 63 = 207.
    uint8_t v = 0;
    if (x < 32) {
      v = static_cast<uint8_t>(60 + x + y / 2);  // gentle: variance about 1
    } else if (x < 64) {
      v = static_cast<uint8_t>(20 + 4 * (x - 32) + y);  // steeper: variance about 20
    } else {
      v = static_cast<uint8_t>(((x * 37 + y * 91) ^ (x * y)) & 0xff);  // detail
    }
    return Pixel{v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2 + 60), 255};
  });
  doc.setTargetLayer(doc.layerIDAtIndex(0));
  auto* action = new VTAction();
  std::vector<uint8_t> pixels;
  // If the start fails the vector stays empty, and the caller checks for that. The checks in here
  // are EXPECT because gtest's ASSERT macros return without a value and cannot be used in a
  // function that returns one.
  if (action->Start(&host, &doc, false, nullptr) == 0) {
    VTSettingsSource* source = action->GetModel()->DataSource();
    EXPECT_NE(nullptr, source);
    if (source) source->setEngineSettings(settings);
    EXPECT_EQ(0, action->GetModel()->WidthD(200, DU_PERCENT));
    EXPECT_EQ(0, action->Apply(nullptr));
    EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 192, 128}, ZRImageGetBounds(doc.layerImage(id))));
    pixels = pipetest::ReadAll(doc.layerImage(id));
  }
  // The document is a local object, so the action is released while it still exists, and the
  // host's pointer to it is cleared before it goes out of scope.
  action->Release();
  host.target = nullptr;
  return pixels;
}

// The layer's pixels after one resize of a patterned photo, started for the preview or for
// one apply; `original` gets the layer's image as it was before the resize (+1).
std::vector<uint8_t> Resized(FakeHost& host, bool preview, int32_t percent, bool sharpen, __ZRImage** original) {
  FakeDoc doc(ZRRect{0, 0, 90, 60});
  doc.setDisplayName(QStringLiteral("Photo.jpg"));
  host.target = &doc;
  const int32_t id = pipetest::AddLayer(doc, "Photo", pipetest::Pattern);
  doc.setTargetLayer(id);
  *original = ZRImageRetain(doc.layerImage(id));
  auto* action = new VTAction();
  std::vector<uint8_t> pixels;
  if (action->Start(&host, &doc, preview, nullptr) == 0) {
    VTSettingsSource* source = action->GetModel()->DataSource();
    EXPECT_NE(nullptr, source);
    // Everything but sharpening stays at its default, so two calls with the same arguments differ
    // only in how the run was started.
    VTEngineSettings settings;
    settings.sharpenEnabled = sharpen;
    if (source) source->setEngineSettings(settings);
    EXPECT_EQ(0, action->GetModel()->WidthD(percent, DU_PERCENT));
    EXPECT_EQ(0, action->Apply(nullptr));
    EXPECT_EQ(90 * percent / 100, ZRImageGetWidth(doc.layerImage(id)));
    pixels = pipetest::ReadAll(doc.layerImage(id));
  }
  action->Release();
  host.target = nullptr;
  return pixels;
}

TEST_F(Resize, OneApplyScalesFromTheLayersOwnImageAsThePreviewDoesFromItsCopy) {
  // One apply reads the layer's own image where the preview reads a copy of it: the resize
  // of the canvas and the written planes must not reach the pixels being scaled.
  struct Case {
    const char* what;
    int32_t percent;
    // At 100 percent the written planes are as large as the source. Writing into an image that is
    // still being read would show up in no size check, only in the pixels, and sharpening makes
    // sure the pixels do change.
    bool sharpen;
  } cases[] = {{"three times larger", 300, false}, {"at its own size, sharpened", 100, true},
               {"half the size, sharpened", 50, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    __ZRImage* before = nullptr;
    const std::vector<uint8_t> previewed = Resized(host, true, c.percent, c.sharpen, &before);
    const std::vector<uint8_t> photo = pipetest::ReadAll(before);
    ZRImageRelease(before);
    const std::vector<uint8_t> applied = Resized(host, false, c.percent, c.sharpen, &before);
    // Two failed runs would both return nothing and compare as equal, so an empty result is ruled
    // out first.
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(previewed, applied);
    EXPECT_EQ(photo, pipetest::ReadAll(before)) << "the photo's own image is left as it was";
    ZRImageRelease(before);
  }
}

TEST_F(Resize, EachTextureSettingChangesTheDoubledPhoto) {
  const VTEngineSettings defaults;  // texture 3, threshold 25, smoothness 0: the engine's own
  const std::vector<uint8_t> plain = Doubled(host, defaults);
  ASSERT_FALSE(plain.empty());
  // The comparisons below mean something only if the resize is repeatable. Without this check, a
  // difference could come from chance and not from the setting.
  EXPECT_EQ(plain, Doubled(host, defaults)) << "the same settings double the same pixels";
  struct Case {
    const char* what;
    int32_t texture, threshold, smoothness;
  } cases[] = {{"texture 6", 6, 25, 0},      {"texture 1", 1, 25, 0},
               {"threshold 10", 3, 10, 0},   {"threshold 100", 3, 100, 0},
               {"smoothness 100", 3, 25, 100}, {"smoothness 40", 3, 25, 40},
               // Photo types: Low-Res JPG, Landscape, High Detail (General Purpose is the default).
               {"Low-Res JPG", 2, 10, 0},    {"Landscape", 4, 50, 0},
               {"High Detail", 4, 100, 0}};
  std::vector<std::vector<uint8_t>> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VTEngineSettings settings;
    settings.biasY = c.texture;
    settings.textureThreshold = c.threshold;
    settings.smoothness = c.smoothness;
    const std::vector<uint8_t> doubled = Doubled(host, settings);
    // Vectors of different length are unequal too, so the size is fixed first and the next check
    // can fail or pass on the pixels alone.
    ASSERT_EQ(plain.size(), doubled.size());
    EXPECT_NE(plain, doubled);
    seen.push_back(doubled);
  }
  // Each photo type is its own look.
  EXPECT_NE(seen[6], seen[7]);
  EXPECT_NE(seen[7], seen[8]);
}

TEST_F(Resize, AFloatDocumentIsRefusedAndKeepsItsPixels) {
  // Built here and not with makeDoc(), which gives no depth or plane count. Starting and setting a
  // size both succeed; the refusal comes from Apply, before the layer's pixels are touched.
  doc = std::make_unique<FakeDoc>(ZRRect{0, 0, 32, 32}, 32, 4);
  host.target = doc.get();
  QString name = QStringLiteral("Float");
  int32_t id = -1;
  ASSERT_EQ(0, doc->makeNewLayer(name, 0, 0, nullptr, nullptr, id));
  const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  ASSERT_EQ(0, ZRImageFillColor(doc->layerImage(id), colour, 0, 3));
  ASSERT_EQ(0, start());
  ASSERT_EQ(0, model().WidthD(200, DU_PERCENT));
  EXPECT_EQ(kZRBadArgumentErr, action->Apply(nullptr));
  float sample[4] = {};
  ASSERT_EQ(0, ZRImageRead2(doc->layerImage(id), ZRRect{5, 5, 1, 1}, 0, 3, sample, 16, 0));
  // 0.5 is the green value filled in above. It can be held exactly as a float, so any scaling or
  // conversion of the layer would be noticed.
  EXPECT_FLOAT_EQ(0.5f, sample[1]);
  EXPECT_TRUE(doc->layerVisible(id, 1));
}

TEST_F(Resize, ALayerTurnsWithItsBrushMaskAndLeavesItsOtherMasksAlone) {
  makeDoc(ZRRect{0, 0, 300, 200});
  const int32_t id = pipetest::AddLayer(*doc, "Marked", [](int32_t x, int32_t y) { return x < 20 && y < 20 ? kRed : kBlue; });
  int32_t brush = -1, bug = -1;
  ASSERT_EQ(0, doc->makeMask(id, kHBXMaskTypeBrush, nullptr, brush, false));
  ASSERT_EQ(0, doc->makeMask(id, kHBXMaskTypeBug, nullptr, bug, false));
  __ZRImage* brushImage = nullptr;
  __ZRImage* bugImage = nullptr;
  ASSERT_EQ(0, doc->maskPixels(id, brush, 0, kHBXPixelOptionWrite, brushImage));
  ASSERT_EQ(0, doc->maskPixels(id, bug, 0, kHBXPixelOptionWrite, bugImage));
  ZRImageFill(brushImage, 30);
  ZRImageFill(bugImage, 60);
  ASSERT_EQ(0, start());
  VTRotateLayerData turn;
  turn.layerId = id;
  turn.scene = VTScene{1.0f, 1.0f, 0, 0, 300, 200};
  turn.angle = 90;
  // Calls the filter's turn directly, without Apply, so what is checked is the layer step alone.
  // The scene spans the whole 300 × 200 canvas.
  ASSERT_EQ(0, action->GetFilter()->RotateLayerData(&turn, true));
  // The square of 300 turned and cut to the layer's band: 200 × 300, the corner at the right.
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 200, 300}, ZRImageGetBounds(doc->layerImage(id))));
  EXPECT_PRED_FORMAT2(PixelNear, kRed, pipetest::PixelAt(doc->layerImage(id), 199, 0));
  ASSERT_EQ(0, doc->maskPixels(id, brush, 0, kHBXPixelOptionRead, brushImage));
  ASSERT_EQ(0, doc->maskPixels(id, bug, 0, kHBXPixelOptionRead, bugImage));
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 200, 300}, ZRImageGetBounds(brushImage)));
  // The sample points tell the two shapes apart: (100, 250) exists only in a mask turned to 200 ×
  // 300, and (250, 100) only in one still 300 × 200.
  EXPECT_EQ(30, pipetest::PixelAt(brushImage, 100, 250)[0]);
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 300, 200}, ZRImageGetBounds(bugImage))) << "only the brush mask turns";
  EXPECT_EQ(60, pipetest::PixelAt(bugImage, 250, 100)[0]);
  action->Cancel();
}

}  // namespace
