// Documents: modes, layers and their order, the target, groups, previews, the document-info
// record and the list of files in progress.
#include "DocTestSupport.h"

#include <ZRDocument/ZRAlpha.h>
#include <ZRDocument/ZRChannel.h>
#include <ZRDocument/ZRMask.h>

#include "CImageLayer.h"

#include <ZRCore/ZRUtils.h>

#include <atomic>
#include <string>
#include <thread>

using namespace doctest;

// Exercises a document handle through its C-style functions and checks what the getters report
// after a setter, a layer change or a reload. The record tests turn a document into a dictionary
// with ZRDocGetInfoCopy and build a second one from it with ZRDocCreateWithInfo, and then feed in
// hand-made dictionaries that must be refused with an error code and a null handle. The
// in-progress tests work on a list that belongs to no document, so each of them has to leave it
// empty for the next. Layer positions count from the top, while layer ids are handed out
// separately and survive moves.
TEST(DocumentModeTest, ModesGivePlanesBytesDepthAndColourSpace) {
  struct Case {
    int16_t mode;
    int32_t planes, planeBytes, depth;
    ZRColorSpaceType colorSpace;
  };
  // In each row the depth is eight times planeBytes, but the plane count and colour space have to
  // be looked up by mode: mode 13 gives 4 planes of 2 bytes, so 16 bits, in colour space 3. The
  // last row shows the fallback, where -1 answers like mode 0 with 3 planes of 1 byte.
  const Case cases[] = {{0, 3, 1, 8, 0},   {1, 1, 1, 8, 1},   {2, 1, 1, 8, 0},   {3, 3, 1, 8, 2},
                        {4, 4, 1, 8, 3},   {7, 3, 1, 8, 0},   {8, 1, 1, 8, 0},   {9, 3, 1, 8, 8},
                        {10, 1, 2, 16, 1}, {11, 3, 2, 16, 2}, {12, 3, 2, 16, 8}, {13, 4, 2, 16, 3},
                        {14, 3, 1, 8, 0},  {15, 3, 2, 16, 0}, {16, 3, 4, 32, 2}, {17, 3, 4, 32, 0},
                        {18, 1, 2, 16, 2}, {19, 3, 1, 8, 0},  {-1, 3, 1, 8, 0}};
  for (const Case& c : cases) {
    Doc doc(ZRDocCreate());
    // A fresh document is not valid until a mode has been set, which the last check of the loop
    // confirms.
    EXPECT_FALSE(ZRDocGetValid(doc));
    // The setter returns the bytes per plane, not an error code, so a nonzero result is the normal
    // outcome.
    EXPECT_EQ(ZRDocSetImageMode(doc, c.mode), c.planeBytes) << c.mode;
    EXPECT_EQ(ZRDocGetImagePlanes(doc), c.planes) << c.mode;
    EXPECT_EQ(ZRDocGetPlaneBytes(doc), c.planeBytes) << c.mode;
    EXPECT_EQ(ZRDocGetDepth(doc), c.depth) << c.mode;
    EXPECT_EQ(ZRDocGetColorSpaceType(doc), c.colorSpace) << c.mode;
    // These two answer from the mode number alone, without a document, and must agree with what
    // the document stores after the setter.
    EXPECT_EQ(ZRDocGetImagePlanesFromMode(c.mode), c.planes) << c.mode;
    EXPECT_EQ(ZRDocGetPlaneBytesFromMode(c.mode), c.planeBytes) << c.mode;
    EXPECT_TRUE(ZRDocGetValid(doc));
  }
}

TEST(DocumentModeTest, ColourSpaceAndDepthGiveTheMode) {
  struct Case {
    ZRColorSpaceType colorSpace;
    int32_t depth;
    int16_t mode;
  };
  // Colour space 2 has a mode for each depth: 3 at 8 bits, 11 at 16 and 16 at 32, while the odd
  // depth 7 falls back to 3. Colour spaces 1 and 3 have no 32-bit mode and give their 8-bit one, 1
  // and 4. Colour spaces 0, 4 and 12 end at mode 3. The mapping does not invert the table of the
  // first test: colour space 9 at 8 bits gives mode 18, which reports colour space 2 at 16 bits
  // there.
  const Case cases[] = {{1, 8, 1},   {1, 16, 10}, {1, 32, 1}, {2, 8, 3},  {2, 16, 11}, {2, 32, 16}, {3, 8, 4},
                        {3, 16, 13}, {3, 32, 4},  {5, 16, 5}, {8, 8, 9},  {8, 16, 12}, {9, 8, 18},  {4, 16, 3},
                        {0, 8, 3},   {12, 32, 3}, {2, 7, 3}};
  for (const Case& c : cases) {
    Doc doc(ZRDocCreate());
    ZRDocSetImageMode2(doc, c.colorSpace, c.depth);
    EXPECT_EQ(ZRDocGetImageMode(doc), c.mode) << c.colorSpace << " at " << c.depth;
  }
}

TEST(DocumentModeTest, OriginalDepthFollowsTheModeUntilRecorded) {
  Doc doc(ZRDocCreate());
  ZRDocSetImageMode(doc, 11);
  // Nothing has been recorded yet, so the answer is derived from mode 11, which is 16 bits deep.
  // Once 8 is stored, the stored value wins although the mode is unchanged.
  EXPECT_EQ(ZRDocGetOriginalDepth(doc), 16);
  ZRDocSetOriginalDepth(doc, 8);
  EXPECT_EQ(ZRDocGetOriginalDepth(doc), 8);
}

