// Truncated and damaged files: every answer is a result code, never a crash, a hang or
// a read outside the input (run under AddressSanitizer by scripts/sanitize).
#include "KWAVFormatReader.h"
#include "KWAVReaderExercise.h"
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

}  // namespace
