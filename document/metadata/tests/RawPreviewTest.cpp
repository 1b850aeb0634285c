// Embedded previews of raw files: a small synthetic DNG written with libtiff (an RGB
// thumbnail in IFD0, the raw data and a JPEG preview in sub-directories), requests for
// each kind of preview, damaged previews, and the LibRaw road.
#include "MetaTestSupport.h"

#include "LibRawPreview.h"
#include "LumexTestDng.h"
#include "RawPreviews.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <ZRCore/ZRStream.h>

#include <tiffio.h>

#include <cstdlib>
#include <ctime>
#include <utility>

namespace metatest {
namespace {

using Doc = Held<__ZRDoc, ZRDocRelease>;

// The raw image, the preview and the thumbnail differ in both width and height, so a size check
// alone tells which of them an image came from, even after a quarter turn swaps the sides.
constexpr int kRawWidth = 600, kRawHeight = 400;
constexpr int kPreviewWidth = 512, kPreviewHeight = 340;
constexpr int kThumbWidth = 160, kThumbHeight = 106;

// Tests fill this by position: JPEG preview, thumbnail, orientation. Adding a field before the
// last or changing the order would silently change calls such as `DngOptions{true, true, 1}`. The
// default orientation 6 needs a quarter turn, so tests that keep it also test the rotation.
struct DngOptions {
  bool jpegPreview = true;
  bool thumbnail = true;
  int orientation = 6;
};

// Sets the camera tags on the directory being built, which is IFD0 in both layouts, so this has to
// run before the first TIFFWriteDirectory. libtiff takes a count before the pointer for tags of
// variable length (9 for the matrix, 3 for the neutral), while the four-byte versions take the
// pointer alone.
void CommonRawTags(TIFF* tiff) {
  const uint8_t version[4] = {1, 4, 0, 0};
  TIFFSetField(tiff, TIFFTAG_DNGVERSION, version);
  TIFFSetField(tiff, TIFFTAG_DNGBACKWARDVERSION, version);
  TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, "Acme Snapper 5");
  TIFFSetField(tiff, TIFFTAG_MAKE, "Acme");
  TIFFSetField(tiff, TIFFTAG_MODEL, "Snapper 5");
  const float matrix[9] = {1.0f, 0, 0, 0, 1.0f, 0, 0, 0, 1.0f};
  TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, matrix);
  TIFFSetField(tiff, TIFFTAG_CALIBRATIONILLUMINANT1, 21);
  const float neutral[3] = {0.5f, 1.0f, 0.6f};
  TIFFSetField(tiff, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
}

// Writes the raw image into whatever directory is open: a sub-directory when a thumbnail came
// first, otherwise IFD0 with the tags its caller has already set. The size and sample layout must
// be set before the first scanline, because libtiff works out its strips from them.
// TIFFWriteDirectory then closes this directory and opens the next.
void WriteRawIfd(TIFF* tiff) {
  TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kRawWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kRawHeight);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, 32803);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kRawHeight);
  const uint16_t dimensions[2] = {2, 2};
  TIFFSetField(tiff, TIFFTAG_CFAREPEATPATTERNDIM, dimensions);
  const uint8_t pattern[4] = {0, 1, 1, 2};
  TIFFSetField(tiff, TIFFTAG_CFAPATTERN, 4, pattern);
  const uint32_t white = 65535;
  TIFFSetField(tiff, TIFFTAG_WHITELEVEL, 1, &white);
  // One flat row is enough, as the tests check the raw image's size and tags and not its pixels.
  std::vector<uint16_t> row(kRawWidth, 20000);
  for (int y = 0; y < kRawHeight; ++y) TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0);
  TIFFWriteDirectory(tiff);
}

