// The watermark: its preset record, the placement rule, the renderer on real documents
// and the built-in module.
#include "DocTestSupport.h"
#include "AppServicesForTests.h"
#include "KLDoc.h"
#include "KLLayer.h"
#include "KLWatermark.h"
#include "KLWatermarkPlugin.h"
#include "KLWatermarkPreset.h"

#include <HBX/HBXBatchInfo.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPreset.h>
#include <HBX/HBXRunInfo.h>
#include <TestKit/FakeHost.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Turning a rectangle into text lets one EXPECT_EQ compare all four fields and print both
// rectangles when they differ.
std::string text(ZRRect r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
         std::to_string(r.height) + ")";
}

// Opacity and the bookmark keep the values of a new preset. The frame tests need neither; the
// tests that render set them afterwards.
std::unique_ptr<KLWatermarkPreset> makePreset(int size, int inset, int location) {
  auto preset = std::make_unique<KLWatermarkPreset>();
  preset->setSize(size);
  preset->setInset(inset);
  preset->setLocation(location);
  return preset;
}

class export_watermark : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    ASSERT_TRUE(mDir.isValid());
  }
  void TearDown() override {
    // makeDoc created these documents with new and hands out plain pointers, so this is where
    // their references are given up. Tests do not release what makeDoc returns.
    for (KLDoc* doc : mDocs) doc->Release();
  }

  // A one-layer photo of one colour.
  KLDoc* makeDoc(int32_t width, int32_t height, int32_t depth) {
    // The photo is blue and the marks are red or green, so a pixel's colour tells which of them it
    // came from.
    __ZRDoc* native = doctest::makeLayeredDoc(width, height, depth, {{"Photo", {0.0f, 0.0f, 1.0f, 1.0f}}});
    auto* doc = new KLDoc(apptest::context());
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerNone, false));
    // The native document is let go as soon as it is loaded; the KLDoc must by then hold what it
    // needs of it.
    ZRDocRelease(native);
    mDocs.push_back(doc);
    return doc;
  }
  // An opaque red 8-bit PNG mark.
  QString writeMark(const QString& name, int32_t width, int32_t height) {
    __ZRDoc* native = doctest::makeLayeredDoc(width, height, 8, {{"Mark", {1.0f, 0.0f, 0.0f, 1.0f}}});
    const QString path = mDir.filePath(name);
    EXPECT_TRUE(doctest::writeDoc(native, path, kZRImageFormatPNG));
    ZRDocRelease(native);
    return path;
  }
  // +1: the step's preset for the mark at `path`.
  HBXPreset* stepPreset(const QString& path, int size, int inset, int opacity, int location, ZRBookmark** kept = nullptr) {
    // Builds what a step carries: a bookmark to the file, a watermark preset around it, and that
    // preset's XML data as the info of an HBXPreset. The watermark preset ends with this function,
    // so the step has only the data to work from. The caller releases the returned step.
    std::unique_ptr<KLWatermarkPreset> made = makePreset(size, inset, location);
    KLWatermarkPreset& preset = *made;
    preset.setOpacity(opacity);
    ZRBookmark* bookmark = nullptr;
    // Creating a bookmark succeeds for a path with no file behind it, which the tests with missing
    // files depend on.
    EXPECT_EQ(0, ZRBookmark::create(path, false, bookmark));
    preset.setFileBookmark(bookmark);
    // With kept the caller takes over this reference and must release it; that lets a test read
    // the checkout count after the run. Otherwise the reference ends here and the preset's own
    // hold is enough.
    if (kept) *kept = bookmark;
    else bookmark->Release();
    auto* step = new HBXPreset();
    CFDataRef data = preset.createXMLData();
    step->setInfo(data);
    CFRelease(data);
    return step;
  }
  static QStringList layerNames(KLDoc* doc) {
    QStringList names;
    // Index 0 is the top layer, so a freshly added watermark comes first in the list.
    for (int32_t i = 0; i < doc->layerCount(); ++i) names << doc->layerName(doc->layerIDAtIndex(i));
    return names;
  }
  // Takes x and y in the image's own coordinates, which need not start at 0; the point must lie
  // inside the bounds. The result has one value per plane, with alpha at index 3 in the four-plane
  // layers read here.
  static std::vector<float> pixel(__ZRImage* image, int32_t x, int32_t y) {
    const std::vector<float> all = layertest::readAll(image);
    const ZRRect bounds = ZRImageGetBounds(image);
    const int32_t planes = ZRImageGetNumPlanes(image);
    // Pixels lie row by row with their planes together. In a 400 wide, four-plane image at the
    // origin, (250, 220) starts at (220 × 400 + 250) × 4 = 353000.
    const size_t at = (static_cast<size_t>(y - bounds.y) * bounds.width + (x - bounds.x)) * planes;
    return std::vector<float>(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + planes));
  }

  QTemporaryDir mDir;
  std::vector<KLDoc*> mDocs;
};

}  // namespace

