#include <ZRQtView/ZRCoreViewRender.h>

#include "ZRCoreViewRenderJob.h"

#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtPixels/ZRCoreWorkingSpace.h>

#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/CBaseTask.h>
#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

#include <lcms2.h>

#include <algorithm>
#include <mutex>
#include <vector>

class ViewRenderTaskAccess {
 public:
  static void countCompleted() { ZRCoreViewRender::shared()->mCompleted.fetch_add(1); }
};

namespace zrview {

RenderRequest::~RenderRequest() {
  if (image) image->Release();
  if (mask) mask->Release();
}

void RenderChannel::deliver(const RenderResult& result) {
  if (ZRCoreViewController* target = controller.data()) target->deliver(result);
}

namespace {

// The conversion from the working space to the display, made once per monitor profile
// (a new monitor profile makes a new one). Made without cache, so render threads share it.
class DisplayTransform {
 public:
  static std::shared_ptr<DisplayTransform> current() {
    static std::mutex mutex;
    static std::shared_ptr<DisplayTransform> made;
    static QByteArray madeFor;
    std::lock_guard<std::mutex> lock(mutex);
    QByteArray icc;
    if (__ZRColorProfile* monitor = ZRColorProfileCreateStandard(kZRColorProfileMonitor)) {
      if (CFDataRef data = ZRColorProfileGetICCData(monitor)) {
        icc = QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), int(CFDataGetLength(data)));
        CFRelease(data);
      }
      ZRColorProfileRelease(monitor);
    }
    if (made && icc == madeFor) return made;
    auto transform = std::make_shared<DisplayTransform>();
    cmsHPROFILE from = zrrender::createWorkingSpaceProfile();
    cmsHPROFILE to = icc.isEmpty() ? cmsCreate_sRGBProfile()
                                   : cmsOpenProfileFromMem(icc.constData(), static_cast<cmsUInt32Number>(icc.size()));
    if (to && cmsGetColorSpace(to) != cmsSigRgbData) {
      // A monitor profile that is not RGB cannot take the picture: sRGB stands in.
      cmsCloseProfile(to);
      to = cmsCreate_sRGBProfile();
    }
    if (from && to) {
      transform->mTransform = cmsCreateTransform(from, TYPE_RGBA_FLT, to, TYPE_RGBA_8, INTENT_RELATIVE_COLORIMETRIC,
                                                 cmsFLAGS_NOCACHE | cmsFLAGS_COPY_ALPHA);
    }
    if (from) cmsCloseProfile(from);
    if (to) cmsCloseProfile(to);
    if (!transform->mTransform) return nullptr;
    made = transform;
    madeFor = icc;
    return made;
  }

  ~DisplayTransform() {
    if (mTransform) cmsDeleteTransform(mTransform);
  }
  void convert(const float* rgba, uchar* out, int64_t count) const {
    cmsDoTransform(mTransform, rgba, out, static_cast<cmsUInt32Number>(count));
  }

 private:
  cmsHTRANSFORM mTransform = nullptr;
};

// Reads a band of rows of the image as float RGBA, for one pass at a time.
int32_t readRowsRGBA(__ZRImage* image, ZRRect rows, std::vector<float>& buffer) {
  buffer.resize(static_cast<size_t>(zreffects::pixelCount(rows) * 4));
  zreffects::FloatView view{buffer.data(), rows, 4, int64_t{rows.width} * 4};
  return zreffects::readPixelsRGBA(image, ZRImageGetNumPlanes(image), view);
}

constexpr int32_t kBandRows = 64;

// Stops a render whose generation is no longer the controller's.
int32_t staleCheck(__ZRProgress* progress, ZRProgressCmdType) {
  auto* request = static_cast<const RenderRequest*>(progress->GetContext());
  return request->stale() ? kUserCancelledErr : kZRNoErr;
}

int32_t renderImage(const RenderRequest& request, ZRCoreImage* image, __ZRImage*& out) {
  ZRCoreContext context;
  context.setThreadCount(request.threads);
  CBaseProgress* progress = new CBaseProgress();
  progress->SetCallback(staleCheck, const_cast<RenderRequest*>(&request));
  context.setProgress(progress);
  const int32_t result = context.render(image, request.rect, out);
  progress->Release();
  return result;
}

