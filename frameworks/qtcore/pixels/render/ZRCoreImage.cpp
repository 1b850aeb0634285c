/*
 * Implements the node of a render graph: the behaviour a node has unless its class overrides it,
 * and static helpers that carry points, rectangles and regions between a node and one of its
 * ancestors. The helpers first have pathTo list the steps from the image to the source, then call
 * the virtual methods of each node on that route in turn. A node holds a reference on its inputs,
 * so releasing the last reference to the root can free the whole graph.
 */
#include <ZRQtPixels/ZRCoreImage.h>

#include "ZRCoreRender.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <atomic>
#include <cmath>
#include <limits>

namespace {

std::atomic<bool> sTrackImages{false};
// Changed only while tracking is on, at construction and again at destruction, so the count
// balances only if the flag stays the same throughout a node's life.
std::atomic<int32_t> sLiveImages{0};

// The inputs from `image` back to `source` (input indexes in order from `source`), found
// depth first along inputs 0 .. n; false when `source` is not an ancestor.
bool pathTo(const ZRCoreImage* image, const ZRCoreImage* source, std::vector<std::pair<const ZRCoreImage*, int32_t>>& path) {
  // The path runs from the image down: with A over B over the source it is (A, 0), (B, 0). When
  // both ends are the same node it stays empty, and mapping changes nothing.
  if (image == source) return true;
  for (int32_t i = 0; i < image->inputCount(); ++i) {
    path.emplace_back(image, i);
    if (pathTo(image->inputAt(i), source, path)) return true;
    // Takes back the step of a dead end, so the path holds only the route that was found.
    path.pop_back();
  }
  return false;
}

}  // namespace

ZRCoreImage::ZRCoreImage(ZRRect extent, std::initializer_list<ZRCoreImage*> inputs) : mExtent(extent) {
  // Inputs must not be null. One passed twice is retained twice, matching the releases in the
  // destructor.
  for (ZRCoreImage* input : inputs) {
    input->AddRef();
    mInputs.push_back(input);
  }
  if (sTrackImages.load(std::memory_order_relaxed)) sLiveImages.fetch_add(1, std::memory_order_relaxed);
}

ZRCoreImage::~ZRCoreImage() {
  for (ZRCoreImage* input : mInputs) input->Release();
  if (sTrackImages.load(std::memory_order_relaxed)) sLiveImages.fetch_sub(1, std::memory_order_relaxed);
}

ZRCoreImage* ZRCoreImage::inputAt(int32_t index) const {
  return index >= 0 && index < inputCount() ? mInputs[static_cast<size_t>(index)] : nullptr;
}

// Fits a node whose pixel depends only on the same pixel of its input; one that moves pixels or
// reads neighbours has to override this.
ZRRect ZRCoreImage::roiForRect(ZRRect rect, int32_t) const { return rect; }

bool ZRCoreImage::mapPointFromInput(ZRPointF&, int32_t) const { return true; }

bool ZRCoreImage::mapPointToInput(ZRPointF&, int32_t) const { return true; }

void ZRCoreImage::processRow(float*, int64_t, int64_t, int64_t) const {}

int32_t ZRCoreImage::renderTile(const std::vector<zrrender::Tile>& inputs, zrrender::Tile& out) const {
  // A node without work of its own passes input 0 through.
  if (inputs.empty()) return kZRNoErr;
  // Only the overlap is copied; pixels of the output tile outside the input tile keep what they
  // held.
  const ZRRect both = zreffects::intersectRects(inputs[0].rect, out.rect);
  for (int64_t y = both.y; y < int64_t{both.y} + both.height; ++y) {
    std::copy(inputs[0].pixel(both.x, y), inputs[0].pixel(both.x, y) + int64_t{both.width} * 4, out.pixel(both.x, y));
  }
  return kZRNoErr;
}

ZRPointF ZRCoreImage::mapPoint(ZRCoreImage* image, ZRCoreImage* source, ZRPointF point, bool forward) {
  ZRPointF mapped = point;
  // A failed mapping hands back the point unchanged, which looks the same as an identity mapping.
  return mapPoints(image, source, 1, &mapped, forward) == kZRNoErr ? mapped : point;
}