// Stores a finished JPEG stream as the directory's only strip. TIFFWriteRawStrip copies the bytes
// without running libtiff's own encoder, so the dimensions set here must match those of the JPEG
// passed in, and RowsPerStrip must span the full height to leave just one strip.
void WritePreviewIfd(TIFF* tiff, const std::vector<uint8_t>& jpeg) {
  TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kPreviewWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kPreviewHeight);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kPreviewHeight);
  TIFFWriteRawStrip(tiff, 0, const_cast<uint8_t*>(jpeg.data()), static_cast<tmsize_t>(jpeg.size()));
  TIFFWriteDirectory(tiff);
}

// The DNG as a camera writes it, small.
void WriteDng(const std::string& path, const DngOptions& options) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  // A failed ASSERT in a helper returns from the helper only, so the calling test goes on and
  // fails later, when it tries to read the file.
  ASSERT_NE(tiff, nullptr);
  // The number of sub-directories announced in IFD0 has to match the number written after it: the
  // raw image, plus the preview if asked for.
  const int subIFDs = options.jpegPreview ? 2 : 1;
  if (options.thumbnail) {
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kThumbWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kThumbHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kThumbHeight);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, options.orientation);
    CommonRawTags(tiff);
    // The zeros only hold the places. After a directory with a SubIFD tag, libtiff writes the next
    // directories as its children and fills in their offsets, so the raw image becomes the first
    // child and the preview the second. Announcing one too few would put the preview into the main
    // chain.
    uint64_t offsets[2] = {0, 0};
    TIFFSetField(tiff, TIFFTAG_SUBIFD, subIFDs, offsets);
    std::vector<uint8_t> row(kThumbWidth * 3);
    for (int x = 0; x < kThumbWidth; ++x) {
      row[x * 3] = 250;
      row[x * 3 + 1] = 10;
      row[x * 3 + 2] = 10;
    }
    for (int y = 0; y < kThumbHeight; ++y) TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0);
    TIFFWriteDirectory(tiff);
    WriteRawIfd(tiff);
  } else {
    // The raw image itself in IFD0.
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, options.orientation);
    CommonRawTags(tiff);
    // With neither thumbnail nor preview the file has a single directory and no SubIFD tag, which
    // is the layout the LibRaw test needs.
    if (options.jpegPreview) {
      uint64_t offsets[1] = {0};
      TIFFSetField(tiff, TIFFTAG_SUBIFD, 1, offsets);
    }
    WriteRawIfd(tiff);
  }
  // The preview goes last in both layouts. The damage test relies on this when it cuts the end of
  // the file and expects the thumbnail to survive.
  if (options.jpegPreview) WritePreviewIfd(tiff, GradientJpeg(kPreviewWidth, kPreviewHeight));
  TIFFClose(tiff);
}

ZRSize SizeOf(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  return ZRSize{bounds.width, bounds.height};
}

// The extension alone decides, whatever its case, and the file need not exist. It is taken from
// the last path component, so "/p.nef/file" has none. Plain TIFF is refused although a DNG is
// built on the same container.
TEST(RawPreview, SupportedExtensions) {
  const struct {
    const char* path;
    bool supported;
  } cases[] = {
      {"/p/IMG_1.CR2", true}, {"/p/dsc.nef", true},  {"/p/x.DNG", true},     {"/p/x.crw", true},
      {"/p/x.RAF", true},     {"/p/x.jpg", false},   {"/p/noextension", false}, {"/p.nef/file", false},
      {"/p/x.tif", false},    {"/p/x.mrw", true},
  };
  for (const auto& c : cases) {
    Owned<CFURLRef> url(FileURL(c.path));
    EXPECT_EQ(rawpreview::IsSupported(url), c.supported) << c.path;
  }
  EXPECT_FALSE(rawpreview::IsSupported(nullptr));
}

