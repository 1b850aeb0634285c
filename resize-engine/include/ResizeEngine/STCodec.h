// The wavelet codec's function interface: a compressor that turns pixel buffers into a
// KWAV file in memory, and a decompressor that turns a KWAV file in memory (whole, or as
// it arrives) back into pixel buffers at any output size and region, in one piece or band
// by band. Every function takes a handle and a record whose first field is the record's
// own size in bytes; the size is checked before anything else.
//
// Check order of every function with a handle and a record: the handle with its kind
// (-18001 for an unknown handle or one of the other kind), then a null record (-18000),
// then the record size (-18014).
//
// Rectangles in records are x (left), y (top), width, height. Bands and the first band of
// a frame are given relative to the frame's (or the output region's) top-left corner:
// they index the caller's image directly.
//
// Pixel-format codes: bits 0-7 the public format 0-22, bits 8-11 the row order (0x100
// top row first, 0x200 bottom row first), bits 12-15 the buffer layout (0 colour
// interleaved in plane 0 with each generic component in a plane of its own; 0x1000 every
// component in a plane of its own; 0x2000 everything interleaved in plane 0). The generic
// planes of the 16-bit RGB, CMYK and Lab formats carry 16-bit samples, as their colour
// planes do; the 5-bit RGB formats carry 8-bit generic samples.
//
// Public results: 0, or a negative code (STCodec results below and the engine's codes of
// APIErrors.h). Every failure is logged where it is found.
//
// Threads: none of these functions locks; one handle is used by one thread at a time.
// Different handles may be used on different threads. Caller memory named in a record is
// borrowed for the call, except the input bytes of STSetInputBuffer, which must stay alive
// and unchanged until the next input call or the close.
#pragma once

#include <ResizeEngine/APIConversions.h>
#include <ResizeEngine/ResizeEngineExport.h>

#include <stdint.h>

enum : int32_t {
  kSTHeaderIncomplete = -18050,   // header not complete; append without a growable input
  kSTBadOutputSize = -18051,      // output or display width or height below 1
  kSTRegionOutside = -18052,      // output region outside the output
  kSTBandsMultiFrame = -18055,    // band output asked for a multi-frame file
  kSTScalingChoice = -18056,      // scaling choice not 0, 15, 16 or 32; start value not 16;
                                  // a coded size other than the source size
  kSTBandsInMultiFrame = -18101,  // band-by-band input asked for a multi-frame file
  kSTFrameMismatch = -18102,      // a multi-frame frame that does not repeat the first's layout
  kSTCodingMode = -18105,         // coding mode not 0 or 1
};

struct STRectangle {
  int32_t x;
  int32_t y;
  uint32_t width;
  uint32_t height;
};

// ---- Compressor ------------------------------------------------------------------------

struct STSetFileInfoStruct {
  uint32_t StructSize;  // 12
  int8_t MultiFrame;    // non-zero: frames are updates over one canvas
  uint8_t Reserved5[3];
  uint32_t FileValue;   // stored in the file, returned by STGetFileInfo
};

struct STStartCompressStruct {
  uint32_t StructSize;  // 16
  uint32_t CodingMode;  // 0 every bit (lossless), 1 without the low-bit passes
  uint32_t BandByBand;  // 1: the caller supplies the frame band by band as asked
  uint32_t Fixed;       // must be 16
};

struct STLabel {
  uint32_t Length;
  uint32_t Reserved4;
  const void* Bytes;
};

struct STSetFrameInfoStruct {
  uint32_t StructSize;          // 96
  STRectangle Frame;            // in
  STRectangle Region;           // in: the coded rectangle
  uint32_t PixelFormat;         // in
  uint16_t GenericCount;        // in
  uint8_t Reserved42[6];
  const STLabel* Labels;        // in, may be null: one per generic component
  const STColorTable* ColorTable;  // in: required for the indexed formats 12 and 13
  uint32_t FrameValue;          // in
  STRectangle FirstBand;        // out
  uint32_t MaxBandWidth;        // out
  uint32_t MaxBandHeight;       // out
  uint32_t FrameIndex;          // out
};