TEST(DocumentModeTest, HandlingAt16BitsSetsModeLayersAndOriginalDepth) {
  Doc doc(MakeDoc(3, ZRRect{0, 0, 4, 4}));
  // After the bounds come the target flag, the number of transparency channels, the number of mask
  // channels and the position, where -1 appends below the existing layers.
  __ZRLayer* layer = ZRDocAddLayerParams(doc, nullptr, ZRRect{0, 0, 4, 4}, false, 1, 0, -1);
  ASSERT_EQ(ZRLayerCreateLayerMask(layer), 0);
  // Setting this option converts the document in place: mode 3 becomes 11, and the channels of the
  // layer and of its mask go from 8 to 16 bits. The layer and mask therefore have to exist before
  // this call for the test to see them change.
  ZRDocSetOptions(doc, kZRDocOptionHandledAt16Bit);
  EXPECT_EQ(ZRDocGetImageMode(doc), 11);
  // The original depth stays at the 8 bits the document had before the switch, even though its
  // mode now says 16.
  EXPECT_EQ(ZRDocGetOriginalDepth(doc), 8);
  EXPECT_EQ(ZRDocGetOptions(doc), kZRDocOptionHandledAt16Bit);
  EXPECT_EQ(ZRChannelGetDepth(ChannelAt(ZRLayerGetChannels(layer), 0)), 16);
  EXPECT_EQ(ZRChannelGetDepth(ChannelAt(ZRMaskGetChannels(ZRLayerGetLayerMask(layer)), 0)), 16);
  // The document is already at 16 bits, so the second option leaves the mode at 11.
  ZRDocSetOptions(doc, kZRDocOption15Bit);
  EXPECT_EQ(ZRDocGetImageMode(doc), 11);
}

TEST(DocumentTest, DensityUnitsMapToAndFromEXIF) {
  // EXIF counts inches as 2 and centimetres as 3, one more than the local values. The mapping
  // loses detail: EXIF 0, 1 and the unknown 9 all become local 0, which goes back out as EXIF 1,
  // as does the unknown local 5.
  const std::pair<int32_t, int32_t> toLocal[] = {{2, 1}, {3, 2}, {1, 0}, {0, 0}, {9, 0}};
  for (const auto& [exif, local] : toLocal) EXPECT_EQ(ZRDocExifToLocalDensityUnits(exif), local) << exif;
  const std::pair<int32_t, int32_t> toExif[] = {{1, 2}, {2, 3}, {0, 1}, {5, 1}};
  for (const auto& [local, exif] : toExif) EXPECT_EQ(ZRDocLocalToExifDensityUnits(local), exif) << local;
}

TEST(DocumentTest, NewDocumentDefaults) {
  Doc doc(ZRDocCreate());
  EXPECT_EQ(ZRDocGetStatus(doc), 2);
  EXPECT_EQ(ZRDocGetDensityUnit(doc), 1);
  EXPECT_EQ(ZRDocGetDensityX(doc), 72.0);
  EXPECT_EQ(ZRDocGetInTileWidth(doc), 512);
  EXPECT_EQ(ZRDocGetOutTileHeight(doc), 512);
  EXPECT_NE(ZRDocGetColorProfile(doc), nullptr);
  EXPECT_NE(ZRDocGetMetaData(doc), nullptr);
  EXPECT_EQ(ZRDocGetTargetLayer(doc), nullptr);

  // The arguments after the bounds are colour space, depth, planes, density unit and the two
  // densities. RGB at 16 bits selects mode 11, which has 3 planes by itself, so the 4 read back
  // shows that the explicit plane count overrides the one from the mode.
  Doc made(ZRDocCreateWithParams(ZRRect{0, 0, 20, 10}, kZRColorSpaceRGB, 16, 4, 2, 118.0, 119.0));
  EXPECT_EQ(ZRDocGetImageMode(made), 11);
  EXPECT_EQ(ZRDocGetImagePlanes(made), 4);
  EXPECT_EQ(ZRDocGetDensityUnit(made), 2);
  EXPECT_EQ(ZRDocGetDensityY(made), 119.0);
  EXPECT_EQ(ZRDocGetBounds(made).width, 20);
}

TEST(DocumentTest, PathNamesTheDocument) {
  Doc doc(ZRDocCreate());
  Owned<CFStringRef> name(Cf("Untitled"));
  ZRDocSetName(doc, name);
  // A null path must leave the name alone, since there is no last component to take a name from.
  ZRDocSetPath(doc, nullptr);
  EXPECT_EQ(Utf8(ZRDocGetName(doc)), "Untitled");
  Owned<CFURLRef> location(zrtest::FileURL("/photos/Beach Day.psd"));
  ZRDocSetPath(doc, location);
  // Setting a path replaces an earlier name with the path's last component, extension included.
  EXPECT_EQ(Utf8(ZRDocGetName(doc)), "Beach Day.psd");
  // The comparison is by pointer: the getter hands back the same URL object that was set.
  EXPECT_EQ(ZRDocGetPath(doc), location.get());
}