TEST(RawPreview, DngPreviewsMetadataAndSize) {
  ScopedTestCodec codec;
  TempFolder folder("raw");
  const std::string path = folder.path("IMG_7.dng");
  WriteDng(path, DngOptions{});
  // The exposure fields are added by exiftool when it is installed, and the checks on them at the
  // end of the test have the same condition. The rest of the test holds without the tool.
  if (ToolAvailable("exiftool"))
    CommandOutput("exiftool -q -overwrite_original -ExposureTime=1/125 -FNumber=4 -ISO=100 -ExposureCompensation=-1"
                  " '" + path + "' 2>&1");

  Owned<CFURLRef> url(FileURL(path));
  rawpreview::Request request;
  // An intermediate request brings the thumbnail and the full-size preview along with it, as the
  // checks below show, whereas a request for one of those two brings only that one.
  request.previewTypes = rawpreview::kPreviewIntermediate;
  request.requestedSize = ZRSize{256, 160};
  Doc doc;
  ASSERT_EQ(rawpreview::Extract(url, request, nullptr, nullptr, doc.out()), 0);
  ASSERT_NE(doc.get(), nullptr);

  // Upright previews: the file says orientation 6.
  ASSERT_NE(ZRDocGetThumbnail(doc), nullptr);
  // Orientation 6 swaps the sides, so the stored 160 × 106 thumbnail comes out 106 wide and 160
  // high.
  EXPECT_EQ(SizeOf(ZRDocGetThumbnail(doc)).width, kThumbHeight);
  EXPECT_EQ(SizeOf(ZRDocGetThumbnail(doc)).height, kThumbWidth);
  ASSERT_NE(ZRDocGetIntermediatePreview(doc), nullptr);
  // The smallest preview covering 256 × 160 (the thumbnail does not), halved: halving
  // again would no longer cover it.
  EXPECT_EQ(SizeOf(ZRDocGetIntermediatePreview(doc)).width, kPreviewHeight / 2);
  // The codec keeps halving while the result still covers the request: 512 × 340 becomes 256 ×
  // 170, which covers 256 × 160, but 128 × 85 would not. Turned upright, that is 170 × 256.
  EXPECT_EQ(SizeOf(ZRDocGetIntermediatePreview(doc)).height, kPreviewWidth / 2);
  ASSERT_NE(ZRDocGetFullSizePreview(doc), nullptr);
  EXPECT_EQ(SizeOf(ZRDocGetFullSizePreview(doc)).width, kPreviewHeight);
  EXPECT_EQ(SizeOf(ZRDocGetFullSizePreview(doc)).height, kPreviewWidth);
  // The JPEG's left column is black, its right column red: turned clockwise, the top row
  // is the left column.
  uint8_t pixel[3] = {};
  // Reads one pixel two rows from the top. After the turn this is column 2 of the gradient, with
  // red 2 * 255 / 511 = 0; three rows from the bottom is column 509, with red 254. The limits of
  // 30 and 220 leave room for JPEG loss. A turn the other way would swap the two readings.
  ZRImageRead(ZRDocGetFullSizePreview(doc), ZRRect{kPreviewHeight / 2, 2, 1, 1}, 0, 2, pixel, 0);
  EXPECT_LT(pixel[0], 30);
  ZRImageRead(ZRDocGetFullSizePreview(doc), ZRRect{kPreviewHeight / 2, kPreviewWidth - 3, 1, 1}, 0, 2, pixel, 0);
  EXPECT_GT(pixel[0], 220);

  const ZRRect bounds = ZRDocGetBounds(doc);
  // The document's bounds are those of the upright picture, 400 × 600, while the record keeps the
  // size as stored, 600 × 400. Code that compares the two has to allow for the orientation.
  EXPECT_EQ(bounds.width, kRawHeight);
  EXPECT_EQ(bounds.height, kRawWidth);
  EXPECT_EQ(ZRDocGetImageFormat(doc), kZRImageFormatDNG);
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  ZRSize size{};
  EXPECT_TRUE(ZRMetaDataGetDimensions(meta, &size));
  EXPECT_EQ(size.width, kRawWidth);
  EXPECT_EQ(size.height, kRawHeight);
  Owned<CFStringRef> make(ZRMetaDataGetMakeCopy(meta));
  EXPECT_EQ(Utf8(make.get()), "Acme");
  if (ToolAvailable("exiftool")) {
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "ExposureTime"), "1/125");
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "ExposureBiasValue"), "-1/1");
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "ISOSpeedRatings"), "100");
  }
}

