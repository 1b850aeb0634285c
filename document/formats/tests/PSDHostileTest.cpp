// Damaged and hostile PSD files: every count and length is checked against what holds it,
// and the reader answers -1 (not a file it reads) or 1006 (sizes that do not fit) without
// crashing or allocating for what the file only claims.
#include "FormatsTestSupport.h"

#include <ZRDocument/ZRMask.h>

#include <functional>

namespace {

using namespace fmttest;

// The knobs of a small hand-made file: one RGB layer of 4 x 2 pixels over a 4 x 2 canvas,
// raw channel data, raw composite.
struct Tiny {
  const char* signature = "8BPS";
  uint32_t version = 1;
  uint32_t channels = 3;
  uint32_t width = 4;
  uint32_t height = 2;
  uint32_t depth = 8;
  uint32_t mode = 3;
  uint32_t colorModeLength = 0;
  int32_t resourceSectionExtra = 0;  // added to the true resource section length
  uint32_t layerCount = 1;
  uint32_t recordChannels = 3;
  uint32_t firstChannelLength = 0;   // 0: the true length
  uint32_t firstCompression = 0;
  int32_t right = 4;                 // the layer's right edge
  int32_t left = 0;
  int32_t extraLengthExtra = 0;      // added to the record's extra-data length
  std::vector<uint8_t> resources;    // blocks of the resource section
  std::vector<uint8_t> name = {'L'};
  std::vector<uint8_t> tags;         // tagged blocks after the name
  uint32_t compositeCompression = 0;
  // A layer mask: its rectangle (top, left, bottom, right) and a channel (id -2) of raw
  // rows of its size, unless `maskDataLength` gives its length (0: no data).
  bool mask = false;
  int32_t maskTop = 0, maskLeft = 0, maskBottom = 2, maskRight = 4;
  int64_t maskDataLength = -1;
};

std::vector<uint8_t> Build(const Tiny& t, size_t* compositeOffset = nullptr) {
  ByteBuilder b;
  b.Text(t.signature).U16(t.version).Zeros(6).U16(t.channels).U32(t.height).U32(t.width).U16(t.depth).U16(t.mode);
  b.U32(t.colorModeLength).Zeros(t.colorModeLength);
  b.U32(static_cast<uint32_t>(static_cast<int32_t>(t.resources.size()) + t.resourceSectionExtra)).Append(t.resources);

  const size_t pixelBytes = size_t{t.width} * t.height;
  ByteBuilder info;
  info.U16(t.layerCount);
  ByteBuilder extra;
  const uint64_t maskBytes = uint64_t(int64_t{t.maskBottom} - t.maskTop) * uint64_t(int64_t{t.maskRight} - t.maskLeft);
  const uint32_t maskChannelLength = t.maskDataLength >= 0 ? static_cast<uint32_t>(t.maskDataLength)
                                                            : static_cast<uint32_t>(2 + maskBytes);
  if (t.mask) {
    extra.U32(20).U32(static_cast<uint32_t>(t.maskTop)).U32(static_cast<uint32_t>(t.maskLeft));
    extra.U32(static_cast<uint32_t>(t.maskBottom)).U32(static_cast<uint32_t>(t.maskRight)).U8(255).U8(0).U16(0);
  } else {
    extra.U32(0);  // no mask
  }
  extra.U32(0);  // no blending ranges
  ByteBuilder name;
  name.U8(static_cast<uint32_t>(t.name.size())).Append(t.name);
  while (name.Size() % 4) name.U8(0);
  extra.Append(name.Get()).Append(t.tags);
  for (uint32_t l = 0; l < t.layerCount && l < 2; ++l) {
    info.U32(0).U32(static_cast<uint32_t>(t.left)).U32(t.height).U32(static_cast<uint32_t>(t.right));
    info.U16(t.recordChannels + (t.mask ? 1 : 0));
    for (uint32_t c = 0; c < t.recordChannels && c < 60; ++c) {
      info.U16(c);
      info.U32(c == 0 && t.firstChannelLength ? t.firstChannelLength : static_cast<uint32_t>(2 + pixelBytes));
    }
    if (t.mask) info.U16(0xFFFE).U32(maskChannelLength);
    info.Text("8BIMnorm").U8(255).U8(0).U8(8).U8(0);
    info.U32(static_cast<uint32_t>(static_cast<int32_t>(extra.Size()) + t.extraLengthExtra)).Append(extra.Get());
  }
  for (uint32_t l = 0; l < t.layerCount && l < 2; ++l) {
    for (uint32_t c = 0; c < t.recordChannels && c < 60; ++c) {
      info.U16(c == 0 ? t.firstCompression : 0);
      for (size_t i = 0; i < pixelBytes; ++i) info.U8(static_cast<uint32_t>(10 * (c + 1) + i));
    }
    if (t.mask && maskChannelLength >= 2) info.U16(0).Zeros(maskChannelLength - 2);
  }
  if (info.Size() & 1) info.U8(0);
  b.U32(static_cast<uint32_t>(info.Size() + 8)).U32(static_cast<uint32_t>(info.Size())).Append(info.Get()).U32(0);
  if (compositeOffset) *compositeOffset = b.Size();
  b.U16(t.compositeCompression);
  for (uint32_t c = 0; c < t.channels && c < 60; ++c)
    for (size_t i = 0; i < pixelBytes; ++i) b.U8(static_cast<uint32_t>(c + i));
  return b.Get();
}

int32_t Read(const std::vector<uint8_t>& bytes, Doc& doc) { return LoadBytes(bytes, doc.out()); }

TEST(PSDHostile, TheTinyFileReadsAsBuilt) {
  Doc doc;
  ASSERT_EQ(0, Read(Build(Tiny{}), doc));
  ASSERT_EQ(1, ZRDocGetLayerCount(doc));
  __ZRImage* image = ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0));
  EXPECT_EQ((std::vector<uint8_t>{10, 20, 30}), doctest::Pixel8(image, 0, 0));
  EXPECT_EQ((std::vector<uint8_t>{17, 27, 37}), doctest::Pixel8(image, 3, 1));
}

