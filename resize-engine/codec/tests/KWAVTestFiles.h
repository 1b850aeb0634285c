/*
 * Turns a FileSpec into the bytes of a KWAV file by driving KWAVFormatWriter, and hands such bytes
 * to KWAVFormatReader. Build calls the writer in a fixed order: file, image, color tables, each
 * frame with its panels and screens, user data, a length measurement, the optional curve and the
 * write. The first nonzero result stops further writer calls and becomes the return value. Random
 * bytes from a fixed seed stand in for coder output and stay in the spec, where a test can compare
 * them with what it reads back.
 */
#pragma once
// Builds small KWAV files with the format writer from a plain description, for the
// reader, writer and fuzzing tests.
#include "Curve.h"
#include "KWAVFormatReader.h"
#include "KWAVFormatWriter.h"
#include "KWAVRecords.h"

#include <ResizeEngine/DynamicDataBuffer.h>
#include <ResizeEngine/ImageColorTable.h>
#include <ResizeEngine/StaticDataBuffer.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace kwavtest {

// Segment sizes go in and bytes come out: Build resizes bytes to the sum of the segments and
// overwrites earlier content.
struct ScreenSpec {
  std::vector<uint32_t> segments;  // sizes of the coder's segments
  std::vector<uint8_t> bytes;      // filled by Build
};

struct PanelSpec {
  // A padded dimension of 0 falls back to the plain one, separately for width and height.
  uint32_t width = 0, height = 0, paddedWidth = 0, paddedHeight = 0;
  uint16_t kind = kWaveletPanel;
  std::vector<ScreenSpec> screens;
};

struct UserDataSpec {
  uint32_t frame;  // 0xFFFFFFFF: the file
  uint32_t id;
  std::string bytes;
};

struct FrameSpec {
  GRectangle bounds;
  uint8_t code = 1;
  // Build joins these end to end and passes their lengths in an array of kMaxImageComponents
  // entries, which limits how many there may be.
  std::vector<std::string> labels;
  uint32_t colorTableIndex = kNoColorTable;
  uint32_t frameValue = 0;
  std::vector<PanelSpec> panels;
};

struct FileSpec {
  // Passed on unchanged. The frame count comes from frames.size(), so this may stay 0 with two
  // frames.
  int8_t multiFrame = 0;
  uint32_t imageValue = 0;
  std::vector<FrameSpec> frames;
  std::vector<UserDataSpec> userData;
  // Red sits in the low byte, then green, then blue: 0x030201 means red 1, green 2, blue 3.
  std::vector<std::vector<uint32_t>> colorTables;  // RGB entries
  std::vector<std::pair<uint16_t, uint16_t>> curve;  // (file size, display scale)
  uint16_t preserve = 1;
};

// The result is a new heap buffer, rewound for reading. Build deletes only the label buffer; it
// hands the screen and user data buffers to the writer without deleting them.
inline DataBuffer* BufferOf(const void* bytes, size_t n) {
  auto* b = new DynamicDataBuffer();
  uint32_t count = uint32_t(n);
  b->Write(bytes, count);
  b->Rewind();
  return b;
}

// Rewinds first, so it also works right after a write has left the position at the end.
inline std::vector<uint8_t> Contents(DataBuffer& b) {
  std::vector<uint8_t> out(b.mLength);
  b.Rewind();
  uint32_t n = b.mLength;
  b.Read(out.data(), n);
  return out;
}

// Fills the planes with deterministic bytes and writes the file; writer results checked
// by the caller through the returned code.
struct BuildOptions {
  uint32_t seed = 1;
  // Receives the length measured before the curve is set, or 0 if an earlier writer call failed.
  uint32_t* lengthBeforeCurve = nullptr;
  uint32_t pieceSize = 0;  // hand the file out in pieces of this size
  // Runs between the measurement and the curve, and only if no step has failed.
  std::function<void(KWAVFormatWriter&)> afterMeasure;
};