// Each row gives a request and says which of the three previews the document may hold. An image
// that was not asked for fails the test just as a missing one does, so needless decoding is caught
// too.
TEST(RawPreview, RequestsChooseWhatIsDecoded) {
  ScopedTestCodec codec;
  TempFolder folder("raw");
  const std::string path = folder.path("IMG_8.dng");
  WriteDng(path, DngOptions{true, true, 1});
  Owned<CFURLRef> url(FileURL(path));
  const struct {
    const char* name;
    int32_t types;
    bool skipThumbnail;
    bool thumbnail, intermediate, full;
  } cases[] = {
      {"thumbnail", rawpreview::kPreviewThumbnail, false, true, false, false},
      {"full size", rawpreview::kPreviewFullSize, false, false, false, true},
      {"metadata only", rawpreview::kPreviewMetaDataOnly | rawpreview::kPreviewIntermediate, false, false, false, false},
      {"metadata pair", 0x042, false, false, false, false},
      {"all but the thumbnail", rawpreview::kPreviewIntermediate, true, false, true, true},
  };
  for (const auto& c : cases) {
    // `requestedSize` keeps its default, so these rows test the choice of previews and not the
    // scaling.
    rawpreview::Request request;
    request.previewTypes = c.types;
    request.skipThumbnail = c.skipThumbnail;
    Doc doc;
    ASSERT_EQ(rawpreview::Extract(url, request, nullptr, nullptr, doc.out()), 0) << c.name;
    EXPECT_EQ(ZRDocGetThumbnail(doc) != nullptr, c.thumbnail) << c.name;
    EXPECT_EQ(ZRDocGetIntermediatePreview(doc) != nullptr, c.intermediate) << c.name;
    EXPECT_EQ(ZRDocGetFullSizePreview(doc) != nullptr, c.full) << c.name;
    // The metadata comes whatever was asked.
    EXPECT_EQ(Field(ZRDocGetMetaData(doc), kZRMetaDataNameSpaceGlobal, "Model"), "Snapper 5") << c.name;
  }
  // Without a JPEG codec the JPEG preview cannot be had.
  MetaDataSetImageCodec(nullptr);
  // The file still has its uncompressed thumbnail, but a request for the full size alone is not
  // answered with it: the call fails and leaves the document null. Clearing the codec halfway is
  // fine for later tests, because the holder's destructor puts back the one it saved.
  rawpreview::Request full;
  full.previewTypes = rawpreview::kPreviewFullSize;
  Doc doc;
  EXPECT_EQ(rawpreview::Extract(url, full, nullptr, nullptr, doc.out()), kZRObjectNotObtainedErr);
  EXPECT_EQ(doc.get(), nullptr);
}

TEST(RawPreview, TheCallersRecordIsFilled) {
  ScopedTestCodec codec;
  TempFolder folder("raw");
  const std::string path = folder.path("IMG_9.dng");
  WriteDng(path, DngOptions{});
  // A sidecar turns the photo back upright.
  const std::string sidecar =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description rdf:about='' xmlns:tiff='http://ns.adobe.com/tiff/1.0/' tiff:Orientation='1'/>"
      "</rdf:RDF></x:xmpmeta>";
  // The sidecar is found by name: same folder, same base name, with the extension .xmp. Its
  // orientation 1 has to win over the 6 written in the DNG.
  WriteFile(folder.path("IMG_9.xmp"), std::vector<uint8_t>(sidecar.begin(), sidecar.end()));
  Meta meta(ZRMetaDataCreate());
  Owned<CFURLRef> url(FileURL(path));
  rawpreview::Request request;
  request.previewTypes = rawpreview::kPreviewFullSize;
  Doc doc;
  ASSERT_EQ(rawpreview::Extract(url, request, nullptr, meta, doc.out()), 0);
  // The document holds the very record the caller passed in, not a copy, so the caller sees the
  // values through its own pointer. The width of 512 in the next check shows that the sidecar's
  // orientation was used and nothing was turned.
  EXPECT_EQ(ZRDocGetMetaData(doc), meta.get());
  EXPECT_EQ(SizeOf(ZRDocGetFullSizePreview(doc)).width, kPreviewWidth);
  // 0x400 leaves the sidecar unread.
  request.previewTypes |= rawpreview::kPreviewSkipSidecar;
  // No record is passed this time, so the orientation left in `meta` by the first call cannot
  // affect the result. The file's own 6 applies again and the width becomes 340.
  ASSERT_EQ(rawpreview::Extract(url, request, nullptr, nullptr, doc.out()), 0);
  EXPECT_EQ(SizeOf(ZRDocGetFullSizePreview(doc)).width, kPreviewHeight);
}

