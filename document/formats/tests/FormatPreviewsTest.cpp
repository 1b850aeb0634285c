// Preview reads: the cheapest source first (the raw engine's proxy, embedded previews),
// then the adapter in metadata-only or composite-only mode. The raw readers of this test
// program are stand-ins installed the way the real ones install themselves.
#include "FormatsTestSupport.h"

#include "CImageFormat.h"
#include "ImageFormatRegistry.h"

#include <ZRDocument/ZRMetaData.h>
#include <ZRDocument/ZRSmartRSRC.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace fmttest;

// What the stand-in LibRaw reader was asked.
struct LibRawCalls {
  int32_t reads = 0;
  int32_t metaDataOnly = -1;
};
LibRawCalls gLibRaw;

// A LibRaw stand-in: any file reads as a 4 x 4 document.
class FakeLibRaw : public CImageFormat {
 public:
  int32_t Open(CFURLRef location, CFStringRef) override {
    SetFilePath(location);
    return 0;
  }
  int32_t Close() override { return 0; }
  int32_t CreateDoc(__ZRDoc*& doc) override {
    ++gLibRaw.reads;
    gLibRaw.metaDataOnly = GetOptions() ? ZRImageFormatOptionsGetMetaDataOnly(GetOptions()) : -1;
    doc = ZRDocCreateWithParams(ZRRect{0, 0, 4, 4}, kZRColorSpaceRGB, 8, 3, 1, 72, 72);
    if (doc && ZRDocGetMetaData(doc)) {
      ZRMetaDataSetMake(ZRDocGetMetaData(doc), CFSTR("Decoder make"));
      ZRMetaDataSetModel(ZRDocGetMetaData(doc), CFSTR("Decoder model"));
      const ZRSize stored{8, 4};
      ZRMetaDataSetDimensions(ZRDocGetMetaData(doc), &stored);
    }
    return 0;
  }
  int32_t SaveDoc(__ZRDoc*) override { return kZRNotSupportedErr; }
  static CImageFormat* Create() { return new FakeLibRaw(); }
};

// The raw engine stand-in supports no camera.
int32_t Unsupported(CFURLRef, bool* supported) {
  *supported = false;
  return 0;
}
int32_t NoProxy(CFURLRef, int32_t, __ZRImageFormatOptions*, __ZRProgress*, ZRSize, __ZRImage**, CImageDocRawData**) {
  return kZRRawEngineGaveUpErr;
}

// The extractor stand-in serves ".nef" files with a document holding only a thumbnail, and
// ".mrw" and ".pef" files with one holding only metadata (so a decode must follow).
std::string Extension(CFURLRef location) {
  Owned<CFStringRef> extension(CFURLCopyPathExtension(location));
  std::string text = extension ? Utf8(extension) : std::string();
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
bool ServesSome(CFURLRef location) {
  const std::string extension = Extension(location);
  return extension == "nef" || extension == "mrw" || extension == "pef";
}
int32_t Extract(CFURLRef location, __ZRImageFormatOptions*, __ZRProgress*, __ZRMetaData*, __ZRDoc** doc) {
  *doc = ZRDocCreate();
  if (Extension(location) == "nef") {
    Image thumbnail(MakePatternImage(8, 6, 8, 3, kZRColorSpaceRGB, 0, 1));
    ZRDocSetThumbnail(*doc, thumbnail);
  } else {
    ZRMetaDataSetMake(ZRDocGetMetaData(*doc), CFSTR("Extractor make"));
    ZRMetaDataSetOrientation(ZRDocGetMetaData(*doc), 6);
  }
  return 0;
}

class Previews : public ::testing::Test {
 protected:
  // The stand-ins take the places of the LibRaw reader, the raw services and the preview
  // extractors for the test, which are put back after it.
  void SetUp() override {
    gLibRaw = LibRawCalls{};
    mLibRaw = ImageFormatRegistry::Replace(kZRImageFormatRaw, kZRImageFormatImplLibRaw, &FakeLibRaw::Create);
    mServices = ImageFormatRegistry::GetRawReaderServices();
    mExtractor = ImageFormatRegistry::GetPreviewExtractor();
    ImageFormatRegistry::RawReaderServices raw{};
    raw.isCameraSupportedByFile = &Unsupported;
    raw.buildProxy = &NoProxy;
    ImageFormatRegistry::SetRawReaderServices(&raw);
    const ImageFormatRegistry::PreviewExtractor extractor{&ServesSome, &Extract};
    ImageFormatRegistry::SetPreviewExtractor(&extractor);
  }
  void TearDown() override {
    ImageFormatRegistry::Replace(kZRImageFormatRaw, kZRImageFormatImplLibRaw, mLibRaw);
    ImageFormatRegistry::SetRawReaderServices(&mServices);
    ImageFormatRegistry::SetPreviewExtractor(&mExtractor);
  }
  ImageFormatMaker mLibRaw = nullptr;
  ImageFormatRegistry::RawReaderServices mServices{};
  ImageFormatRegistry::PreviewExtractor mExtractor{};
  static CFURLRef File(const std::string& name) {
    const char* folder = std::getenv("TMPDIR");
    const std::string path = std::string(folder ? folder : "/tmp") + "/" + name;
    std::ofstream(path) << "bytes";
    return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                   static_cast<CFIndex>(path.size()), false);
  }
};

