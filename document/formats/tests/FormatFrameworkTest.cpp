// The image-format framework: the format table, options and lens data, file names, the
// factory's choices, reading and writing files (the original kept until a write is
// complete), image data, PSD resource blocks and the smart-object thumbnail codec.
#include "FormatsTestSupport.h"

#include "FileSizeLimit.h"

#include "CImageFormat.h"
#include "ImageFormatRegistry.h"
#include "MetaDataBridge.h"

#include <ZRDocument/ZRLayerSmart.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRDocument/ZRSmartRSRC.h>

#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRThread.h>
#include <ZRCore/ZRUtils.h>

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace {

using namespace fmttest;

// Creates one folder level only, so TMPDIR itself has to exist. The result of mkdir is ignored,
// which lets each test call this again when the folder is already there. Files left in it by one
// test are seen by the next.
std::string TempFolder() {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder ? folder : "/tmp") + "/framework";
  ::mkdir(path.c_str(), 0700);
  return path;
}

// The caller owns the returned URL and wraps it in Owned. The length passed is in bytes, not
// characters, and the path need not exist, which the naming tests rely on.
CFURLRef CreateURL(const std::string& path) {
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                 static_cast<CFIndex>(path.size()), false);
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison rather than as an error of its own.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Leaves out "." and ".." but keeps longer names that start with a dot, so a hidden temporary file
// left by a save is listed too. The order is whatever readdir gives; the callers compare against a
// single name, so it does not matter to them. A folder that cannot be opened gives an empty list.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir))
      if (entry->d_name[0] != '.' || std::string(entry->d_name).size() > 2) names.push_back(entry->d_name);
    ::closedir(dir);
  }
  return names;
}

ZRImageFormatType TypeOf(const char* name) {
  Owned<CFStringRef> text(Cf(name));
  return ZRImageFormatGetTypeFromName(text);
}

TEST(FormatTable, ExtensionsResolveIgnoringCase) {
  for (const char* name : {"a.jpg", "a.JPG", "a.Jpeg", "a.jpeg"}) EXPECT_EQ(kZRImageFormatJPEG, TypeOf(name)) << name;
  // The lookup is not the reverse of naming: "jpf" resolves to no type here, although
  // ValidFileNames expects that extension to be given out for JPEG 2000.
  EXPECT_EQ(kZRImageFormatNone, TypeOf("a.jpf"));
  // A bare "jpg" has no dot, so it counts as a name without an extension and not as an extension.
  EXPECT_EQ(kZRImageFormatNone, TypeOf("jpg"));
  EXPECT_EQ(kZRImageFormatDNG, TypeOf("shot.DNG"));
  EXPECT_EQ(kZRImageFormatRaw, TypeOf("shot.cr2"));
  EXPECT_EQ(kZRImageFormatPSB, TypeOf("big.psb"));
  EXPECT_EQ(kZRImageFormatTIFF, TypeOf("x.tiff"));
}