// Damaged previews are passed over; what is sound still comes.
TEST(RawPreview, DamagedPreviewsArePassedOver) {
  ScopedTestCodec codec;
  TempFolder folder("raw");
  const std::string path = folder.path("IMG_10.dng");
  WriteDng(path, DngOptions{true, true, 1});
  std::vector<uint8_t> bytes = ReadFile(path);
  // Cut the file in the middle of the JPEG preview, which was written last.
  bytes.resize(bytes.size() - 200);
  Owned<CFDataRef> data(Data(bytes));
  __ZRStream* stream = ZRStreamCreateForData(data);
  // The caller opens the stream before the extraction and releases it afterwards, on the failing
  // road below as well.
  ASSERT_EQ(ZRStreamOpen(stream), 0);
  rawpreview::Request request;
  request.previewTypes = rawpreview::kPreviewIntermediate;
  Doc doc;
  ASSERT_EQ(rawpreview::ExtractFromStream(stream, request, nullptr, doc.out()), 0);
  // Only the thumbnail is left to serve every preview.
  ASSERT_NE(ZRDocGetFullSizePreview(doc), nullptr);
  // With the JPEG gone, the 160-pixel thumbnail serves as the full-size preview too. Orientation 1
  // keeps its width as stored.
  EXPECT_EQ(SizeOf(ZRDocGetFullSizePreview(doc)).width, kThumbWidth);
  ZRStreamRelease(stream);

  // A file that is not TIFF at all.
  Owned<CFDataRef> junk(Data(std::string("not a raw file at all")));
  stream = ZRStreamCreateForData(junk);
  ZRStreamOpen(stream);
  // `doc` still holds the result of the extraction above, so the null check after this call shows
  // that a failure does not leave the earlier document in the caller's hands.
  EXPECT_EQ(rawpreview::ExtractFromStream(stream, request, nullptr, doc.out()), kZRInvalidDataErr);
  EXPECT_EQ(doc.get(), nullptr);
  ZRStreamRelease(stream);
}