TEST(export_watermark_frame, PlacesTheMarkBySizeInsetAndLocation) {
  struct Case {
    int size, inset, location;
    ZRRect target, mark, frame;
  };
  // Size and inset are percentages of the target. In the first row the box is 2000 × 1500, the 2:1
  // mark fits it at 2000 × 1000, and the insets are 400 and 300, so place 8 gives x = 4000 - 2000
  // - 400 = 1600 and y = 3000 - 1000 - 300 = 1700. Places count row by row: 0 top left, 4 centre,
  // 8 bottom right. In the covering row the box is 200 × 150, so the square mark becomes 200 ×
  // 200.
  const Case cases[] = {
      // The box is larger than the picture: fit inside it.
      {50, 10, 8, {0, 0, 4000, 3000}, {0, 0, 1000, 500}, {1600, 1700, 2000, 1000}},
      {50, 10, 0, {0, 0, 4000, 3000}, {0, 0, 1000, 500}, {400, 300, 2000, 1000}},
      {50, 10, 1, {0, 0, 4000, 3000}, {0, 0, 1000, 500}, {1000, 300, 2000, 1000}},
      {50, 10, 5, {0, 0, 4000, 3000}, {0, 0, 1000, 500}, {1600, 1000, 2000, 1000}},
      // The picture is larger than the box in both directions: it covers the box.
      {50, 0, 4, {0, 0, 400, 300}, {0, 0, 1000, 1000}, {100, 50, 200, 200}},
      // Placed flush with the bottom and right edges at a size of fractional pixels, the frame
      // still reaches both edges.
      {50, 0, 8, {0, 0, 2048, 1365}, {0, 0, 60, 32}, {1024, 819, 1024, 546}},
      {50, 0, 6, {0, 0, 2048, 1365}, {0, 0, 60, 32}, {0, 819, 1024, 546}},
      // A location outside the nine places puts the frame at the origin.
      {50, 10, 9, {0, 0, 4000, 3000}, {0, 0, 1000, 500}, {0, 0, 2000, 1000}},
      {50, 10, -1, {0, 0, 4000, 3000}, {0, 0, 1000, 500}, {0, 0, 2000, 1000}},
      // Size and inset count from 0 to 100.
      {250, -5, 0, {0, 0, 400, 300}, {0, 0, 100, 100}, {0, 0, 300, 300}},
      // An empty mark or target gives no frame (no division by zero).
      {50, 0, 4, {0, 0, 400, 300}, {0, 0, 0, 100}, {0, 0, 0, 0}},
      {50, 0, 4, {0, 0, 0, 300}, {0, 0, 100, 100}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The frame comes from the preset and two rectangles alone; no document or image file is
    // involved.
    const ZRRect frame = KLWatermark::createWatermarkFrame(*makePreset(c.size, c.inset, c.location), c.target, c.mark);
    EXPECT_EQ(text(c.frame), text(frame)) << c.size << " " << c.inset << " " << c.location;
  }
}

TEST(export_watermark_frame, OnlyTheVisiblePartOfTheMarkIsTaken) {
  // A 200 × 100 mark framed at (-100, 0, 400, 200) on a 300 × 200 target: the left quarter
  // of the frame lies outside, so the left quarter of the mark is dropped.
  const ZRRect frame{-100, 0, 400, 200};
  // The overlap is (0, 0, 300, 200). The frame shows the 200 pixel mark at scale 2, so the 100
  // hidden columns are 50 columns of the mark and the 300 visible ones are 150.
  const ZRRect visible = ZRRectIntersect(frame, ZRRect{0, 0, 300, 200});
  EXPECT_EQ(text(ZRRect{50, 0, 150, 100}), text(KLWatermark::visibleSourceRect(frame, visible, ZRRect{0, 0, 200, 100})));
  // The mark's own origin is kept.
  EXPECT_EQ(text(ZRRect{60, 10, 150, 100}), text(KLWatermark::visibleSourceRect(frame, visible, ZRRect{10, 10, 200, 100})));
  // With nothing visible the source must be empty as well, so there is nothing to take from the
  // mark.
  EXPECT_EQ(text(ZRRect{0, 0, 0, 0}), text(KLWatermark::visibleSourceRect(frame, ZRRect{0, 0, 0, 0}, ZRRect{0, 0, 200, 100})));
}

TEST(export_watermark_preset, LoadsTheFourSettingsAndTheBookmarkFromItsData) {
  QTemporaryDir dir;
  const QString path = dir.filePath("mark.png");
  // The four settings get four different numbers, so two that were swapped on the way through the
  // data would show.
  std::unique_ptr<KLWatermarkPreset> made = makePreset(40, 5, 11);
  KLWatermarkPreset& preset = *made;
  preset.setOpacity(70);
  ZRBookmark* bookmark = nullptr;
  ASSERT_EQ(0, ZRBookmark::create(path, false, bookmark));
  preset.setFileBookmark(bookmark);
  // The preset has its own hold on the bookmark by now; the data made below still has to contain
  // it.
  bookmark->Release();
  CFDataRef data = preset.createXMLData();
  std::unique_ptr<KLWatermarkPreset> back(KLWatermarkPreset::createFromXMLData(data));
  CFRelease(data);
  ASSERT_TRUE(back);
  EXPECT_EQ(40, back->size());
  EXPECT_EQ(5, back->inset());
  EXPECT_EQ(70, back->opacity());
  EXPECT_EQ(11, back->location());  // kept as stored; the renderer places it at the origin
  ASSERT_TRUE(back->fileBookmark());
  EXPECT_EQ(path, back->fileBookmark()->path());

  // No watermark keys: all four read 0 and the bookmark is empty.
  CFMutableDictionaryRef empty =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  KLWatermarkPreset blank;
  blank.initWithPresetData(empty);
  CFRelease(empty);
  EXPECT_EQ(0, blank.size() + blank.inset() + blank.opacity() + blank.location());
  // Even with no bookmark stored the getter returns an object, and its empty path is what tells
  // that no file was chosen.
  ASSERT_TRUE(blank.fileBookmark());
  EXPECT_TRUE(blank.fileBookmark()->path().isEmpty());
}

TEST_F(export_watermark, StampsTheMarkInANewTopLayerAtItsPlaceWithItsOpacity) {
  KLDoc* doc = makeDoc(400, 300, 8);
  // Remembered so that the check further down can show that adding the watermark layer does not
  // move the target to it.
  const int32_t target = doc->targetLayer();
  ZRBookmark* bookmark = nullptr;
  HBXPreset* preset = stepPreset(writeMark("mark.png", 100, 50), 50, 10, 60, 8, &bookmark);
  ASSERT_EQ(0, KLWatermark().create(doc, preset, nullptr));
  preset->Release();

  ASSERT_EQ((QStringList{"Watermark", "Photo"}), layerNames(doc));
  const int32_t id = doc->layerIDAtIndex(0);
  // The opacity belongs to the layer. The pixels themselves stay opaque, which is why alpha inside
  // the mark is still 1 below.
  EXPECT_EQ(60, doc->layerOpacity(id, -1));
  EXPECT_EQ(target, doc->targetLayer());
  // The file is checked out in order to be read, and the run has to check it in again before it
  // returns.
  EXPECT_EQ(0, bookmark->checkoutCount());
  bookmark->Release();
  // Frame: 200 × 100 at (400 - 200 - 40, 300 - 100 - 30) = (160, 170).
  __ZRImage* layer = nullptr;
  ASSERT_EQ(0, doc->layerPixels(id, 0, 0, layer));
  // The second point lies ten pixels left of the frame, where the new layer must be transparent.
  const std::vector<float> inside = pixel(layer, 250, 220), outside = pixel(layer, 150, 220);
  EXPECT_NEAR(1.0f, inside[0], 0.01f);
  EXPECT_NEAR(1.0f, inside[3], 0.01f);
  EXPECT_NEAR(0.0f, outside[3], 0.01f);
  // The corners pin the frame down to the pixel: (160, 170) is its first and (359, 269) its last,
  // from 160 + 200 - 1 and 170 + 100 - 1, while (360, 270) is already outside.
  EXPECT_NEAR(1.0f, pixel(layer, 160, 170)[3], 0.01f);
  EXPECT_NEAR(1.0f, pixel(layer, 359, 269)[3], 0.01f);
  EXPECT_NEAR(0.0f, pixel(layer, 360, 270)[3], 0.01f);
}

// Three ways to fail, one document: a missing file, a file that does not decode, and step data
// that is not a preset. The layer names must equal the initial list after each, so a half-finished
// layer would be noticed.
TEST_F(export_watermark, AFailedRunLeavesTheLayersAndChecksTheBookmarkIn) {
  KLDoc* doc = makeDoc(200, 100, 8);
  const QStringList before = layerNames(doc);
  // A file that is not there, and one that is no picture.
  const QString junk = mDir.filePath("junk.png");
  QFile file(junk);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  // Closed before the run so that the text is written out and the reader finds the whole file.
  file.close();
  for (const QString& path : {mDir.filePath("missing.png"), junk}) {
    ZRBookmark* bookmark = nullptr;
    HBXPreset* preset = stepPreset(path, 50, 0, 100, 4, &bookmark);
    EXPECT_NE(0, KLWatermark().create(doc, preset, nullptr)) << path.toStdString();
    preset->Release();
    EXPECT_EQ(before, layerNames(doc)) << path.toStdString();
    // Failing must not skip the check-in: the count is back to 0 on this path too.
    EXPECT_EQ(0, bookmark->checkoutCount());
    bookmark->Release();
  }
  // Data that is no preset at all.
  auto* preset = new HBXPreset();
  CFDataRef junkData = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("xx"), 2);
  preset->setInfo(junkData);
  CFRelease(junkData);
  EXPECT_NE(0, KLWatermark().create(doc, preset, nullptr));
  preset->Release();
  EXPECT_EQ(before, layerNames(doc));
}

