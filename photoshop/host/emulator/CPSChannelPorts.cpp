// Channel ports: reads (scaled by the host when the source and destination rectangles
// differ) and writes of one channel of the document, clipped to the channel and checked
// against the memory description they are given.
#include "CPSPixelOps.h"
#include "CPSHost.h"
#include "CPSSuites.h"

#include <PSHostAPI/PIErrors.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The largest side of a rectangle the ports accept (the host's largest document side).
constexpr int64_t kMaxSide = 300000;

// A port resolved for the length of one call. `plane` is borrowed from the document or the call
// context, so a Channel must not be kept: open the port again instead.
struct Channel {
  PSEmuPlane* plane = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 8;
  CPSCallContext* call = nullptr;
  bool writable = false;
  bool newSelection = false;
};

// What the port names now, or an error when the port is not live or its channel is gone.
OSErr Open(PIChannelPort port, Channel& channel) {
  CPSHost& host = CPSHost::Shared();
  CPSPort* p = host.mPorts.Find(port);
  if (!p) return paramErr;
  // A port holds identifiers, not pointers, and they are looked up on each call. A document or
  // layer that has since gone gives errAENoSuchObject rather than a stale address.
  PSEmuDocument* document = host.Document(p->documentID);
  if (!document) return errAENoSuchObject;
  PSEmuContent& content = document->content;
  channel.width = content.width;
  channel.height = content.height;
  channel.depth = content.Depth();
  channel.call = p->call;
  channel.writable = p->writable;
  PSEmuLayer* layer = nullptr;
  if (p->kind == CPSPortKind::LayerColour || p->kind == CPSPortKind::LayerTransparency || p->kind == CPSPortKind::LayerMask) {
    layer = content.LayerWithID(p->layerID);
    if (!layer) return errAENoSuchObject;
  }
  if ((p->kind == CPSPortKind::MergedColour || p->kind == CPSPortKind::MergedTransparency) && p->call &&
      !p->call->mergedMade) {
    try {
      CPSPixelOps::Composite(content, p->call->mergedColour, p->call->mergedTransparency);
    } catch (const std::bad_alloc&) {
      return memFullErr;
    }
    // Set only after Composite succeeds, so a call that ran out of memory is tried again on the
    // next open. Later opens in the same call context reuse these planes.
    p->call->mergedMade = true;
  }
  switch (p->kind) {
    case CPSPortKind::LayerColour:
      // The sign is tested before the cast, which would turn -1 into a huge index.
      if (p->channel < 0 || static_cast<size_t>(p->channel) >= layer->colour.size()) return errAENoSuchObject;
      channel.plane = &layer->colour[static_cast<size_t>(p->channel)];
      break;
    case CPSPortKind::LayerTransparency:
      channel.plane = &layer->transparency;
      break;
    case CPSPortKind::LayerMask:
      if (!layer->hasMask) return errAENoSuchObject;
      channel.plane = &layer->mask;
      break;
    case CPSPortKind::MergedColour:
      if (static_cast<size_t>(p->channel) >= p->call->mergedColour.size()) return errAENoSuchObject;
      channel.plane = &p->call->mergedColour[static_cast<size_t>(p->channel)];
      break;
    case CPSPortKind::MergedTransparency:
      channel.plane = &p->call->mergedTransparency;
      break;
    case CPSPortKind::Alpha:
      if (p->channel < 0 || static_cast<size_t>(p->channel) >= content.alphas.size()) return errAENoSuchObject;
      channel.plane = &content.alphas[static_cast<size_t>(p->channel)].plane;
      break;
    case CPSPortKind::Selection:
      if (!content.hasSelection) return errAENoSuchObject;
      channel.plane = &content.selection;
      break;
    case CPSPortKind::NewSelection:
      channel.plane = &p->call->newSelection;
      // The new selection has 8-bit samples whatever the document's depth, so a plug-in working on
      // a 16-bit document must pass 8-bit memory for this port.
      channel.depth = 8;
      channel.newSelection = true;
      break;
  }
  // The reads and writes below index the plane without further checks and rely on this size: 100 x
  // 50 samples at 16 bits must be exactly 10000 bytes. A plane with no samples yet is refused here
  // too.
  const size_t expected = static_cast<size_t>(channel.width) * static_cast<size_t>(channel.height) * static_cast<size_t>(channel.depth / 8);
  if (channel.plane->bytes.size() != expected) return errAENoSuchObject;
  return noErr;
}

// Empty rectangles pass, inverted ones do not. The subtraction is done in 64 bits because the
// difference of two 32-bit edges can overflow.
bool SaneRect(const VRect& r) {
  return r.left <= r.right && r.top <= r.bottom && r.right - static_cast<int64_t>(r.left) <= kMaxSide &&
         r.bottom - static_cast<int64_t>(r.top) <= kMaxSide;
}

