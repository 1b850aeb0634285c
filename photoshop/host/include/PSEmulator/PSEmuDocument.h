// The in-memory document of our host: what the events change and what plug-ins read and
// write through channel ports. Samples are stored as the host presents them: 8-bit 0..255,
// 16-bit 0..32768 (the host's 16-bit range) and 32-bit float 0..1, one plane per channel,
// rows packed. Every layer covers the whole canvas.
//
// Layers are kept bottom first: layers[0] is the background when the document has one.
// The host's layer index counts from 1 above the background (which is index 0), and a
// group is two layers: its start (the group itself) above its contents and its end, named
// "</Layer group>", below them.
//
// Not thread-safe: documents are changed only on the thread that plays events. The plain
// records below have no code of their own; PSEmuContent's helpers come from the library.
#pragma once

#include "PSEmulatorExport.h"

#include <stdint.h>

#include <string>
#include <vector>

enum class PSEmuLayerKind : int32_t { Pixel = 0, GroupStart = 1, GroupEnd = 2 };

struct PSEmuPlane {
  std::vector<uint8_t> bytes;  // width × height samples of the document's depth
};

struct PSEmuLayer {
  int32_t id = 0;
  std::u16string name;
  PSEmuLayerKind kind = PSEmuLayerKind::Pixel;
  bool visible = true;
  int32_t opacity = 255;         // 0..255
  uint32_t blendMode = 0;        // enumeration value of 'BlnM' ('Nrml' when 0)
  bool background = false;
  bool text = false;             // a text layer
  bool adjustment = false;       // an adjustment layer
  bool smartObject = false;
  bool transparencyProtected = false;
  std::vector<PSEmuPlane> colour;  // one plane per colour channel of the mode
  PSEmuPlane transparency;         // empty for the background
  bool hasMask = false;
  bool maskEnabled = true;
  PSEmuPlane mask;
};

struct PSEmuAlpha {
  std::u16string name;
  bool visible = false;
  PSEmuPlane plane;
};

// Everything a history state or a snapshot keeps.
struct PSEMULATOR_EXPORT PSEmuContent {
  int32_t width = 0;
  int32_t height = 0;
  int32_t mode = 3;             // the host's image mode (3 RGB, 11 RGB 16-bit, ...)
  int32_t colourPlanes = 3;     // colour channels (from the mode; multichannel keeps its own)
  double hResolution = 72.0;    // pixels per inch
  double vResolution = 72.0;
  std::vector<PSEmuLayer> layers;  // bottom first
  std::vector<int32_t> targetIDs;  // the selected layers; the first is the target
  std::vector<PSEmuAlpha> alphas;
  bool hasSelection = false;
  PSEmuPlane selection;
  std::vector<uint8_t> iccProfile;
  std::string xmp;
  std::vector<uint8_t> workPath;  // path bytes a selection plug-in handed over, opaque
  int32_t nextLayerID = 2;

  int32_t Depth() const;           // 8, 16 or 32 bits per sample
  size_t BytesPerSample() const { return static_cast<size_t>(Depth() / 8); }
  size_t PlaneBytes() const { return static_cast<size_t>(width) * static_cast<size_t>(height) * BytesPerSample(); }
  bool HasBackground() const { return !layers.empty() && layers.front().background; }
  // The layer with that id, or null.
  PSEmuLayer* LayerWithID(int32_t id);
  const PSEmuLayer* LayerWithID(int32_t id) const;
  int32_t TargetID() const { return targetIDs.empty() ? 0 : targetIDs.front(); }
  // The position in `layers` of the host index (0 the background), or -1.
  int32_t PositionOfIndex(int64_t index) const;
  // The host index of a position in `layers`.
  int32_t IndexOfPosition(size_t position) const { return static_cast<int32_t>(position) + (HasBackground() ? 0 : 1); }
  int32_t PositionOfID(int32_t id) const;
  // The layer count the host reports: every layer above the background.
  int32_t LayerCount() const { return static_cast<int32_t>(layers.size()) - (HasBackground() ? 1 : 0); }

  // A blank plane of the canvas (every sample 0) and one with every sample at full value.
  PSEmuPlane BlankPlane() const;
  PSEmuPlane FullPlane() const;
  // A new pixel layer (transparent, named `name`) with a fresh id; not yet in `layers`.
  PSEmuLayer NewLayer(std::u16string name);
  // The largest sample value of the depth as a double (255, 32768 or 1).
  double MaxValue() const;
};

struct PSEmuHistoryState {
  std::u16string name;
  PSEmuContent content;
};

struct PSEmuDocument {
  int32_t documentID = 0;
  std::u16string title;
  std::string filePath;  // empty for a document that was never saved
  bool dirty = false;
  PSEmuContent content;
  std::vector<PSEmuHistoryState> history;  // the first is the opening state
  int32_t currentState = 0;
  std::vector<PSEmuHistoryState> snapshots;
  std::vector<int32_t> activeChannels;  // host channel indexes (1..); empty: the composite
};

// Image-mode helpers.
// Makes `bytes` `size` zeros, its memory asked to be huge pages before it is first touched:
// a plane is tens of megabytes, which filled page by page faulted once every 4 KiB.
PSEMULATOR_EXPORT void PSEmuMakeZeroed(std::vector<uint8_t>& bytes, size_t size);
PSEMULATOR_EXPORT int32_t PSEmuDepthOfMode(int32_t mode);
PSEMULATOR_EXPORT int32_t PSEmuColourPlanesOfMode(int32_t mode);
