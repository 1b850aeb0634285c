/*
 * Walks a reader from file-wide values down to frames, panels and screens, mostly ignoring result
 * codes. It asserts nothing itself, so a fault shows up as a crash, a hang or a sanitizer report.
 * Loop counts taken from the reader are capped, which bounds the work when damaged data claims
 * huge numbers.
 */
#pragma once
// Asks a format reader every question a decompressor may ask, with the counts the
// reader itself reports, so that tests and the fuzz target reach every parse path.
#include "Curve.h"
#include "KWAVFormatReader.h"

#include <ResizeEngine/DynamicDataBuffer.h>
#include <ResizeEngine/ImageColorTable.h>

#include <algorithm>
#include <vector>

namespace kwavtest {

inline void ExerciseReader(KWAVFormatReader& reader) {
  reader.TotalSize();
  reader.ActualSize();
  const uint32_t segments = std::min<uint32_t>(reader.GetNumSegments(), 40);
  for (uint32_t s = 0; s < segments; ++s) reader.GetSegmentSize(uint16_t(s));
  const uint32_t tables = std::min<uint32_t>(reader.NumColorTables(), 8);
  // Goes one index past the count, so with three tables index 3 reaches the out-of-range answer.
  for (uint32_t t = 0; t <= tables; ++t) {
    ImageColorTable table;
    reader.GetColorTable(t, table);
  }
  if (reader.HasCurve()) {
    Curve curve;
    reader.GetCurve(curve);
  }
  KWAVImage image;
  if (reader.GetImage(image) != 0) return;
  const uint32_t frames = std::min<uint32_t>(image.frameCount, 8);
  for (uint32_t f = 0; f <= frames; ++f) {
    // The extra last round asks for the file's own user data and leaves before the frame queries.
    const uint32_t level = f == frames ? KWAVFormatReader::kFileLevel : f;
    uint32_t count = 0, id = 0, length = 0;
    reader.GetNumUserDataTags(level, count);
    count = std::min<uint32_t>(count, 8);
    for (uint32_t i = 0; i <= count; ++i) {
      reader.GetUserInfo(level, i, id, length);
      DynamicDataBuffer data;
      reader.GetUserData(level, i, data);
      uint32_t same = 0;
      // The list call does not learn the array size, so a count above eight must be skipped.
      if (reader.GetNumUserDataTagsByID(level, id, same) == 0 && same <= 8) {
        uint32_t list[8];
        reader.GetUserDataIndexListByID(level, id, list);
      }
    }
    if (f == frames) break;
    KWAVFrame frame;
    if (reader.GetFrame(f, frame) != 0) continue;
    uint32_t w = 0, h = 0;
    reader.MaximumPanelSizes(f, w, h);
    uint32_t sizes[24] = {};
    reader.MaximumScreenSizes(f, sizes);
    const uint32_t panels = std::min<uint32_t>(frame.panelCount, 16);
    for (uint32_t p = 0; p < panels; ++p) {
      KWAVPanel panel;
      reader.GetPanel(f, p, panel);
      reader.ScreenSizes(f, p, sizes);
      const uint32_t screens = std::min<uint32_t>(frame.colorSpace.NumScreens(), 24);
      // Sized once before addresses are taken, because growing the vector later would move the
      // buffers.
      std::vector<DynamicDataBuffer> buffers(screens);
      std::vector<DataBuffer*> targets;
      for (auto& b : buffers) targets.push_back(&b);
      for (uint32_t s = 0; s < screens; ++s) reader.GetScreen(f, p, s, buffers[s]);
      if (screens) reader.GetScreens(f, p, targets.data());
    }
  }
}

}  // namespace kwavtest