inline uint32_t Build(FileSpec& spec, std::vector<uint8_t>& file, const BuildOptions& options = {}) {
  const uint32_t seed = options.seed;
  uint32_t* lengthBeforeCurve = options.lengthBeforeCurve;
  // The standard fixes this generator's sequence, so equal seeds and specs give equal screen
  // bytes.
  std::mt19937 rng(seed);
  KWAVFormatWriter writer;
  uint32_t r = writer.SetFile();
  KWAVImage image;
  image.frameCount = uint32_t(spec.frames.size());
  image.buildNumber = kKWAVBuildNumber;
  image.multiFrame = spec.multiFrame;
  image.imageValue = spec.imageValue;
  if (r == 0) r = writer.SetImage(image);
  for (auto& entries : spec.colorTables) {
    auto* table = new ImageColorTable();
    // The count has to be in place before Allocate, which takes no size argument.
    table->mNumColors = uint16_t(entries.size());
    table->Allocate();
    for (size_t i = 0; i < entries.size(); ++i) {
      table->mTable[i].mRed = uint8_t(entries[i]);
      table->mTable[i].mGreen = uint8_t(entries[i] >> 8);
      table->mTable[i].mBlue = uint8_t(entries[i] >> 16);
    }
    // The index reported by the writer is dropped, so a spec must already name the right one in
    // colorTableIndex.
    uint32_t index = 0;
    if (r == 0) r = writer.AddColorTable(table, index);
  }
  for (uint32_t f = 0; f < spec.frames.size() && r == 0; ++f) {
    FrameSpec& fs = spec.frames[f];
    KWAVFrame frame;
    frame.bounds = fs.bounds;
    frame.panelCount = uint32_t(fs.panels.size());
    frame.colorSpace = KWAVColorSpace(fs.code, uint8_t(fs.labels.size()));
    std::string all;
    uint32_t lengths[kMaxImageComponents] = {};
    for (size_t i = 0; i < fs.labels.size(); ++i) {
      lengths[i] = uint32_t(fs.labels[i].size());
      all += fs.labels[i];
    }
    std::unique_ptr<DataBuffer> labelSource(BufferOf(all.data(), all.size()));
    if (!fs.labels.empty()) frame.colorSpace.SetGenericLabels(lengths, labelSource.get());
    frame.colorTableIndex = fs.colorTableIndex;
    frame.frameValue = fs.frameValue;
    if ((r = writer.SetFrame(f, frame)) != 0) break;
    for (uint32_t p = 0; p < fs.panels.size() && r == 0; ++p) {
      PanelSpec& ps = fs.panels[p];
      KWAVPanel panel;
      // Height comes before width, because the last two arguments are bottom and right.
      panel.bounds = GRectangle(0, 0, int32_t(ps.height), int32_t(ps.width));
      panel.paddedWidth = ps.paddedWidth ? ps.paddedWidth : ps.width;
      panel.paddedHeight = ps.paddedHeight ? ps.paddedHeight : ps.height;
      panel.screenCount = uint16_t(ps.screens.size());
      panel.panelKind = ps.kind;
      if ((r = writer.SetPanel(f, p, panel)) != 0) break;
      // Three parallel arrays with one entry per screen. The entries of sizes point into the
      // spec's own segment vectors, which must not change before SetScreens returns.
      std::vector<DataBuffer*> planes;
      std::vector<uint16_t> counts;
      std::vector<const uint32_t*> sizes;
      for (auto& ss : ps.screens) {
        uint32_t total = 0;
        for (uint32_t v : ss.segments) total += v;
        ss.bytes.resize(total);
        for (auto& b : ss.bytes) b = uint8_t(rng());
        planes.push_back(BufferOf(ss.bytes.data(), ss.bytes.size()));
        counts.push_back(uint16_t(ss.segments.size()));
        sizes.push_back(ss.segments.data());
      }
      r = writer.SetScreens(f, p, planes.data(), counts.data(), sizes.data(), spec.preserve);
    }
  }
  for (auto& ud : spec.userData) {
    if (r != 0) break;
    r = writer.SetUserData(ud.frame, ud.id, BufferOf(ud.bytes.data(), ud.bytes.size()));
  }
  uint32_t length = 0;
  if (r == 0) r = writer.BufferLength(length);
  if (lengthBeforeCurve) *lengthBeforeCurve = length;
  if (r == 0 && options.afterMeasure) options.afterMeasure(writer);
  if (r == 0 && !spec.curve.empty()) {
    auto* curve = new Curve();
    for (auto [fileSize, scale] : spec.curve) curve->Add(fileSize, scale);
    r = writer.SetCurve(curve);
    // The curve lengthens the file, so it is measured again; lengthBeforeCurve keeps the first
    // figure.
    if (r == 0) r = writer.BufferLength(length);
  }
  if (r != 0) return r;
  if (options.pieceSize) {
    file.clear();
    std::vector<uint8_t> piece(options.pieceSize);
    for (;;) {
      // Each round offers the same storage as an empty buffer. n goes in as the room available and
      // comes back as the bytes produced, with 0 ending the loop.
      StaticDataBuffer target(piece.data(), options.pieceSize, 0);
      uint32_t n = options.pieceSize;
      if ((r = writer.Write(target, n)) != 0 || n == 0) break;
      file.insert(file.end(), piece.begin(), piece.begin() + n);
    }
    return r;
  }
  DynamicDataBuffer out;
  r = writer.Write(out);
  // Assigned even when the write fails, so the content counts only if the result is 0.
  file = Contents(out);
  return r;
}

// A file (or its first prefix bytes) handed to a format reader.
struct ReadFile {
  // A private copy, so cutting it to a prefix leaves the caller's file whole. It is declared
  // before input and reader, so it is destroyed after them.
  std::vector<uint8_t> bytes;
  StaticDataBuffer input;
  KWAVFormatReader reader;
  // Kept instead of asserted, so a test can expect a truncated file to fail.
  uint32_t result = 0;
  explicit ReadFile(const std::vector<uint8_t>& b, size_t prefix = SIZE_MAX) : bytes(b) {
    if (prefix < bytes.size()) bytes.resize(prefix);
    input.mBytes = bytes.data();
    input.mCapacity = input.mLength = uint32_t(bytes.size());
    result = reader.SetBuffer(&input);
  }
};

// A panel of the given size whose screens have segments of the given sizes.
inline PanelSpec Panel(uint32_t w, uint32_t h, unsigned screens, std::vector<uint32_t> segments, uint32_t pw = 0,
                       uint32_t ph = 0) {
  PanelSpec p;
  p.width = w;
  p.height = h;
  p.paddedWidth = pw;
  p.paddedHeight = ph;
  for (unsigned s = 0; s < screens; ++s) {
    ScreenSpec screen;
    screen.segments = segments;
    // Segments {30, 60} become {33, 63} on screen 1 and {36, 66} on screen 2.
    for (auto& v : screen.segments) v += s * 3;  // screens differ in size
    p.screens.push_back(screen);
  }
  return p;
}

}  // namespace kwavtest