TEST(FormatTable, RowsAndTheirExtensions) {
  CFArrayRef raw = ZRImageFormatDescGetExtensionsByType(kZRImageFormatRaw);
  ASSERT_NE(nullptr, raw);
  // The count is pinned. A new raw extension means changing 34 here and in the loop bound below,
  // and the index 33 of the last entry.
  ASSERT_EQ(34, CFArrayGetCount(raw));
  EXPECT_EQ("3fr", Utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(raw, 0))));
  EXPECT_EQ("x3f", Utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(raw, 33))));
  // Checks that the list is sorted without regard to case by comparing neighbours; equal
  // neighbours would pass. It starts at 1 because each step looks back at i - 1.
  for (CFIndex i = 1; i < 34; ++i)
    EXPECT_NE(kCFCompareGreaterThan, CFStringCompare(static_cast<CFStringRef>(CFArrayGetValueAtIndex(raw, i - 1)),
                                                     static_cast<CFStringRef>(CFArrayGetValueAtIndex(raw, i)),
                                                     kCFCompareCaseInsensitive));
  EXPECT_EQ(7, CFArrayGetCount(ZRImageFormatGetAll()));
  // This array is a copy the test must release, hence Owned, while the one from
  // ZRImageFormatGetAll is only borrowed.
  Owned<CFArrayRef> writable(ZRImageFormatGetWriteDescsCopy());
  // Compared index by index, so the order of the writable rows matters as well as their number.
  // DNG and raw are absent: they can be read by type but not offered for writing.
  const ZRImageFormatType expected[] = {kZRImageFormatJPEG, kZRImageFormatPSD, kZRImageFormatPSB, kZRImageFormatTIFF,
                                        kZRImageFormatPNG};
  ASSERT_EQ(5, CFArrayGetCount(writable));
  for (CFIndex i = 0; i < 5; ++i) {
    auto* row = static_cast<CImageFormatDesc*>(const_cast<void*>(CFArrayGetValueAtIndex(writable, i)));
    EXPECT_EQ(expected[i], ZRImageFormatDescGetType(row));
    EXPECT_TRUE(ZRImageFormatDescGetWrite(row));
  }
  // Rows are fetched by position, PSD at 1 and JPEG at 0, so reordering the table breaks these
  // checks even if every row is still right.
  auto* psd = static_cast<CImageFormatDesc*>(const_cast<void*>(CFArrayGetValueAtIndex(ZRImageFormatGetAll(), 1)));
  EXPECT_EQ("Photoshop", Utf8(ZRImageFormatDescGetDisplayName(psd)));
  EXPECT_TRUE(ZRImageFormatDescGetTransparency(psd));
  auto* jpeg = static_cast<CImageFormatDesc*>(const_cast<void*>(CFArrayGetValueAtIndex(ZRImageFormatGetAll(), 0)));
  EXPECT_FALSE(ZRImageFormatDescGetTransparency(jpeg));
}

TEST(FormatOptions, DefaultsAndLensData) {
  Options options(ZRImageFormatOptionsCreate());
  EXPECT_EQ(100, ZRImageFormatOptionsGetJpegQuality(options));
  EXPECT_EQ(1, ZRImageFormatOptionsGetThreadCount(options));
  EXPECT_EQ(0, ZRImageFormatOptionsGetImplementation(options));
  EXPECT_EQ(kZRColorProfileSRGB, ZRImageFormatOptionsGetColorProfile(options));
  // The OR is 0 only if all four values are 0, so one check covers them; a failure does not tell
  // which one was set.
  EXPECT_EQ(0, ZRImageFormatOptionsGetCompositeOnly(options) | ZRImageFormatOptionsGetLoad16Bit(options) |
                   ZRImageFormatOptionsGetMetaDataOnly(options) | ZRImageFormatOptionsGetPreviewTypes(options));

  CImageFormatLensData* lens = nullptr;
  Owned<CFStringRef> make(Cf("Lens Co"));
  Owned<CFStringRef> model(Cf("50mm"));
  // Same make and model as the accepted call below, so the refusal comes from the three numbers:
  // 1, 0, 2 is turned down and -1.5, 2, 3 is taken. The output stays null on refusal.
  EXPECT_EQ(kZRBadArgumentErr, ZRImageFormatCreateLensCorrectionData(make, model, 1.0f, 0.0f, 2.0f, &lens));
  EXPECT_EQ(nullptr, lens);
  ASSERT_EQ(0, ZRImageFormatCreateLensCorrectionData(make, model, -1.5f, 2.0f, 3.0f, &lens));
  // Setting the record the options already hold keeps it alive.
  ASSERT_EQ(0, ZRImageFormatOptionsSetLensCorrectionData(options, lens));
  // The test gives up its own reference first, so the record now lives through the options. A
  // setter that released the old record before retaining the new one would then free the very
  // record it was handed, and the reads below would touch freed memory.
  ZRImageFormatReleaseLensCorrectionData(lens);
  ASSERT_EQ(0, ZRImageFormatOptionsSetLensCorrectionData(options, ZRImageFormatOptionsGetLensCorrectionData(options)));
  CFStringRef lensMake = nullptr, lensModel = nullptr;
  float first = 0, second = 0, third = 0;
  // The two null arguments show that outputs the caller does not want may be left out. The strings
  // are borrowed from the record, so they are not released here.
  ASSERT_EQ(0, ZRImageFormatGetLensCorrectionData2(ZRImageFormatOptionsGetLensCorrectionData(options), nullptr,
                                                   nullptr, &lensMake, &lensModel, &first, &second, &third));
  EXPECT_EQ("Lens Co", Utf8(lensMake));
  EXPECT_EQ("50mm", Utf8(lensModel));
  EXPECT_EQ(-1.5f, first);
  EXPECT_EQ(3.0f, third);
  EXPECT_EQ(kZRBadArgumentErr, ZRImageFormatOptionsSetLensCorrectionData(nullptr, nullptr));
}