// The description must fit the channel's samples and the rectangle it will hold: whole
// bytes, room for a sample in every column and a row in every row step.
OSErr CheckMemory(const PixelMemoryDesc* desc, int32_t depth, const VRect& rect) {
  if (!desc || !desc->data) return paramErr;
  if (desc->depth != depth) return paramErr;
  if (desc->bitOffset < 0 || desc->bitOffset % 8 != 0 || desc->colBits % 8 != 0 || desc->rowBits % 8 != 0) return paramErr;
  // A smaller step would make the samples of neighbouring columns overlap.
  if (desc->colBits < depth) return paramErr;
  const int64_t width = static_cast<int64_t>(rect.right) - rect.left;
  const int64_t height = static_cast<int64_t>(rect.bottom) - rect.top;
  // The last column needs room for its sample only, not a whole step. For interleaved 8-bit RGB,
  // 100 wide with colBits 24, a row needs 99 * 24 + 8 = 2384 bits. A single row never steps, so
  // its rowBits is not compared.
  if (height > 1 && desc->rowBits < (width - 1) * desc->colBits + depth) return paramErr;
  if (desc->rowBits < 0) return paramErr;
  return noErr;
}

// `anchor` is the rectangle whose top left sample lies at bitOffset. With anchor left 10 and top
// 5, bitOffset 8, colBits 24 and rowBits 2400, the sample at x 12, y 6 is at 8 + 2400 + 48 = 2456
// bits, byte 307. The division is exact because CheckMemory accepts whole bytes only; x and y must
// lie inside the anchor.
uint8_t* SampleAt(const PixelMemoryDesc* desc, const VRect& anchor, int64_t x, int64_t y) {
  const int64_t bits = desc->bitOffset + (y - anchor.top) * static_cast<int64_t>(desc->rowBits) +
                       (x - anchor.left) * static_cast<int64_t>(desc->colBits);
  return static_cast<uint8_t*>(desc->data) + bits / 8;
}

// VRect is ordered top, left, bottom, right. Rectangles that do not meet give an empty result, not
// an inverted one, so loops over it do not run.
VRect Intersect(const VRect& a, const VRect& b) {
  VRect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom), std::min(a.right, b.right)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

OSErr ReadScaled(PIChannelPort port, const PSScaling* scaling, const VRect* writeRect, const PixelMemoryDesc* destination,
                 VRect* wroteRect) {
  // Cleared before any check, so an error or a read that copies nothing reports an empty
  // rectangle.
  if (wroteRect) *wroteRect = VRect{0, 0, 0, 0};
  if (!scaling || !writeRect) return paramErr;
  Channel channel;
  OSErr error = Open(port, channel);
  if (error != noErr) return error;
  const VRect& src = scaling->sourceRect;
  const VRect& dst = scaling->destinationRect;
  if (!SaneRect(src) || !SaneRect(dst) || !SaneRect(*writeRect)) return paramErr;
  if ((error = CheckMemory(destination, channel.depth, *writeRect)) != noErr) return error;
  const int64_t srcWidth = static_cast<int64_t>(src.right) - src.left, srcHeight = static_cast<int64_t>(src.bottom) - src.top;
  const int64_t dstWidth = static_cast<int64_t>(dst.right) - dst.left, dstHeight = static_cast<int64_t>(dst.bottom) - dst.top;
  // Nothing to copy is not an error, and the divisions below need a destination size above zero.
  if (srcWidth == 0 || srcHeight == 0 || dstWidth == 0 || dstHeight == 0) return noErr;
  const VRect area = Intersect(*writeRect, dst);
  const size_t bytes = static_cast<size_t>(channel.depth / 8);
  // Starts inside out, so the first copied pixel sets all four edges.
  VRect wrote{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int64_t y = area.top; y < area.bottom; ++y) {
    // Nearest source sample to the destination pixel's centre.
    const int64_t sy = src.top + ((2 * (y - dst.top) + 1) * srcHeight) / (2 * dstHeight);
    // Pixels that map outside the channel are skipped: the caller's memory keeps what it held
    // there, and the reported rectangle covers the copied pixels.
    if (sy < 0 || sy >= channel.height) continue;
    for (int64_t x = area.left; x < area.right; ++x) {
      // The doubled terms express the half-pixel centre in whole numbers. Shrinking 4 columns to 2
      // takes source columns 1 and 3; enlarging 2 to 4 takes 0, 0, 1, 1.
      const int64_t sx = src.left + ((2 * (x - dst.left) + 1) * srcWidth) / (2 * dstWidth);
      if (sx < 0 || sx >= channel.width) continue;
      std::memcpy(SampleAt(destination, *writeRect, x, y),
                  &channel.plane->bytes[(static_cast<size_t>(sy) * static_cast<size_t>(channel.width) + static_cast<size_t>(sx)) * bytes],
                  bytes);
      wrote.top = std::min<int32_t>(wrote.top, static_cast<int32_t>(y));
      wrote.left = std::min<int32_t>(wrote.left, static_cast<int32_t>(x));
      wrote.bottom = std::max<int32_t>(wrote.bottom, static_cast<int32_t>(y + 1));
      wrote.right = std::max<int32_t>(wrote.right, static_cast<int32_t>(x + 1));
    }
  }
  if (wroteRect && wrote.top != INT32_MAX) *wroteRect = wrote;
  return noErr;
}