TEST(DocumentLayerTest, LayersAreNumberedInOrderOfAddition) {
  Doc doc(MakeDoc(3, ZRRect{0, 0, 8, 8}));
  __ZRLayer* first = ZRDocAddLayerParams(doc, nullptr, ZRRect{0, 0, 8, 8}, false, 0, 0, -1);
  __ZRLayer* second = ZRDocAddLayerParams(doc, nullptr, ZRRect{0, 0, 8, 8}, false, 0, 0, -1);
  // Numbering starts at 2, so the first layer added never has id 0 or 1.
  EXPECT_EQ(ZRLayerGetID(first), 2);
  EXPECT_EQ(ZRLayerGetID(second), 3);
  EXPECT_EQ(ZRDocGetLayerWithID(doc, 3), second);
  EXPECT_EQ(ZRDocGetLayerWithID(doc, 4), nullptr);
  // This id is separate from the document's own numbering and has its own lookup; setting 77 does
  // not disturb id 2.
  ZRLayerSetPSLayerID(first, 77);
  EXPECT_EQ(ZRDocGetLayerWithPSID(doc, 77), first);
  EXPECT_EQ(ZRDocGetLayerCount(doc), 2);
  // Two layers occupy indices 0 and 1, so index 2 is just past the end and answers null.
  EXPECT_EQ(ZRDocGetLayerAtIndex(doc, 2), nullptr);
  // A layer with its id kept keeps it.
  Layer kept(ZRLayerCreate());
  ZRLayerSetID(kept, 40);
  // The position 0 puts the layer on top, and the final true stops the document from giving it the
  // next number in place of 40.
  ZRDocAddLayer(doc, kept, 0, true);
  EXPECT_EQ(ZRLayerGetID(kept), 40);
  EXPECT_EQ(ZRDocGetIndexOfLayer(doc, kept), 0);
  // The document gives its layers its depth and colour space.
  EXPECT_EQ(kept->GetDepth(), 8);
  EXPECT_EQ(kept->GetColorSpaceType(), kZRColorSpaceRGB);

  Doc other(MakeDoc(3, ZRRect{0, 0, 8, 8}));
  __ZRLayer* foreign = ZRDocAddLayerParams(other, nullptr, ZRRect{0, 0, 8, 8}, false, 0, 0, -1);
  // The foreign layer is the first in its own document and so carries id 2, the same as the first
  // layer here. Getting -1 shows that the search goes by handle and not by id.
  EXPECT_EQ(ZRDocGetIndexOfLayer(doc, foreign), -1);
}

TEST(DocumentLayerTest, IndexZeroIsTheTopMostLayer) {
  // Two opaque layers, red above blue: the image a reader of the document shows first
  // (index 0) is the red one, and a new layer made while blue is the target goes directly
  // above blue.
  Doc doc(MakeDoc(3, ZRRect{0, 0, 4, 4}));
  // Blue is appended and made the target; red then goes in at position 0 and pushes blue down to 1
  // without taking the target from it.
  __ZRLayer* blue = AddFilledLayer(doc, "blue", ZRRect{0, 0, 4, 4}, {0, 0, 255, 255}, -1, true);
  __ZRLayer* red = AddFilledLayer(doc, "red", ZRRect{0, 0, 4, 4}, {255, 0, 0, 255}, 0);
  EXPECT_EQ(ZRDocGetLayerAtIndex(doc, 0), red);
  EXPECT_EQ(ZRDocGetLayerAtIndex(doc, 1), blue);
  // No composite or preview has been stored, so both lookups fall back to the image of the layer
  // at index 0.
  EXPECT_EQ(Pixel8(ZRDocGetCompositeOrFirstLayerImage(doc), 1, 1), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(Pixel8(ZRDocGetBestPreview(doc), 3, 3), (std::vector<uint8_t>{255, 0, 0, 255}));

  __ZRLayer* added = nullptr;
  Owned<CFStringRef> name(Cf("new"));
  // Blue, the target, sits at index 1, so the new layer is inserted at 1 and blue moves to 2. The
  // new layer also becomes the target, and blue's own flag is cleared.
  ASSERT_EQ(ZRDocCreateNewLayer(doc, name, &added), 0);
  EXPECT_EQ(ZRDocGetLayerAtIndex(doc, 0), red);
  EXPECT_EQ(ZRDocGetLayerAtIndex(doc, 1), added);
  EXPECT_EQ(ZRDocGetLayerAtIndex(doc, 2), blue);
  EXPECT_EQ(ZRDocGetTargetLayer(doc), added);
  EXPECT_EQ(ZRLayerGetTarget(blue), 0);
  EXPECT_EQ(ZRLayerGetBounds(added).width, 4);
  // A new layer is fully transparent.
  EXPECT_EQ(Pixel8(ZRLayerGetImage(added), 2, 2)[3], 0);

  // The order travels in the document-info record.
  Owned<CFDictionaryRef> record(ZRDocGetInfoCopy(doc));
  Doc back(ZRDocCreateWithInfo(record));
  ASSERT_NE(back.get(), nullptr);
  ASSERT_EQ(ZRDocGetLayerCount(back), 3);
  const char* names[] = {"red", "new", "blue"};
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Utf8(ZRLayerGetName(ZRDocGetLayerAtIndex(back, i))), names[i]);
  // The target is restored by position in the record: the layer named "new" was the target at
  // index 1 and is so again.
  EXPECT_EQ(ZRDocGetTargetLayer(back), ZRDocGetLayerAtIndex(back, 1));
}