TEST(FormatNames, ValidFileNames) {
  struct Case {
    const char* name;
    ZRImageFormatType type;
    const char* expected;
    ZRImageFormatType typeAfter;
  };
  // A known image extension is replaced (photo.tif becomes photo.psb), while an unknown one is
  // taken as part of the name and kept (a.b.xyz becomes a.b.xyz.psd). DNG and no type at all fall
  // back to JPEG, and the type variable is changed to match, so callers must use the type they get
  // back and not the one they passed.
  const Case cases[] = {{"photo.tif", kZRImageFormatPSB, "photo.psb", kZRImageFormatPSB},
                        {"a.b.xyz", kZRImageFormatPSD, "a.b.xyz.psd", kZRImageFormatPSD},
                        {"raw.dng", kZRImageFormatDNG, "raw.jpg", kZRImageFormatJPEG},
                        {"none", kZRImageFormatNone, "none.jpg", kZRImageFormatJPEG},
                        {"x.JPEG", kZRImageFormatJPEG2000, "x.jpf", kZRImageFormatJPEG2000}};
  for (const Case& c : cases) {
    Owned<CFStringRef> name(Cf(c.name));
    ZRImageFormatType type = c.type;
    Owned<CFStringRef> valid(ZRImageFormatCreateValidFileName(name, &type));
    EXPECT_EQ(c.expected, Utf8(valid)) << c.name;
    EXPECT_EQ(c.typeAfter, type) << c.name;
  }
  // Only the last path component changes; the folders stay as they were. Nothing exists at this
  // path, so the answer is worked out from the text alone.
  Owned<CFURLRef> url(CreateURL("/pictures/trip/shot.png"));
  ZRImageFormatType type = kZRImageFormatTIFF;
  Owned<CFURLRef> valid(ZRImageFormatCreateValidPath(url, &type));
  Owned<CFStringRef> path(CFURLCopyFileSystemPath(valid, kCFURLPOSIXPathStyle));
  EXPECT_EQ("/pictures/trip/shot.tif", Utf8(path));
}

