// What a view controller hands the render side and what comes back.
#pragma once

#include <ZRQtView/ZRCoreViewController.h>

#include <ZRCore/ZRGeometry.h>

#include <QImage>
#include <QPointer>

#include <atomic>
#include <memory>
#include <stdint.h>

class ZRCoreImage;

namespace zrview {

// Shared by a controller and its requests: the generation the controller is at (read by
// render threads to drop stale work) and the controller itself (read on the main thread
// only, where results are delivered).
struct RenderChannel {
  std::atomic<uint64_t> generation[2] = {{0}, {0}};  // per picture part
  QPointer<ZRCoreViewController> controller;

  void deliver(const struct RenderResult& result);
};

struct RenderResult {
  uint64_t generation = 0;
  int part = 0;
  bool standIn = false;
  float mag = 0.0f;        // the render magnification
  ZRRect rect = {0, 0, 0, 0};  // rendered pixels, at the render magnification
  QImage pixels;           // display pixels of rect; null on failure
  int32_t code = 0;
};

// How the after part's picture is made from the rendered images.
enum class Compose { Picture, RedOverlay };

struct RenderRequest {
  std::shared_ptr<RenderChannel> channel;
  uint64_t generation = 0;
  int part = 0;
  bool standIn = false;
  float mag = 0.0f;
  ZRRect rect = {0, 0, 0, 0};
  int32_t threads = 1;
  ZRCoreImage* image = nullptr;  // retained
  ZRCoreImage* mask = nullptr;   // retained, for the red overlay
  Compose compose = Compose::Picture;

  RenderRequest() = default;
  RenderRequest(const RenderRequest&) = delete;
  RenderRequest& operator=(const RenderRequest&) = delete;
  ~RenderRequest();
  bool stale() const { return channel->generation[part].load() != generation; }
};

}  // namespace zrview