// A raw whose previews the walk cannot find goes to LibRaw, which still names the camera
// and the raw size.
TEST(RawPreview, LibRawIdentifiesWhatTheWalkCannotServe) {
  ScopedTestCodec codec;
  TempFolder folder("raw");
  const std::string path = folder.path("IMG_11.dng");
  // Leaves only the raw image in the file. The thumbnail asked for cannot be had, yet the call
  // succeeds with a record and no preview, so callers have to check for a null preview even when
  // the result is 0.
  WriteDng(path, DngOptions{false, false, 8});
  Owned<CFURLRef> url(FileURL(path));
  rawpreview::Request request;
  request.previewTypes = rawpreview::kPreviewThumbnail;
  Doc doc;
  ASSERT_EQ(rawpreview::Extract(url, request, nullptr, nullptr, doc.out()), 0);
  EXPECT_EQ(ZRDocGetBestPreview(doc), nullptr);
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "Make"), "Acme");
  ZRSize size{};
  EXPECT_TRUE(ZRMetaDataGetDimensions(meta, &size));
  EXPECT_EQ(size.width, kRawWidth);
  ZRMetaDataOrientation orientation = 0;
  EXPECT_TRUE(ZRMetaDataGetOrientation(meta, &orientation));
  EXPECT_EQ(orientation, 8);
  // Orientation 8 is a quarter turn as well, so the upright bounds are 400 wide although the
  // record gives a width of 600.
  EXPECT_EQ(ZRDocGetBounds(doc).width, kRawHeight);

  // A file LibRaw does not take either.
  const std::string junk = folder.path("junk.raf");
  // The name has a supported extension, so the refusal has to come from the content. The test asks
  // only for some error, not a particular code, and for a null document.
  WriteFile(junk, std::vector<uint8_t>(64, 7));
  Owned<CFURLRef> junkUrl(FileURL(junk));
  EXPECT_NE(rawpreview::Extract(junkUrl, request, nullptr, nullptr, doc.out()), 0);
  EXPECT_EQ(doc.get(), nullptr);
}

// A raw's size is the picture's, as LibRaw gives it once the sensor's masked borders are
// cropped (the raw directory's size is the whole sensor's), as the raw engine develops it;
// the same bytes as a DNG keep the directory's own road.
TEST(RawPreview, ARawsSizeIsThePicturesAfterTheMaskedBorders) {
  TempFolder folder("raw_size");
  lumextest::DngCamera camera;
  // The area runs top, left, bottom, right: 46 - 2 = 44 rows and 60 - 4 = 56 columns, the 56 × 44
  // expected for the .nef and .orf names.
  camera.activeArea[0] = 2;
  camera.activeArea[1] = 4;
  camera.activeArea[2] = 46;
  camera.activeArea[3] = 60;
  const struct {
    const char* name;
    int32_t width, height;
  } cases[] = {{"IMG_1.nef", 56, 44}, {"IMG_1.orf", 56, 44}, {"IMG_1.dng", lumextest::kDngWidth, lumextest::kDngHeight}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.path(c.name);
    // The same camera data is written under three names, so only the extension can lead to a
    // different size. No codec is installed, since a metadata-only request decodes no preview.
    ASSERT_TRUE(lumextest::WriteCFADng(path, camera));
    Owned<CFURLRef> url(FileURL(path));
    rawpreview::Request request;
    request.previewTypes = rawpreview::kPreviewMetaDataOnly;
    Doc doc;
    ASSERT_EQ(rawpreview::Extract(url, request, nullptr, nullptr, doc.out()), 0);
    ZRSize size{};
    ASSERT_TRUE(ZRMetaDataGetDimensions(ZRDocGetMetaData(doc), &size));
    EXPECT_EQ(std::make_pair(c.width, c.height), std::make_pair(size.width, size.height));
    // The camera as the file's own directory names it, not as LibRaw spells it.
    EXPECT_EQ(Field(ZRDocGetMetaData(doc), kZRMetaDataNameSpaceGlobal, "Make"), "Acme");
  }
}

