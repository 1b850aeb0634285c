// Whole-document operations: copies, the normalized document, crop, resize, rescale, the
// size estimate and the smart-layer operations, against small documents whose results are
// worked out by hand.
#include "DocTestSupport.h"

#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRLayerSmart.h>
#include <ZRDocument/ZRMask.h>
#include <ZRDocument/ZRMetaData.h>

#include "CImageDoc.h"

#include <ZRCore/ZRColorProfile.h>

#include <cstring>

using namespace doctest;

namespace {

// A 4 x 4 RGB document with one full-size layer whose pixel (x, y) is (10x, 10y, 0, 255).
__ZRDoc* MakeGradientDoc() {
  // Mode 3 gives three colour planes; the layer image below gets its fourth plane, the alpha, from
  // the four-value fill pixel.
  __ZRDoc* doc = MakeDoc(3, ZRRect{0, 0, 4, 4});
  // The layer is added as the target, so tests that check whether the target survives an operation
  // have one to begin with.
  __ZRLayer* layer = AddFilledLayer(doc, "gradient", ZRRect{0, 0, 4, 4}, {0, 0, 0, 255}, -1, true);
  // Each pixel spells out its own position: (3, 2) holds (30, 20, 0, 255). A crop or move can then
  // be checked by reading one pixel and seeing where it came from.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x)
      SetPixel8(ZRLayerGetImage(layer), x, y,
                {static_cast<uint8_t>(10 * x), static_cast<uint8_t>(10 * y), 0, 255});
  return doc;
}

}  // namespace

// The source is given a path, a target, a composite, a colour space code and a status before it is
// copied, because a deep copy treats them differently: the path is dropped, the status is
// replaced, and the rest is duplicated into objects of the copy's own.
TEST(DocCopyTest, DeepCopyIsIndependentAndNumbersItsLayersOn) {
  Doc doc(MakeDoc(3, ZRRect{0, 0, 4, 4}));
  Owned<CFURLRef> location(zrtest::FileURL("/photos/Lake.psd"));
  ZRDocSetPath(doc, location);
  // A new document hands out layer ids from 2, so a, b and c get 2, 3 and 4.
  for (const char* name : {"a", "b", "c"}) AddFilledLayer(doc, name, ZRRect{0, 0, 4, 4}, {1, 2, 3, 255});
  ZRDocRemoveLayer(doc, ZRDocGetLayerAtIndex(doc, 0));  // ids 3 and 4 stay; the counter is at 5
  // The target is the second of the two remaining layers, so a copy that merely picked its first
  // layer would be caught.
  ZRDocSetTargetLayer(doc, ZRDocGetLayerAtIndex(doc, 1));
  Image composite(MakeImage(ZRRect{0, 0, 4, 4}, 8, 3, kZRColorSpaceRGB, {5, 5, 5}));
  ZRDocSetCompositeImage(doc, composite);
  ZRMetaDataSetColorSpace(ZRDocGetMetaData(doc), kZRColorProfileSRGB);
  // The status differs from the 2 expected of the copy, which shows that copying sets the status
  // instead of carrying it over.
  ZRDocSetStatus(doc, 1);

  Doc copy;
  ASSERT_EQ(ZRDocCreateCopy(doc, copy.out()), 0);
  EXPECT_EQ(ZRDocGetName(copy), nullptr);
  EXPECT_EQ(ZRDocGetPath(copy), nullptr);
  EXPECT_EQ(ZRDocGetStatus(copy), 2);
  ASSERT_EQ(ZRDocGetLayerCount(copy), 2);
  // The copy goes on from the source's counter at 5. Ids 3 and 4 are not used again, so a layer of
  // the copy cannot be mistaken by id for the one it came from.
  EXPECT_EQ(ZRLayerGetID(ZRDocGetLayerAtIndex(copy, 0)), 5);
  EXPECT_EQ(ZRLayerGetID(ZRDocGetLayerAtIndex(copy, 1)), 6);
  EXPECT_EQ(Utf8(ZRLayerGetName(ZRDocGetLayerAtIndex(copy, 0))), "b");
  // The target is carried over by position: it has to be the copy's own layer, not a pointer back
  // into the source document.
  EXPECT_EQ(ZRDocGetTargetLayer(copy), ZRDocGetLayerAtIndex(copy, 1));
  // The pointer must differ while the pixels match; either check alone would accept a shared
  // composite or a blank one.
  EXPECT_NE(ZRDocGetCompositeImage(copy), composite.get());
  EXPECT_TRUE(ZRImageEqual(ZRDocGetCompositeImage(copy), composite));
  EXPECT_NE(ZRDocGetMetaData(copy), ZRDocGetMetaData(doc));
  uint32_t code = 0;
  EXPECT_TRUE(ZRMetaDataGetColorSpace(ZRDocGetMetaData(copy), &code));
  EXPECT_EQ(code, kZRColorProfileSRGB);

  __ZRImage* copied = ZRLayerGetImage(ZRDocGetLayerAtIndex(copy, 0));
  __ZRImage* original = ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0));
  EXPECT_NE(copied, original);
  // Different image pointers do not yet prove separate pixel storage, so the copy is painted and
  // the original read back.
  SetPixel8(copied, 0, 0, {9, 9, 9, 9});
  EXPECT_EQ(Pixel8(original, 0, 0), (std::vector<uint8_t>{1, 2, 3, 255}));
}