// The picture (and for the red overlay its mask: half of the mask's value is red over
// the picture) as display pixels.
int32_t composeRedOverlay(__ZRImage* picture, __ZRImage* mask, QImage& out) {
  int32_t result = ZRCoreViewRender::convertToDisplay(picture, out);
  if (result != kZRNoErr) return result;
  const ZRRect bounds = ZRImageGetBounds(mask);
  std::vector<float> rows;
  for (int32_t top = 0; top < bounds.height; top += kBandRows) {
    const ZRRect band{bounds.x, bounds.y + top, bounds.width, std::min(kBandRows, bounds.height - top)};
    result = readRowsRGBA(mask, band, rows);
    if (result != kZRNoErr) return result;
    for (int32_t y = 0; y < band.height; ++y) {
      uchar* line = out.scanLine(top + y);
      for (int32_t x = 0; x < band.width; ++x) {
        const float amount = 0.5f * std::clamp(rows[(size_t(y) * band.width + x) * 4], 0.0f, 1.0f);
        uchar* pixel = line + x * 4;
        pixel[0] = static_cast<uchar>(pixel[0] + (255.0f - pixel[0]) * amount + 0.5f);
        pixel[1] = static_cast<uchar>(pixel[1] * (1.0f - amount) + 0.5f);
        pixel[2] = static_cast<uchar>(pixel[2] * (1.0f - amount) + 0.5f);
      }
    }
  }
  return kZRNoErr;
}

class ViewRenderTask : public CBaseTask {
 public:
  explicit ViewRenderTask(std::unique_ptr<RenderRequest> request) : mRequest(std::move(request)) {}

  int32_t Run() override {
    RenderResult result;
    result.generation = mRequest->generation;
    result.part = mRequest->part;
    result.standIn = mRequest->standIn;
    result.mag = mRequest->mag;
    result.rect = mRequest->rect;
    // A request that went stale while it waited is not rendered at all.
    if (mRequest->stale()) {
      result.code = kUserCancelledErr;
    } else {
      if (ZRCoreViewRender::shared()->graphTracing())
        qInfo().noquote() << "core view render:" << ZRCoreImage::createReport(mRequest->image);
      __ZRImage* picture = nullptr;
      __ZRImage* mask = nullptr;
      result.code = renderImage(*mRequest, mRequest->image, picture);
      if (result.code == kZRNoErr && mRequest->compose == Compose::RedOverlay && mRequest->mask)
        result.code = renderImage(*mRequest, mRequest->mask, mask);
      if (result.code == kZRNoErr) {
        result.code = mask ? composeRedOverlay(picture, mask, result.pixels)
                           : ZRCoreViewRender::convertToDisplay(picture, result.pixels);
      }
      if (picture) ZRImageRelease(picture);
      if (mask) ZRImageRelease(mask);
      if (result.code != kZRNoErr && result.code != kUserCancelledErr) ZR_LOG_EVENT(result.code);
    }
    // Every request answers, so the controller's count of pending renders comes back to 0.
    std::shared_ptr<RenderChannel> channel = mRequest->channel;
    if (QCoreApplication* application = QCoreApplication::instance()) {
      QMetaObject::invokeMethod(
          application, [channel, result] { channel->deliver(result); }, Qt::QueuedConnection);
    }
    ViewRenderTaskAccess::countCompleted();
    return kZRNoErr;
  }
  void TaskComplete() override {}

 private:
  std::unique_ptr<RenderRequest> mRequest;
};

}  // namespace
}  // namespace zrview

ZRCoreViewRender::ZRCoreViewRender() {
  mQueue = new CBaseTaskQueue();
  // One request at a time, in the order asked: a stand-in comes before its refinement;
  // the tiles of each request spread over the render pool.
  const int32_t result = mQueue->Initialize(CFSTR("CoreViewRender"), 0, 1);
  if (result != kZRNoErr) ZR_LOG_EVENT(result);
}

ZRCoreViewRender* ZRCoreViewRender::shared() {
  // Lives for the process: controllers may be released while their requests run.
  static ZRCoreViewRender* const render = new ZRCoreViewRender();
  return render;
}

void ZRCoreViewRender::submit(std::unique_ptr<zrview::RenderRequest> request) {
  auto* task = new zrview::ViewRenderTask(std::move(request));
  const int32_t result = mQueue->Push(task);
  if (result != kZRNoErr) ZR_LOG_EVENT(result);
  task->Release();
}

int32_t ZRCoreViewRender::convertToDisplay(__ZRImage* image, QImage& out) {
  out = QImage();
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  std::shared_ptr<zrview::DisplayTransform> transform = zrview::DisplayTransform::current();
  if (!transform) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  }
  const ZRRect bounds = ZRImageGetBounds(image);
  QImage converted(bounds.width, bounds.height, QImage::Format_RGBA8888);
  if (converted.isNull()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  std::vector<float> rows;
  for (int32_t top = 0; top < bounds.height; top += zrview::kBandRows) {
    const ZRRect band{bounds.x, bounds.y + top, bounds.width, std::min(zrview::kBandRows, bounds.height - top)};
    const int32_t result = zrview::readRowsRGBA(image, band, rows);
    if (result != kZRNoErr) {
      ZR_LOG_EVENT(result);
      return result;
    }
    // Samples outside 0 .. 1 (bright highlights of the working space) are held at the
    // display's range by the transform's 8-bit output.
    for (int32_t y = 0; y < band.height; ++y)
      transform->convert(rows.data() + size_t(y) * band.width * 4, converted.scanLine(top + y), band.width);
  }
  out = converted;
  return kZRNoErr;
}