struct Case {
  const char* what;
  std::function<void(Tiny&)> change;
  int32_t expected;
};

// An indexed file read without its colour table is a document of indices: it is not
// written back as colour, of one channel or three, as PSD or PSB (a layered one, whose
// layers hold one plane where the document's mode has three, is not read); nor is any
// document whose planes are fewer than its mode's colour channels.
TEST(PSDHostile, AnIndexedDocumentOrOneShortOfColourChannelsIsNotWritten) {
  const struct {
    const char* what;
    uint32_t channels, layers;
    int32_t read;
  } files[] = {{"flat, one channel", 1, 0, 0}, {"flat, three channels", 3, 0, 0}, {"layered, one channel", 1, 1, kZRBadArgumentErr}};
  for (const auto& f : files) {
    Tiny t;
    t.mode = 2;
    t.channels = f.channels;
    t.recordChannels = f.channels;
    t.layerCount = f.layers;
    Doc doc;
    ASSERT_EQ(f.read, Read(Build(t), doc)) << f.what;
    if (f.read != 0) continue;
    for (ZRImageFormatType type : {kZRImageFormatPSD, kZRImageFormatPSB}) {
      int32_t result = 0;
      Owned<CFDataRef> data(Save(doc, type, nullptr, &result));
      EXPECT_EQ(kZRNotSupportedErr, result) << f.what;
      EXPECT_EQ(nullptr, data.get()) << f.what;
    }
  }
  Doc rgb(ZRDocCreateWithParams(ZRRect{0, 0, 4, 2}, kZRColorSpaceRGB, 8, 1, 1, 72.0, 72.0));
  ZRDocSetImagePlanes(rgb, 1);
  int32_t result = 0;
  Owned<CFDataRef> data(Save(rgb, kZRImageFormatPSD, nullptr, &result));
  EXPECT_EQ(kZRNotSupportedErr, result) << "one plane under an RGB mode";
}