TEST_F(Previews, IIQFilesAreNeverDecoded) {
  Owned<CFURLRef> url(File("back.IIQ"));
  Doc doc;
  EXPECT_EQ(0, ZRImageFormatGetPreviews(url, kZRPreviewTypeIntermediate, nullptr, nullptr, doc.out()));
  EXPECT_EQ(nullptr, doc.get());
  EXPECT_EQ(1, ZRImageFormatGetPreviews(nullptr, 0, nullptr, nullptr, doc.out()));
}

// A proxy request for a camera the raw engine does not support goes to LibRaw, which is
// asked for pixels although the preview read is metadata-only.
TEST_F(Previews, UnsupportedCameraProxyFallsBackToLibRaw) {
  Owned<CFURLRef> url(File("shot.cr2"));
  Options options(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetPreviewTypes(options, kZRPreviewTypeRawProxy | kZRPreviewTypeRequestedSize);
  ZRImageFormatOptionsSetRequestedPreviewSize(options, ZRSize{64, 48});
  Doc doc;
  ASSERT_EQ(0, ZRImageFormatGetPreviews2(url, options, nullptr, doc.out()));
  ASSERT_NE(nullptr, doc.get());
  EXPECT_EQ(1, gLibRaw.reads);
  EXPECT_EQ(0, gLibRaw.metaDataOnly);
  EXPECT_EQ(1, ZRImageFormatOptionsGetMetaDataOnly(options));
  EXPECT_EQ(0, ZRDocGetInProgressCount());
}

TEST_F(Previews, EmbeddedPreviewsServeWithoutADecode) {
  Owned<CFURLRef> url(File("shot.nef"));
  Options options(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetPreviewTypes(options, kZRPreviewTypeThumbnail);
  Doc doc;
  ASSERT_EQ(0, ZRImageFormatGetPreviews2(url, options, nullptr, doc.out()));
  ASSERT_NE(nullptr, doc.get());
  EXPECT_NE(nullptr, ZRDocGetThumbnail(doc));
  EXPECT_EQ(kZRImageFormatImplPreview, ZRImageFormatOptionsGetImplementation(options));
  EXPECT_EQ(1, ZRImageFormatOptionsGetMetaDataOnly(options));
  EXPECT_EQ(0, gLibRaw.reads);
  EXPECT_TRUE(ZRImageFormatGetSupportedForPreviewExtraction(url));
}

// The metadata an extractor found of an MRW file survives the decode that follows (its
// values win over the decoder's), and then decides the orientation of the stored size; other
// raw files keep the decoder's metadata alone.
TEST_F(Previews, ExtractedMRWMetadataIsMergedIntoTheDecode) {
  struct Case {
    const char* name;
    const char* make;
    int32_t orientation;
    ZRSize stored;
  } cases[] = {
      {"merge.mrw", "Extractor make", 6, {4, 8}},
      {"merge.MRW", "Extractor make", 6, {4, 8}},
      {"plain.pef", "Decoder make", 0, {8, 4}},
  };
  for (const Case& c : cases) {
    gLibRaw = LibRawCalls{};
    Owned<CFURLRef> url(File(c.name));
    Options options(ZRImageFormatOptionsCreate());
    ZRImageFormatOptionsSetPreviewTypes(options, kZRPreviewTypeIntermediate | kZRPreviewTypeRequestedSize);
    ZRImageFormatOptionsSetRequestedPreviewSize(options, ZRSize{4, 4});
    Doc doc;
    ASSERT_EQ(0, ZRImageFormatGetPreviews2(url, options, nullptr, doc.out())) << c.name;
    ASSERT_NE(nullptr, doc.get()) << c.name;
    EXPECT_EQ(1, gLibRaw.reads) << c.name;
    __ZRMetaData* meta = ZRDocGetMetaData(doc);
    ASSERT_NE(nullptr, meta) << c.name;
    Owned<CFStringRef> make(ZRMetaDataGetMakeCopy(meta));
    Owned<CFStringRef> model(ZRMetaDataGetModelCopy(meta));
    EXPECT_EQ(c.make, make ? Utf8(make) : std::string()) << c.name;
    EXPECT_EQ("Decoder model", model ? Utf8(model) : std::string()) << c.name;
    ZRMetaDataOrientation orientation = 0;
    ZRMetaDataGetOrientation(meta, &orientation);
    EXPECT_EQ(c.orientation, orientation) << c.name;
    ZRSize stored{0, 0};
    EXPECT_TRUE(ZRMetaDataGetDimensions(meta, &stored)) << c.name;
    EXPECT_EQ(c.stored.width, stored.width) << c.name;
    EXPECT_EQ(c.stored.height, stored.height) << c.name;
    EXPECT_EQ(0, ZRDocGetInProgressCount()) << c.name;
  }
}

TEST_F(Previews, NoDocumentWhereNothingCheapServes) {
  // A DNG the extractors do not serve is not decoded.
  Owned<CFURLRef> dng(File("shot.dng"));
  Doc doc;
  EXPECT_EQ(0, ZRImageFormatGetPreviews(dng, kZRPreviewTypeIntermediate, nullptr, nullptr, doc.out()));
  EXPECT_EQ(nullptr, doc.get());
  EXPECT_EQ(0, gLibRaw.reads);
}

// A raw file the extractors do not serve, asked for its metadata, gets what LibRaw reads of
// it, in metadata-only mode (no development); an IIQ file too, though it is never decoded
// for a picture.
TEST_F(Previews, RawFilesAskedForMetadataGetLibRawsReading) {
  for (const char* name : {"shot.orf", "old.KDC", "back.IIQ", "scene.x3f"}) {
    SCOPED_TRACE(name);
    gLibRaw = LibRawCalls{};
    Owned<CFURLRef> raw(File(name));
    Options options(ZRImageFormatOptionsCreate());
    ZRImageFormatOptionsSetPreviewTypes(options, kZRPreviewTypeMetaDataOnly);
    Doc doc;
    ASSERT_EQ(0, ZRImageFormatGetPreviews2(raw, options, nullptr, doc.out()));
    ASSERT_NE(nullptr, doc.get());
    EXPECT_EQ(1, gLibRaw.reads);
    EXPECT_EQ(1, gLibRaw.metaDataOnly);
    Owned<CFStringRef> make(ZRMetaDataGetMakeCopy(ZRDocGetMetaData(doc)));
    EXPECT_EQ("Decoder make", make ? Utf8(make) : std::string());
    EXPECT_EQ(kZRImageFormatImplLibRaw, ZRImageFormatOptionsGetImplementation(options));
    EXPECT_EQ(0, ZRDocGetInProgressCount());
  }
}

// Collects the lines the log hands to an external logger while it lives.
struct LogLines {
  std::vector<std::string> lines;
  __ZRLogger* logger = ZRLoggerCreate();
  LogLines() {
    static const ZRLoggerProcs procs = {
        [](void* refcon, CFStringRef line) { static_cast<LogLines*>(refcon)->lines.push_back(Utf8(line)); }, nullptr,
        nullptr};
    ZRLoggerSetProcs(logger, &procs, this);
    ZRLogAddLogger(logger);
  }
  ~LogLines() {
    ZRLogRemoveLogger(logger);
    ZRLoggerRelease(logger);
  }
  int32_t naming(const std::string& text) const {
    return static_cast<int32_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    }));
  }
};

