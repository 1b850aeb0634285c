// Truncated and damaged files: every answer is a result code, never a crash, a hang or
// a read outside the input (run under AddressSanitizer by scripts/sanitize).
#include "KWAVFormatReader.h"
#include "KWAVReaderExercise.h"
#include "KWAVResults.h"
#include "KWAVTestFiles.h"

#include <gtest/gtest.h>

using namespace kwavtest;

namespace {

FileSpec SmallMultiFrameFile() {
  FileSpec spec;
  spec.multiFrame = 1;
  spec.imageValue = 3;
  FrameSpec a, b;
  a.code = 4;
  a.bounds = GRectangle(0, 0, 16, 24);
  a.panels = {Panel(16, 16, 3, {6, 9, 14}), Panel(8, 16, 3, {5, 7}, 8, 16)};
  b.code = 0;
  b.labels = {"al"};
  b.bounds = GRectangle(4, 4, 12, 12);
  b.panels = {Panel(8, 8, 1, {7, 11})};
  spec.frames = {a, b};
  spec.userData = {{1, 7, "xy"}, {0xFFFFFFFF, 9, "file data"}};
  spec.colorTables = {{1, 2, 3}};
  spec.curve = {{0, 0}, {20000, 30000}, {65535, 65535}};
  return spec;
}

FileSpec SmallSingleFrameFile() {
  FileSpec spec;
  FrameSpec a;
  a.code = 6;
  a.labels = {"alpha", "m"};
  a.panels = {Panel(16, 8, 5, {9, 4, 12})};
  spec.frames = {a};
  spec.userData = {{0, 5, "note"}};
  return spec;
}

TEST(KWAVRobustness, EveryPrefixParsesOrAsksForMore) {
  for (FileSpec spec : {SmallMultiFrameFile(), SmallSingleFrameFile()}) {
    std::vector<uint8_t> file;
    ASSERT_EQ(Build(spec, file), 0u);
    for (size_t cut = 0; cut <= file.size(); ++cut) {
      std::vector<uint8_t> prefix(file.begin(), file.begin() + cut);
      StaticDataBuffer input(prefix.data(), uint32_t(prefix.size()), uint32_t(prefix.size()));
      KWAVFormatReader reader;
      const uint32_t r = reader.SetBuffer(&input);
      ASSERT_TRUE(r == 0 || r == 3) << "cut " << cut << " result " << r;
      if (!reader.HeaderComplete()) continue;
      ExerciseReader(reader);
      // Whatever part of a screen is present is a leading part of the real screen.
      for (uint32_t f = 0; f < spec.frames.size(); ++f)
        for (uint32_t p = 0; p < spec.frames[f].panels.size(); ++p)
          for (uint32_t s = 0; s < spec.frames[f].panels[p].screens.size(); ++s) {
            DynamicDataBuffer screen;
            const uint32_t got = reader.GetScreen(f, p, s, screen);
            ASSERT_TRUE(got == 0 || got == 3) << cut;
            std::vector<uint8_t> bytes = Contents(screen);
            const auto& want = spec.frames[f].panels[p].screens[s].bytes;
            ASSERT_LE(bytes.size(), want.size()) << cut;
            ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), want.begin())) << cut << " " << f << p << s;
            if (cut == file.size()) {
              ASSERT_EQ(bytes, want);
            }
          }
    }
  }
}

TEST(KWAVRobustness, DamagedBytesNeverCrashOrHang) {
  for (FileSpec spec : {SmallMultiFrameFile(), SmallSingleFrameFile()}) {
    std::vector<uint8_t> file;
    ASSERT_EQ(Build(spec, file), 0u);
    for (size_t at = 8; at < file.size(); ++at) {
      for (uint8_t change : {uint8_t(0x01), uint8_t(0x40), uint8_t(0x80), uint8_t(0xFF)}) {
        std::vector<uint8_t> damaged = file;
        damaged[at] ^= change;
        StaticDataBuffer input(damaged.data(), uint32_t(damaged.size()), uint32_t(damaged.size()));
        KWAVFormatReader reader;
        reader.SetBuffer(&input);
        if (reader.HeaderComplete()) ExerciseReader(reader);
      }
    }
  }
}