TEST(PSDHostile, DamagedFieldsAreRefused) {
  const Case cases[] = {
      {"wrong signature", [](Tiny& t) { t.signature = "8BPX"; }, -1},
      {"version 3", [](Tiny& t) { t.version = 3; }, -1},
      {"no channels", [](Tiny& t) { t.channels = 0; }, -1},
      {"57 channels", [](Tiny& t) { t.channels = 57; }, -1},
      {"PSD wider than 30000", [](Tiny& t) { t.width = 30001; }, -1},
      {"no rows", [](Tiny& t) { t.height = 0; }, -1},
      {"1-bit depth", [](Tiny& t) { t.depth = 1; }, -1},
      {"32-bit depth", [](Tiny& t) { t.depth = 32; }, -1},
      {"colour table", [](Tiny& t) { t.colorModeLength = 768; }, -1},
      {"indexed with its colour table", [](Tiny& t) { t.mode = 2, t.colorModeLength = 768; }, -1},
      {"resource section past the file", [](Tiny& t) { t.resourceSectionExtra = 1 << 30; }, kZRInvalidDataErr},
      {"layer count beyond the section", [](Tiny& t) { t.layerCount = 30000; }, kZRInvalidDataErr},
      {"57 channels in a layer", [](Tiny& t) { t.recordChannels = 57; }, -1},
      {"channel longer than the file", [](Tiny& t) { t.firstChannelLength = 0xFFFFFFF0u; }, kZRInvalidDataErr},
      {"layer wider than the format", [](Tiny& t) { t.right = 0x7FFFFFFF, t.left = -0x7FFFFFFF; }, kZRInvalidDataErr},
      {"layer with negative width", [](Tiny& t) { t.right = -5; }, kZRInvalidDataErr},
      {"extra data past the layer information", [](Tiny& t) { t.extraLengthExtra = 4096; }, kZRInvalidDataErr},
      {"raw channel shorter than its rows", [](Tiny& t) { t.firstChannelLength = 5; }, kZRInvalidDataErr},
      {"composite compression 7", [](Tiny& t) { t.layerCount = 0; t.compositeCompression = 7; }, kZRInvalidDataErr},
      {"resource longer than its section",
       [](Tiny& t) { t.resources = ByteBuilder().Text("8BIM").U16(1005).U16(0).U32(400).Zeros(16).Get(); },
       kZRInvalidDataErr},
      {"unicode name of 1025 units",
       [](Tiny& t) { t.tags = ByteBuilder().Text("8BIMluni").U32(4 + 2052).U32(1025).Zeros(2052).Get(); },
       kZRNoResultErr},
      {"tagged block without its signature", [](Tiny& t) { t.tags = ByteBuilder().Text("XXXXluni").U32(0).Get(); }, -1},
      // A mask's rectangle is checked when its record is read, before any layer, mask or
      // mip level is made for it.
      {"mask two thousand million rows down",
       [](Tiny& t) { t.mask = true, t.maskTop = 1953459456, t.maskBottom = 1953459458, t.maskLeft = 105017204, t.maskRight = 105017208; },
       kZRInvalidDataErr},
      {"mask a hundred million columns off the canvas, without data",
       [](Tiny& t) { t.mask = true, t.maskLeft = 105017204, t.maskRight = 105017204 + 30000, t.maskDataLength = 0; },
       kZRInvalidDataErr},
      {"mask whose edge is past the coordinates",
       [](Tiny& t) { t.mask = true, t.maskLeft = 0x7FFFFFF0, t.maskRight = 0x7FFFFFFF; }, kZRInvalidDataErr},
  };
  for (const Case& c : cases) {
    Tiny tiny;
    c.change(tiny);
    Doc doc;
    EXPECT_EQ(c.expected, Read(Build(tiny), doc)) << c.what;
  }
}

