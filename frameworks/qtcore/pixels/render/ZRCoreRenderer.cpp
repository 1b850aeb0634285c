// The pull renderer: a rectangle of a node is made from its inputs' regions of interest,
// depth first. Chains of point operations run in place, row by row, on the buffer of the
// first node below them that is not one, so a long chain of tone and colour steps costs
// one pass over memory that stays in cache; neighbours in a chain that know how to run
// as one pass do.
#include "ZRCoreRender.h"
#include "ZRCoreRenderNodes.h"

#include <ZRCore/ZRErrors.h>

#include <algorithm>
#include <cstring>

namespace zrrender {

namespace {

void zeroTile(Tile& tile) {
  for (int64_t y = 0; y < tile.rect.height; ++y) {
    std::memset(tile.data + y * tile.stride, 0, static_cast<size_t>(tile.rect.width) * 4 * sizeof(float));
  }
}

// The part `rect` of a tile, sharing its memory.
Tile subTile(const Tile& tile, ZRRect rect) {
  Tile sub;
  sub.rect = rect;
  sub.stride = tile.stride;
  sub.data = tile.pixel(rect.x, rect.y);
  return sub;
}

bool inside(ZRRect rect, ZRRect extent) {
  const ZRRect common = zreffects::intersectRects(rect, extent);
  return common.x == rect.x && common.y == rect.y && common.width == rect.width && common.height == rect.height;
}

}  // namespace

bool Renderer::renderSamples16(const ZRCoreImage* image, ZRRect rect, uint16_t* out, int64_t rowSamples,
                               int32_t& result) {
  if (zreffects::isEmptyRect(rect)) return false;
  // Whole-pixel moves, each over a rectangle its input has whole (nothing transparent to
  // fill in).
  ZRPoint offset;
  while (inside(rect, image->extent()) && !image->isPointwise() && image->inputCount() == 1 &&
         image->translationOfInput(offset)) {
    rect.x += offset.x;
    rect.y += offset.y;
    image = image->inputAt(0);
  }
  if (!inside(rect, image->extent()) || !image->isPointwise() || image->inputCount() != 1) return false;
  const PointImage* lowest = dynamic_cast<const PointImage*>(image);
  const PointImage* next = nullptr;
  const ZRCoreImage* base = image->inputAt(0);
  if (base->isPointwise() && base->inputCount() == 1) {
    next = lowest;
    lowest = dynamic_cast<const PointImage*>(base);
    base = base->inputAt(0);
  }
  const auto* leaf = dynamic_cast<const SampleLeaf*>(base);
  if (!lowest || !leaf || leaf->tableDepth() != 16 || leaf->samplePlanes() != 3 || !inside(rect, base->extent()) ||
      mPixels < (int64_t{1} << 16) || (next && !lowest->fusesWith(*next)) || !lowest->packsSamples16(next)) {
    return false;
  }
  const SampleTables* tables = lowest->sampleTables(16);
  if (!tables) return false;
  if (cancelled()) {
    result = kUserCancelledErr;
    return true;
  }
  // The samples are read where their results go: each group of pixels is converted in
  // place.
  result = leaf->readSamples(rect, reinterpret_cast<uint8_t*>(out), rowSamples * 2);
  for (int64_t y = 0; result == kZRNoErr && y < rect.height; ++y) {
    if (cancelled()) result = kUserCancelledErr;
    uint16_t* row = out + y * rowSamples;
    if (result == kZRNoErr) lowest->packSamples16(next, *tables, row, rect.width, row);
  }
  return true;
}

OwnedTile& Renderer::buffer(size_t level, size_t input) {
  if (mBuffers.size() <= level) mBuffers.resize(level + 1);
  std::vector<std::unique_ptr<OwnedTile>>& row = mBuffers[level];
  while (row.size() <= input) row.push_back(std::make_unique<OwnedTile>());
  return *row[input];
}

bool Renderer::splitsFreely(const ZRCoreImage* image) {
  ZRPoint offset;
  while ((image->isPointwise() && image->inputCount() > 0) || (image->inputCount() == 1 && image->translationOfInput(offset))) {
    image = image->inputAt(0);
  }
  return image->inputCount() == 0 && image->splitsFreely();
}

int32_t Renderer::render(const ZRCoreImage* image, Tile& out) {
  if (cancelled()) return kUserCancelledErr;
  if (zreffects::isEmptyRect(out.rect)) return kZRNoErr;
  const ZRRect inside = zreffects::intersectRects(out.rect, image->extent());
  if (zreffects::isEmptyRect(inside) || inside.x != out.rect.x || inside.y != out.rect.y ||
      inside.width != out.rect.width || inside.height != out.rect.height) {
    zeroTile(out);
  }
  if (zreffects::isEmptyRect(inside)) return kZRNoErr;
  Tile target = subTile(out, inside);

  if (image->isPointwise()) {
    std::vector<const ZRCoreImage*> chain;
    const ZRCoreImage* base = image;
    while (base->isPointwise() && base->inputCount() > 0) {
      chain.push_back(base);
      base = base->inputAt(0);
    }
    // A leaf of integer samples under an operation that starts with per-channel tables
    // converts through them, and the operation then runs only its later stages.
    const auto* leaf = dynamic_cast<const SampleLeaf*>(base);
    const auto* lowest = dynamic_cast<const PointImage*>(chain.back());
    const int32_t depth = leaf && lowest ? leaf->tableDepth() : 0;
    const SampleTables* tables =
        depth != 0 && mPixels >= (int64_t{1} << depth) ? lowest->sampleTables(depth) : nullptr;
    int32_t result = tables ? leaf->renderThroughTables(*tables, target) : render(base, target);
    if (result != kZRNoErr) return result;
    // The steps in the order they run, each with the next one when the two run as one
    // pass.
    struct Step {
      const ZRCoreImage* image;
      const PointImage* point = nullptr;  // with `fused` or `afterTables`: the image as a point operation
      const PointImage* fused = nullptr;  // the next step, run in the same pass
      bool afterTables = false;           // the leaf ran the first stages
    };
    std::vector<Step> steps;
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
      Step step{*at};
      const auto* point = dynamic_cast<const PointImage*>(*at);
      const auto* next = at + 1 != chain.rend() ? dynamic_cast<const PointImage*>(*(at + 1)) : nullptr;
      step.afterTables = tables && at == chain.rbegin();
      if (step.afterTables) step.point = point;
      if (point && next && point->fusesWith(*next)) {
        step.point = point, step.fused = next;
        ++at;
      }
      steps.push_back(step);
    }
    for (int64_t y = inside.y; y < int64_t{inside.y} + inside.height; ++y) {
      if (cancelled()) return kUserCancelledErr;
      for (int64_t x = inside.x; x < int64_t{inside.x} + inside.width; x += kRowChunk) {
        const int64_t count = std::min<int64_t>(kRowChunk, int64_t{inside.x} + inside.width - x);
        float* row = target.pixel(x, y);
        for (const Step& step : steps) {
          if (step.afterTables) {
            step.fused ? step.point->processRowAfterTablesThen(*step.fused, row, count, x, y)
                       : step.point->processRowAfterTables(row, count, x, y);
          } else if (step.fused) {
            step.point->processRowThen(*step.fused, row, count, x, y);
          } else {
            step.image->processRow(row, count, x, y);
          }
        }
      }
    }
    return kZRNoErr;
  }

  ZRPoint offset;
  if (image->inputCount() == 1 && image->translationOfInput(offset)) {
    // A whole-pixel move: the input renders straight into this tile's memory.
    Tile moved = target;
    moved.rect.x += offset.x;
    moved.rect.y += offset.y;
    return render(image->inputAt(0), moved);
  }

  std::vector<Tile> inputs;
  inputs.reserve(static_cast<size_t>(image->inputCount()));
  const size_t level = mLevel++;
  for (int32_t i = 0; i < image->inputCount(); ++i) {
    const ZRCoreImage* input = image->inputAt(i);
    const ZRRect roi = zreffects::intersectRects(image->roiForRect(inside, i), input->extent());
    OwnedTile& owned = buffer(level, static_cast<size_t>(i));
    owned.allocate(roi);
    if (!zreffects::isEmptyRect(roi)) {
      int32_t result = render(input, owned.tile);
      if (result != kZRNoErr) {
        mLevel = level;
        return result;
      }
    }
    inputs.push_back(owned.tile);
  }
  mLevel = level;
  if (cancelled()) return kUserCancelledErr;
  return image->renderTile(inputs, target);
}

}  // namespace zrrender
