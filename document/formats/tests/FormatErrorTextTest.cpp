// A file a codec library refuses is named in the log with the library's own words for what
// failed, in one line beside the result code, so a user's report says more than a number.
#include "FormatsTestSupport.h"

#include <ZRCore/ZRLog.h>

#include <mutex>

namespace {

using namespace fmttest;

// Every line the process logs while it lives, kept for the test to read.
class CapturedLog {
 public:
  CapturedLog() {
    mLogger = ZRLoggerCreate();
    static const ZRLoggerProcs procs{&CapturedLog::Line, nullptr, nullptr};
    ZRLoggerSetProcs(mLogger, &procs, this);
    ZRLogAddLogger(mLogger);
  }
  ~CapturedLog() {
    ZRLogRemoveLogger(mLogger);
    ZRLoggerRelease(mLogger);
  }
  std::string Text() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mText;
  }

 private:
  static void Line(void* refcon, CFStringRef line) {
    auto* self = static_cast<CapturedLog*>(refcon);
    std::lock_guard<std::mutex> lock(self->mMutex);
    self->mText += Utf8(line);
  }
  __ZRLogger* mLogger = nullptr;
  std::mutex mMutex;
  std::string mText;
};

// Where the first strip of a TIFF's first directory starts (the file's own byte order).
size_t FirstStripOffset(const std::vector<uint8_t>& tiff) {
  const bool little = tiff.size() > 8 && tiff[0] == 'I';
  auto u16 = [&](size_t at) { return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1]; };
  auto u32 = [&](size_t at) {
    return little ? static_cast<uint32_t>(u16(at) | u16(at + 2) << 16) : static_cast<uint32_t>(u16(at) << 16 | u16(at + 2));
  };
  const uint32_t directory = u32(4);
  const uint32_t entries = u16(directory);
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t entry = directory + 2 + i * 12;
    if (u16(entry) != 273) continue;  // StripOffsets
    const uint32_t count = u32(entry + 4);
    const uint32_t type = u16(entry + 2);
    const uint32_t value = type == 3 ? static_cast<uint32_t>(u16(entry + 8)) : u32(entry + 8);
    if (count == 1) return value;
    return type == 3 ? u16(value) : u32(value);
  }
  return tiff.size() / 2;
}

}  // namespace

TEST(FormatErrorText, ARefusedFileIsLoggedWithTheCodecsWordsAndItsName) {
  // A valid start of each format whose data stops short of what the header promises.
  struct Case {
    ZRImageFormatType type;
    const char* file;
    const char* library;  // how the line names the library that refused the file
  };
  const Case cases[] = {{kZRImageFormatJPEG, "broken.jpg", "JPEG: "},
                        {kZRImageFormatPNG, "broken.png", "PNG: "},
                        {kZRImageFormatTIFF, "broken.tif", "TIFF "}};
  const std::string folder = TempDir();
  Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 48, 32));
  AddPatternLayer(doc, "Photo", ZRRect{0, 0, 48, 32}, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = folder + "/" + c.file;
    Owned<CFURLRef> url(CreateFileURL(path));
    ASSERT_EQ(0, ZRImageFormatSaveDoc(url, c.type, nullptr, doc, nullptr));
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    // A header and nothing of the pixel data: the library itself must say what is wrong.
    bytes.resize(c.type == kZRImageFormatTIFF ? FirstStripOffset(bytes) + 100 : std::min<size_t>(bytes.size(), 40));
    { std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size()); }

    CapturedLog log;
    Options options(ZRImageFormatOptionsCreate());
    Doc read;
    EXPECT_NE(0, ZRImageFormatCreateDocFromFile(url, nullptr, options, read.out()));
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find(c.library)) << text;
    EXPECT_NE(std::string::npos, text.find(path)) << text;
  }
}

// A TIFF that opens but whose last plane holds fewer bytes than its rows take: the read's
// failure is logged with libtiff's words for it.
TEST(FormatErrorText, ATiffWhoseDataFailsAfterItOpensIsLoggedWithTheLibrarysWords) {
  constexpr uint32_t kSide = 8, kPlane = kSide * kSide, kShort = 20;
  ByteBuilder b;
  b.Text("MM").U16(42).U32(8);
  const uint32_t arrays = 8 + 2 + 10 * 12 + 4;
  const uint32_t bits = arrays, offsets = arrays + 6, counts = offsets + 12, data = counts + 12;
  auto shortEntry = [&b](uint32_t tag, uint32_t value) { b.U16(tag).U16(3).U32(1).U16(value).U16(0); };
  b.U16(10);
  shortEntry(256, kSide);
  shortEntry(257, kSide);
  b.U16(258).U16(3).U32(3).U32(bits);
  shortEntry(259, 1);  // no compression
  shortEntry(262, 2);  // RGB
  b.U16(273).U16(4).U32(3).U32(offsets);
  shortEntry(277, 3);
  shortEntry(278, kSide);  // one strip a plane
  b.U16(279).U16(4).U32(3).U32(counts);
  shortEntry(284, 2);  // planes stored apart
  b.U32(0);
  b.U16(8).U16(8).U16(8);
  b.U32(data).U32(data + kPlane).U32(data + 2 * kPlane);
  b.U32(kPlane).U32(kPlane).U32(kShort);
  for (uint32_t i = 0; i < 2 * kPlane + kShort; ++i) b.U8(i & 0xFF);
  ASSERT_EQ(data + 2 * kPlane + kShort, b.Size());

  const std::string path = TempDir() + "/short-plane.tif";
  { std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.Get().data()), b.Get().size()); }
  CapturedLog log;
  Owned<CFURLRef> url(CreateFileURL(path));
  Options options(ZRImageFormatOptionsCreate());
  Doc read;
  EXPECT_NE(0, ZRImageFormatCreateDocFromFile(url, nullptr, options, read.out()));
  const std::string text = log.Text();
  EXPECT_NE(std::string::npos, text.find("Image format error -1 on " + path + ": TIFF ")) << text;
}