// Masks within reach of the canvas read, also where they reach past it.
TEST(PSDHostile, MasksNearTheCanvasAreRead) {
  struct Mask {
    int32_t top, left, bottom, right;
  };
  for (const Mask m : {Mask{0, 0, 2, 4}, Mask{-3, -10, 2, 20}, Mask{0, 29990, 1, 30000}}) {
    Tiny tiny;
    tiny.mask = true;
    tiny.maskTop = m.top, tiny.maskLeft = m.left, tiny.maskBottom = m.bottom, tiny.maskRight = m.right;
    Doc doc;
    ASSERT_EQ(0, Read(Build(tiny), doc)) << m.left;
    __ZRMask* mask = ZRLayerGetLayerMask(ZRDocGetLayerAtIndex(doc, 0));
    ASSERT_NE(nullptr, mask);
    EXPECT_TRUE(ZRRectEqual(ZRRect{m.left, m.top, m.right - m.left, m.bottom - m.top}, ZRMaskGetBounds(mask)));
  }
}

TEST(PSDHostile, UnicodeNamesUpTo1024UnitsAreRead) {
  Tiny tiny;
  ByteBuilder tag;
  tag.Text("8BIMluni").U32(4 + 2048).U32(1024);
  for (int i = 0; i < 1024; ++i) tag.U16('a' + i % 26);
  tiny.tags = tag.Get();
  Doc doc;
  ASSERT_EQ(0, Read(Build(tiny), doc));
  EXPECT_EQ(1024, CFStringGetLength(ZRLayerGetName(ZRDocGetLayerAtIndex(doc, 0))));
}

// A layer channel of unknown compression cannot be read: the file opens as a partial read
// (its composite, with the status of a file whose layers do not hold everything), and the
// log names the layer, instead of a plain success with a blank channel.
TEST(PSDHostile, UnknownChannelCompressionOpensTheComposite) {
  Tiny tiny;
  tiny.firstCompression = 9;
  tiny.name = {'S', 'k', 'y'};
  zrtest::LogCapture log;
  Doc doc;
  ASSERT_EQ(0, Read(Build(tiny), doc));
  EXPECT_EQ(1, ZRDocGetStatus(doc));
  EXPECT_EQ(0, ZRDocGetLayerCount(doc));
  ASSERT_NE(nullptr, ZRDocGetCompositeImage(doc));
  EXPECT_EQ((std::vector<uint8_t>{0, 1, 2}), doctest::Pixel8(ZRDocGetCompositeImage(doc), 0, 0));
  EXPECT_EQ(1, log.count("Sky"));

  // The known compressions still read every layer.
  tiny.firstCompression = 0;
  Doc whole;
  ASSERT_EQ(0, Read(Build(tiny), whole));
  EXPECT_EQ(2, ZRDocGetStatus(whole));
  EXPECT_EQ(1, ZRDocGetLayerCount(whole));
}

// Channel ids beyond the layer's planes have no plane: their data is never written into
// the image, and the planes that exist still read.
TEST(PSDHostile, ChannelIdsBeyondTheLayerArePassedOver) {
  Tiny tiny;
  tiny.recordChannels = 9;  // ids 3 .. 8 are no planes of an RGB layer
  Doc doc;
  ASSERT_EQ(0, Read(Build(tiny), doc));
  __ZRImage* image = ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0));
  EXPECT_EQ(3, ZRImageGetNumPlanes(image));
  EXPECT_EQ((std::vector<uint8_t>{10, 20, 30}), doctest::Pixel8(image, 0, 0));
}

// Cut anywhere before the composite, the file fails to read; no cut crashes.
TEST(PSDHostile, TruncatedFilesFail) {
  size_t compositeOffset = 0;
  const std::vector<uint8_t> full = Build(Tiny{}, &compositeOffset);
  for (size_t length = 0; length < full.size(); ++length) {
    const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
    Doc doc;
    const int32_t result = Read(cut, doc);
    if (length < compositeOffset) {
      EXPECT_NE(0, result) << "cut at " << length;
    }
  }
  Tiny flat;
  flat.layerCount = 0;
  const std::vector<uint8_t> composite = Build(flat);
  for (size_t length = 0; length < composite.size(); ++length) {
    Doc doc;
    EXPECT_NE(0, Read(std::vector<uint8_t>(composite.begin(), composite.begin() + static_cast<std::ptrdiff_t>(length)), doc))
        << "flat file cut at " << length;
  }
}