TEST(DocumentLayerTest, TargetFollowsFlagsMovesAndRemovals) {
  Doc doc(MakeDoc(3, ZRRect{0, 0, 4, 4}));
  __ZRLayer* a = ZRDocAddLayerParams(doc, nullptr, ZRRect{0, 0, 4, 4}, true, 0, 0, -1);
  EXPECT_EQ(ZRDocGetTargetLayer(doc), a);
  // A layer added with its flag set becomes the target even while another's flag is set.
  __ZRLayer* b = ZRDocAddLayerParams(doc, nullptr, ZRRect{0, 0, 4, 4}, true, 0, 0, -1);
  EXPECT_EQ(ZRDocGetTargetLayer(doc), b);
  // Adding a flagged layer moves the document's target but does not clear the previous layer's
  // flag, so both flags are now set. The target has to be read from the document, not worked out
  // from the flags.
  EXPECT_EQ(ZRLayerGetTarget(a), 1);
  // The layer's own flag does not move the document's target.
  ZRLayerSetTarget(a, 1);
  EXPECT_EQ(ZRDocGetTargetLayer(doc), b);

  __ZRLayer* c = ZRDocAddLayerParams(doc, nullptr, ZRRect{0, 0, 4, 4}, false, 0, 0, -1);
  // The call returns the previous target, and unlike adding a layer it clears that layer's flag as
  // it sets the new one.
  EXPECT_EQ(ZRDocSetTargetLayer(doc, c), b);
  EXPECT_EQ(ZRLayerGetTarget(b), 0);
  EXPECT_EQ(ZRLayerGetTarget(c), 1);
  // Moving the target keeps it the target, and its id.
  const int32_t id = ZRLayerGetID(c);
  // The arguments are the old and the new index. The order is a, b, c, so moving 2 to 0 gives c,
  // a, b.
  ZRDocMoveLayer(doc, 2, 0);
  EXPECT_EQ(ZRDocGetLayerAtIndex(doc, 0), c);
  EXPECT_EQ(ZRDocGetTargetLayer(doc), c);
  EXPECT_EQ(ZRLayerGetID(c), id);
  // Index 7 does not exist among three layers, so the call changes nothing.
  ZRDocMoveLayer(doc, 7, 0);
  EXPECT_EQ(ZRDocGetLayerAtIndex(doc, 0), c);

  ZRDocRemoveLayer(doc, c);
  // Removing the target leaves the document without one; neither of the two remaining layers takes
  // its place.
  EXPECT_EQ(ZRDocGetTargetLayer(doc), nullptr);
  EXPECT_EQ(ZRDocGetLayerCount(doc), 2);
  EXPECT_EQ(ZRDocSetTargetLayer(doc, nullptr), nullptr);
  ZRDocRemoveAllLayers(doc);
  EXPECT_EQ(ZRDocGetLayerCount(doc), 0);
}

TEST(DocumentTest, GroupsByImageTypeCountsAndTiles) {
  Doc doc(MakeDoc(3, ZRRect{0, 0, 1025, 600}));
  __ZRLayer* layer = ZRDocAddLayerParams(doc, nullptr, ZRRect{0, 0, 1025, 600}, false, 1, 0, -1);
  ASSERT_EQ(ZRLayerCreateImage(layer), 0);
  ASSERT_EQ(ZRLayerCreateLayerMask(layer), 0);
  CImageAlpha* alpha = ZRAlphaCreateWithParams(ZRRect{0, 0, 100, 100}, 8, 1);
  ZRDocSetAlphaGroup(doc, alpha);
  // The caller drops its own reference once the group is set. The group is still read further
  // down, so the document has to hold a reference of its own.
  ZRAlphaRelease(alpha);
  CImageSelection* selection = ZRSelectionCreate();
  ZRDocSetSelection(doc, selection);
  ZRSelectionRelease(selection);

  const int32_t id = ZRLayerGetID(layer);
  // Layers and their masks are addressed by layer id, not by index, and the image returned is the
  // layer's own, not a copy. The alpha group and the selection exist once per document and are
  // asked for with 0.
  EXPECT_EQ(ZRDocGetImage(doc, kZRImageTypeLayer, id), ZRLayerGetImage(layer));
  EXPECT_EQ(ZRDocGetChannels(doc, kZRImageTypeLayer, id), ZRLayerGetChannels(layer));
  EXPECT_EQ(ZRDocGetImage(doc, kZRImageTypeLayerMask, id), ZRMaskGetImage(ZRLayerGetLayerMask(layer)));
  EXPECT_EQ(ZRDocGetChannels(doc, kZRImageTypeAlphaGroup, 0), ZRAlphaGetChannels(ZRDocGetAlphaGroup(doc)));
  EXPECT_EQ(ZRDocGetChannels(doc, kZRImageTypeSelection, 0), ZRSelectionGetChannels(ZRDocGetSelection(doc)));
  // Only the ordinary selection was set; the new selection is a separate slot and is still empty.
  EXPECT_EQ(ZRDocGetImage(doc, kZRImageTypeNewSelection, 0), nullptr);
  EXPECT_EQ(ZRDocGetImage(doc, kZRImageTypeLayer, id + 1), nullptr);
  EXPECT_EQ(ZRDocGetDstImage(doc, 9, id), nullptr);
  EXPECT_EQ(ZRDocGetImageCount(doc), 3);

  int32_t columns = 0;
  int32_t rows = 0;
  ZRDocGetTileInfo(doc, &columns, &rows);
  // The counts are summed over the groups, with each size rounded up to whole tiles of 512. The
  // layer's 1025 by 600 needs 3 columns and 2 rows, the 100 by 100 alpha group adds 1 and 1, and
  // the selection, made without a size, adds nothing. The layer's mask has no term of its own.
  EXPECT_EQ(columns, 3 + 1 + 0);
  EXPECT_EQ(rows, 2 + 1 + 0);
  // A tile size of 0 counts nothing instead of dividing by it.
  ZRDocSetInTileWidth(doc, 0);
  ZRDocGetTileInfo(doc, &columns, &rows);
  EXPECT_EQ(columns, 0);
}

