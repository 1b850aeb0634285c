// Shared pieces of the core view tests: the application object, a data provider whose
// pictures are plain colours of known sizes and which records what it is asked, and a
// wait on the event loop.
#pragma once

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtStack/ZRCoreViewDataProvider.h>

#include <ZRCore/ZRErrors.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QThread>
#include <QVector>

#include <cmath>
#include <functional>
#include <utility>

namespace viewtest {

// Owns one reference of a library object (+1, taken over).
template <class T>
class Ref {
 public:
  explicit Ref(T* value = nullptr) : mValue(value) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { reset(); }
  void reset(T* value = nullptr) {
    if (mValue) mValue->Release();
    mValue = value;
  }
  T* get() const { return mValue; }
  T* operator->() const { return mValue; }
  operator T*() const { return mValue; }

 private:
  T* mValue;
};

// What the provider was asked.
struct Asked {
  float mag;
  QString imageType;
};

// A picture of a given size at 100 %: the full stack is one colour, the original another,
// and the mask is 1 on the left half and 0 on the right.
class FakeProvider : public ZRCoreViewDataProvider {
 public:
  explicit FakeProvider(ZRRectF rect) : mRect(rect) {}

  int32_t createImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage*& image) override {
    image = nullptr;
    asked.append(Asked{params.magnification, params.imageType});
    if (params.imageType == QLatin1String(kZRCoreViewImageTypeGrayscaleMask) && !hasMask) return kZRNotSupportedErr;
    const int32_t width = int32_t(std::ceil(mRect.width * params.magnification));
    const int32_t height = int32_t(std::ceil(mRect.height * params.magnification));
    if (params.imageType == QLatin1String(kZRCoreViewImageTypeGrayscaleMask)) {
      // White over the left half; outside its extent an image is transparent black, so
      // the right half reads 0.
      const float on[4] = {1, 1, 1, 1};
      return ZRCoreImage::createWithColor({0, 0, width / 2, height}, on, image);
    }
    const bool original = params.imageType == QLatin1String(kZRCoreViewImageTypeOriginal);
    return ZRCoreImage::createWithColor({0, 0, width, height}, original ? originalColour : colour, image);
  }
  ZRRectF origImageRectAt100() const override { return mRect; }
  ZRRectF filteredImageRectAt100() const override { return mRect; }
  bool imageLoaded() const override { return loaded; }

  QVector<Asked> asked;
  bool loaded = true;
  bool hasMask = true;
  float colour[4] = {0.6f, 0.4f, 0.2f, 1.0f};
  float originalColour[4] = {0.2f, 0.4f, 0.6f, 1.0f};

 private:
  ZRRectF mRect;
};

// Runs the event loop until `done` (true) or the limit (false): renders end by
// themselves; the limit only turns a hang into a failure.
inline bool waitFor(const std::function<bool()>& done, int limitMs = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

// Waits until every render the controller asked for has come back.
inline bool waitForRenders(ZRCoreViewController* controller) {
  return waitFor([controller] { return controller->pendingRenderCount() == 0; });
}

}  // namespace viewtest