// Row counts that add up past the channel's data, or a ZIP plane far larger than its data
// could inflate to, are refused before any pixel is decoded.
TEST(PSDHostile, CompressedSizesMustFitTheirData) {
  for (uint32_t compression : {1u, 2u}) {
    ByteBuilder b;
    Header(b, 3000, 3000, 3);
    b.U32(0).U32(0);
    ByteBuilder info;
    info.U16(1).U32(0).U32(0).U32(3000).U32(3000).U16(1).U16(0).U32(2 + 6000 + 10);
    info.Text("8BIMnorm").U8(255).U8(0).U8(8).U8(0).U32(12).U32(0).U32(0).U8(1).U8('L').U16(0);
    info.U16(compression);
    if (compression == 1)
      for (int r = 0; r < 3000; ++r) info.U16(200);  // 600,000 bytes of rows in 10 bytes
    else
      info.Zeros(6010);
    b.U32(static_cast<uint32_t>(info.Size() + 8)).U32(static_cast<uint32_t>(info.Size())).Append(info.Get()).U32(0);
    b.U16(0).Zeros(100);
    Doc doc;
    EXPECT_EQ(kZRInvalidDataErr, LoadBytes(b.Get(), doc.out())) << "compression " << compression;
  }
}

TEST(PSDHostile, LargeDocumentsArePSBOnly) {
  for (uint32_t version : {1u, 2u}) {
    ByteBuilder b;
    Header(b, 40000, 40000, 3, 8, 3, version);
    b.U32(0).U32(0);
    Options metaOnly(ZRImageFormatOptionsCreate());
    ZRImageFormatOptionsSetMetaDataOnly(metaOnly, 1);
    Doc doc;
    EXPECT_EQ(version == 1 ? -1 : 0, LoadBytes(b.Get(), doc.out(), metaOnly)) << "version " << version;
  }
  ByteBuilder b;
  Header(b, 300001, 4, 3, 8, 3, 2);
  b.U32(0).U32(0);
  Doc doc;
  EXPECT_EQ(-1, LoadBytes(b.Get(), doc.out()));
}

// A damaged smart-item block costs the layer its smart items; the layer itself reads.
TEST(PSDHostile, DamagedSmartItemsLeaveAPlainLayer) {
  Tiny tiny;
  ByteBuilder tag;
  tag.Text("8BIMmvSo").U32(12).U32(0).U32(0x7FFFFFFF).U32(0);  // empty id, a huge item count
  tiny.tags = tag.Get();
  Doc doc;
  ASSERT_EQ(0, Read(Build(tiny), doc));
  ASSERT_EQ(1, ZRDocGetLayerCount(doc));
  EXPECT_EQ(0, ZRLayerGetSmart(ZRDocGetLayerAtIndex(doc, 0)));
}

// Content the model cannot hold opens the composite with status 1.
TEST(PSDHostile, UnsupportedContentOpensTheComposite) {
  const Case cases[] = {
      {"clipping path name",
       [](Tiny& t) { t.resources = ByteBuilder().Text("8BIM").U16(2999).U16(0).U32(2).U16(0).Get(); }, 0},
      {"text layer", [](Tiny& t) { t.tags = ByteBuilder().Text("8BIMTySh").U32(4).U32(0).Get(); }, 0},
      {"extra alpha channel", [](Tiny& t) {
         t.channels = 4;
         ByteBuilder names;
         names.Text("8BIM").U16(1045).U16(0).U32(12).U32(4).U16('S').U16('p').U16('o').U16('t');
         t.resources = names.Get();
       }, 0},
  };
  for (const Case& c : cases) {
    Tiny tiny;
    c.change(tiny);
    Doc doc;
    ASSERT_EQ(0, Read(Build(tiny), doc)) << c.what;
    EXPECT_EQ(1, ZRDocGetStatus(doc)) << c.what;
    EXPECT_EQ(0, ZRDocGetLayerCount(doc)) << c.what;
    ASSERT_NE(nullptr, ZRDocGetCompositeImage(doc)) << c.what;
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 2}), doctest::Pixel8(ZRDocGetCompositeImage(doc), 0, 0)) << c.what;
  }
}

