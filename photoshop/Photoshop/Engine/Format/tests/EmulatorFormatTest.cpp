// Our host opens and saves KWAV files through the format plug-in's entry: documents of
// every depth it can hold go out and come back with their samples, resolution and
// profile; documents the format cannot hold are refused and leave no file.
#include "FileSizeLimit.h"

#include <PSEmulator/PSEmulatorHost.h>
#include <PSHostAPI/PIErrors.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/ZRUtils.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <sys/stat.h>

// Declared by hand, so it must be kept equal to the entry's definition: C linkage carries no
// parameter types, and the linker would accept a mismatch.
extern "C" void KestinResizeMainEngineFormat(int16_t selector, void* formatRecord, intptr_t* data, int16_t* result);

namespace {

std::string TempPath(const char* name) {
  const char* dir = getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/" + name;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// A flat document of the mode with varied samples in the host's range.
PSEmuContent FlatContent(int32_t mode, int32_t width, int32_t height, uint32_t seed) {
  PSEmuContent c;
  c.width = width;
  c.height = height;
  c.mode = mode;
  c.colourPlanes = PSEmuColourPlanesOfMode(mode);
  // The two resolutions differ so that swapped axes show up after a round trip.
  c.hResolution = 240;
  c.vResolution = 120;
  // The profile is only filler bytes, enough to compare what comes back byte for byte.
  c.iccProfile = std::vector<uint8_t>(132, 0x33);
  PSEmuLayer background;
  background.id = 1;
  background.name = u"Background";
  background.background = true;
  std::mt19937 random(seed);
  for (int32_t p = 0; p < c.colourPlanes; ++p) {
    // The plane is made by c itself, so size and mode have to be set before this loop.
    PSEmuPlane plane = c.BlankPlane();
    if (c.Depth() == 16) {
      for (size_t i = 0; i + 1 < plane.bytes.size(); i += 2) {
        // The remainder runs from 0 to 32768, both ends included, which is the host's 16-bit
        // range. A larger value would not come back unchanged.
        const uint16_t v = uint16_t(random() % 32769);
        std::memcpy(&plane.bytes[i], &v, 2);
      }
    } else {
      for (uint8_t& b : plane.bytes) b = uint8_t(random());
    }
    background.colour.push_back(std::move(plane));
  }
  c.layers.push_back(std::move(background));
  c.targetIDs = {1};
  return c;
}

class EmulatorFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PSEmulatorHost::Reset();
    // The save question's default button: every bit kept.
    ZRAlertAnswerer::setAnswerer([](const ZRAlertRequest&) { return 0; });
    // Messages are swallowed here; the tests read the result and the error string instead.
    ZRUtilsSetMessageBoxHandler([](CFStringRef, CFStringRef) {});
  }
  void TearDown() override {
    // Both handlers are set for the whole process, so they are taken back before the next test.
    ZRAlertAnswerer::setAnswerer({});
    ZRUtilsSetMessageBoxHandler(nullptr);
    PSEmulatorHost::Reset();
  }
};

TEST_F(EmulatorFormatTest, SavesAndOpensDocumentsOfEveryDepth) {
  // The mode also serves as the random seed, so a failure in one mode repeats with the same
  // samples.
  for (int32_t mode : {1, 3, 4, 9, 10, 11, 12, 13}) {
    SCOPED_TRACE(mode);
    int32_t saved = 0;
    ASSERT_EQ(0, PSEmulatorHost::AddDocument(FlatContent(mode, 45, 31, uint32_t(mode)), u"doc", &saved));
    // Each round saves over the file of the round before, so a save must replace the older content
    // completely for the comparison below to hold.
    const std::string path = TempPath("emulator.kwv");
    std::string error;
    ASSERT_EQ(0, PSEmulatorHost::SaveWithFormat(&KestinResizeMainEngineFormat, saved, path, error)) << error;
    int32_t opened = 0;
    ASSERT_EQ(0, PSEmulatorHost::OpenWithFormat(&KestinResizeMainEngineFormat, path, &opened, error)) << error;
    const PSEmuContent& before = PSEmulatorHost::Document(saved)->content;
    const PSEmuContent& after = PSEmulatorHost::Document(opened)->content;
    EXPECT_EQ(before.mode, after.mode);
    EXPECT_EQ(before.width, after.width);
    EXPECT_EQ(before.height, after.height);
    EXPECT_EQ(240.0, after.hResolution);
    EXPECT_EQ(120.0, after.vResolution);
    EXPECT_EQ(before.iccProfile, after.iccProfile);
    // Stops the round when the counts differ, because the loop below indexes the opened planes by
    // the saved document's count.
    ASSERT_EQ(before.layers.front().colour.size(), after.layers.front().colour.size());
    for (size_t p = 0; p < before.layers.front().colour.size(); ++p)
      EXPECT_EQ(before.layers.front().colour[p].bytes, after.layers.front().colour[p].bytes) << "plane " << p;
    // Opening a file also makes the new document the current one.
    EXPECT_EQ(PSEmulatorHost::CurrentDocument(), PSEmulatorHost::Document(opened));
  }
}