TEST(FormatFactory, AdaptersByTypeAndImplementation) {
  ZRImageFormatImplementation impl = 0;
  CImageFormat* psd = CImageFormat::CreateFromType(kZRImageFormatPSD, impl, nullptr);
  ASSERT_NE(nullptr, psd);
  // An adapter made for PSD reports no type, while the PSB one below reports PSB. Code that needs
  // the type of a PSD file has to take it from the document read, which
  // SavedAndReadByTypeWithProgress checks.
  EXPECT_EQ(kZRImageFormatNone, ZRImageFormatGetType(psd));
  ZRImageFormatRelease(psd);
  CImageFormat* psb = CImageFormat::CreateFromType(kZRImageFormatPSB, impl, nullptr);
  ASSERT_NE(nullptr, psb);
  EXPECT_EQ(kZRImageFormatPSB, ZRImageFormatGetType(psb));
  ZRImageFormatRelease(psb);
  // JPEG 2000 is a known type with a file extension but has no adapter. Numbers outside the table,
  // 10 and -3, must give null as well and not index past its ends.
  for (ZRImageFormatType none : std::vector<ZRImageFormatType>{kZRImageFormatNone, kZRImageFormatJPEG2000, 10, -3})
    EXPECT_EQ(nullptr, CImageFormat::CreateFromType(none, impl, nullptr)) << none;
  impl = kZRImageFormatImplPreview;
  EXPECT_EQ(nullptr, CImageFormat::CreateFromType(kZRImageFormatRaw, impl, nullptr));

  // A file without extension, and a raw file with no raw reader in this build, have no reader.
  Options options(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetImplementation(options, kZRImageFormatImplPreview);
  Doc doc;
  Owned<CFURLRef> noExtension(CreateURL(TempFolder() + "/noextension"));
  EXPECT_EQ(kZRObjectNotObtainedErr, ZRImageFormatCreateDocFromFile(noExtension, nullptr, options, doc.out()));
  Owned<CFURLRef> raw(CreateURL(TempFolder() + "/shot.cr2"));
  EXPECT_EQ(kZRObjectNotObtainedErr, ZRImageFormatCreateDocFromFile(raw, nullptr, options, doc.out()));
  EXPECT_EQ(nullptr, doc.get());
}

// One entry is added to both vectors for every callback, so the same index in each belongs to the
// same call.
struct Recorded {
  std::vector<int32_t> commands;
  std::vector<intptr_t> refcons;
};

// The context is the Recorded given to ZRProgressSetCB, so that object must outlive every
// callback. The refcon is stored as a number because the test compares it with 0 and 7 and does
// not follow it as a pointer.
int32_t Record(__ZRProgress* progress, ZRProgressCmdType command) {
  auto* recorded = static_cast<Recorded*>(ZRProgressGetContext(progress));
  recorded->commands.push_back(command);
  recorded->refcons.push_back(reinterpret_cast<intptr_t>(ZRProgressGetRefcon(progress)));
  return 0;
}

TEST(FormatFiles, SavedAndReadByTypeWithProgress) {
  Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 12, 9));
  AddPatternLayer(doc, "One", ZRRect{0, 0, 12, 9}, 1);
  for (ZRImageFormatType type : std::vector<ZRImageFormatType>{kZRImageFormatPSD, kZRImageFormatPSB}) {
    const std::string path = TempFolder() + (type == kZRImageFormatPSB ? "/saved.psb" : "/saved.psd");
    Owned<CFURLRef> url(CreateURL(path));
    ASSERT_EQ(0, ZRImageFormatSaveDoc(url, type, nullptr, doc, nullptr));
    // Byte 5 is the low byte of the big-endian version that follows the four signature bytes: 1
    // for PSD and 2 for PSB. This shows that the requested type reached the header and not just
    // the file name.
    EXPECT_EQ(type == kZRImageFormatPSB ? 2 : 1, ReadFile(path)[5]);
    // The pixels were written upright.
    int32_t orientation = 0;
    // This looks at the document that was saved, not at one read back, so the orientation code
    // must stand at 1 in its own metadata after the save.
    EXPECT_TRUE(metabridge::GetOrientation(ZRDocGetMetaData(doc), orientation));
    EXPECT_EQ(1, orientation);

    __ZRProgress* progress = ZRProgressCreate();
    Recorded recorded;
    ZRProgressSetCB(progress, &Record, &recorded);
    Options options(ZRImageFormatOptionsCreate());
    Doc read;
    ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(url, progress, options, read.out()));
    // Released inside the loop body while recorded is still in scope, so no callback can reach a
    // Recorded that is gone.
    ZRProgressRelease(progress);
    EXPECT_EQ(type, ZRDocGetImageFormat(read));
    EXPECT_EQ(1, ZRDocGetLayerCount(read));
    Owned<CFStringRef> readPath(CFURLCopyFileSystemPath(ZRDocGetPath(read), kCFURLPOSIXPathStyle));
    EXPECT_EQ(path, Utf8(readPath));
    // An assertion rather than an expectation, since front and back on an empty vector are
    // undefined. Two entries at least also means that the first and last commands come from
    // different calls.
    ASSERT_GE(recorded.commands.size(), 2u);
    EXPECT_EQ(0, recorded.commands.front());
    EXPECT_EQ(4, recorded.commands.back());
    EXPECT_EQ(type == kZRImageFormatPSB ? 7 : 0, recorded.refcons.back()) << "the adapter's variant";
    // The count takes no document, so it covers the whole program: a document left in progress by
    // the save, the read or an earlier test would fail here.
    EXPECT_EQ(0, ZRDocGetInProgressCount());
  }
}