// The new layer takes the photo's depth, not the mark's. The box is 100 × 50, so the 50 × 50 mark
// keeps its size and lies at (75, 25), with the sampled point (100, 50) in its middle.
TEST_F(export_watermark, AnEightBitMarkGoesOnASixteenBitPhoto) {
  KLDoc* doc = makeDoc(200, 100, 16);
  HBXPreset* preset = stepPreset(writeMark("mark.png", 50, 50), 50, 0, 100, 4);
  ASSERT_EQ(0, KLWatermark().create(doc, preset, nullptr));
  preset->Release();
  __ZRImage* layer = nullptr;
  ASSERT_EQ(0, doc->layerPixels(doc->layerIDAtIndex(0), 0, 0, layer));
  EXPECT_EQ(16, ZRImageGetDepth(layer));
  EXPECT_NEAR(1.0f, pixel(layer, 100, 50)[0], 0.01f);
  EXPECT_NEAR(1.0f, pixel(layer, 100, 50)[3], 0.01f);
}

TEST_F(export_watermark, AnOversizeMarkIsCutAtTheEdgesNotSqueezed) {
  // A 600 × 600 mark, left half red and right half green, at size 100 on a 300 × 100 photo:
  // larger than the box both ways, it covers it at scale 0.5, a 300 × 300 frame at
  // (0, -100). The visible band shows the mark's middle rows at that scale, so its colour
  // border stays in the middle column and the band's corners are covered.
  KLDoc* doc = makeDoc(300, 100, 8);
  __ZRImage* flat = nullptr;
  ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 600, 600}, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, &flat));
  const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
  // The whole square is filled red first; the green image is then copied over its right half, from
  // column 300 on.
  ASSERT_EQ(0, ZRImageFillColor(flat, red, 0, 3));
  __ZRImage* right = nullptr;
  ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 300, 600}, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, &right));
  ASSERT_EQ(0, ZRImageFillColor(right, green, 0, 3));
  ASSERT_EQ(0, ZRImageBlit(right, ZRRect{0, 0, 300, 600}, flat, ZRRect{300, 0, 300, 600}, 1));
  ZRImageRelease(right);
  __ZRDoc* native = ZRDocCreateWithParams(ZRRect{0, 0, 600, 600}, kZRColorSpaceRGB, 8, 3, 1, 72.0, 72.0);
  __ZRLayer* layer = ZRDocAddLayerParams(native, CFSTR("Mark"), ZRRect{0, 0, 600, 600}, false, 1, 0, -1);
  ZRLayerSetImage(layer, flat);
  // The layer holds the image by itself after ZRLayerSetImage, so this reference is no longer
  // needed although the document is written only afterwards.
  ZRImageRelease(flat);
  const QString path = mDir.filePath("halves.png");
  ASSERT_TRUE(doctest::writeDoc(native, path, kZRImageFormatPNG));
  ZRDocRelease(native);

  HBXPreset* preset = stepPreset(path, 100, 0, 100, 4);
  ASSERT_EQ(0, KLWatermark().create(doc, preset, nullptr));
  preset->Release();
  __ZRImage* pixels = nullptr;
  ASSERT_EQ(0, doc->layerPixels(doc->layerIDAtIndex(0), 0, 0, pixels));
  // The colour border at column 300 of the mark falls on column 150 at scale 0.5. The samples lie
  // ten pixels to either side, clear of any blending at the border.
  EXPECT_NEAR(1.0f, pixel(pixels, 140, 50)[0], 0.02f);
  EXPECT_NEAR(0.0f, pixel(pixels, 140, 50)[1], 0.02f);
  EXPECT_NEAR(0.0f, pixel(pixels, 160, 50)[0], 0.02f);
  EXPECT_NEAR(1.0f, pixel(pixels, 160, 50)[1], 0.02f);
  // A mark fitted inside the box would be 100 × 100 in the middle and leave these corners
  // transparent.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{299, 99}}) EXPECT_NEAR(1.0f, pixel(pixels, x, y)[3], 0.01f);
}