// What LibRaw hands as floats goes into the record as the file wrote it: exposure times
// of the forms cameras write taken back exactly, others to the standard table; a timestamp
// LibRaw made as local time broken down as local time, in any zone.
TEST(RawPreview, LibRawsExposureAndTimestampInTheRecordsForms) {
  // Fractions are compared as numerator and denominator, not as values, so their form counts: 2.5
  // seconds must stay 25/10 and not be reduced to 5/2, and 0.3 must be 3/10 and not 1/3.
  const struct {
    float seconds;
    int32_t numerator, denominator;
  } times[] = {{1.0f / 230, 1, 230}, {1.0f / 8000, 1, 8000}, {1.0f / 3, 1, 3}, {0.3f, 3, 10},
               {2.5f, 25, 10},       {30.0f, 30, 1},         {1.0f, 1, 1}};
  for (const auto& t : times) {
    const ZRRational r = ZRUtilsGetRationalForCameraExposureTime(t.seconds);
    EXPECT_EQ(std::make_pair(t.numerator, t.denominator), std::make_pair(r.numerator, r.denominator)) << t.seconds;
  }
  // Neither 1/n nor tenths: the table's nearest stop, as before.
  const ZRRational odd = ZRUtilsGetRationalForCameraExposureTime(0.00437f);
  const ZRRational table = ZRUtilsGetRationalForExposureTime(0.00437f);
  EXPECT_EQ(std::make_pair(table.numerator, table.denominator), std::make_pair(odd.numerator, odd.denominator));

  const char* before = std::getenv("TZ");
  // The value is copied because the pointer from getenv may no longer be good once setenv has
  // changed the variable.
  const std::string saved = before ? before : "";
  // The zones are UTC, one west of it with summer time and one east without. POSIX counts the
  // offset westward, so "JST-9" is nine hours ahead. The June date falls within summer time in the
  // second zone, so a conversion that ignored it would be an hour out.
  for (const char* zone : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "JST-9"}) {
    SCOPED_TRACE(zone);
    setenv("TZ", zone, 1);
    // tzset makes the C library take up the new TZ; changing the variable alone need not reach its
    // time functions.
    tzset();
    struct tm local {};
    local.tm_year = 2005 - 1900;
    // Months count from 0 in struct tm, so 5 is June and the parts below must give 6. The -1 in
    // `tm_isdst` lets mktime work out whether summer time applies.
    local.tm_mon = 5;
    local.tm_mday = 7;
    local.tm_hour = 8;
    local.tm_min = 9;
    local.tm_sec = 10;
    local.tm_isdst = -1;
    const time_t stamp = mktime(&local);  // as LibRaw makes it
    __ZRDate* date = nullptr;
    ASSERT_EQ(librawpreview::CreateCaptureDate(static_cast<int64_t>(stamp), &date), 0);
    ZRDateComponents parts{};
    ASSERT_EQ(ZRDateGetComponents(date, &parts), 0);
    ZRDateRelease(date);
    // The time stamp differs from zone to zone, but the parts must be the same local date and
    // time, 2005-06-07 08:09:10, in each of them.
    EXPECT_EQ(std::vector<int32_t>({2005, 6, 7, 8, 9, 10}),
              std::vector<int32_t>({parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second}));
  }
  // An unset TZ has to be unset again and not set to "", because the C library treats an empty
  // value differently from none.
  if (before) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace metatest