// A write that fails part-way leaves the file it was to replace as it was, and no
// temporary file behind; a complete write replaces it and keeps its permissions.
TEST(FormatFiles, AFailedSaveKeepsTheOriginal) {
  // A folder of its own, because the listing below must hold nothing but keep.psd, and other tests
  // leave files in the shared one.
  const std::string folder = TempFolder() + "/atomic";
  ::mkdir(folder.c_str(), 0700);
  const std::string path = folder + "/keep.psd";
  { std::ofstream(path, std::ios::binary) << "the user's original"; }
  ::chmod(path.c_str(), 0640);
  Owned<CFURLRef> url(CreateURL(path));

  Doc broken(MakeDoc(kZRColorSpaceRGB, 8, 8, 8));
  __ZRLayer* layer = AddPatternLayer(broken, "Smart", ZRRect{0, 0, 8, 8}, 1);
  // Making a layer smart works on the target layer, so the target has to be chosen first.
  ZRDocSetTargetLayer(broken, layer);
  ASSERT_EQ(0, ZRDocMakeTargetLayerSmart(broken));
  __ZRLayerSmartItem* item = ZRLayerSmartItemCreate();  // no settings: the write fails
  ZRLayerInsertSmartItem(layer, item, -1);
  // The layer keeps the item after the insertion; this drops only the reference that came with
  // creating it.
  ZRLayerSmartItemRelease(item);
  EXPECT_EQ(kZRBadArgumentErr, ZRImageFormatSaveDoc(url, kZRImageFormatPSD, nullptr, broken, nullptr));
  EXPECT_EQ("the user's original", ReadFile(path));
  // The whole listing is compared, so a temporary file under any other name would show as an extra
  // entry.
  EXPECT_EQ(std::vector<std::string>{"keep.psd"}, FolderEntries(folder));

  Doc good(MakeDoc(kZRColorSpaceRGB, 8, 8, 8));
  AddPatternLayer(good, "Plain", ZRRect{0, 0, 8, 8}, 1);
  ASSERT_EQ(0, ZRImageFormatSaveDoc(url, kZRImageFormatPSD, nullptr, good, nullptr));
  EXPECT_EQ("8BPS", ReadFile(path).substr(0, 4));
  struct stat info;
  ASSERT_EQ(0, ::stat(path.c_str(), &info));
  // The mask drops the file-type bits and keeps the permission bits. The 0640 was set by chmod
  // before the first save, so a replacement that kept the default mode of a newly created file,
  // such as 0600 or 0644, would fail.
  EXPECT_EQ(0640u, info.st_mode & 07777);
  EXPECT_EQ(std::vector<std::string>{"keep.psd"}, FolderEntries(folder));
}

// A disk that fills during a document save, for every format that writes: the save fails
// and the user's file keeps its bytes, both when the disk fills part-way and when only the
// last buffered bytes (written out by the close after the encoder finished) do not fit.
TEST(FormatFiles, ASaveOnAFullDiskFailsAndKeepsTheOriginal) {
  struct Case {
    ZRImageFormatType type;
    const char* name;
  };
  const Case cases[] = {{kZRImageFormatPSD, "keep.psd"},
                        {kZRImageFormatTIFF, "keep.tif"},
                        {kZRImageFormatJPEG, "keep.jpg"},
                        {kZRImageFormatPNG, "keep.png"}};
  const std::string folder = TempFolder() + "/fulldisk";
  ::mkdir(folder.c_str(), 0700);
  Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 160, 120));
  AddPatternLayer(doc, "Plain", ZRRect{0, 0, 160, 120}, 3);
  const std::string original = zrtest::OriginalBytes(300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The size a complete save of this document has.
    const std::string sizing = folder + "/sizing-" + c.name;
    Owned<CFURLRef> sizingURL(CreateURL(sizing));
    // An unlimited save of the same document gives the exact size to cut short. This relies on
    // each encoder producing the same number of bytes every time, otherwise one byte less than
    // that size might be enough.
    ASSERT_EQ(0, ZRImageFormatSaveDoc(sizingURL, c.type, nullptr, doc, nullptr));
    const size_t complete = ReadFile(sizing).size();
    ::unlink(sizing.c_str());
    // Even the smaller limit must lie beyond the 300-byte original, so the complete file needs at
    // least 602 bytes. If a format ever packs this picture tighter, enlarge the document.
    ASSERT_GT(complete / 2, original.size());

    const std::string path = folder + "/" + c.name;
    Owned<CFURLRef> url(CreateURL(path));
    // For a complete size of 1000 bytes the limits would be 500 and 999: the first stops the
    // encoder midway, the second leaves out just the last byte.
    for (const size_t limitBytes : {complete / 2, complete - 1}) {
      SCOPED_TRACE(limitBytes);
      // Written afresh for each limit and before the limit applies, so damage done in one round
      // cannot carry over into the next.
      ASSERT_TRUE(zrtest::PutFileBytes(path, original));
      // Declared outside the block so that the limit is lifted before the checks read files again.
      // EFBIG is the code POSIX gives for a write beyond the file-size limit, and it has to come
      // through the save unchanged.
      int32_t result = 0;
      {
        zrtest::ScopedFileSizeLimit limit(limitBytes);
        ASSERT_TRUE(limit.Active());
        result = ZRImageFormatSaveDoc(url, c.type, nullptr, doc, nullptr);
      }
      // The disk's own code, so that a full disk is reported as what it is.
      EXPECT_EQ(EFBIG, result);
      // Compared with == inside EXPECT_TRUE so that a failure prints the message and not two runs
      // of binary bytes.
      EXPECT_TRUE(zrtest::FileBytes(path) == original) << "the original was replaced";
      EXPECT_EQ(std::vector<std::string>{c.name}, FolderEntries(folder));
    }
    ::unlink(path.c_str());
  }
}