TEST_F(export_watermark, TheModuleAppliesInBatchesAndRefusesPersonalities) {
  KLWatermarkPlugin plugin;
  HBXPluginInfo info;
  ASSERT_EQ(0, plugin.info(info));
  EXPECT_TRUE(info.appliesInBatch);
  EXPECT_EQ(ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDKestinWatermark), info.pluginID);
  EXPECT_EQ(ZRQtStringUtils::createQStringFromCFStringRef(kZRProductKestinWatermark), info.name);
  // Starts as true so that the false checked below can only come from the call.
  bool can = true;
  EXPECT_EQ(1025, plugin.canSwitchPersonality(can));
  EXPECT_FALSE(can);

  KLDoc* doc = makeDoc(200, 100, 8);
  HBXBatchInfo batch;
  batch.doc = doc;
  HBXPreset* missing = stepPreset(mDir.filePath("gone.png"), 50, 0, 100, 4);
  batch.setPreset(missing);
  // The batch must keep its own hold on the preset, because the test gives up its reference before
  // apply runs.
  missing->Release();
  EXPECT_NE(0, plugin.apply(batch));
  // The failed apply returns an error and adds nothing. The same batch then gets a preset with a
  // readable file and brings the count to 2.
  EXPECT_EQ(1, doc->layerCount());
  HBXPreset* good = stepPreset(writeMark("mark.png", 20, 20), 50, 0, 100, 4);
  batch.setPreset(good);
  good->Release();
  EXPECT_EQ(0, plugin.apply(batch));
  EXPECT_EQ(2, doc->layerCount());
}