// A shallow copy keeps the ids, the path, the metadata object and the image pointers of its source
// but has layer objects of its own. That is what lets the crop at the end give the copy's layer a
// new image while the source's layer still points to the old one.
TEST(DocCopyTest, ShallowCopySharesUntilTheFirstChange) {
  Doc doc(MakeGradientDoc());
  Owned<CFURLRef> location(zrtest::FileURL("/photos/Lake.psd"));
  ZRDocSetPath(doc, location);
  Image composite(MakeImage(ZRRect{0, 0, 4, 4}, 8, 3, kZRColorSpaceRGB, {5, 5, 5}));
  ZRDocSetCompositeImage(doc, composite);
  Image thumbnail(MakeImage(ZRRect{0, 0, 2, 2}, 8, 3, kZRColorSpaceRGB, {5, 5, 5}));
  ZRDocSetThumbnail(doc, thumbnail);
  CImageSelection* outgoing = new CImageSelection();
  ZRDocSetNewSelection(doc, outgoing);
  // The document has been given the selection, so the test drops the reference it got from
  // creating it.
  outgoing->Release();

  Doc copy;
  ASSERT_EQ(ZRDocCreateShallowCopy(doc, copy.out()), 0);
  // No name was set on the source; it comes from the last component of the path.
  EXPECT_EQ(Utf8(ZRDocGetName(copy)), "Lake.psd");
  EXPECT_EQ(ZRDocGetPath(copy), location.get());
  // Unlike a deep copy, a shallow copy does not number its layers anew.
  EXPECT_EQ(ZRLayerGetID(ZRDocGetLayerAtIndex(copy, 0)), ZRLayerGetID(ZRDocGetLayerAtIndex(doc, 0)));
  EXPECT_EQ(ZRDocGetCompositeImage(copy), composite.get());
  EXPECT_EQ(ZRDocGetMetaData(copy), ZRDocGetMetaData(doc));
  // The thumbnail and the new selection are the two things set above that do not travel with a
  // shallow copy.
  EXPECT_EQ(ZRDocGetThumbnail(copy), nullptr);
  EXPECT_EQ(ZRDocGetNewSelection(copy), nullptr);
  EXPECT_EQ(ZRDocGetTargetLayer(copy), ZRDocGetLayerAtIndex(copy, 0));
  // The pointer is kept from before the crop, so that the checks below can tell a replaced image
  // from one altered in place.
  __ZRImage* shared = ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0));
  EXPECT_EQ(ZRLayerGetImage(ZRDocGetLayerAtIndex(copy, 0)), shared);

  // Cropping the copy changes its layers; the source keeps its pixels and bounds.
  ASSERT_EQ(ZRDocCrop(copy, ZRRect{1, 1, 2, 2}, nullptr), 0);
  // The copy must have moved to a new image. The source has to keep the same object with the same
  // contents: pixel (3, 3) lies outside the cropped columns and rows 1 .. 2 and would be gone had
  // the shared image been cut.
  EXPECT_NE(ZRLayerGetImage(ZRDocGetLayerAtIndex(copy, 0)), shared);
  EXPECT_EQ(ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0)), shared);
  EXPECT_EQ(ZRImageGetWidth(shared), 4);
  EXPECT_EQ(Pixel8(shared, 3, 3), (std::vector<uint8_t>{30, 30, 0, 255}));
  EXPECT_EQ(ZRDocGetBounds(doc).width, 4);
}

// Even the deep copy does not duplicate the raw data: both documents hold the same object, each
// with its own reference.
TEST(DocCopyTest, CopiesShareTheRawDevelopmentData) {
  Doc doc(MakeDoc(3, ZRRect{0, 0, 2, 2}));
  CImageDocRawData* rawData = ZRDocRawDataCreate(nullptr);
  ASSERT_EQ(ZRDocSetRawData(doc, rawData), 0);
  // The count is read after the source took its reference, so the one extra counted later belongs
  // to the copy. It also shows that ZRDocGetRawData lends its result, since a reference added by
  // the getter would make it two.
  const int32_t before = ZRDocRawDataGetRetainCount(rawData);
  Doc copy;
  ASSERT_EQ(ZRDocCreateCopy(doc, copy.out()), 0);
  CImageDocRawData* copied = nullptr;
  ASSERT_EQ(ZRDocGetRawData(copy, &copied), 0);
  EXPECT_EQ(copied, rawData);
  EXPECT_EQ(ZRDocRawDataGetRetainCount(rawData), before + 1);
  // This gives back the reference from ZRDocRawDataCreate; those of the two documents are their
  // own to release.
  ZRDocRawDataRelease(rawData);
}