TEST(PSDHostile, AResolutionOfUnknownUnitIsPassedOver) {
  Tiny tiny;
  tiny.resources = ByteBuilder().Text("8BIM").U16(1005).U16(0).U32(16).U32(300 << 16).U16(3).U16(1)
                       .U32(300 << 16).U16(3).U16(1).Get();
  Doc doc;
  ASSERT_EQ(0, Read(Build(tiny), doc));
  EXPECT_EQ(72.0, ZRDocGetDensityX(doc));
}

// Asked for the merged picture beside the layers, a file gives it as its composite unless
// its version information says it holds none; a merged picture that is cut short or
// damaged leaves the layers alone, for the caller to composite. Not asked, a layered file
// gives its layers only; a file without layers always gives its picture.
TEST(PSDHostile, TheMergedPictureBesideTheLayersIsTakenWhenTheFileHoldsOne) {
  const auto versionInfo = [](uint32_t held) {
    return ByteBuilder().Text("8BIM").U16(1057).U16(0).U32(5).U32(1).U8(held).U8(0).Get();
  };
  struct MergedCase {
    const char* what;
    bool asked;
    std::function<void(Tiny&)> change;
    size_t cut;  // bytes taken off the file's end
    bool composite;
    int32_t layers;
  };
  const MergedCase cases[] = {
      {"not asked", false, [](Tiny&) {}, 0, false, 1},
      {"asked, no version information", true, [](Tiny&) {}, 0, true, 1},
      {"asked, the file holds it", true, [&](Tiny& t) { t.resources = versionInfo(1); }, 0, true, 1},
      {"asked, the file holds none", true, [&](Tiny& t) { t.resources = versionInfo(0); }, 0, false, 1},
      {"asked, version information too short",
       true, [](Tiny& t) { t.resources = ByteBuilder().Text("8BIM").U16(1057).U16(0).U32(4).U32(1).Get(); }, 0, true, 1},
      {"asked, the merged picture cut short", true, [](Tiny&) {}, 3, false, 1},
      {"asked, the merged picture's compression 7", true, [](Tiny& t) { t.compositeCompression = 7; }, 0, false, 1},
      {"no layers, the file says it holds none", false,
       [&](Tiny& t) { t.resources = versionInfo(0), t.layerCount = 0; }, 0, true, 0},
  };
  for (const MergedCase& c : cases) {
    Tiny tiny;
    c.change(tiny);
    std::vector<uint8_t> bytes = Build(tiny);
    bytes.resize(bytes.size() - c.cut);
    Options options(ZRImageFormatOptionsCreate());
    ZRImageFormatOptionsSetLoadMergedImage(options.get(), c.asked ? 1 : 0);
    Doc doc;
    ASSERT_EQ(0, LoadBytes(bytes, doc.out(), options.get())) << c.what;
    EXPECT_EQ(c.layers, ZRDocGetLayerCount(doc)) << c.what;
    EXPECT_EQ(2, ZRDocGetStatus(doc)) << c.what;
    __ZRImage* composite = ZRDocGetCompositeImage(doc);
    EXPECT_EQ(c.composite, composite != nullptr) << c.what;
    if (composite != nullptr) {
      EXPECT_EQ((std::vector<uint8_t>{0, 1, 2}), doctest::Pixel8(composite, 0, 0)) << c.what;
    }
    if (c.layers > 0) {
      EXPECT_EQ((std::vector<uint8_t>{10, 20, 30}), doctest::Pixel8(ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0)), 0, 0))
          << c.what;
    }
  }
}

}  // namespace
