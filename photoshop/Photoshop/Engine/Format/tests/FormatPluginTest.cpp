// The KWAV format plug-in through its entry, against a host that keeps the document in
// memory and the file on disk: saving and opening every mode and depth, 16-bit samples,
// resolution, refusals with their messages, cancelling, the estimate, the file filter,
// output pieces and failures of the data fork.
#include "FormatTestHost.h"
#include "KWAVTestFiles.h"
#include "VTCodes.h"

#include <PSEmulator/PSEmulatorHost.h>
#include <PSHostAPI/PIErrors.h>
#include <ResizeEngine/STCodec.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/ZRUtils.h>

#include <gtest/gtest.h>

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace formattest;

namespace {

std::string TempPath(const char* name) {
  const char* dir = getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/" + name;
}

// Records the alerts the plug-in shows and answers its save question.
class Alerts {
 public:
  // The message box handler captures nothing and reaches the object through sSelf, which is
  // therefore set first. One object may live at a time: a second one would take over the messages,
  // and its end would remove the handlers of both.
  explicit Alerts(int saveAnswer = 0) {
    sSelf = this;
    ZRUtilsSetMessageBoxHandler([](CFStringRef, CFStringRef text) {
      // Any text from VTStrings::GetUTF8 has at most 999 bytes and fits with its terminator.
      char buffer[1024] = {};
      CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
      sSelf->messages.push_back(buffer);
    });
    // This handler can capture, so the answer is fixed per object. The question's text is kept,
    // which lets a test count how often it was asked.
    ZRAlertAnswerer::setAnswerer([this, saveAnswer](const ZRAlertRequest& request) {
      questions.push_back(request.text.toStdString());
      return saveAnswer;
    });
  }
  ~Alerts() {
    // The handlers refer to this object and must be gone before it is.
    ZRUtilsSetMessageBoxHandler(nullptr);
    ZRAlertAnswerer::setAnswerer({});
  }
  std::vector<std::string> messages;
  std::vector<std::string> questions;

 private:
  static Alerts* sSelf;
};
Alerts* Alerts::sSelf = nullptr;

// Reads the colour format with the codec directly, without the plug-in, so that a save and an open
// that are wrong in the same way cannot hide each other.
uint32_t StoredColorFormat(const std::string& path) {
  const std::vector<uint8_t> file = ReadFile(path);
  uint64_t handle = 0;
  STOpenDecompressor(&handle);
  // The codec is given a pointer to the bytes of file, which stays alive until the decompressor is
  // closed.
  STSetInputBufferStruct input{sizeof(STSetInputBufferStruct), uint32_t(file.size()), file.data(), 0, 0};
  STGetFrameInfoStruct frame{};
  frame.StructSize = sizeof frame;
  // Returned when the codec refuses the file. A real format is masked to 8 bits, so it can never
  // equal this value.
  uint32_t format = 0xFFFF;
  STGetFileInfoStruct info{};
  info.StructSize = sizeof info;
  // The chain keeps the order of input, file information and frame information, and stops at the
  // first failure.
  if (STSetInputBuffer(handle, &input) == 0 && STGetFileInfo(handle, &info) == 0 &&
      STGetFrameInfo(handle, &frame) == 0)
    format = frame.PixelFormat & 0xFF;
  STCloseDecompressor(handle);
  return format;
}

}  // namespace

