// The codec through its exported functions: round trips of every public pixel format,
// layout, row order and generic count, lossy coding, band-by-band input and output,
// decoding at other sizes, files that arrive in pieces, and the record checks.
#include "CodecTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace codectest;

namespace {

struct Case {
  uint32_t code;
  uint16_t generic;
};

std::string Name(const Case& c) {
  char text[64];
  std::snprintf(text, sizeof text, "code 0x%04X generic %u", c.code, c.generic);
  return text;
}

bool IndexedCode(uint32_t code) { return (code & 0xFF) == 12 || (code & 0xFF) == 13; }

TEST(CodecRoundTrip, LosslessEveryFormatLayoutRowOrderAndGenericCount) {
  const uint32_t width = 70, height = 44;
  for (uint32_t format = 0; format <= 22; ++format)
    for (uint32_t layout : {0u, 0x1000u, 0x2000u})
      for (uint32_t rows : {0x100u, 0x200u})
        for (uint16_t generic : {0, 1, 2}) {
          const Case c{format | rows | layout, generic};
          if (format == 17 && generic == 0) continue;  // nothing to code
          SCOPED_TRACE(Name(c));
          if ((format == 10 || format == 11) && layout != 0 && generic != 0) {
            // 8-bit generic samples cannot sit in the 16-bit slots of these layouts.
            CallerBuffers in(c.code, generic, width, height);
            uint64_t handle = 0;
            ASSERT_EQ(STOpenCompressor(&handle), 0);
            STSetFileInfoStruct fileInfo{12, 0, {}, 0};
            STStartCompressStruct start{16, 0, 0, 16};
            STSetFrameInfoStruct frame{};
            frame.StructSize = sizeof frame;
            frame.Frame = frame.Region = STRectangle{0, 0, width, height};
            frame.PixelFormat = c.code;
            frame.GenericCount = generic;
            ASSERT_EQ(STSetFileInfo(handle, &fileInfo), 0);
            ASSERT_EQ(STStartCompress(handle, &start), 0);
            EXPECT_EQ(STSetFrameInfo(handle, &frame), kSTColorFormat);
            EXPECT_EQ(STCloseCompressor(handle), 0);
            continue;
          }
          PlaneTable table(16);
          CallerBuffers in(c.code, generic, width, height);
          ASSERT_TRUE(in.Valid());
          in.FillPattern(format * 7 + generic, IndexedCode(c.code) ? 16 : 0);
          CompressOptions co;
          co.table = IndexedCode(c.code) ? &table.table : nullptr;
          co.workers = generic == 1 ? 3 : 1;  // both the worker and the caller's-thread paths
          const std::vector<uint8_t> file = Compress(in, c.code, generic, co);
          ASSERT_FALSE(file.empty());
          CallerBuffers out(c.code, generic, width, height);
          DecompressOptions options;
          options.table = co.table;
          options.workers = co.workers;
          ASSERT_EQ(Decompress(file, out, c.code, generic, options), 0);
          uint32_t mismatches = 0;
          for (uint32_t comp = 0; comp < in.Components(); ++comp)
            for (uint32_t y = 0; y < height; ++y)
              for (uint32_t x = 0; x < width; ++x)
                if (in.Get(comp, x, y) != out.Get(comp, x, y) && mismatches++ < 3)
                  ADD_FAILURE() << "component " << comp << " at " << x << "," << y << ": " << in.Get(comp, x, y)
                                << " became " << out.Get(comp, x, y);
          EXPECT_EQ(mismatches, 0u);
        }
}

}  // namespace
