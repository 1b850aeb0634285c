// ZRCoreViewRender: the render side of the core views. One process-wide object runs the
// views' render requests one after another on a task queue of the core worker pool
// ("CoreViewRender"); each request renders its rectangle in tiles on the stack's render
// pool (ZRCoreContext) and converts the result for the display, so nothing of it needs
// an OpenGL context. Results go back to the requesting controller's thread queued.
//
// Display conversion: working-space pixels (ProPhoto primaries, gamma 2.2) to 8-bit RGBA
// in the monitor's profile ('disp'), or in sRGB while no monitor profile is set, through
// Little CMS (relative colorimetric).
#pragma once

#include <ZRQtView/ZRQtViewExport.h>

#include <ZRCore/ZRImageTypes.h>

#include <QImage>

#include <atomic>
#include <memory>
#include <stdint.h>

class CBaseTaskQueue;

namespace zrview {
struct RenderRequest;
}

class ZRQTVIEW_EXPORT ZRCoreViewRender {
 public:
  static ZRCoreViewRender* shared();

  // While on, every request logs the report of the graph it renders (ZRCoreImage::createReport).
  bool graphTracing() const { return mGraphTracing.load(); }
  void setGraphTracing(bool on) { mGraphTracing.store(on); }

  // `image` (RGB or RGBA, any depth, working-space samples) as display pixels in `out`
  // (QImage::Format_RGBA8888, the image's bounds; alpha from the image, else opaque).
  // 0; 1005 for a null image; 1006 when no display conversion can be made; codes of the
  // image store.
  static int32_t convertToDisplay(__ZRImage* image, QImage& out);

  // Requests finished (rendered, failed or dropped as stale) since the process started.
  uint64_t completedCount() const { return mCompleted.load(); }

  // Queues a request (taken over). Internal to the view controller.
  void submit(std::unique_ptr<zrview::RenderRequest> request);

 private:
  ZRCoreViewRender();
  CBaseTaskQueue* mQueue = nullptr;  // owned; lives for the process
  std::atomic<bool> mGraphTracing{false};
  std::atomic<uint64_t> mCompleted{0};
  friend class ViewRenderTaskAccess;
};