// Found by fuzzing: a multi-frame file whose second frame holds a "P" panel with more
// screens than its frame's colour space; asking for all its screens wrote past the
// caller's array. Such a panel is now damaged data.
TEST(KWAVRobustness, PanelWithMoreScreensThanItsFrameIsRefused) {
  const std::vector<uint8_t> file = {
      0x4B, 0x57, 0x41, 0x56, 0x0D, 0x0A, 0x89, 0x0A, 0x81, 0x03, 0x04, 0x50, 0x00, 0x70, 0x09, 0x66,
      0x69, 0x6C, 0x65, 0x20, 0x64, 0x61, 0x74, 0x61, 0x31, 0x00, 0x40, 0x01, 0x0A, 0x49, 0x18, 0x10,
      0x02, 0x00, 0x04, 0x16, 0x1C, 0x20, 0x1C, 0x09, 0x04, 0x04, 0x04, 0x45, 0x33, 0x24, 0x51, 0x1F,
      0x07, 0x00, 0x0B, 0x66, 0x05, 0x00, 0x00, 0x00, 0x00, 0x18, 0x10, 0x10, 0x10, 0x02, 0x04, 0x10,
      0x10, 0x20, 0x13, 0x0F, 0x0E, 0x04, 0x0B, 0x15, 0x1B, 0x66, 0x00, 0x01, 0x02, 0x61, 0x6C, 0x00,
      0x04, 0x04, 0x24, 0x35, 0x13, 0x18, 0x00, 0x1E, 0x00, 0x71, 0x01, 0x03, 0x0A, 0x0C, 0x0D, 0x10,
      0x6D, 0x00, 0x10, 0x13, 0x14, 0x12, 0x16, 0x19, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4A, 0x01, 0x40,
      0x01, 0x0A, 0x50, 0x06, 0x02, 0x05, 0x01, 0x00, 0xFD, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x01, 0x70, 0x08, 0x10, 0x00, 0x00, 0x01, 0x00, 0x70, 0x0F, 0x01, 0x09, 0x00, 0x00, 0x00, 0x02,
      0x00, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x03, 0x00, 0x00, 0x40, 0x61, 0x6D, 0x00, 0x10, 0x18,
      0x10, 0x9B, 0xA5, 0x39,
  };
  // The fuzz target's cuts: a third, a half and the whole file.
  for (size_t cut : {file.size() / 3, file.size() / 2, file.size()}) {
    StaticDataBuffer input(const_cast<uint8_t*>(file.data()), uint32_t(cut), uint32_t(cut));
    KWAVFormatReader reader;
    reader.SetBuffer(&input);
    if (!reader.HeaderComplete()) continue;
    ExerciseReader(reader);  // wrote past its screen array before (AddressSanitizer)
    KWAVImage image;
    ASSERT_EQ(reader.GetImage(image), 0u);
    for (uint32_t f = 0; f < image.frameCount; ++f) {
      KWAVFrame frame;
      if (reader.GetFrame(f, frame) != 0) continue;
      for (uint32_t p = 0; p < frame.panelCount; ++p) {
        KWAVPanel panel;
        if (reader.GetPanel(f, p, panel) == 0) {
          EXPECT_EQ(panel.screenCount, frame.colorSpace.NumScreens());
        }
      }
    }
  }
}

// Found by fuzzing: a frame without a header whose only panel is a "p" panel took the
// colour space that panel reader still referred to from an earlier parse, released by
// then. Such a panel is damaged data, and readers drop old references on every parse.
TEST(KWAVRobustness, HeaderlessFrameWithPlainPanelIsRefused) {
  const std::vector<uint8_t> file = {
      0x4B, 0x57, 0x41, 0x56, 0x0D, 0x0A, 0x89, 0x0A, 0x03, 0x04, 0x50, 0x00, 0x70, 0x09, 0x66, 0x69,
      0x6C, 0x65, 0x20, 0x64, 0x61, 0x74, 0x61, 0x31, 0x0C, 0x01, 0x02, 0x00, 0x01, 0x00, 0x00, 0x02,
      0x00, 0x00, 0x03, 0x00, 0x02, 0x40, 0x01, 0x0A, 0x49, 0x18, 0x10, 0x02, 0x00, 0x04, 0x16, 0x1C,
      0x20, 0x1C, 0x09, 0x04, 0x06, 0x04, 0x45, 0x30, 0x24, 0x51, 0x1F, 0x07, 0x00, 0x0B, 0x66, 0x00,
      0x01, 0x0A, 0x00, 0x00, 0x18, 0x10, 0x10, 0x10, 0x02, 0xFC, 0xEF, 0xEF, 0xDF, 0xEC, 0xF0, 0xC4,
      0xF2, 0x01, 0x70, 0x09, 0x70, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x14, 0x08, 0x08, 0x01, 0x07,
      0x00, 0x00, 0x00, 0x00, 0xB6,
  };
  for (size_t cut : {file.size() / 3, file.size() / 2, file.size()}) {
    StaticDataBuffer input(const_cast<uint8_t*>(file.data()), uint32_t(cut), uint32_t(cut));
    KWAVFormatReader reader;
    reader.SetBuffer(&input);
    const uint32_t parsed = reader.SetBuffer(&input);  // a second parse drops the first one's references
    if (cut < file.size()) {
      // The cut copies end inside the headers: the reader asks for more.
      EXPECT_EQ(parsed, uint32_t(kKWAVNotEnoughData)) << cut;
      EXPECT_FALSE(reader.HeaderComplete()) << cut;
      continue;
    }
    ASSERT_EQ(parsed, 0u);
    ASSERT_TRUE(reader.HeaderComplete());
    ExerciseReader(reader);  // read released memory before (sanitizers)
    // The frame itself reads, but its panel is damaged data and refused, also when asked
    // again after the exercise above.
    KWAVFrame frame;
    EXPECT_EQ(reader.GetFrame(0, frame), 0u);
    KWAVPanel panel;
    EXPECT_EQ(reader.GetPanel(0, 0, panel), uint32_t(kKWAVDataError));
    EXPECT_EQ(reader.GetPanel(0, 0, panel), uint32_t(kKWAVDataError));
  }
}

}  // namespace