int32_t ZRCoreImage::mapPoints(ZRCoreImage* image, ZRCoreImage* source, int32_t count, ZRPointF* points, bool forward) {
  if (!image || !source || count < 0 || (count > 0 && !points)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  std::vector<std::pair<const ZRCoreImage*, int32_t>> path;
  if (!pathTo(image, source, path)) return kZRNotFoundErr;
  // Works on a copy, so one point that cannot be mapped fails the call and leaves the caller's
  // array untouched.
  std::vector<ZRPointF> mapped(points, points + count);
  for (ZRPointF& p : mapped) {
    bool ok = true;
    if (forward) {
      // Forward means from source to image, so the steps are taken from the end of the path.
      for (auto step = path.rbegin(); ok && step != path.rend(); ++step) ok = step->first->mapPointFromInput(p, step->second);
    } else {
      for (auto step = path.begin(); ok && step != path.end(); ++step) ok = step->first->mapPointToInput(p, step->second);
    }
    if (!ok) return kZRNotFoundErr;
  }
  std::copy(mapped.begin(), mapped.end(), points);
  return kZRNoErr;
}

ZRRectF ZRCoreImage::mapRect(ZRCoreImage* image, ZRCoreImage* source, ZRRectF rect, bool forward) {
  // Eight points a side: exact for affine maps, close for perspective and lens maps.
  constexpr int32_t kSteps = 8;
  std::vector<ZRPointF> outline;
  // Both ends are included, giving 9 positions a side and 36 points, with each corner entered
  // twice.
  for (int32_t i = 0; i <= kSteps; ++i) {
    const float t = static_cast<float>(i) / kSteps;
    outline.push_back({rect.x + t * rect.width, rect.y});
    outline.push_back({rect.x + t * rect.width, rect.y + rect.height});
    outline.push_back({rect.x, rect.y + t * rect.height});
    outline.push_back({rect.x + rect.width, rect.y + t * rect.height});
  }
  if (mapPoints(image, source, static_cast<int32_t>(outline.size()), outline.data(), forward) != kZRNoErr) return rect;
  float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
  for (const ZRPointF& p : outline) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return ZRRectF{minX, minY, maxX - minX, maxY - minY};
}

ZRRect ZRCoreImage::roiForRect(ZRCoreImage* image, ZRCoreImage* source, ZRRect rect) {
  if (!image || !source) return ZRRect{0, 0, 0, 0};
  std::vector<std::pair<const ZRCoreImage*, int32_t>> path;
  if (!pathTo(image, source, path)) return ZRRect{0, 0, 0, 0};
  for (const auto& step : path) {
    rect = step.first->roiForRect(rect, step.second);
    // Clips at every step: a request for 0 .. 100 that a node widens by 10 becomes -10 .. 110, and
    // an input covering 0 .. 500 cuts it to 0 .. 110.
    rect = zreffects::intersectRects(rect, step.first->inputAt(step.second)->extent());
    if (zreffects::isEmptyRect(rect)) return ZRRect{0, 0, 0, 0};
  }
  return rect;
}

int32_t ZRCoreImage::allocatedImageCount() { return sLiveImages.load(std::memory_order_relaxed); }

void ZRCoreImage::setTrackImages(bool track) { sTrackImages.store(track, std::memory_order_relaxed); }

void ZRCoreImage::resetImageTracking() { sLiveImages.store(0, std::memory_order_relaxed); }

QString ZRCoreImage::createReport(ZRCoreImage* image) {
  QString report;
  std::vector<std::pair<const ZRCoreImage*, int32_t>> stack{{image, 0}};
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    if (!node) continue;
    const ZRRect e = node->extent();
    report += QString(depth * 2, QLatin1Char(' ')) +
              QStringLiteral("%1 %2 (%3, %4, %5, %6)\n")
                  .arg(QString::fromLatin1(node->kind()), node->name().isEmpty() ? QStringLiteral("-") : node->name())
                  .arg(e.x)
                  .arg(e.y)
                  .arg(e.width)
                  .arg(e.height);
    // Pushed in reverse so that input 0 is popped and printed first. A node reached by two routes
    // is listed twice.
    for (int32_t i = node->inputCount() - 1; i >= 0; --i) stack.emplace_back(node->inputAt(i), depth + 1);
  }
  return report;
}