TEST(DocumentTest, PreviewsInOrderWherePresent) {
  Doc doc(MakeDoc(3, ZRRect{0, 0, 4, 4}));
  Image full(MakeImage(ZRRect{0, 0, 4, 4}, 8, 3, kZRColorSpaceRGB, {1, 1, 1}));
  ZRDocSetFullSizePreview(doc, full);
  Owned<CFArrayRef> previews(ZRDocGetAllPreviews(doc));
  // Only previews that are set are listed, so the array holds one entry and no placeholder for the
  // others.
  ASSERT_EQ(CFArrayGetCount(previews), 1);
  EXPECT_EQ(CFArrayGetValueAtIndex(previews, 0), full.get());
  EXPECT_EQ(ZRDocGetBestPreview(doc), full.get());
  Image thumbnail(MakeImage(ZRRect{0, 0, 2, 2}, 8, 3, kZRColorSpaceRGB, {1, 1, 1}));
  ZRDocSetThumbnail(doc, thumbnail);
  Owned<CFArrayRef> both(ZRDocGetAllPreviews(doc));
  ASSERT_EQ(CFArrayGetCount(both), 2);
  // The thumbnail was set after the full-size preview yet comes first, so the order depends on the
  // kind of preview and not on when it was stored.
  EXPECT_EQ(CFArrayGetValueAtIndex(both, 0), thumbnail.get());
  Image composite(MakeImage(ZRRect{0, 0, 4, 4}, 8, 3, kZRColorSpaceRGB, {2, 2, 2}));
  ZRDocSetCompositeImage(doc, composite);
  // Once a composite image exists it is preferred to the thumbnail and the full-size preview.
  EXPECT_EQ(ZRDocGetBestPreview(doc), composite.get());
  // Storing the value a field holds keeps it alive.
  ZRDocSetCompositeImage(doc, ZRDocGetCompositeImage(doc));
  // Reading the width touches the image after the setter was given the value it already held. A
  // setter that released the old value before retaining the new one could leave a dead image here.
  EXPECT_EQ(ZRImageGetWidth(ZRDocGetCompositeImage(doc)), 4);
}