// The settings are changed on the source first, so that the new document can only match by having
// taken them over.
TEST(DocCopyTest, EmptyLayerDocumentKeepsEverythingButTheLayers) {
  Doc doc(MakeGradientDoc());
  Owned<CFURLRef> location(zrtest::FileURL("/photos/Lake.psd"));
  ZRDocSetPath(doc, location);
  ZRDocSetDensityX(doc, 300.0);
  ZRDocSetImagePlanes(doc, 4);
  ZRDocSetOptions(doc, kZRDocOption15Bit);
  ZRDocSetOriginalDepth(doc, 16);
  Doc empty;
  ASSERT_EQ(ZRDocCreateEmptyLayerDoc(doc, empty.out()), 0);
  EXPECT_EQ(ZRDocGetLayerCount(empty), 0);
  EXPECT_EQ(ZRDocGetImageMode(empty), 3);
  EXPECT_EQ(ZRDocGetImagePlanes(empty), 4);
  EXPECT_EQ(ZRDocGetBounds(empty).width, 4);
  EXPECT_EQ(ZRDocGetDensityX(empty), 300.0);
  // Metadata and colour profile are compared by pointer: they are shared, as in a shallow copy, so
  // a change to the metadata through one document is seen in the other.
  EXPECT_EQ(ZRDocGetMetaData(empty), ZRDocGetMetaData(doc));
  EXPECT_EQ(ZRDocGetColorProfile(empty), ZRDocGetColorProfile(doc));
  EXPECT_EQ(Utf8(ZRDocGetName(empty)), "Lake.psd");
  EXPECT_EQ(ZRDocGetOptions(empty), kZRDocOption15Bit);
  EXPECT_EQ(ZRDocGetOriginalDepth(empty), 16);
}

TEST(DocNormalizeTest, LayeredDocumentsAreTheirOwnNormalForm) {
  Doc doc(MakeGradientDoc());
  __ZRDoc* out = nullptr;
  // The result may be the document itself, yet the caller owns a reference either way. Comparing
  // the count before and after makes sure that the release below takes back only what the call
  // added.
  const int32_t before = doc->GetRefCount();
  ASSERT_EQ(ZRDocCreateNormalizedDoc(doc, false, &out), 0);
  EXPECT_EQ(out, doc.get());
  EXPECT_EQ(doc->GetRefCount(), before + 1);
  ZRDocRelease(out);
  // Forced but without a composite: still the document itself.
  ASSERT_EQ(ZRDocCreateNormalizedDoc(doc, true, &out), 0);
  EXPECT_EQ(out, doc.get());
  ZRDocRelease(out);
}

// With a composite present, either the force flag or status 1 is enough to get a flattened
// document. The composite can serve as the layer's image directly only if it already has a
// transparency plane; otherwise a copy with an opaque one is made.
TEST(DocNormalizeTest, CompositeBecomesTheOneLayer) {
  struct Case {
    const char* what;
    int32_t planes;  // of the composite
    bool force;
    int32_t status;
    bool shared;     // the composite itself is the layer's image
  };
  // The second case is the one not forced: there status 1 alone brings about the flattening. The
  // other two keep status 2 and rely on the flag.
  const Case cases[] = {{"RGB composite, forced", 3, true, 2, false},
                        {"RGB composite of a file the layers do not represent", 3, false, 1, false},
                        {"RGBA composite, forced", 4, true, 2, true}};
  for (const Case& c : cases) {
    Doc doc(MakeGradientDoc());
    ZRDocSetStatus(doc, c.status);
    Owned<CFURLRef> location(zrtest::FileURL("/photos/Beach.jpg"));
    ZRDocSetPath(doc, location);
    // MakeImage reads one value per plane, so the vector must grow along with the plane count. The
    // alpha of 128 tells a composite's own transparency from the 255 of an added plane.
    std::vector<uint32_t> pixel = {10, 20, 30};
    if (c.planes == 4) pixel.push_back(128);
    Image composite(MakeImage(ZRRect{0, 0, 4, 4}, 8, c.planes, kZRColorSpaceRGB, pixel));
    ZRDocSetCompositeImage(doc, composite);

    Doc flat;
    ASSERT_EQ(ZRDocCreateNormalizedDoc(doc, c.force, flat.out()), 0) << c.what;
    // This has to come before the layer count: the source has exactly one layer too and would pass
    // that check if it were returned unchanged.
    ASSERT_NE(flat.get(), doc.get()) << c.what;
    ASSERT_EQ(ZRDocGetLayerCount(flat), 1) << c.what;
    __ZRLayer* layer = ZRDocGetLayerAtIndex(flat, 0);
    // The layer is named after the file without its extension: Beach.jpg gives Beach.
    EXPECT_EQ(Utf8(ZRLayerGetName(layer)), "Beach") << c.what;
    EXPECT_EQ(ZRDocGetTargetLayer(flat), layer) << c.what;
    EXPECT_EQ(ZRLayerGetBounds(layer).width, 4) << c.what;
    EXPECT_EQ(CFArrayGetCount(ZRLayerGetTransparencies(layer)), 1) << c.what;
    // A copy with a transparency plane added sets the plane count; a shared composite
    // leaves the document's.
    EXPECT_EQ(ZRDocGetImagePlanes(flat), c.shared ? ZRDocGetImagePlanes(doc) : 4) << c.what;
    EXPECT_EQ(ZRLayerGetImage(layer) == composite.get(), c.shared) << c.what;
    EXPECT_EQ(Pixel8(ZRLayerGetImage(layer), 2, 1),
              (std::vector<uint8_t>{10, 20, 30, static_cast<uint8_t>(c.planes == 4 ? 128 : 255)}))
        << c.what;
  }
}