TEST_F(EmulatorFormatTest, DocumentsTheFormatCannotHoldAreRefused) {
  struct Case {
    const char* name;
    PSEmuContent content;
    int32_t result;
  };
  PSEmuContent layered = FlatContent(3, 20, 20, 1);
  layered.layers.push_back(layered.NewLayer(u"Layer 1"));
  // The added layer gets its three colour planes and a transparency plane, so the document is
  // complete and the layer itself is the reason for the refusal.
  layered.layers.back().colour.assign(3, layered.BlankPlane());
  layered.layers.back().transparency = layered.BlankPlane();
  PSEmuContent floating = FlatContent(16, 20, 20, 1);
  PSEmuContent multichannel = FlatContent(7, 20, 20, 1);
  const Case cases[] = {
      {"layers", layered, 4051},
      {"32-bit", floating, 50},
      {"multichannel", multichannel, 4024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t id = 0;
    ASSERT_EQ(0, PSEmulatorHost::AddDocument(c.content, u"doc", &id));
    // This name is used by no successful save in this program, so a file found there afterwards
    // comes from a refused one.
    const std::string path = TempPath("refused-emulator.kwv");
    std::string error;
    EXPECT_EQ(c.result, PSEmulatorHost::SaveWithFormat(&KestinResizeMainEngineFormat, id, path, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Exists(path)) << "a refused save leaves no file";
  }
  std::string error;
  int32_t id = 0;
  // The two refusals that need no document content: opening a path where no file exists, and
  // saving an id that was never added.
  EXPECT_EQ(fnfErr, PSEmulatorHost::OpenWithFormat(&KestinResizeMainEngineFormat, TempPath("none.kwv"), &id, error));
  EXPECT_EQ(paramErr, PSEmulatorHost::SaveWithFormat(&KestinResizeMainEngineFormat, 9999, TempPath("x.kwv"), error));
}

// A save over a file the user already has: a refused save and one on a disk that fills
// both fail and leave the file byte for byte as it was.
TEST_F(EmulatorFormatTest, FailedSavesKeepTheExistingFile) {
  // A document large enough that a size limit can stop its save midway; the layered one below is
  // refused for its content instead.
  int32_t flat = 0;
  ASSERT_EQ(0, PSEmulatorHost::AddDocument(FlatContent(3, 300, 200, 7), u"doc", &flat));
  PSEmuContent layeredContent = FlatContent(3, 20, 20, 1);
  layeredContent.layers.push_back(layeredContent.NewLayer(u"Layer 1"));
  layeredContent.layers.back().colour.assign(3, layeredContent.BlankPlane());
  layeredContent.layers.back().transparency = layeredContent.BlankPlane();
  int32_t layered = 0;
  ASSERT_EQ(0, PSEmulatorHost::AddDocument(layeredContent, u"layers", &layered));
  std::string error;
  const std::string sizing = TempPath("sizing.kwv");
  // A first save without a limit measures the complete file, from which the sizes below are
  // derived.
  ASSERT_EQ(0, PSEmulatorHost::SaveWithFormat(&KestinResizeMainEngineFormat, flat, sizing, error)) << error;
  const size_t complete = zrtest::FileBytes(sizing).size();
  std::remove(sizing.c_str());

  const std::string path = TempPath("kept.kwv");
  // A quarter of the complete size stays under the later limit of one half. With a complete file
  // of 100000 bytes, the original has 25000 and the save is stopped at 50000, past the original's
  // length, so an overwrite in place would show.
  const std::string original = zrtest::OriginalBytes(complete / 4);
  ASSERT_TRUE(zrtest::PutFileBytes(path, original));
  EXPECT_EQ(4051, PSEmulatorHost::SaveWithFormat(&KestinResizeMainEngineFormat, layered, path, error));
  EXPECT_TRUE(zrtest::FileBytes(path) == original) << "a refused save removed or changed the file";
  // Declared outside the block so that the checks run after the limit is lifted.
  int32_t result = 0;
  {
    zrtest::ScopedFileSizeLimit limit(complete / 2);
    // Without a working limit the save would succeed and the test would say nothing about a full
    // disk.
    ASSERT_TRUE(limit.Active());
    result = PSEmulatorHost::SaveWithFormat(&KestinResizeMainEngineFormat, flat, path, error);
  }
  // Only failure is required here, not a particular code.
  EXPECT_NE(0, result);
  EXPECT_TRUE(zrtest::FileBytes(path) == original) << "a save on a full disk removed or changed the file";
  std::remove(path.c_str());
}

}  // namespace