TEST(DocumentInfoTest, RoundTripKeepsWhatTheRecordCarries) {
  // The origin 5, 6 is deliberately not zero: the record carries width and height but no origin,
  // so the copy is expected at 0, 0.
  Doc doc(MakeDoc(11, ZRRect{5, 6, 640, 480}));
  ZRDocSetDensityUnit(doc, 2);
  ZRDocSetDensityX(doc, 118.11);
  ZRDocSetDensityY(doc, 59.5);
  ZRDocSetInTileWidth(doc, 256);
  ZRDocSetInTileHeight(doc, 128);
  ZRDocSetOutTileWidth(doc, 64);
  ZRDocSetOutTileHeight(doc, 32);
  ZRDocSetHaveMask(doc, 1);
  ZRDocSetFilterRect(doc, ZRRect{1, 2, 3, 4});
  ZRDocSetOptions(doc, kZRDocOption15Bit);
  Owned<CFStringRef> name(Cf("From host"));
  ZRDocSetName(doc, name);
  __ZRLayer* a = ZRDocAddLayerParams(doc, nullptr, ZRRect{0, 0, 640, 480}, false, 1, 0, -1);
  // This layer gets id 3 and has its target flag set, and its channel counts ask for a mask
  // channel and no transparency. All three are checked on the loaded copy.
  __ZRLayer* b = ZRDocAddLayerParams(doc, nullptr, ZRRect{10, 10, 20, 20}, true, 0, 1, -1);
  (void)a;
  CImageAlpha* alpha = ZRAlphaCreateWithParams(ZRRect{0, 0, 640, 480}, 16, 2);
  ZRDocSetAlphaGroup(doc, alpha);
  ZRAlphaRelease(alpha);
  CImageSelection* selection = ZRSelectionCreate();
  ZRDocSetNewSelection(doc, selection);
  ZRSelectionRelease(selection);
  // Not carried: the next layer id moves on in the source only.
  ZRDocAddLayerParams(doc, nullptr, ZRRect{0, 0, 1, 1}, false, 0, 0, -1);
  // Index 2 is the layer just appended. Removing it leaves ids 2 and 3, but the source's counter
  // has already moved on past 4.
  ZRDocRemoveLayer(doc, ZRDocGetLayerAtIndex(doc, 2));

  Owned<CFDictionaryRef> record(ZRDocGetInfoCopy(doc));
  Doc back(ZRDocCreateWithInfo(record));
  ASSERT_NE(back.get(), nullptr);
  EXPECT_EQ(ZRDocGetImageMode(back), 11);
  EXPECT_EQ(ZRDocGetImagePlanes(back), 3);
  EXPECT_EQ(ZRDocGetPlaneBytes(back), 2);
  const ZRRect bounds = ZRDocGetBounds(back);
  EXPECT_EQ(bounds.x, 0);
  EXPECT_EQ(bounds.y, 0);
  EXPECT_EQ(bounds.width, 640);
  EXPECT_EQ(bounds.height, 480);
  EXPECT_EQ(ZRDocGetDensityUnit(back), 2);
  // The exact comparison of 118.11 requires the density to travel as a full double, without
  // rounding to an integer or a float.
  EXPECT_EQ(ZRDocGetDensityX(back), 118.11);
  EXPECT_EQ(ZRDocGetDensityY(back), 59.5);
  EXPECT_EQ(ZRDocGetInTileWidth(back), 256);
  EXPECT_EQ(ZRDocGetInTileHeight(back), 128);
  EXPECT_EQ(ZRDocGetOutTileWidth(back), 64);
  EXPECT_EQ(ZRDocGetOutTileHeight(back), 32);
  EXPECT_EQ(ZRDocGetHaveMask(back), 1);
  EXPECT_EQ(ZRDocGetFilterRect(back).height, 4);
  EXPECT_EQ(ZRDocGetOptions(back), kZRDocOption15Bit);
  EXPECT_EQ(Utf8(ZRDocGetName(back)), "From host");
  ASSERT_EQ(ZRDocGetLayerCount(back), 2);
  EXPECT_EQ(ZRLayerGetID(ZRDocGetLayerAtIndex(back, 0)), 2);
  EXPECT_EQ(ZRLayerGetID(ZRDocGetLayerAtIndex(back, 1)), ZRLayerGetID(b));
  EXPECT_EQ(ZRDocGetTargetLayer(back), ZRDocGetLayerAtIndex(back, 1));
  EXPECT_EQ(CFArrayGetCount(ZRLayerGetLayerMasks(ZRDocGetLayerAtIndex(back, 1))), 1);
  ASSERT_NE(ZRDocGetAlphaGroup(back), nullptr);
  EXPECT_EQ(CFArrayGetCount(ZRAlphaGetChannels(ZRDocGetAlphaGroup(back))), 2);
  // The two selections are recorded separately, so setting only the new one must not make an
  // ordinary selection appear after loading.
  EXPECT_EQ(ZRDocGetSelection(back), nullptr);
  EXPECT_NE(ZRDocGetNewSelection(back), nullptr);
  // Loading leaves the next layer id at its start.
  __ZRLayer* next = ZRDocAddLayerParams(back, nullptr, ZRRect{0, 0, 1, 1}, false, 0, 0, -1);
  EXPECT_EQ(ZRLayerGetID(next), 2);
}

TEST(DocumentInfoTest, PathRenamesAndMustBeAPlainAbsolutePath) {
  struct Case {
    const char* path;
    bool accepted;
  };
  // A path must start with a slash and may not contain a component that is exactly "." or "..".
  // The check looks at whole components: "odd..name" passes because its dots are part of a longer
  // name, while a final ".." is refused without a slash after it.
  const Case cases[] = {{"/Users/me/Pictures/Lake.psd", true},
                        {"/odd..name/x.psd", true},
                        {"relative/x.psd", false},
                        {"", false},
                        {"/photos/../../etc/passwd", false},
                        {"/photos/./x.psd", false},
                        {"/photos/..", false}};
  for (const Case& c : cases) {
    Owned<CFMutableDictionaryRef> record(ZRUtilsCFDictionaryCreateMutable2());
    Owned<CFStringRef> name(Cf("Name"));
    Owned<CFStringRef> path(Cf(c.path));
    ZRUtilsCFDictionarySetValueCFStringRef(record, CFSTR("doc_name"), name);
    ZRUtilsCFDictionarySetValueCFStringRef(record, CFSTR("doc_path"), path);
    __ZRDoc* doc = nullptr;
    // This form returns the error code and delivers the document through the pointer, which stays
    // null on refusal. The form with one argument only reports failure as null.
    const int32_t result = ZRDocCreateWithInfo(record, &doc);
    EXPECT_EQ(result, c.accepted ? 0 : kZRInvalidDataErr) << c.path;
    EXPECT_EQ(doc != nullptr, c.accepted) << c.path;
    if (doc) {
      EXPECT_EQ(zrtest::PathOf(ZRDocGetPath(doc)), c.path);
      // The name is what follows the last slash, such as "Lake.psd", so the path in a record wins
      // over its doc_name.
      EXPECT_EQ(Utf8(ZRDocGetName(doc)), std::string(c.path).substr(std::string(c.path).rfind('/') + 1));
      ZRDocRelease(doc);
    }
  }
  Owned<CFMutableDictionaryRef> numeric(ZRUtilsCFDictionaryCreateMutable2());
  // A number under a key that needs a string refuses the record; it is not treated as a missing
  // path.
  ZRUtilsCFDictionarySetValueInt(numeric, CFSTR("doc_path"), 7);
  EXPECT_EQ(ZRDocCreateWithInfo(numeric), nullptr);
}