TEST(DocGeometryTest, CropTakesTheRectangleOfEveryLayer) {
  Doc doc(MakeGradientDoc());
  ASSERT_EQ(ZRLayerCreateLayerMask(ZRDocGetLayerAtIndex(doc, 0)), 0);
  // The rectangle's corner becomes the new origin: old pixel (1, 2) moves to (0, 0) and reads (10,
  // 20), and old (2, 3) moves to (1, 1) and reads (20, 30).
  ASSERT_EQ(ZRDocCrop(doc, ZRRect{1, 2, 2, 2}, nullptr), 0);
  const ZRRect bounds = ZRDocGetBounds(doc);
  // The bounds start again at zero; the crop's offset of (1, 2) is not kept in the document.
  EXPECT_EQ(bounds.x, 0);
  EXPECT_EQ(bounds.y, 0);
  EXPECT_EQ(bounds.width, 2);
  EXPECT_EQ(bounds.height, 2);
  __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, 0);
  EXPECT_EQ(ZRLayerGetBounds(layer).width, 2);
  __ZRImage* image = ZRLayerGetImage(layer);
  EXPECT_EQ(Pixel8(image, 0, 0), (std::vector<uint8_t>{10, 20, 0, 255}));
  EXPECT_EQ(Pixel8(image, 1, 1), (std::vector<uint8_t>{20, 30, 0, 255}));
  // The layer's masks are not cropped.
  EXPECT_EQ(ZRMaskGetBounds(ZRLayerGetLayerMask(layer)).width, 4);
  // The target and the order survive.
  EXPECT_EQ(ZRDocGetTargetLayer(doc), layer);
}

TEST(DocGeometryTest, CropToTheWholeCanvasKeepsEveryLayerAndCutsOnlyLargerOnes) {
  // A crop to the full canvas: the full-size layer keeps its pixels, a layer larger than
  // the canvas is still cut to it, and a shallow copy cropped so and then painted leaves
  // its source as it was.
  Doc doc(MakeGradientDoc());
  // Two columns and one row of this layer lie beyond the 4 x 4 canvas. Cropping to the canvas
  // therefore still has work to do here, although the document's own size does not change.
  __ZRLayer* wide = AddFilledLayer(doc, "wide", ZRRect{0, 0, 6, 5}, {7, 8, 9, 255});
  Doc copy;
  ASSERT_EQ(ZRDocCreateShallowCopy(doc, copy.out()), 0);
  ASSERT_EQ(ZRDocCrop(copy, ZRRect{0, 0, 4, 4}, nullptr), 0);
  EXPECT_EQ(ZRDocGetBounds(copy).width, 4);
  __ZRLayer* gradient = ZRDocGetLayerAtIndex(copy, 0);
  __ZRLayer* cut = ZRDocGetLayerAtIndex(copy, 1);
  EXPECT_EQ(ZRLayerGetBounds(gradient).width, 4);
  EXPECT_EQ(ZRLayerGetBounds(gradient).height, 4);
  EXPECT_EQ(Pixel8(ZRLayerGetImage(gradient), 3, 2), (std::vector<uint8_t>{30, 20, 0, 255}));
  EXPECT_EQ(ZRImageGetWidth(ZRLayerGetImage(cut)), 4);
  EXPECT_EQ(ZRImageGetHeight(ZRLayerGetImage(cut)), 4);
  EXPECT_EQ(ZRLayerGetBounds(cut).width, 4);
  EXPECT_EQ(Pixel8(ZRLayerGetImage(cut), 3, 3), (std::vector<uint8_t>{7, 8, 9, 255}));
  // The crop changed none of this layer's pixels, which is when an image could stay shared with
  // the source. The write would then show through in the source's pixel (0, 0), read below.
  SetPixel8(ZRLayerGetImage(gradient), 0, 0, {99, 99, 99, 99});
  __ZRImage* source = ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0));
  EXPECT_NE(ZRLayerGetImage(gradient), source);
  EXPECT_EQ(Pixel8(source, 0, 0), (std::vector<uint8_t>{0, 0, 0, 255}));
  // The source's larger layer keeps its full width; only the copy's was cut.
  EXPECT_EQ(ZRImageGetWidth(ZRLayerGetImage(wide)), 6);
}