namespace metatest {
namespace {

// The properties become attributes of rdf:Description, so they have to be written as name='value'
// pairs with the xmp or dc prefix declared here. Nothing is escaped, and a quote or an ampersand
// in a value would break the packet.
std::string Packet(const std::string& properties) {
  return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
         "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
         "xmlns:dc='http://purl.org/dc/elements/1.1/' " +
         properties + "/></rdf:RDF></x:xmpmeta>";
}

TEST(RawPreview, MergeDngWritesXmpInPlace) {
  ScopedTestCodec codec;
  TempFolder folder("raw");
  const std::string path = folder.path("IMG_12.dng");
  WriteDng(path, DngOptions{true, true, 1});
  const size_t before = ReadFile(path).size();
  Owned<CFURLRef> url(FileURL(path));

  // The first merge adds the tag; the second merges into the file's own packet.
  Owned<CFDataRef> first(Data(Packet("xmp:Rating='2' xmp:Label='Green'")));
  // This merge sets Rating 2 and Label Green, the next only Rating 5. The result has to be 5 and
  // Green: a given property replaces the old one, and one left out is kept. A merge that replaced
  // the whole packet would lose the label.
  ASSERT_EQ(ZRMetaDataMergeDng(url, first), 0);
  Owned<CFDataRef> second(Data(Packet("xmp:Rating='5'")));
  ASSERT_EQ(ZRMetaDataMergeDng(url, second), 0);
  EXPECT_GT(ReadFile(path).size(), before);

  rawpreview::Request request;
  // With the sidecar left out, the rating and label read back can only come from the DNG itself.
  request.previewTypes = rawpreview::kPreviewFullSize | rawpreview::kPreviewSkipSidecar;
  Doc doc;
  ASSERT_EQ(rawpreview::Extract(url, request, nullptr, nullptr, doc.out()), 0);
  EXPECT_EQ(Field(ZRDocGetMetaData(doc), kZRMetaDataNameSpaceGlobal, "Rating"), "5");
  EXPECT_EQ(Field(ZRDocGetMetaData(doc), kZRMetaDataNameSpaceGlobal, "Label"), "Green");
  EXPECT_EQ(SizeOf(ZRDocGetFullSizePreview(doc)).width, kPreviewWidth);  // the sub-directories still lead there

  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tiff, nullptr);
  // The raw image and the preview hang from IFD0 as sub-directories, so the main chain has one
  // entry. It must still have one after two merges, or a directory was added to the chain.
  EXPECT_EQ(TIFFNumberOfDirectories(tiff), 1);
  TIFFClose(tiff);
  if (ToolAvailable("exiftool")) {
    auto tags = ExiftoolTags(path, {"XMP-xmp:Rating", "XMP-xmp:Label", "Make", "Warning"});
    EXPECT_EQ(tags["Rating"], "5");
    EXPECT_EQ(tags["Label"], "Green");
    EXPECT_EQ(tags["Make"], "Acme");
    EXPECT_EQ(tags.count("Warning"), 0u) << tags["Warning"];
  }

  // A packet that is not XMP changes nothing.
  const std::vector<uint8_t> kept = ReadFile(path);
  Owned<CFDataRef> junk(Data(std::string("junk")));
  EXPECT_EQ(ZRMetaDataMergeDng(url, junk), kZRInvalidDataErr);
  // The file is compared byte for byte, which shows that the packet was refused before anything
  // was written.
  EXPECT_EQ(ReadFile(path), kept);
  // Both arguments are bad here, and the error is the one for the null URL, not the one for the
  // junk packet.
  EXPECT_EQ(ZRMetaDataMergeDng(nullptr, junk), kZRBadArgumentErr);
}

}  // namespace
}  // namespace metatest

namespace metatest {
namespace {

// The framework's preview read reaches the extractor, which marks the options.
TEST(RawPreview, FrameworkPreviewReadsReachTheExtractor) {
  ScopedTestCodec codec;
  TempFolder folder("raw");
  const std::string path = folder.path("IMG_13.DNG");
  WriteDng(path, DngOptions{true, true, 1});
  Owned<CFURLRef> url(FileURL(path));
  EXPECT_TRUE(ZRImageFormatGetSupportedForPreviewExtraction(url));
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  // These are the framework's flags, not the extractor's own `rawpreview` ones used in the tests
  // above, so this also checks that they are passed on with the right meaning.
  ZRImageFormatOptionsSetPreviewTypes(options, kZRPreviewTypeThumbnail | kZRPreviewTypeFullSize);
  Doc doc;
  ASSERT_EQ(ZRImageFormatGetPreviews2(url, options, nullptr, doc.out()), 0);
  ASSERT_NE(doc.get(), nullptr);
  EXPECT_NE(ZRDocGetThumbnail(doc), nullptr);
  EXPECT_EQ(SizeOf(ZRDocGetFullSizePreview(doc)).width, kPreviewWidth);
  // The read changes the options object passed in: it records the preview implementation and adds
  // the embedded-only flag, which was not set above. Code that uses the same options for a second
  // read takes these changes along.
  EXPECT_EQ(ZRImageFormatOptionsGetImplementation(options), kZRImageFormatImplPreview);
  EXPECT_NE(ZRImageFormatOptionsGetPreviewTypes(options) & kZRPreviewTypeEmbeddedOnly, 0);
  ZRImageFormatOptionsRelease(options);
}

}  // namespace
}  // namespace metatest
