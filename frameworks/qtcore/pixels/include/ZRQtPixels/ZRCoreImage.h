// ZRCoreImage: a lazy image of the render engine, one node of a graph. A node knows its
// extent (the whole pixels it has, at its own magnification), its inputs, which region of
// each input it reads to make a rectangle of its own (roiForRect), and how its points
// relate to its inputs' points; its pixels are made only when a context renders a
// rectangle of it (ZRCoreContext). Sources wrap a photo's pixels at a magnification;
// filters (ZRCoreFilter::createOutputImage) add nodes that take other nodes as inputs.
//
// Pixels are float32 RGBA in the working space (ProPhoto primaries, gamma 2.2): a source
// converts into it, filters that need linear light convert per tile. Outside its extent a
// node has transparent black; a neighbourhood filter that wants edge pixels holds its
// reads inside its input's extent.
//
// Nodes are immutable once made: a filter copies its parameters into the node, so a
// render may run on worker threads while the stack is edited. Reference counted
// (CBaseCore); a node holds one reference to each input.
#pragma once

#include <ZRQtPixels/ZRQtPixelsExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRImageTypes.h>

#include <QString>

#include <initializer_list>
#include <stdint.h>
#include <vector>

class ZRCoreStackMips;

namespace zrrender {
class Renderer;
struct Tile;
}  // namespace zrrender

class ZRQTPIXELS_EXPORT ZRCoreImage : public CBaseCore {
 public:
  // +1 in `out`: the pixels of `image` (8, 16 or 32-bit, one, three or four planes;
  // retained) at `magnification` (above 0): a power of two below 1 reads the mip level of
  // that reduction (each level the 2 x 2 average of the one above), other values scale
  // that mip the rest of the way. The image's samples are taken as working-space values.
  // 0; 1005 for a null image or a magnification that is not above 0; codes of the store.
  static int32_t createWithImage(__ZRImage* image, float magnification, ZRCoreImage*& out);
  // The same for pixels in the colour profile `profile` (borrowed; null, or the working
  // space 'pp22' itself, means working-space values): RGB samples are converted into the
  // working space through Little CMS, tile by tile (relative colorimetric, float, alpha
  // kept); grey samples are taken as they are. 1025 for a profile that is not RGB or
  // grey; 1006 for one whose conversion cannot be made.
  static int32_t createWithImage(__ZRImage* image, float magnification, __ZRColorProfile* profile, ZRCoreImage*& out);
  // The same over the kept mip levels of a photo (borrowed; the image keeps the level it reads), so
  // that each level is made once for all the magnifications asked.
  static int32_t createWithMips(ZRCoreStackMips* mips, float magnification, __ZRColorProfile* profile,
                                ZRCoreImage*& out);
  // +1 in `out`: one colour (RGBA, working space) over `extent`.
  static int32_t createWithColor(ZRRect extent, const float rgba[4], ZRCoreImage*& out);

  // The whole pixels the image has.
  ZRRect extent() const { return mExtent; }
  int32_t inputCount() const { return static_cast<int32_t>(mInputs.size()); }
  // The input at the index (lent), or null.
  ZRCoreImage* inputAt(int32_t index) const;
  // A name for reports ("top_image" for a rendered stack's output).
  const QString& name() const { return mName; }
  void setName(const QString& name) { mName = name; }

  // The rectangle of input `index` that making `rect` of this image reads (not clipped to
  // the input's extent). The same rectangle for point operations; grown for
  // neighbourhood filters, so tiles of any size join without seams.
  virtual ZRRect roiForRect(ZRRect rect, int32_t index) const;
  // A point of input `index` to this image's coordinates and back (in place). False
  // when the point has no counterpart (a map through infinity).
  virtual bool mapPointFromInput(ZRPointF& point, int32_t index) const;
  virtual bool mapPointToInput(ZRPointF& point, int32_t index) const;

  // Between an image and one of its ancestors (`source`, along inputs 0 .. n, the first
  // path found): forward maps a point of `source` into `image`, backward the other way.
  // A `source` that is not an ancestor, or a point without counterpart, gives the point
  // unchanged (mapPoint) or 1016 (mapPoints, the points unchanged).
  static ZRPointF mapPoint(ZRCoreImage* image, ZRCoreImage* source, ZRPointF point, bool forward);
  static int32_t mapPoints(ZRCoreImage* image, ZRCoreImage* source, int32_t count, ZRPointF* points, bool forward);
  // The bounding rectangle of the mapped outline (corners and points along the edges,
  // which bound non-affine maps closely).
  static ZRRectF mapRect(ZRCoreImage* image, ZRCoreImage* source, ZRRectF rect, bool forward);
  // The region of `source` that rendering `rect` of `image` reads (clipped to the
  // source's extent); empty when `source` is not an ancestor.
  static ZRRect roiForRect(ZRCoreImage* image, ZRCoreImage* source, ZRRect rect);

  // Diagnostics: the count of live nodes (while tracking is on), and a text report of a
  // graph (one line per node: name, kind, extent).
  static int32_t allocatedImageCount();
  static void setTrackImages(bool track);
  static void resetImageTracking();
  static QString createReport(ZRCoreImage* image);

 protected:
  // A node with the extent and inputs (each retained; none may be null).
  ZRCoreImage(ZRRect extent, std::initializer_list<ZRCoreImage*> inputs);
  ~ZRCoreImage() override;

  // The kind in reports.
  virtual const char* kind() const = 0;
  // Point operations (each output pixel from the same input pixel, extent kept) say so;
  // the renderer then runs chains of them row by row on one buffer, in place.
  virtual bool isPointwise() const { return false; }
  // Nodes that only move their one input by whole pixels (pixel (x, y) of this image is
  // pixel (x + offset.x, y + offset.y) of the input, transparent where the input has
  // none) say so: the renderer then renders the input straight into their tile.
  virtual bool translationOfInput(ZRPoint& offset) const { return false; }
  // Leaves whose every rectangle costs only its pixels, however a tile is cut (a photo's
  // samples, one colour), say so: a graph of point operations and whole-pixel moves over
  // them is rendered in bands of rows that stay in cache from the read to the write.
  virtual bool splitsFreely() const { return false; }
  // Point operations: changes `count` RGBA pixels of row `y` starting at column `x`.
  virtual void processRow(float* rgba, int64_t count, int64_t x, int64_t y) const;
  // Other nodes: makes `out` (its rectangle inside this extent) from the inputs, each
  // rendered over its roiForRect clipped to its extent (an input tile may be empty).
  // 0 or a code.
  virtual int32_t renderTile(const std::vector<zrrender::Tile>& inputs, zrrender::Tile& out) const;

  friend class zrrender::Renderer;

 private:
  ZRRect mExtent;
  std::vector<ZRCoreImage*> mInputs;  // retained
  QString mName;
};