TEST(DocumentInfoTest, RecordsFromAnotherProcessAreChecked) {
  // The lambda returns a dictionary the caller owns, which is why its result goes straight into an
  // Owned wrapper below.
  auto layerRecord = [](ZRRect bounds) {
    CFMutableDictionaryRef layer = ZRUtilsCFDictionaryCreateMutable2();
    ZRUtilsCFDictionarySetValueInt(layer, CFSTR("x"), bounds.x);
    ZRUtilsCFDictionarySetValueInt(layer, CFSTR("y"), bounds.y);
    ZRUtilsCFDictionarySetValueInt(layer, CFSTR("width"), bounds.width);
    ZRUtilsCFDictionarySetValueInt(layer, CFSTR("height"), bounds.height);
    return layer;
  };
  struct Case {
    const char* what;
    int32_t mode, width, height;
    ZRRect layer;
    bool accepted;
  };
  // Limits are inclusive: a side of kZRDocMaxDimension is accepted and one more is refused, for
  // the document and for a layer. A layer may start at negative coordinates such as -20, but not
  // at INT32_MIN. Modes 19 and -1 are refused here, although ZRDocSetImageMode accepts both and
  // gives them default values.
  const Case cases[] = {
      {"plain", 3, 100, 50, {0, 0, 100, 50}, true},
      {"largest", 7, kZRDocMaxDimension, kZRDocMaxDimension, {-20, -20, 10, 10}, true},
      {"mode above the range", 19, 10, 10, {0, 0, 1, 1}, false},
      {"negative mode", -1, 10, 10, {0, 0, 1, 1}, false},
      {"too wide", 3, kZRDocMaxDimension + 1, 10, {0, 0, 1, 1}, false},
      {"negative height", 3, 10, -5, {0, 0, 1, 1}, false},
      {"layer too tall", 3, 10, 10, {0, 0, 1, kZRDocMaxDimension + 1}, false},
      {"layer far off", 3, 10, 10, {INT32_MIN, 0, 1, 1}, false},
  };
  for (const Case& c : cases) {
    Owned<CFMutableDictionaryRef> record(ZRUtilsCFDictionaryCreateMutable2());
    ZRUtilsCFDictionarySetValueInt(record, CFSTR("mode"), c.mode);
    ZRUtilsCFDictionarySetValueInt(record, CFSTR("width"), c.width);
    ZRUtilsCFDictionarySetValueInt(record, CFSTR("height"), c.height);
    Owned<CFMutableDictionaryRef> layer(layerRecord(c.layer));
    const void* layers[] = {layer.get()};
    Owned<CFArrayRef> layerArray(CFArrayCreate(nullptr, layers, 1, &kCFTypeArrayCallBacks));
    CFDictionarySetValue(record, CFSTR("layers"), layerArray.get());
    __ZRDoc* doc = nullptr;
    EXPECT_EQ(ZRDocCreateWithInfo(record, &doc), c.accepted ? 0 : kZRInvalidDataErr) << c.what;
    if (doc) ZRDocRelease(doc);
  }

  // Values of the wrong kind where an array or a group belongs.
  const std::pair<const char*, CFTypeRef> wrongKinds[] = {
      {"layers", CFSTR("many")}, {"alpha", CFSTR("one")}, {"selection", kCFBooleanTrue}};
  // Each record holds just the one bad value, so nothing else can cause the refusal. The path test
  // shows that leaving these keys out is allowed; it is the wrong type that is not.
  for (const auto& [key, value] : wrongKinds) {
    Owned<CFMutableDictionaryRef> record(ZRUtilsCFDictionaryCreateMutable2());
    Owned<CFStringRef> keyString(Cf(key));
    CFDictionarySetValue(record, keyString.get(), value);
    EXPECT_EQ(ZRDocCreateWithInfo(record), nullptr) << key;
  }
  EXPECT_EQ(ZRDocCreateWithInfo(nullptr), nullptr);
  Owned<CFArrayRef> notADictionary(CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks));
  // The cast hides the real type from the compiler, so the function has to check at run time that
  // it was given a dictionary.
  EXPECT_EQ(ZRDocCreateWithInfo(reinterpret_cast<CFDictionaryRef>(notADictionary.get())), nullptr);
}