TEST(FormatData, ImagesThroughDataAndThumbnails) {
  Image image(MakePatternImage(33, 21, 8, 4, kZRColorSpaceRGB, 1, 3));
  CFDataRef data = nullptr;
  ASSERT_EQ(0, ZRImageFormatSaveImageToData(image, kZRImageFormatPSD, &data));
  // Takes over the bytes just returned, which leaves the data variable free to be passed as an
  // output again further down.
  Owned<CFDataRef> held(data);
  Image back;
  ASSERT_EQ(0, ZRImageFormatCreateImageFromData(data, kZRImageFormatPSD, back.out()));
  EXPECT_EQ(Pixels(image), Pixels(back));
  EXPECT_EQ(kZRObjectNotObtainedErr, ZRImageFormatSaveImageToData(image, kZRImageFormatJPEG2000, &data));

  Image thumbnail;
  ASSERT_EQ(0, ZRImageFormatCreateThumbnailFromImage(image, 160, 120, thumbnail.out()));
  EXPECT_EQ(160, ZRImageGetWidth(thumbnail));
  // The thumbnail is fitted into 160 × 120 with its proportions kept, and small images are
  // enlarged. Width is the tighter side for 33 × 21, so the height is 21 × 160 / 33 = 101.8, cut
  // to 101 and not rounded up.
  EXPECT_EQ(101, ZRImageGetHeight(thumbnail));
  EXPECT_EQ(kZRImageDataSourceMemory, ZRImageGetDataSourceType(thumbnail));
}