// A crop's rectangle is on the canvas: a layer at the origin, one moved right and down, one
// reaching past the top left edge and one wider than the canvas each keep their pixels
// where they were on it; each becomes the rectangle, transparent where it had no pixel.
TEST(DocGeometryTest, CropCutsEveryLayerWhereItLiesOnTheCanvas) {
  struct Case {
    const char* what;
    ZRRect place;  // the layer on the 8 x 6 canvas
  };
  // The crop takes 12 canvas pixels. The first layer covers all 12, the second 6 (columns 3 .. 5,
  // rows 2 .. 3), the third 2 (column 2, rows 1 .. 2) and the last 8 (columns 2 .. 5, rows 1 ..
  // 2), so full, partial and nearly empty overlaps are tried.
  const Case cases[] = {{"at the origin", ZRRect{0, 0, 8, 6}},
                        {"moved right and down", ZRRect{3, 2, 4, 3}},
                        {"past the top left", ZRRect{-2, -1, 5, 4}},
                        {"wider than the canvas", ZRRect{-3, 1, 14, 2}}};
  const ZRRect crop{2, 1, 4, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Doc doc(MakeDoc(3, ZRRect{0, 0, 8, 6}));
    // The layer's image starts at its own (0, 0) wherever the layer lies, so the loop adds the
    // place to get canvas points. The offset of 100 keeps negative positions within a byte: canvas
    // column -3 is stored as 97.
    __ZRLayer* layer = AddFilledLayer(doc, "placed", c.place, {0, 0, 0, 255});
    // Each pixel names the canvas point it stands on.
    for (int32_t y = 0; y < c.place.height; ++y)
      for (int32_t x = 0; x < c.place.width; ++x)
        SetPixel8(ZRLayerGetImage(layer), x, y,
                  {static_cast<uint8_t>(100 + c.place.x + x), static_cast<uint8_t>(100 + c.place.y + y), 7, 255});
    ASSERT_EQ(ZRDocCrop(doc, crop, nullptr), 0);
    // The layer takes the full size of the crop at the origin even where it overlapped only part
    // of it.
    const ZRRect bounds = ZRLayerGetBounds(layer);
    EXPECT_EQ(0, bounds.x);
    EXPECT_EQ(0, bounds.y);
    EXPECT_EQ(crop.width, bounds.width);
    EXPECT_EQ(crop.height, bounds.height);
    __ZRImage* image = ZRLayerGetImage(layer);
    for (int32_t y = 0; y < crop.height; ++y)
      for (int32_t x = 0; x < crop.width; ++x) {
        // New pixel (x, y) was canvas point (2 + x, 1 + y). For the layer at (3, 2), new pixel (1,
        // 1) was its first pixel and must read (103, 102, 7, 255), while new (0, 0) had no pixel.
        const int32_t cx = crop.x + x, cy = crop.y + y;  // on the old canvas
        const bool had = cx >= c.place.x && cx < c.place.x + c.place.width && cy >= c.place.y &&
                         cy < c.place.y + c.place.height;
        const std::vector<uint8_t> pixel = Pixel8(image, x, y);
        // This stops the test before pixel[3] is read from an image without an alpha plane.
        ASSERT_EQ(4u, pixel.size());
        if (had) {
          EXPECT_EQ((std::vector<uint8_t>{static_cast<uint8_t>(100 + cx), static_cast<uint8_t>(100 + cy), 7, 255}), pixel)
              << x << "," << y;
        } else {
          // Only the alpha is fixed here; the colour values under a fully transparent pixel are
          // left open.
          EXPECT_EQ(0, pixel[3]) << "transparent where the layer had no pixel: " << x << "," << y;
        }
      }
  }
}

TEST(DocGeometryTest, ResizeMovesEveryLayerOntoTheNewCanvas) {
  struct Case {
    ZRResizeMode mode;
    int32_t dx, dy;  // where the old pixel (0, 0) lands
  };
  // Centring splits the growth evenly: (6 - 4) / 2 = 1 pixel on each side. Keeping the coordinates
  // leaves the old content at the top left.
  const Case cases[] = {{kZRResizeKeepCoordinates, 0, 0}, {kZRResizeCenter, 1, 1}};
  for (const Case& c : cases) {
    Doc doc(MakeGradientDoc());
    __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, 0);
    ASSERT_EQ(ZRLayerCreateLayerMask(layer), 0);
    // Four bytes per column make the expected row length 6 x 4 = 24, which shows that resizing
    // works the row bytes out again from the new width.
    ZRDocSetColBytes(doc, 4);
    ASSERT_EQ(ZRDocResize(doc, ZRRect{0, 0, 6, 6}, c.mode, nullptr), 0) << c.mode;
    EXPECT_EQ(ZRDocGetBounds(doc).width, 6);
    EXPECT_EQ(ZRDocGetRowBytes(doc), 24);
    EXPECT_EQ(ZRLayerGetBounds(layer).width, 6);
    EXPECT_EQ(ZRLayerGetBounds(layer).height, 6);
    __ZRImage* image = ZRLayerGetImage(layer);
    EXPECT_EQ(ZRImageGetWidth(image), 6);
    EXPECT_EQ(Pixel8(image, c.dx, c.dy), (std::vector<uint8_t>{0, 0, 0, 255})) << c.mode;
    // The second probe is the old pixel (3, 2), so the content must have moved as a whole and not
    // just at its corner.
    EXPECT_EQ(Pixel8(image, c.dx + 3, c.dy + 2), (std::vector<uint8_t>{30, 20, 0, 255})) << c.mode;
    // The layer mask grows with the canvas, whereas a crop leaves it at its old size.
    EXPECT_EQ(ZRImageGetWidth(ZRMaskGetImage(ZRLayerGetLayerMask(layer))), 6) << c.mode;
    EXPECT_EQ(ZRDocGetTargetLayer(doc), layer);
  }
}