struct STCompressStruct {
  uint32_t StructSize;  // 48
  uint32_t Reserved4;
  void** Planes;             // in: one pointer per plane
  const uint32_t* RowBytes;  // in: one stride per plane
  uint32_t StepMode;         // 0 one step, 1 at most six, other: until input is needed or done
  uint32_t PercentDone;      // out
  STRectangle NextBand;      // out: all 0 when no new input is needed
};

struct STEndCompressStruct {
  uint32_t StructSize;  // 8
  uint32_t OutputSize;  // out
};

struct STGetOutputBufferStruct {
  uint32_t StructSize;  // 16
  uint32_t Wanted;      // 0: everything that remains
  void* Destination;
};

struct STSetUserDataStruct {
  uint32_t StructSize;  // 24
  uint32_t Frame;       // 0xFFFFFFFF: the file
  uint32_t ID;
  uint32_t Length;
  const void* Bytes;    // copied
};

// ---- Decompressor ----------------------------------------------------------------------

struct STSetInputBufferStruct {
  uint32_t StructSize;  // 24
  uint32_t Length;
  const void* Bytes;
  // out: 0 header incomplete, size unknown; 1 header incomplete with its size known, or
  // complete while the rest's size or the header's end is not there; 2 header complete
  // and part of the rest present; 3 the whole file present.
  uint32_t InputState;
  uint32_t HeaderSize;  // out, as far as known
};

struct STStartDecompressStruct {
  uint32_t StructSize;   // 120
  uint32_t Frame;
  uint32_t OutputWidth;
  uint32_t OutputHeight;
  STRectangle Region;    // in output pixels; empty: the whole output
  uint32_t PixelFormat;
  uint16_t GenericCount;
  uint8_t Reserved38[2];
  const uint32_t* GenericIndices;  // low 16 bits of each entry: the frame's generic component
  uint32_t Progressive;  // 0: the largest size the bytes present show, centred
  uint32_t Scaling;      // 0, 15, 16 or 32
  uint32_t BandOutput;   // 1: the frame comes band by band
  uint32_t Reserved60;
  STColorTable ColorTable;  // indexed output formats only
  STRectangle FirstBand;    // out
  uint32_t MaxBandWidth;    // out
  uint32_t MaxBandHeight;   // out
};

struct STDecompressStruct {
  uint32_t StructSize;  // 64
  uint32_t Reserved4;
  void** Planes;
  const uint32_t* RowBytes;
  uint32_t StepMode;
  uint32_t PercentDone;   // out
  STRectangle NextBand;   // out, band output only
  STRectangle Done;       // out: the part of the output that holds final pixels
};

struct STGetFileInfoStruct {
  uint32_t StructSize;  // 24
  uint32_t NumFrames;
  uint32_t NumColorTables;
  uint32_t MultiFrame;
  uint32_t FileValue;
  uint32_t NumUserData;
};

struct STGetFrameInfoStruct {
  uint32_t StructSize;  // 60
  uint32_t Frame;       // in
  STRectangle Bounds;
  STRectangle Showable;  // the largest size the bytes present show without visible loss
  uint32_t PixelFormat;
  uint32_t GenericCount;
  uint32_t ColorTableIndex;
  uint32_t FrameValue;
  uint32_t NumUserData;
};

struct STGetColorTableSizeStruct {
  uint32_t StructSize;  // 12
  uint32_t Index;
  uint32_t NumColors;   // out
};

struct STGetStoredColorTableStruct {
  uint32_t StructSize;  // 32
  uint32_t Index;
  uint32_t Kind;        // 0, 1 or 2 as in STColorTable
  uint32_t Reserved12;
  void* Destination;
  uint32_t IndexValue;  // out: 0xFFFF when none
  uint32_t Reserved28;
};

struct STGetLabelLengthsStruct {
  uint32_t StructSize;  // 16
  uint32_t Frame;
  uint32_t* Lengths;    // one per generic component
};

struct STGetLabelsStruct {
  uint32_t StructSize;  // 16
  uint32_t Frame;
  void** Destinations;  // one per generic component, each as long as its label
};

struct STGetUserIDCountStruct {
  uint32_t StructSize;  // 16
  uint32_t Frame;       // or 0xFFFFFFFF
  uint32_t ID;
  uint32_t Count;       // out
};

struct STGetUserIDListStruct {
  uint32_t StructSize;  // 24
  uint32_t Frame;
  uint32_t ID;
  uint32_t Reserved12;
  uint32_t* Indices;    // as many as STGetUserIDCount counted
};