// Each EXIF orientation code stands a 3 × 2 picture upright: every pixel of the result is
// the one of the stored picture the code names; codes outside 2 to 8 give the image itself.
TEST(FormatData, OrientedImagesStandUpright) {
  // Every pixel tells where it came from.
  const std::vector<uint8_t> stored = {10, 20, 30, 40, 50, 60};
  Image image;
  // The source is tiled while the calls below ask for memory, so the data source check on the
  // result cannot pass just by inheriting the source's kind.
  ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 3, 2}, 8, 1, kZRColorSpaceGray, 0, kZRImageDataSourceTiled,
                                        image.out()));
  ASSERT_EQ(0, ZRImageWrite(image, ZRRect{0, 0, 3, 2}, 0, -1, stored.data(), 0));
  ASSERT_EQ(stored, Pixels(image));
  // Row by row with three pixels a row: at(2, 1) is index 5, the value 60.
  const auto at = [&stored](int x, int y) { return stored[static_cast<size_t>(y * 3 + x)]; };
  // The stored pixel at each (x, y) of the upright picture (width W = 3, height H = 2).
  struct Case {
    int32_t orientation;
    bool sidesSwapped;
    // Maps a position in the upright picture back to the stored one, not the other way round. The
    // lambdas capture at by reference, so the cases must not outlive it.
    std::function<uint8_t(int, int)> source;
  };
  // Codes 5 to 8 swap the sides. Code 6 as an example: upright (0, 0) is at(0, 1) = 40 and (1, 0)
  // is at(0, 0) = 10, so the result reads 40 10, 50 20, 60 30 from top to bottom, a quarter turn
  // clockwise.
  const Case cases[] = {
      {2, false, [&](int x, int y) { return at(2 - x, y); }},
      {3, false, [&](int x, int y) { return at(2 - x, 1 - y); }},
      {4, false, [&](int x, int y) { return at(x, 1 - y); }},
      {5, true, [&](int x, int y) { return at(y, x); }},
      {6, true, [&](int x, int y) { return at(y, 1 - x); }},
      {7, true, [&](int x, int y) { return at(2 - y, 1 - x); }},
      {8, true, [&](int x, int y) { return at(2 - y, x); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    Image upright;
    ASSERT_EQ(0, ZRImageFormatCreateOrientedImage(image, c.orientation, kZRImageDataSourceMemory, upright.out()));
    ASSERT_NE(image.get(), upright.get());
    // The size is asserted before the pixel loop, which uses these two numbers to index the result
    // and would otherwise run past its end.
    const int width = c.sidesSwapped ? 2 : 3, height = c.sidesSwapped ? 3 : 2;
    ASSERT_EQ(width, ZRImageGetWidth(upright));
    ASSERT_EQ(height, ZRImageGetHeight(upright));
    EXPECT_EQ(kZRImageDataSourceMemory, ZRImageGetDataSourceType(upright));
    const std::vector<uint8_t> pixels = Pixels(upright);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        EXPECT_EQ(c.source(x, y), pixels[static_cast<size_t>(y * width + x)]) << "at " << x << ", " << y;
  }
  for (const int32_t orientation : {0, 1, 9}) {
    Image same;
    ASSERT_EQ(0, ZRImageFormatCreateOrientedImage(image, orientation, kZRImageDataSourceMemory, same.out()));
    // Compares pointers, not pixels: with nothing to turn, the caller gets the same image object
    // and must not treat it as a private copy.
    EXPECT_EQ(image.get(), same.get()) << orientation;
  }
  zrtest::LogCapture log;
  // A non-null dummy, so that the null seen afterwards proves the failing call cleared its output.
  // It is a plain pointer because nothing may ever try to release it.
  __ZRImage* none = reinterpret_cast<__ZRImage*>(0x1);
  EXPECT_EQ(kZRBadArgumentErr, ZRImageFormatCreateOrientedImage(nullptr, 6, kZRImageDataSourceMemory, &none));
  EXPECT_EQ(nullptr, none);
  EXPECT_EQ(kZRBadArgumentErr, ZRImageFormatCreateOrientedImage(image, 6, kZRImageDataSourceMemory, nullptr));
  // One event for each of the two refused calls, the null image and the null output. The capture
  // has to start before them to see both.
  EXPECT_EQ(2, log.events(kZRBadArgumentErr));
}

// The record's metadata round-trips through a resource block: EXIF fields, the IPTC block
// with its digest (the MD5 of the block written), and the XMP packet; a mask picks parts.
TEST(FormatData, PSDResourceBlocks) {
  Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 4, 4));
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  ZRMetaDataSetMake(meta, CFSTR("Maker"));
  const std::string packet =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' dc:format='image/x-test'/>"
      "</rdf:RDF></x:xmpmeta>";
  Owned<CFDataRef> xmp(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(packet.data()), static_cast<CFIndex>(packet.size())));
  const UInt8 iptc[] = {0x1C, 2, 0, 0, 2, 0, 4, 0x1C, 2, 5, 0, 3, 'T', 'r', 'i'};
  Owned<CFDataRef> iptcData(CFDataCreate(nullptr, iptc, sizeof(iptc)));
  ASSERT_EQ(0, ZRMetaDataSetRawXMP(meta, xmp, kZRMetaDataParse));
  ASSERT_EQ(0, ZRMetaDataSetRawIptc(meta, iptcData, kZRMetaDataParse));
  // The expected block is taken from the metadata and not from the input bytes, because the digest
  // and the block read back are both compared with what the metadata gives out for writing.
  Owned<CFDataRef> iptcWritten(ZRMetaDataGetIptcCopy(meta, false));
  ASSERT_NE(nullptr, iptcWritten.get());

  CFDataRef block = nullptr;
  // With 0x01 the block carries all three parts checked below; with 0x08, further down, it carries
  // XMP but no IPTC.
  ASSERT_EQ(0, ZRImageFormatCreatePSDResource(doc, 0x01, &block));
  Owned<CFDataRef> held(block);
  Doc read;
  ASSERT_EQ(0, ZRImageFormatCreateDocFromPSDResource(CFDataGetBytePtr(block), static_cast<uint32_t>(CFDataGetLength(block)),
                                                     read.out()));
  __ZRMetaData* readMeta = ZRDocGetMetaData(read);
  Owned<CFStringRef> make(ZRMetaDataGetMakeCopy(readMeta));
  EXPECT_EQ("Maker", Utf8(make));
  ASSERT_NE(nullptr, ZRMetaDataGetRawXMP(readMeta));
  const std::string readPacket(reinterpret_cast<const char*>(CFDataGetBytePtr(ZRMetaDataGetRawXMP(readMeta))),
                               static_cast<size_t>(CFDataGetLength(ZRMetaDataGetRawXMP(readMeta))));
  // Looks only for the one property value, so the packet may be laid out differently after the
  // trip without failing.
  EXPECT_NE(std::string::npos, readPacket.find("image/x-test"));
  EXPECT_TRUE(CFEqual(iptcWritten, ZRMetaDataGetRawIptc(readMeta)));
  uint8_t digest[16];
  ASSERT_EQ(0, ZRUtilsCalculateMD5(iptcWritten, digest));
  CFDataRef readDigest = ZRMetaDataGetIptcDigest(readMeta);
  ASSERT_NE(nullptr, readDigest);
  EXPECT_EQ(0, std::memcmp(digest, CFDataGetBytePtr(readDigest), 16));

  // Only XMP asked for.
  ASSERT_EQ(0, ZRImageFormatCreatePSDResource(doc, 0x08, &block));
  // The block variable was overwritten by the second call; the first block is still owned by held,
  // so both are released.
  Owned<CFDataRef> xmpOnly(block);
  Doc onlyXmp;
  ASSERT_EQ(0, ZRImageFormatCreateDocFromPSDResource(CFDataGetBytePtr(block), static_cast<uint32_t>(CFDataGetLength(block)),
                                                     onlyXmp.out()));
  EXPECT_NE(nullptr, ZRMetaDataGetRawXMP(ZRDocGetMetaData(onlyXmp)));
  EXPECT_EQ(nullptr, ZRMetaDataGetRawIptc(ZRDocGetMetaData(onlyXmp)));

  // Starts out holding a document, so the null at the end means something. Empty input counts as
  // success without a document, so callers must check the pointer as well as the result.
  Doc none(ZRDocCreate());
  EXPECT_EQ(0, ZRImageFormatCreateDocFromPSDResource(nullptr, 0, none.out()));
  EXPECT_EQ(nullptr, none.get());
}