// The rectangle may reach past the channel. Samples are still addressed from the full writeRect,
// not the clipped area, so the caller's memory keeps its layout and the outer samples are passed
// over.
OSErr WriteBase(PIChannelPort port, const VRect* writeRect, const PixelMemoryDesc* source) {
  if (!writeRect) return paramErr;
  Channel channel;
  OSErr error = Open(port, channel);
  if (error != noErr) return error;
  if (!channel.writable) return paramErr;
  if (!SaneRect(*writeRect)) return paramErr;
  if ((error = CheckMemory(source, channel.depth, *writeRect)) != noErr) return error;
  const VRect area = Intersect(*writeRect, VRect{0, 0, channel.height, channel.width});
  const size_t bytes = static_cast<size_t>(channel.depth / 8);
  for (int64_t y = area.top; y < area.bottom; ++y)
    for (int64_t x = area.left; x < area.right; ++x)
      std::memcpy(&channel.plane->bytes[(static_cast<size_t>(y) * static_cast<size_t>(channel.width) + static_cast<size_t>(x)) * bytes],
                  SampleAt(source, *writeRect, x, y), bytes);
  // The new selection lives in the call context, not in the document, so it has its own flag.
  if (channel.call) {
    if (channel.newSelection) channel.call->newSelectionWritten = true;
    else channel.call->wrote = true;
  }
  return noErr;
}

// One handle serves both directions: the read port is the write port itself, once it is known to
// be live.
OSErr ReadPortForWritePort(ChannelReadPort* readPort, ChannelWritePort writePort) {
  if (!readPort || !CPSHost::Shared().mPorts.Find(writePort)) return paramErr;
  *readPort = writePort;
  return noErr;
}

ChannelPortProcs gProcs = {1, 3, ReadScaled, WriteBase, ReadPortForWritePort};

// There is a single level, number 0, and ReadPixelsFromLevel refuses others. Like the other
// queries it goes through Open, so asking about a merged port can already trigger the compositing.
SPErr CountLevels(PIChannelPort port, int32_t* count) {
  Channel channel;
  if (!count) return paramErr;
  const OSErr error = Open(port, channel);
  if (error == noErr) *count = 1;
  return error;
}
SPErr GetDepth(PIChannelPort port, int32_t* depth) {
  Channel channel;
  if (!depth) return paramErr;
  const OSErr error = Open(port, channel);
  if (error == noErr) *depth = channel.depth;
  return error;
}
SPErr GetDataBounds(PIChannelPort port, VRect* bounds) {
  Channel channel;
  if (!bounds) return paramErr;
  const OSErr error = Open(port, channel);
  if (error == noErr) *bounds = VRect{0, 0, channel.height, channel.width};
  return error;
}
SPErr GetWriteLimit(PIChannelPort port, VRect* limit) {
  Channel channel;
  if (!limit) return paramErr;
  const OSErr error = Open(port, channel);
  // A read-only port answers with an empty rectangle and noErr, not with an error.
  if (error == noErr) *limit = channel.writable ? VRect{0, 0, channel.height, channel.width} : VRect{0, 0, 0, 0};
  return error;
}
SPErr ReadPixelsFromLevel(PIChannelPort port, int32_t level, VRect* rect, const PixelMemoryDesc* destination) {
  if (!rect || level != 0) return paramErr;
  // With equal rectangles the scaling formula returns each pixel's own position, so this copies
  // one to one. The rectangle is copied here because *rect is overwritten with the result.
  const PSScaling identity{*rect, *rect};
  VRect wrote{0, 0, 0, 0};
  const OSErr error = ReadScaled(port, &identity, rect, destination, &wrote);
  if (error == noErr) *rect = wrote;
  return error;
}
SPErr WritePixelsToBaseLevel(PIChannelPort port, VRect* rect, const PixelMemoryDesc* source) {
  if (!rect) return paramErr;
  const OSErr error = WriteBase(port, rect, source);
  Channel channel;
  // The port is opened again just for the channel's size, to report the part written: columns -10
  // to 20 come back as 0 to 20.
  if (error == noErr && Open(port, channel) == noErr) *rect = Intersect(*rect, VRect{0, 0, channel.height, channel.width});
  return error;
}
SPErr ReadScaledPixels(PIChannelPort port, VRect* readRect, const PSScaling* scaling, const PixelMemoryDesc* destination) {
  if (!readRect) return paramErr;
  VRect wrote{0, 0, 0, 0};
  const OSErr error = ReadScaled(port, scaling, readRect, destination, &wrote);
  if (error == noErr) *readRect = wrote;
  return error;
}

// Filled by position, so the order must match the members of PSChannelPortsSuite1.
const PSChannelPortsSuite1 kSuite = {CountLevels, GetDepth, GetDataBounds, GetWriteLimit, ReadPixelsFromLevel,
                                     WritePixelsToBaseLevel, ReadScaledPixels};

}  // namespace

ChannelPortProcs* CPSChannelPortProcs() { return &gProcs; }
const PSChannelPortsSuite1* CPSChannelPortsSuite() { return &kSuite; }