TEST(DocGeometryTest, ResizingAShallowCopyLeavesTheSourcesMaskAlone) {
  Doc doc(MakeGradientDoc());
  __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, 0);
  ASSERT_EQ(ZRLayerCreateLayerMask(layer), 0);
  // Both the mask image's pointer and its width are checked later: the copy must neither resize
  // this image in place nor put another one into the source's layer.
  __ZRImage* mask = ZRMaskGetImage(ZRLayerGetLayerMask(layer));
  Doc copy;
  ASSERT_EQ(ZRDocCreateShallowCopy(doc, copy.out()), 0);
  ASSERT_EQ(ZRDocResize(copy, ZRRect{0, 0, 8, 8}, kZRResizeKeepCoordinates, nullptr), 0);
  EXPECT_EQ(ZRImageGetWidth(mask), 4);
  EXPECT_EQ(ZRMaskGetImage(ZRLayerGetLayerMask(layer)), mask);
  EXPECT_EQ(ZRImageGetWidth(ZRMaskGetImage(ZRLayerGetLayerMask(ZRDocGetLayerAtIndex(copy, 0)))), 8);
}

TEST(DocGeometryTest, RescaleScalesLayersMasksAndDensity) {
  Doc doc(MakeDoc(3, ZRRect{0, 0, 4, 4}));
  __ZRLayer* full = AddFilledLayer(doc, "full", ZRRect{0, 0, 4, 4}, {40, 80, 120, 255});
  // The strip covers the right half of the canvas, so its position has to be scaled as well as its
  // size.
  __ZRLayer* strip = AddFilledLayer(doc, "strip", ZRRect{2, 0, 2, 4}, {200, 100, 50, 255});
  ASSERT_EQ(ZRLayerCreateLayerMask(strip), 0);
  ZRDocSetTargetLayer(doc, strip);
  // The two directions scale differently, 4 to 8 across and 4 to 6 down, so a mixed-up or shared
  // factor would show. The one density given is set for both axes.
  ASSERT_EQ(ZRDocResizeImage(doc, ZRSize{8, 6}, 144.0, nullptr), 0);
  // The layers are rescaled in place: the same objects stay in the same order, and layer pointers
  // held by a caller remain good.
  EXPECT_EQ(ZRDocGetLayerAtIndex(doc, 0), full);
  EXPECT_EQ(ZRDocGetLayerAtIndex(doc, 1), strip);
  EXPECT_EQ(ZRDocGetTargetLayer(doc), strip);
  EXPECT_EQ(ZRDocGetDensityX(doc), 144.0);
  EXPECT_EQ(ZRDocGetDensityY(doc), 144.0);
  const ZRRect bounds = ZRDocGetBounds(doc);
  EXPECT_EQ(bounds.width, 8);
  EXPECT_EQ(bounds.height, 6);
  const ZRRect fullBounds = ZRLayerGetBounds(full);
  EXPECT_EQ(fullBounds.width, 8);
  EXPECT_EQ(fullBounds.height, 6);
  // 2 .. 4 across 4 becomes 4 .. 8 across 8; 0 .. 4 down 4 becomes 0 .. 6 down 6.
  const ZRRect stripBounds = ZRLayerGetBounds(strip);
  EXPECT_EQ(stripBounds.x, 4);
  EXPECT_EQ(stripBounds.width, 4);
  EXPECT_EQ(stripBounds.height, 6);
  EXPECT_EQ(ZRImageGetWidth(ZRLayerGetImage(strip)), 4);
  EXPECT_EQ(ZRImageGetHeight(ZRLayerGetImage(strip)), 6);
  // A flat colour stays that colour at any scale.
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 4; ++x)
      EXPECT_EQ(Pixel8(ZRLayerGetImage(strip), x, y), (std::vector<uint8_t>{200, 100, 50, 255})) << x << "," << y;
  EXPECT_EQ(Pixel8(ZRLayerGetImage(full), 7, 5), (std::vector<uint8_t>{40, 80, 120, 255}));
  __ZRMask* mask = ZRLayerGetLayerMask(strip);
  // The mask follows its layer, from x = 2 to x = 4, so that it still covers the same part of the
  // picture.
  EXPECT_EQ(ZRMaskGetBounds(mask).x, 4);
  EXPECT_EQ(ZRImageGetWidth(ZRMaskGetImage(mask)), 4);
  EXPECT_EQ(Pixel8(ZRMaskGetImage(mask), 3, 5), (std::vector<uint8_t>{255}));
}