// A smart layer's description (the program's own resource) carries the layer's thumbnail
// as a PNG file through the codec the framework installs.
TEST(FormatData, SmartResourceWithThumbnails) {
  Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 16, 16));
  __ZRLayer* layer = AddPatternLayer(doc, "Smart", ZRRect{0, 0, 16, 16}, 1);
  ZRDocSetTargetLayer(doc, layer);
  ASSERT_EQ(0, ZRDocMakeTargetLayerSmart(doc));
  Image thumbnail(MakePatternImage(6, 5, 8, 4, kZRColorSpaceRGB, 1, 2));
  ZRLayerSetThumbnail(layer, thumbnail);
  __ZRLayerSmartItem* item = ZRLayerSmartItemCreate();
  Owned<CFStringRef> id(Cf("com.example.module"));
  const UInt8 settings[] = {7};
  Owned<CFDataRef> data(CFDataCreate(nullptr, settings, 1));
  // An item without an ID and settings makes the save fail, as AFailedSaveKeepsTheOriginal shows,
  // so both are set before the document is written.
  ZRLayerSmartItemSetPluginID(item, id);
  ZRLayerSmartItemSetData(item, data);
  ZRLayerInsertSmartItem(layer, item, -1);
  ZRLayerSmartItemRelease(item);

  Owned<CFDataRef> file(Save(doc, kZRImageFormatPSD));
  ASSERT_NE(nullptr, file.get());
  Doc read;
  ASSERT_EQ(0, Load(file, kZRImageFormatPSD, read.out()));
  // The description hangs on the metadata of the document read, not on its layer, and is borrowed,
  // so read has to stay alive while it is used.
  __ZRSmartRSRC* resource = ZRMetaDataGetSmartRSRC(ZRDocGetMetaData(read));
  ASSERT_NE(nullptr, resource);
  ASSERT_EQ(1, ZRSmartRSRCGetNumLayers(resource));
  __ZRSmartRSRCLayer* stored = ZRSmartRSRCGetLayerAtIndex(resource, 0);
  EXPECT_EQ("Smart", Utf8(ZRSmartRSRCLayerGetName(stored)));
  ASSERT_NE(nullptr, ZRSmartRSRCLayerGetThumbnail(stored));
  // Exact equality can be asked for because PNG is lossless; a lossy codec for thumbnails would
  // fail here.
  EXPECT_EQ(Pixels(thumbnail), Pixels(ZRSmartRSRCLayerGetThumbnail(stored)));
}

}  // namespace