struct STGetUserInfoStruct {
  uint32_t StructSize;  // 20
  uint32_t Frame;
  uint32_t Index;
  uint32_t ID;          // out
  uint32_t Length;      // out
};

struct STGetUserDataStruct {
  uint32_t StructSize;  // 24
  uint32_t Frame;
  uint32_t Index;
  uint32_t Reserved12;
  void* Destination;    // holds the block's length
};

struct STVisuallyLosslessStruct {
  uint32_t StructSize;  // 20
  uint32_t Frame;
  int32_t DisplayWidth;
  int32_t DisplayHeight;
  uint32_t Length;      // out
};

extern "C" {

RESIZEENGINE_EXPORT int32_t STOpenCompressor(uint64_t* handle);
RESIZEENGINE_EXPORT int32_t STSetFileInfo(uint64_t handle, STSetFileInfoStruct* record);
RESIZEENGINE_EXPORT int32_t STSetUserData(uint64_t handle, STSetUserDataStruct* record);
RESIZEENGINE_EXPORT int32_t STStartCompress(uint64_t handle, STStartCompressStruct* record);
RESIZEENGINE_EXPORT int32_t STSetFrameInfo(uint64_t handle, STSetFrameInfoStruct* record);
RESIZEENGINE_EXPORT int32_t STCompress(uint64_t handle, STCompressStruct* record);
RESIZEENGINE_EXPORT int32_t STEndCompress(uint64_t handle, STEndCompressStruct* record);
RESIZEENGINE_EXPORT int32_t STGetOutputBuffer(uint64_t handle, STGetOutputBufferStruct* record);
RESIZEENGINE_EXPORT int32_t STCloseCompressor(uint64_t handle);

RESIZEENGINE_EXPORT int32_t STOpenDecompressor(uint64_t* handle);
RESIZEENGINE_EXPORT int32_t STSetInputBuffer(uint64_t handle, STSetInputBufferStruct* record);
RESIZEENGINE_EXPORT int32_t STResetInputBuffer(uint64_t handle);
RESIZEENGINE_EXPORT int32_t STAppendInputBuffer(uint64_t handle, STSetInputBufferStruct* record);
RESIZEENGINE_EXPORT int32_t STTestIfValid(const void* bytes, uint32_t length, uint32_t* valid);
RESIZEENGINE_EXPORT int32_t STGetFileInfo(uint64_t handle, STGetFileInfoStruct* record);
RESIZEENGINE_EXPORT int32_t STGetFrameInfo(uint64_t handle, STGetFrameInfoStruct* record);
RESIZEENGINE_EXPORT int32_t STGetColorTableSize(uint64_t handle, STGetColorTableSizeStruct* record);
RESIZEENGINE_EXPORT int32_t STGetStoredColorTable(uint64_t handle, STGetStoredColorTableStruct* record);
RESIZEENGINE_EXPORT int32_t STGetLabelLengths(uint64_t handle, STGetLabelLengthsStruct* record);
RESIZEENGINE_EXPORT int32_t STGetLabels(uint64_t handle, STGetLabelsStruct* record);
RESIZEENGINE_EXPORT int32_t STGetUserIDCount(uint64_t handle, STGetUserIDCountStruct* record);
RESIZEENGINE_EXPORT int32_t STGetUserIDList(uint64_t handle, STGetUserIDListStruct* record);
RESIZEENGINE_EXPORT int32_t STGetUserInfo(uint64_t handle, STGetUserInfoStruct* record);
RESIZEENGINE_EXPORT int32_t STGetUserData(uint64_t handle, STGetUserDataStruct* record);
RESIZEENGINE_EXPORT int32_t STGetVisuallyLosslessLength(uint64_t handle, STVisuallyLosslessStruct* record);
RESIZEENGINE_EXPORT int32_t STStartDecompress(uint64_t handle, STStartDecompressStruct* record);
RESIZEENGINE_EXPORT int32_t STDecompress(uint64_t handle, STDecompressStruct* record);
RESIZEENGINE_EXPORT int32_t STEndDecompress(uint64_t handle);
RESIZEENGINE_EXPORT int32_t STCloseDecompressor(uint64_t handle);

}  // extern "C"