TEST(DocSizeTest, UncompressedSizeCountsLayersCompositeProfileAndThumbnail) {
  Doc doc(MakeDoc(3, ZRRect{0, 0, 10, 10}));
  AddFilledLayer(doc, "layer", ZRRect{0, 0, 10, 10}, {1, 1, 1, 255});
  // Layer 10 x 40 bytes, a composite worked out from the mode (3 planes of 1 byte), no
  // profile data and no thumbnail.
  EXPECT_EQ(ZRDocGetUncompressedSize(doc), 400 + 300 + 57600);
  ASSERT_EQ(ZRLayerCreateLayerMask(ZRDocGetLayerAtIndex(doc, 0)), 0);
  Image thumbnail(MakeImage(ZRRect{0, 0, 4, 4}, 8, 3, kZRColorSpaceRGB, {1, 1, 1}));
  ZRDocSetThumbnail(doc, thumbnail);
  Image composite(MakeImage(ZRRect{0, 0, 10, 10}, 16, 3, kZRColorSpaceRGB, {1, 1, 1}));
  ZRDocSetCompositeImage(doc, composite);
  // The mask adds 10 x 10 x 1 = 100. The real 16-bit composite counts 10 x 10 x 3 x 2 = 600 in
  // place of the estimated 300, and the real thumbnail 4 x 4 x 3 = 48 in place of 57600.
  EXPECT_EQ(ZRDocGetUncompressedSize(doc), 400 + 100 + 600 + 48);
}

TEST(DocSmartTest, SmartLayersTheirPluginIdsAndSimplifying) {
  Doc doc(MakeDoc(3, ZRRect{0, 0, 4, 4}));
  __ZRLayer* a = AddFilledLayer(doc, "a", ZRRect{0, 0, 4, 4}, {1, 1, 1, 255});
  __ZRLayer* b = AddFilledLayer(doc, "b", ZRRect{0, 0, 4, 4}, {2, 2, 2, 255}, -1, true);
  EXPECT_FALSE(ZRDocIsSmart(doc));
  ASSERT_EQ(ZRDocMakeTargetLayerSmart(doc), 0);
  EXPECT_TRUE(ZRDocIsSmart(doc));
  EXPECT_EQ(ZRLayerGetSmart(b), 1);
  // The smart image is a separate copy of the pixels as they were, so the layer's own image can be
  // changed later without losing the source.
  ASSERT_NE(ZRLayerGetSmartImage(b), nullptr);
  EXPECT_NE(ZRLayerGetSmartImage(b), ZRLayerGetImage(b));
  EXPECT_TRUE(ZRImageEqual(ZRLayerGetSmartImage(b), ZRLayerGetImage(b)));
  // Already smart: nothing changes.
  __ZRImage* source = ZRLayerGetSmartImage(b);
  ASSERT_EQ(ZRDocMakeTargetLayerSmart(doc), 0);
  // Capturing again would replace the kept source with whatever the layer's image holds at that
  // moment, so a second call must leave it alone.
  EXPECT_EQ(ZRLayerGetSmartImage(b), source);

  // Layer a is given its smart info directly, since ZRDocMakeTargetLayerSmart acts only on the
  // target, which is b.
  __ZRLayerSmartInfo* info = ZRLayerSmartInfoCreateWithParams(1, nullptr);
  ZRLayerSetSmartInfo(a, info);
  ZRLayerSmartInfoRelease(info);
  // The blur id stands in both layers: four items, but three distinct ids. The result lists each
  // once, in the order of first appearance from the bottom index up.
  const char* ids[][2] = {{"com.example.tone", "com.example.blur"}, {"com.example.blur", "com.example.grain"}};
  __ZRLayer* layers[] = {a, b};
  for (int l = 0; l < 2; ++l)
    for (const char* text : ids[l]) {
      __ZRLayerSmartItem* item = ZRLayerSmartItemCreate();
      Owned<CFStringRef> id(Cf(text));
      ZRLayerSmartItemSetPluginID(item, id);
      // Index -1 appends, which keeps the items in the order of the table and so fixes the order
      // expected below.
      ZRLayerInsertSmartItem(layers[l], item, -1);
      ZRLayerSmartItemRelease(item);
    }
  Owned<CFArrayRef> all(ZRDocGetAllSmartItemPluginIDsCopy(doc));
  ASSERT_EQ(CFArrayGetCount(all), 3);
  EXPECT_EQ(Utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(all, 0))), "com.example.tone");
  EXPECT_EQ(Utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(all, 1))), "com.example.blur");
  EXPECT_EQ(Utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(all, 2))), "com.example.grain");

  // The module changed b's pixels; simplifying with restore puts its source back.
  SetPixel8(ZRLayerGetImage(b), 0, 0, {99, 99, 99, 255});
  ZRDocSimplifyAllLayers(doc, true);
  EXPECT_FALSE(ZRDocIsSmart(doc));
  // The kept source image itself becomes the layer's image again, not a copy of it; the layer then
  // has no smart image and no items left.
  EXPECT_EQ(ZRLayerGetImage(b), source);
  EXPECT_EQ(Pixel8(ZRLayerGetImage(b), 0, 0), (std::vector<uint8_t>{2, 2, 2, 255}));
  EXPECT_EQ(CFArrayGetCount(ZRLayerGetSmartItems(b)), 0);
  EXPECT_EQ(ZRLayerGetSmartImage(b), nullptr);
}