// Activation has two forms. Without applyAtOnce the module stays active and stamps nothing; with
// it the module stamps the host's target and then asks the host to leave.
TEST_F(export_watermark, AnApplyAtOnceActivationStampsTheTargetAndLeavesAfterItReturns) {
  FakeHost host;
  KLDoc* doc = makeDoc(200, 100, 8);
  host.target = doc;
  KLWatermarkPlugin plugin;
  ASSERT_EQ(0, plugin.startup(&host, nullptr));

  struct Case {
    bool applyAtOnce;
    bool goodFile;
    int layers;
    const char* exit;  // null: the module is not left
  };
  const QString good = writeMark("mark.png", 20, 20), gone = mDir.filePath("gone.png");
  // The rows share one document, so the counts build up and the row that adds a layer comes last.
  // The exit call carries 1 when the mark could not be placed and 2 when it was.
  const Case cases[] = {{false, true, 1, nullptr}, {true, false, 1, "exitPlugin:1"}, {true, true, 2, "exitPlugin:2"}};
  for (const Case& c : cases) {
    host.clearCalls();
    HBXRunInfo run;
    run.applyAtOnce = c.applyAtOnce;
    HBXPreset* preset = stepPreset(c.goodFile ? good : gone, 50, 0, 100, 4);
    run.setPreset(preset);
    preset->Release();
    // activate returns 0 even when the file is missing; the failure shows only in the number
    // passed to exitPlugin.
    EXPECT_EQ(0, plugin.activate(run));
    EXPECT_EQ(c.layers, doc->layerCount());
    // The module is left only after the activation has returned.
    EXPECT_FALSE(host.calls().join(" ").contains("exitPlugin"));
    // The request to leave waits in the event queue, so it reaches the host only when events are
    // processed here.
    QCoreApplication::processEvents();
    if (c.exit) EXPECT_EQ(1, host.count(c.exit)) << host.calls().join(" ").toStdString();
    else EXPECT_FALSE(host.calls().join(" ").contains("exitPlugin"));
  }
}