// A plug-in may describe any document its format allows; the images of one the image
// store could never hold (in memory and in its cache folder together) would fill the
// machine tile by tile. Such a record is refused, logged, before any image is made; one of
// the same size with nothing in it to hold, and a document that fits, are taken.
TEST(DocumentInfoTest, ADocumentTheImageStoreCannotHoldIsRefused) {
  struct Case {
    const char* what;
    int32_t side;
    bool withLayer;
    int32_t expected;
  };
  const Case cases[] = {
      {"300000 x 300000 with a layer", kZRDocMaxDimension, true, kZRNoMemoryErr},
      {"300000 x 300000 without one", kZRDocMaxDimension, false, 0},
      {"a photo", 4000, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Building the document directly succeeds at either size; the capacity check is expected when
    // a record is loaded.
    Doc made(ZRDocCreateWithParams(ZRRect{0, 0, c.side, c.side}, kZRColorSpaceRGB, 16, 3, 2, 72.0, 72.0));
    ASSERT_NE(nullptr, made.get());
    if (c.withLayer) {
      ASSERT_NE(nullptr, ZRDocAddLayerParams(made, CFSTR("Background"), ZRRect{0, 0, c.side, c.side}, true, 1, 0, -1));
    }
    // Three colour planes and one transparency plane take 2 bytes each. A side of 300000 needs
    // 720,000,000,000 bytes, while 4000 needs 128,000,000.
    const int64_t needed = int64_t{c.side} * c.side * 4 * 2;
    if (c.expected != 0) {
      // The refusal can only be expected where the store is smaller than the layer, so a machine
      // with more room stops here with a clear message and not with a confusing mismatch below.
      ASSERT_GT(needed, ZRImageGetStoreCapacity()) << "a machine that holds it";
    }
    Owned<CFDictionaryRef> record(ZRDocGetInfoCopy(made));
    zrtest::LogCapture log;
    __ZRDoc* doc = nullptr;
    EXPECT_EQ(c.expected, ZRDocCreateWithInfo(record, &doc));
    EXPECT_EQ(c.expected != 0, doc == nullptr);
    // A refusal is logged exactly once, and an accepted document must not log the message at all.
    // The capture therefore has to be in place before the record is loaded.
    EXPECT_EQ(c.expected != 0 ? 1 : 0, log.count("more than the image store can hold")) << log.all();
    if (doc) ZRDocRelease(doc);
  }
}

TEST(DocumentInProgressTest, EntriesAreAddedFoundAndRemoved) {
  // The list outlives a single test, so entries left behind elsewhere would upset the counts and
  // indices below.
  ASSERT_EQ(ZRDocGetInProgressCount(), 0);
  Owned<CFURLRef> a(zrtest::FileURL("/photos/a.cr2"));
  Owned<CFURLRef> b(zrtest::FileURL("/photos/b.jpg"));
  ZRDocAddInProgress(a, 11);
  ZRDocAddInProgress(b, 12);
  // The same file on another thread is an entry of its own, so the count reaches 3.
  ZRDocAddInProgress(a, 12);
  EXPECT_EQ(ZRDocGetInProgressCount(), 3);
  CFStringRef path = nullptr;
  int32_t thread = 0;
  // Entries keep the order in which they were added, so index 1 is the file b on thread 12.
  ASSERT_TRUE(ZRDocGetInProgress(1, &path, &thread));
  EXPECT_EQ(Utf8(path), "/photos/b.jpg");
  EXPECT_EQ(thread, 12);
  // Only the entry of that thread and file goes.
  ZRDocRemoveInProgress(a, 12);
  EXPECT_EQ(ZRDocGetInProgressCount(), 2);
  ASSERT_TRUE(ZRDocGetInProgress(0, &path, &thread));
  EXPECT_EQ(thread, 11);
  // File b was registered by thread 12. Thread and file must both match, so this removes nothing.
  ZRDocRemoveInProgress(b, 11);
  EXPECT_EQ(ZRDocGetInProgressCount(), 2);
  ZRDocRemoveInProgress(a, 11);
  ZRDocRemoveInProgress(b, 12);
  EXPECT_EQ(ZRDocGetInProgressCount(), 0);
  // The outputs start with other values so that the checks prove a failed lookup resets them to
  // null and 0.
  path = CFSTR("left");
  thread = 5;
  EXPECT_FALSE(ZRDocGetInProgress(0, &path, &thread));
  EXPECT_EQ(path, nullptr);
  EXPECT_EQ(thread, 0);
  EXPECT_FALSE(ZRDocGetInProgress(-1, &path, &thread));
}

TEST(DocumentInProgressTest, LongPathsAreStillTracked) {
  // A path far longer than a fixed buffer would hold: the crash tracker must still see it.
  std::string long_path = "/photos";
  while (long_path.size() < 3000) long_path += "/a-rather-long-folder-name";
  // The file name is added after the loop has passed 3000 characters, so a path cut short would
  // lose it and fail the comparison below.
  long_path += "/crash.nef";
  Owned<CFURLRef> file(zrtest::FileURL(long_path));
  ZRDocAddInProgress(file, 3);
  ASSERT_EQ(ZRDocGetInProgressCount(), 1);
  CFStringRef path = nullptr;
  int32_t thread = 0;
  ASSERT_TRUE(ZRDocGetInProgress(0, &path, &thread));
  EXPECT_EQ(Utf8(path), long_path);
  ZRDocRemoveInProgress(file, 3);
  EXPECT_EQ(ZRDocGetInProgressCount(), 0);
}

TEST(DocumentInProgressTest, ReadersOnSeveralThreadsRegisterTogether) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  std::vector<std::thread> threads;
  // The workers only count failures in an atomic, and the main thread does the checking once they
  // have finished.
  std::atomic<int> mismatches{0};
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop variable changes while the threads
    // run. The counter is shared by reference and outlives them because they are joined below.
    threads.emplace_back([t, &mismatches] {
      Owned<CFURLRef> file(zrtest::FileURL("/photos/file-" + std::to_string(t) + ".tif"));
      for (int round = 0; round < kRounds; ++round) {
        ZRDocAddInProgress(file, t);
        // Between its own add and remove a thread has an entry in the list, so the count is at
        // least 1 whatever the other threads are doing.
        if (ZRDocGetInProgressCount() < 1) ++mismatches;
        ZRDocRemoveInProgress(file, t);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
  // The threads make 4 times 200, or 800, additions and as many removals. A lost or doubled update
  // would leave a count other than 0.
  EXPECT_EQ(ZRDocGetInProgressCount(), 0);
}