TEST(FormatPluginTest, SavesAndOpensEveryModeAndDepthUnchanged) {
  struct Case {
    const char* name;
    int16_t mode, depth, planes;
    uint32_t format;
  };
  // Each row gives the host's mode, depth and plane count and the colour format expected in the
  // file. A new mode or depth needs its own format number here.
  const Case cases[] = {
      {"grey 8", 1, 8, 1, 14},  {"grey 16", 1, 16, 1, 21}, {"RGB 8", 3, 8, 3, 0},   {"RGB 16", 3, 16, 3, 19},
      {"CMYK 8", 4, 8, 4, 16},  {"CMYK 16", 4, 16, 4, 20}, {"Lab 8", 9, 8, 3, 18},  {"Lab 16", 9, 16, 3, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Alerts alerts(0);  // the default button: every bit kept
    FormatHost host;
    Document saved = MakeDocument(67, 45, c.mode, c.depth, c.planes, 7);
    const std::string path = TempPath("modes.kwv");
    ASSERT_EQ(0, host.Save(saved, path));
    EXPECT_EQ(c.format, StoredColorFormat(path));
    ASSERT_EQ(1u, alerts.questions.size()) << "the compression question is asked once";
    // Bands cover all planes at once with interleaved samples. For 16-bit CMYK a sample has 2
    // bytes and a pixel 4 * 16 / 8 = 8, so a band 67 pixels wide has rows of 536 bytes without
    // padding.
    for (const Band& b : host.bands) {
      EXPECT_EQ(0, b.loPlane);
      EXPECT_EQ(c.planes - 1, b.hiPlane);
      EXPECT_EQ(c.depth / 8, b.planeBytes);
      EXPECT_EQ(c.planes * c.depth / 8, b.colBytes);
      EXPECT_EQ((b.rect.right - b.rect.left) * b.colBytes, b.rowBytes);
    }

    Document opened;
    ASSERT_EQ(0, host.Open(path, opened));
    EXPECT_EQ(c.mode, host.openedMode);
    EXPECT_EQ(c.depth, host.openedDepth);
    EXPECT_EQ(c.planes, host.openedPlanes);
    ASSERT_FALSE(host.bands.empty());
    for (const Band& b : host.bands) {
      EXPECT_EQ(c.planes - 1, b.hiPlane);
      // At 16 bits the plug-in announces the full range up to 65535, not the host's own top value
      // of 32768.
      EXPECT_EQ(c.depth == 16 ? 65535 : 255, b.maxValue);
    }
    // Sample for sample equality holds because the answer 0 keeps every bit; a lossy answer would
    // break it.
    EXPECT_EQ(saved.samples, opened.samples);
    EXPECT_TRUE(alerts.messages.empty());
  }
}

TEST(FormatPluginTest, SixteenBitSamplesMapExactlyBothWays) {
  // Every host value 0..32768 once: the file holds the value on the full range, rounded to
  // nearest, and opening gives the host's value back.
  Alerts alerts(0);
  FormatHost host;
  // 257 * 128 gives 32896 samples, enough for all 32769 values; the last 127 samples start again
  // from 0.
  Document saved = MakeDocument(257, 128, 1, 16, 1, 1);
  for (size_t i = 0; i < saved.samples[0].size(); ++i) saved.samples[0][i] = uint16_t(i % 32769);
  const std::string path = TempPath("sixteen.kwv");
  ASSERT_EQ(0, host.Save(saved, path));
  Document opened;
  ASSERT_EQ(0, host.Open(path, opened));
  int wrong = 0;
  for (size_t i = 0; i < saved.samples[0].size(); ++i) {
    const uint16_t host16 = saved.samples[0][i];
    // Checks both directions for each sample: the full-range value and the host value that comes
    // back.
    if (host.rawSamples[i] != PSEmuTo16BitFull(host16) || opened.samples[0][i] != host16) ++wrong;
  }
  EXPECT_EQ(0, wrong);
  // Fixed numbers that do not depend on PSEmuTo16BitFull: the top value 32768 becomes 65535, and 1
  // becomes 65535 / 32768, about 1.99997, which rounds to 2.
  EXPECT_EQ(65535, host.rawSamples[32768]);
  EXPECT_EQ(2, host.rawSamples[1]);
}

TEST(FormatPluginTest, ResolutionTravelsInItsBlockAndPatchesTheResources) {
  Alerts alerts(0);
  FormatHost host;
  Document saved = MakeDocument(20, 10, 3, 8, 3, 3);
  saved.hRes = 300;
  // A fraction shows that resolutions are not cut to whole numbers. In 16.16 fixed point 150.5 is
  // 150.5 * 65536 = 9863168.
  saved.vRes = 150.5;
  saved.resources = ResourcesWithResolution();
  saved.profile = std::vector<uint8_t>(300, 0x5A);
  const std::string path = TempPath("resolution.kwv");
  ASSERT_EQ(0, host.Save(saved, path));
  Document opened;
  ASSERT_EQ(0, host.Open(path, opened));
  EXPECT_EQ(300 << 16, host.openedHRes);
  EXPECT_EQ(int32_t(150.5 * 65536), host.openedVRes);
  // The resolution is patched within the resource data, so the length must not change.
  ASSERT_EQ(saved.resources.size(), host.openedResources.size());
  EXPECT_EQ(std::make_pair(300 << 16, int32_t(150.5 * 65536)), ResolutionInResources(host.openedResources));
  EXPECT_EQ(saved.profile, host.openedProfile);

  // A host that cannot use profiles is not handed one.
  host.canUseICCProfiles = false;
  ASSERT_EQ(0, host.Open(path, opened));
  EXPECT_TRUE(host.openedProfile.empty());
}

TEST(FormatPluginTest, ResolutionBlocksOfOtherFiles) {
  struct Case {
    const char* name;
    std::vector<Block> blocks;
    double expectedH, expectedV;
  };
  // The last two rows show the fallback: a stored resolution of 0.5 and a block of 14 bytes,
  // shorter than the 20 of a complete one, both open at 72. The row with both ids stores the older
  // block first, so the choice goes by id and not by position.
  const Case cases[] = {
      {"no block", {}, 72, 72},
      {"vt2#", {{kVTResolutionID, ResolutionBlock(300, 300)}}, 300, 300},
      {"vt40 without vt2#", {{kVTOldResolutionID, ResolutionBlock(240, 120)}}, 240, 120},
      {"vt2# wins over vt40",
       {{kVTOldResolutionID, ResolutionBlock(240, 120)}, {kVTResolutionID, ResolutionBlock(96, 96)}}, 96, 96},
      {"below 1", {{kVTResolutionID, ResolutionBlock(0.5, 0.5)}}, 72, 72},
      {"block too short", {{kVTResolutionID, std::vector<uint8_t>(14, 0x7F)}}, 72, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath("other.kwv");
    ASSERT_TRUE(WriteFile(path, MakeKWAV(9, 5, 14, c.blocks)));
    FormatHost host;
    Document opened;
    ASSERT_EQ(0, host.Open(path, opened));
    EXPECT_EQ(c.expectedH, opened.hRes);
    EXPECT_EQ(c.expectedV, opened.vRes);
    // The files are written in format 14, which opens as mode 1, grayscale, whatever its blocks
    // hold.
    EXPECT_EQ(1, host.openedMode);
  }
}

TEST(FormatPluginTest, RefusalsShowTheirMessages) {
  struct Case {
    const char* name;
    Document document;
    int16_t result;
    std::vector<std::string> messages;
  };
  // Apart from the layer this is an RGB document that could be saved, so the refusal comes from
  // the layer alone.
  Document layered = MakeDocument(8, 8, 3, 8, 3, 1);
  layered.hasLayer = true;
  Document multichannel = MakeDocument(8, 8, 7, 8, 2, 1);
  Document indexed = MakeDocument(8, 8, 2, 8, 1, 1);
  Document duotone = MakeDocument(8, 8, 8, 8, 1, 1);
  Document bitmap = MakeDocument(8, 8, 0, 8, 1, 1);
  const std::string layers = "KWAV files cannot hold layers. Flatten the image, then save it again.";
  const std::string modes =
      "KWAV files can hold grayscale, RGB, CMYK and Lab images with 8 or 16 bits per channel only.";
  const Case cases[] = {
      // Refused after its own message: no error report follows.
      {"layers", layered, 4051, {layers}},
      {"multichannel", multichannel, 4024, {modes, "Unsupported Format Error"}},
      {"indexed", indexed, 4024, {modes, "Unsupported Format Error"}},
      {"duotone", duotone, 4024, {modes, "Unsupported Format Error"}},
      // A mode the checks let through that no colour format holds.
      {"bitmap", bitmap, int16_t(-paramErr), {"Bad Param Error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Alerts alerts(0);
    FormatHost host;
    EXPECT_EQ(c.result, host.Save(c.document, TempPath("refused.kwv")));
    // Comparing the whole list checks the number and order of the messages as well, so an
    // additional report fails the test.
    EXPECT_EQ(c.messages, alerts.messages);
  }
}

TEST(FormatPluginTest, SaveQuestionChoosesCompressionOrCancels) {
  Document saved = MakeDocument(64, 40, 3, 8, 3, 9);
  const std::string path = TempPath("question.kwv");
  {
    Alerts alerts(1);  // the alternate button
    FormatHost host;
    // 128 is the Mac OS code for a user's cancel, -128, with its sign turned, as the entry hands
    // it to the host.
    EXPECT_EQ(128, host.Save(saved, path));
    EXPECT_TRUE(alerts.messages.empty()) << "a cancelled save reports nothing";
    // The question comes before any output, so cancelling there has written nothing.
    EXPECT_TRUE(host.writes.empty());
  }
  {
    Alerts alerts(2);  // the other button: smaller files
    FormatHost host;
    ASSERT_EQ(0, host.Save(saved, path));
    Document opened;
    ASSERT_EQ(0, host.Open(path, opened));
    // Only the size is compared for this answer; the samples are not expected to be equal.
    EXPECT_EQ(saved.width, opened.width);
    EXPECT_EQ(saved.height, opened.height);
  }
}

TEST(FormatPluginTest, CancellingWhileWorkingReportsNothing) {
  Document saved = MakeDocument(300, 200, 3, 8, 3, 2);
  const std::string path = TempPath("cancel.kwv");
  {
    Alerts alerts(0);
    FormatHost host;
    ASSERT_EQ(0, host.Save(saved, path));
    // Proves that the host is asked about aborting more than once, so a cancel after the first
    // call still falls within the work. The file saved here is also what the reading round opens.
    ASSERT_GT(host.abortCalls, 1);
  }
  for (bool writing : {true, false}) {
    SCOPED_TRACE(writing ? "writing" : "reading");
    Alerts alerts(0);
    FormatHost host;
    host.cancelAfterAborts = 1;
    Document opened;
    // The cancelled save goes to another path, because the reading round still needs the complete
    // file.
    EXPECT_EQ(128, writing ? host.Save(saved, TempPath("cancelled.kwv")) : host.Open(path, opened));
    EXPECT_TRUE(alerts.messages.empty());
  }
}

TEST(FormatPluginTest, EstimateFollowsTheFormula) {
  struct Case {
    const char* name;
    int32_t width, height;
    int16_t mode, planes;
    size_t resources;
    int32_t minimum, maximum;
  };
  // The minimum is 60 percent of the resource bytes plus 60 percent of the plane bytes plus 2048,
  // each share cut to a whole number. The resource side counts 20 bytes more than the resources,
  // so none at all still gives 12. The maximum adds 2068 to the unreduced plane and resource
  // bytes: for RGB 15000 + 1000 + 2068 = 18068.
  const Case cases[] = {
      // resource bytes 1020, plane bytes 15000: 612 + 9000 + 2048; 15000 + 1000 + 2068.
      {"RGB", 100, 50, 3, 3, 1000, 11660, 18068},
      // indexed: 768 colour-table bytes on both sides: 1788 → 1072; 5000 → 3000.
      {"indexed", 100, 50, 2, 1, 1000, 6120, 8836},
      {"no resources", 10, 10, 1, 1, 0, 12 + 60 + 2048, 100 + 2068},
      // Beyond 32 bits the estimate stays at the largest value the record holds.
      {"huge", 300000, 300000, 4, 5, 0, INT32_MAX, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The document gets no samples, since the estimate needs only its measures. The huge row would
    // otherwise take 300000 * 300000 * 5 samples, far beyond memory.
    Document d;
    d.width = c.width;
    d.height = c.height;
    d.mode = c.mode;
    d.planes = c.planes;
    d.resources.resize(c.resources);
    FormatHost host;
    int32_t minimum = 0, maximum = 0;
    ASSERT_EQ(0, host.Estimate(d, &minimum, &maximum));
    EXPECT_EQ(c.minimum, minimum);
    EXPECT_EQ(c.maximum, maximum);
  }
}

TEST(FormatPluginTest, FilterFileAcceptsOnlyKWAVFiles) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool accepted;
  };
  // The short rows end before a signature can be read completely, and the filter must turn them
  // down without an error report.
  const Case cases[] = {
      {"KWAV", MakeKWAV(4, 4, 14, {}), true},
      {"PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13}, false},
      {"three bytes", {1, 2, 3}, false},
      {"empty", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Alerts alerts;
    const std::string path = TempPath("filter.bin");
    ASSERT_TRUE(WriteFile(path, c.bytes));
    FormatHost host;
    const int16_t result = host.Filter(path);
    // Any result other than 0 counts as a refusal; the number is printed only to help with a
    // failure.
    EXPECT_EQ(c.accepted, result == 0) << result;
    EXPECT_TRUE(alerts.messages.empty()) << "the filter never reports";
  }
}

TEST(FormatPluginTest, OutputGoesOutInPiecesOfAtMostFourMebibytes) {
  // Noise hardly compresses: more than 8 MiB of output.
  Document saved = MakeDocument(1760, 1700, 3, 8, 3, 5);
  std::mt19937 random(11);
  for (auto& plane : saved.samples)
    for (uint16_t& sample : plane) sample = uint16_t(random() & 0xFF);
  const std::string path = TempPath("pieces.kwv");
  Alerts alerts(0);
  FormatHost host;
  ASSERT_EQ(0, host.Save(saved, path));
  const int64_t total = int64_t(ReadFile(path).size());
  ASSERT_GT(total, 2 * 4194304) << "the image must give more than two pieces";
  // The division rounds up. A file of 9000000 bytes goes out in three writes: two of 4194304 and a
  // last one of 611392.
  ASSERT_EQ(size_t((total + 4194303) / 4194304), host.writes.size());
  for (size_t i = 0; i + 1 < host.writes.size(); ++i) EXPECT_EQ(4194304, host.writes[i]);
  EXPECT_EQ(total % 4194304, host.writes.back());

  // A host that gives no buffer of 4 MiB: the piece is halved until one is given.
  Document smaller = MakeDocument(700, 600, 3, 8, 3, 5);
  for (auto& plane : smaller.samples)
    for (uint16_t& sample : plane) sample = uint16_t(random() & 0xFF);
  // Requests above this size get no buffer, while the file's own size stays unrestricted.
  host.largestBuffer = 1500000;
  ASSERT_EQ(0, host.Save(smaller, path));
  const int64_t smallerTotal = int64_t(ReadFile(path).size());
  // Follows the plug-in's choice: start with the smaller of file size and 4 MiB, then halve until
  // the host can give it. A file of 1600000 bytes would start at 1600000 and go out in pieces of
  // 800000.
  int64_t piece = std::min<int64_t>(smallerTotal, 4194304);
  while (piece > 1500000) piece /= 2;
  // A file of up to 1500000 bytes would fit one buffer, and no halving would be tested.
  ASSERT_GT(host.writes.size(), 1u);
  int64_t sum = 0;
  for (size_t i = 0; i < host.writes.size(); ++i) {
    if (i + 1 < host.writes.size()) {
      EXPECT_EQ(piece, host.writes[i]);
    }
    sum += host.writes[i];
  }
  // The pieces together give the file exactly, with nothing lost or written twice between them.
  EXPECT_EQ(smallerTotal, sum);
}

TEST(FormatPluginTest, FailuresOfTheDataForkAndHostFailTheSave) {
  Document saved = MakeDocument(200, 150, 3, 8, 3, 4);
  struct Case {
    const char* name;
    int64_t diskFullAfter;
    int32_t largestBuffer;
    int16_t result;
  };
  // The results are host error codes with the sign turned: 34 for a full disk and 50 for a bad
  // parameter. INT32_MAX leaves buffer requests unrestricted, so the first two rows fail through
  // the disk alone.
  const Case cases[] = {
      {"disk full at once", 0, INT32_MAX, 34},
      {"disk full midway", 1000, INT32_MAX, 34},
      // Neither a band buffer nor 1 KiB of output buffer.
      {"no buffers", -1, 1000, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Alerts alerts(0);
    FormatHost host;
    host.diskFullAfter = c.diskFullAfter;
    host.largestBuffer = c.largestBuffer;
    EXPECT_EQ(c.result, host.Save(saved, TempPath("failing.kwv")));
    // A failure is reported once, even though it passes through several steps on its way out.
    EXPECT_EQ(1u, alerts.messages.size());
  }
}

TEST(FormatPluginTest, FilesTheCodecCannotReadAreRefused) {
  const std::vector<uint8_t> good = MakeKWAV(40, 30, 0, {{kVTResolutionID, ResolutionBlock(300, 300)}});
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Both cuts are taken from a valid file, so the missing rest is the reason for the refusal. The
  // header's start keeps just 16 bytes.
  std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
  std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 16);
  const Case cases[] = {{"half a file", truncated}, {"a header's start", headerOnly}, {"empty", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Alerts alerts;
    const std::string path = TempPath("broken.kwv");
    ASSERT_TRUE(WriteFile(path, c.bytes));
    FormatHost host;
    Document opened;
    // The code may differ with the place where reading stops, so only failure and a single message
    // are required.
    EXPECT_NE(0, host.Open(path, opened));
    EXPECT_EQ(1u, alerts.messages.size());
  }
}

TEST(FormatPluginTest, RecordSizesBeyondTheirHandlesAreRefused) {
  Alerts alerts(0);
  FormatHost host;
  Document saved = MakeDocument(16, 16, 3, 8, 3, 1);
  saved.resources = std::vector<uint8_t>(40, 1);
  // The record claims 4000 bytes for a handle that holds 40. Going by the claim would read past
  // the block, so the save must end before its first write.
  host.resourceSizeClaim = 4000;
  const std::string path = TempPath("claims.kwv");
  EXPECT_EQ(50, host.Save(saved, path));
  EXPECT_TRUE(host.writes.empty());
}

TEST(FormatPluginTest, FilesWithExtraChannelsOpenWithEveryChannel) {
  struct Case {
    const char* name;
    uint32_t format;
    int16_t mode, depth, planes;
  };
  const Case cases[] = {{"grey 8", 14, 1, 8, 1}, {"grey 16", 21, 1, 16, 1}, {"RGB 8", 0, 3, 8, 3}};
  for (const Case& c : cases)
    for (uint16_t extras : {1, 2})
      for (uint32_t width : {64u, 300u}) {
        SCOPED_TRACE(std::string(c.name) + " extras " + std::to_string(extras) + " width " + std::to_string(width));
        const uint32_t height = 64;
        const std::string path = TempPath("extras.kwv");
        const std::vector<uint8_t> file = MakeKWAV(width, height, c.format, {}, extras);
        // An empty result means the test file could not be made, which is told apart here from a
        // plug-in failure.
        ASSERT_FALSE(file.empty());
        ASSERT_TRUE(WriteFile(path, file));
        FormatHost host;
        Document opened;
        ASSERT_EQ(0, host.Open(path, opened));
        EXPECT_EQ(c.mode, host.openedMode);
        EXPECT_EQ(c.depth, host.openedDepth);
        // Extra channels are opened as further planes after the colour planes, so RGB with two
        // extras has five.
        ASSERT_EQ(c.planes + extras, host.openedPlanes);
        const size_t perPixel = size_t(c.planes) + extras;
        int wrong = 0;
        for (int p = 0; p < c.planes + extras; ++p)
          for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
              // Samples are interleaved in the file. For RGB with two extras and width 64, plane 4
              // at x 3, y 1 is sample (1 * 64 + 3) * 5 + 4 = 339.
              const uint32_t stored = SampleValue(c.format, (size_t(y) * width + x) * perPixel + size_t(p));
              // A 16-bit file holds the full range, while the opened document uses the host's
              // range up to 32768. 8-bit samples are compared as stored.
              const uint16_t expected = c.depth == 16 ? PSEmuFrom16BitFull(uint16_t(stored)) : uint16_t(stored);
              // Every mismatch is counted, but only the first three are printed, so one shifted
              // row does not flood the output.
              if (opened.at(p, int(x), int(y)) != expected && wrong++ < 3)
                ADD_FAILURE() << "plane " << p << " at " << x << "," << y << ": " << opened.at(p, int(x), int(y))
                              << " instead of " << expected;
            }
        EXPECT_EQ(0, wrong);
      }
  // Files of extra channels only have no image mode to open in.
  for (uint16_t extras : {1, 2}) {
    SCOPED_TRACE("extra channels only: " + std::to_string(extras));
    const std::vector<uint8_t> file = MakeKWAV(64, 64, 17, {}, extras);
    // Makes sure that the refusal below is about a real file and not about empty input.
    ASSERT_FALSE(file.empty());
    const std::string path = TempPath("extras.kwv");
    ASSERT_TRUE(WriteFile(path, file));
    Alerts alerts;
    FormatHost host;
    Document opened;
    EXPECT_EQ(-kVTUnsupportedColorFormat, host.Open(path, opened));  // reported with the sign turned
  }
}