TEST(DocSmartTest, MakingSmartWithoutATargetDoesNothing) {
  Doc doc(MakeDoc(3, ZRRect{0, 0, 4, 4}));
  // The layer is added without being made the target, so the document has a layer but nothing to
  // act on. That counts as success, not as an error.
  AddFilledLayer(doc, "a", ZRRect{0, 0, 4, 4}, {1, 1, 1, 255});
  EXPECT_EQ(ZRDocMakeTargetLayerSmart(doc), 0);
  EXPECT_FALSE(ZRDocIsSmart(doc));
}

TEST(DocDebugTest, SmartItemSettingsAreLoggedAsTheyStand) {
  Doc doc(MakeDoc(3, ZRRect{0, 0, 2, 2}));
  __ZRLayer* layer = AddFilledLayer(doc, "a", ZRRect{0, 0, 2, 2}, {1, 1, 1, 255});
  __ZRLayerSmartItem* item = ZRLayerSmartItemCreate();
  Owned<CFStringRef> id(Cf("com.example.look"));
  ZRLayerSmartItemSetPluginID(item, id);
  // Settings text that looks like a format must not be read as one.
  const char* text = "{\"name\": \"%@ %s %n\"}";
  // The length leaves out the terminating zero, so the settings are plain bytes whose end is known
  // only from the data's length.
  Owned<CFDataRef> settings(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text), std::strlen(text)));
  ZRLayerSmartItemSetData(item, settings);
  ZRLayerInsertSmartItem(layer, item, -1);
  ZRLayerSmartItemRelease(item);
  // Capturing starts after the setup, just before the dump, so that the counts below cover the
  // dump's own messages.
  zrtest::LogCapture log;
  ZRDocDumpSmartItemData(doc);
  EXPECT_EQ(log.count("PluginID: com.example.look"), 1) << log.all();
  // The text must appear unaltered; used as a format string, its %@ and %s would have been
  // replaced by something else.
  EXPECT_EQ(log.count(text), 1) << log.all();
}

TEST(DocDebugTest, ImagesAreDumpedIntoTheFolder) {
  Doc doc(MakeDoc(3, ZRRect{0, 0, 2, 2}));
  AddFilledLayer(doc, "a", ZRRect{0, 0, 2, 2}, {1, 1, 1, 255});
  AddFilledLayer(doc, "b", ZRRect{0, 0, 2, 2}, {1, 1, 1, 255});
  Image composite(MakeImage(ZRRect{0, 0, 2, 2}, 8, 3, kZRColorSpaceRGB, {1, 1, 1}));
  ZRDocSetCompositeImage(doc, composite);
  zrtest::TempFolder folder("dump");
  Owned<CFStringRef> path(Cf(folder.path()));
  ZRDocDumpImages(doc, path);
  // The path is quoted for the shell, since a folder name may contain spaces.
  const std::string listing = zrtest::CommandOutput("ls '" + folder.path() + "'");
  // Only part of each file name is looked for, so the test does not depend on what follows it,
  // such as an extension. Layer files are numbered from 0.
  EXPECT_NE(listing.find("ZRDoc Composite Image"), std::string::npos) << listing;
  EXPECT_NE(listing.find("ZRDoc Layer Image 0"), std::string::npos) << listing;
  EXPECT_NE(listing.find("ZRDoc Layer Image 1"), std::string::npos) << listing;
}

TEST(DocDebugTest, LayerIDComparatorOrdersByDescendingID) {
  Doc doc(MakeDoc(3, ZRRect{0, 0, 2, 2}));
  // The three layers get ids 2, 3 and 4, so descending order means 4 - i at index i.
  for (int i = 0; i < 3; ++i) ZRDocAddLayerParams(doc, nullptr, ZRRect{0, 0, 2, 2}, false, 0, 0, 0);
  // Sorting works on a copy of the array; the order of the document's own layers is not touched.
  Owned<CFMutableArrayRef> layers(CFArrayCreateMutableCopy(nullptr, 0, ZRDocGetLayers(doc)));
  CFArrayExchangeValuesAtIndices(layers, 0, 2);
  CFArraySortValues(layers, CFRangeMake(0, 3), CImageDoc::LayerIDComparatorFunction, nullptr);
  for (CFIndex i = 0; i < 3; ++i)
    EXPECT_EQ(ZRLayerGetID(static_cast<__ZRLayer*>(const_cast<void*>(CFArrayGetValueAtIndex(layers, i)))), 4 - i);
}