// A file whose preview fails is named in the log, escaped, once however often it is asked
// for; another bad file gets its own line.
TEST_F(Previews, AFileWithoutAPreviewIsNamedInTheLogOnce) {
  LogLines log;
  Owned<CFURLRef> bad(File("bad\nname.jpg"));
  Owned<CFURLRef> other(File("other.jpg"));
  for (int round = 0; round < 3; ++round) {
    Doc doc;
    EXPECT_NE(0, ZRImageFormatGetPreviews(bad, kZRPreviewTypeIntermediate, nullptr, nullptr, doc.out()));
    EXPECT_EQ(nullptr, doc.get());
  }
  Doc doc;
  EXPECT_NE(0, ZRImageFormatGetPreviews(other, kZRPreviewTypeIntermediate, nullptr, nullptr, doc.out()));
  EXPECT_EQ(1, log.naming("bad\\nname.jpg")) << "the new line shows escaped, in one line";
  EXPECT_EQ(0, log.naming("bad\nname.jpg"));
  EXPECT_EQ(1, log.naming("other.jpg"));
}

// A PSD preview decodes nothing but what its resources hold, and gives up its smart-object
// resource.
TEST_F(Previews, PSDFilesReadInMetadataOnlyMode) {
  Doc source(MakeDoc(kZRColorSpaceRGB, 8, 10, 10));
  __ZRLayer* layer = AddPatternLayer(source, "Smart", ZRRect{0, 0, 10, 10}, 1);
  ZRDocSetTargetLayer(source, layer);
  ASSERT_EQ(0, ZRDocMakeTargetLayerSmart(source));
  const char* folder = std::getenv("TMPDIR");
  const std::string path = std::string(folder ? folder : "/tmp") + "/preview.psd";
  Owned<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                              static_cast<CFIndex>(path.size()), false));
  ASSERT_EQ(0, ZRImageFormatSaveDoc(url, kZRImageFormatPSD, nullptr, source, nullptr));

  Doc doc;
  ASSERT_EQ(0, ZRImageFormatGetPreviews(url, kZRPreviewTypeThumbnail, nullptr, nullptr, doc.out()));
  ASSERT_NE(nullptr, doc.get());
  EXPECT_EQ(0, ZRDocGetLayerCount(doc));
  EXPECT_EQ(nullptr, ZRDocGetCompositeImage(doc));
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 10, 10}, ZRDocGetBounds(doc)));

  __ZRSmartRSRC* resource = ZRImageFormatGetSmartRSRCCopy(url);
  ASSERT_NE(nullptr, resource);
  EXPECT_EQ(1, ZRSmartRSRCGetNumLayers(resource));
  ZRSmartRSRCRelease(resource);
}

TEST_F(Previews, RawServicesAnswerWhatIsInstalled) {
  Owned<CFURLRef> url(File("shot.arw"));
  bool supported = true;
  EXPECT_EQ(0, ZRImageFormatGetRequiresRefImage(url, &supported));
  EXPECT_FALSE(supported);
  Owned<CFStringRef> make(Cf("Maker"));
  Owned<CFStringRef> model(Cf("Model"));
  EXPECT_EQ(kZRObjectNotObtainedErr, ZRImageFormatIsTier1(make, model, &supported));
  EXPECT_EQ(kZRBadArgumentErr, ZRImageFormatIsTier1(nullptr, model, &supported));
  EXPECT_EQ(nullptr, ZRImageFormatGetZRRawVersion());
}

}  // namespace
