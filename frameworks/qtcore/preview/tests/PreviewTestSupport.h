// Helpers of the preview service's tests: the application object Qt Sql needs, JPEG files
// with an EXIF block made here (orientation, thumbnail), the asymmetric fixture of the
// orientation tests, decoders that block until released or count their calls, a listener
// that records notices, and a settings bridge that renders a mark.
#pragma once

#include <ZRQtPreview/IPreviewSvcListener.h>
#include <ZRQtPreview/IZRPhotoSettingsBridge.h>
#include <ZRQtPreview/IZRPreviewSvcDecoder.h>
#include <ZRQtPreview/ZRPreviewSvc.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProgress.h>
#include <ZRDocument/ZRDoc.h>

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace previewtest {

// How long a test waits for an event before it fails; generous for loaded machines.
constexpr std::chrono::seconds kWait{60};
// How long a test gives a fault the chance to show where the sound behaviour is that
// nothing happens.
constexpr std::chrono::milliseconds kGrace{200};

inline void ensureApplication() {
  static int argc = 1;
  static char name[] = "qtcore_preview_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// ---- JPEG files with an EXIF block -----------------------------------------------------------

inline QByteArray jpegOf(const QImage& image, int quality = 92) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", quality);
  return bytes;
}

// An APP1 "Exif" segment (little-endian TIFF) with the orientation in IFD0 and, when given,
// the thumbnail JPEG in IFD1.
inline QByteArray exifSegment(int orientation, const QByteArray& thumbnail) {
  QByteArray tiff;
  const auto put16 = [&](int value) {
    tiff.append(char(value & 0xFF));
    tiff.append(char((value >> 8) & 0xFF));
  };
  const auto put32 = [&](quint32 value) {
    for (int i = 0; i < 4; ++i) tiff.append(char((value >> (8 * i)) & 0xFF));
  };
  tiff.append("II", 2);
  put16(42);
  put32(8);
  // IFD0 at 8: one entry (12 bytes), then the offset of IFD1.
  put16(1);
  put16(0x0112);
  put16(3);
  put32(1);
  put16(orientation);
  put16(0);
  const quint32 ifd1 = thumbnail.isEmpty() ? 0 : 8 + 2 + 12 + 4;
  put32(ifd1);
  if (!thumbnail.isEmpty()) {
    // IFD1: where the thumbnail lies and how long it is, then no further IFD.
    const quint32 data = ifd1 + 2 + 2 * 12 + 4;
    put16(2);
    put16(0x0201);
    put16(4);
    put32(1);
    put32(data);
    put16(0x0202);
    put16(4);
    put32(1);
    put32(static_cast<quint32>(thumbnail.size()));
    put32(0);
    tiff.append(thumbnail);
  }
  QByteArray segment("\xFF\xE1", 2);
  const int length = 2 + 6 + tiff.size();
  segment.append(char((length >> 8) & 0xFF));
  segment.append(char(length & 0xFF));
  segment.append("Exif\0\0", 6);
  segment.append(tiff);
  return segment;
}

// Writes the stored pixels as a JPEG whose EXIF block carries the orientation and the
// thumbnail (none when null).
inline bool writeJpeg(const QString& path, const QImage& stored, int orientation, const QImage& thumbnail = QImage()) {
  QByteArray bytes = jpegOf(stored);
  const QByteArray exif = exifSegment(orientation, thumbnail.isNull() ? QByteArray() : jpegOf(thumbnail, 90));
  bytes.insert(2, exif);  // after the start-of-image marker
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// ---- The asymmetric fixture ----------------------------------------------------------------------

// The photo as it is to be seen: four quadrants red, green (top), blue, white (bottom).
inline QColor uprightColour(int x, int y, int width, int height) {
  const bool right = x >= width / 2;
  const bool bottom = y >= height / 2;
  if (!bottom) return right ? QColor(0, 200, 0) : QColor(220, 0, 0);
  return right ? QColor(255, 255, 255) : QColor(0, 0, 220);
}

// The pixels a camera stores for the upright photo (width x height) under the EXIF
// orientation: displaying them with the orientation's transform gives the upright photo.
inline QImage storedFor(int orientation, int width, int height) {
  const bool swapped = orientation >= 5;
  const int sw = swapped ? height : width;
  const int sh = swapped ? width : height;
  QImage stored(sw, sh, QImage::Format_RGB32);
  for (int y = 0; y < sh; ++y) {
    for (int x = 0; x < sw; ++x) {
      int u = x;
      int v = y;
      switch (orientation) {
        case 2: u = sw - 1 - x; break;
        case 3: u = sw - 1 - x; v = sh - 1 - y; break;
        case 4: v = sh - 1 - y; break;
        case 5: u = y; v = x; break;
        case 6: u = sh - 1 - y; v = x; break;
        case 7: u = sh - 1 - y; v = sw - 1 - x; break;
        case 8: u = y; v = sw - 1 - x; break;
        default: break;
      }
      stored.setPixelColor(x, y, uprightColour(u, v, width, height));
    }
  }
  return stored;
}

// The colour of the picture at (x, y) as 8-bit red, green, blue.
inline QColor pixelOf(__ZRImage* image, int x, int y) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int planes = ZRImageGetNumPlanes(image);
  const int bytes = ZRImageGetDepth(image) / 8;
  std::vector<uint8_t> pixel(static_cast<size_t>(planes * bytes));
  ZRImageRead(image, ZRRect{bounds.x + x, bounds.y + y, 1, 1}, 0, -1, pixel.data(), planes * bytes);
  const auto channel = [&](int i) { return bytes == 1 ? pixel[i] : pixel[i * bytes + 1]; };
  return planes >= 3 ? QColor(channel(0), channel(1), channel(2)) : QColor(channel(0), channel(0), channel(0));
}

// Which quadrant colour a pixel is closest to: "red", "green", "blue", "white", or "other".
inline std::string colourName(const QColor& c) {
  const struct {
    const char* name;
    QColor colour;
  } known[] = {{"red", QColor(220, 0, 0)}, {"green", QColor(0, 200, 0)}, {"blue", QColor(0, 0, 220)},
               {"white", QColor(255, 255, 255)}, {"yellow", QColor(240, 220, 0)}};
  for (const auto& k : known) {
    if (std::abs(c.red() - k.colour.red()) < 60 && std::abs(c.green() - k.colour.green()) < 60 &&
        std::abs(c.blue() - k.colour.blue()) < 60)
      return k.name;
  }
  return "other";
}

// The colours at the four corners (an eighth in from each side): top-left, top-right,
// bottom-left, bottom-right.
inline std::vector<std::string> corners(__ZRImage* image) {
  const int w = ZRImageGetWidth(image);
  const int h = ZRImageGetHeight(image);
  const int dx = std::max(1, w / 8);
  const int dy = std::max(1, h / 8);
  return {colourName(pixelOf(image, dx, dy)), colourName(pixelOf(image, w - 1 - dx, dy)),
          colourName(pixelOf(image, dx, h - 1 - dy)), colourName(pixelOf(image, w - 1 - dx, h - 1 - dy))};
}

// A solid picture (+1) of the size.
inline __ZRImage* solidPicture(int width, int height, float red, float green, float blue) {
  __ZRImage* image = nullptr;
  ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, 8, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceMemory, &image);
  const float values[3] = {red, green, blue};
  ZRImageFillColor(image, values, 0, 2);
  return image;
}

// A document (+1) whose only layer is the picture.
inline __ZRDoc* documentOf(__ZRImage* picture) {
  const ZRRect bounds = ZRImageGetBounds(picture);
  __ZRDoc* doc = ZRDocCreateWithParams(bounds, kZRColorSpaceRGB, 8, 3, 1, 72, 72);
  ZRDocSetCompositeImage(doc, picture);
  return doc;
}

// ---- Decoders --------------------------------------------------------------------------------

// Decodes nothing embedded; each decode waits until the test releases it (in the order the
// decodes started) or the job is cancelled, and records the file's name when it starts.
class BlockingDecoder : public IZRPreviewSvcDecoder {
 public:
  int32_t readEmbedded(const ZRPreviewSvcDecodeRequest&, __ZRProgress*, __ZRDoc*& doc,
                       ZRImageFormatImplementation&) override {
    doc = nullptr;
    return 0;
  }
  int32_t decode(const ZRPreviewSvcDecodeRequest& request, __ZRProgress* progress, __ZRDoc*& doc,
                 ZRImageFormatImplementation&) override {
    doc = nullptr;
    // A cancel of the job wakes the wait below. The progress calls back under its own
    // mutex, so the wait reads what the call-back noted under this one, never the progress:
    // that would take the two mutexes the other way round. A cancel before the call-back
    // was added is read here, before the wait.
    if (progress) ZRProgressAddCancelCB(progress, &BlockingDecoder::cancelled, this);
    const bool cancelledBefore = progress && ZRProgressGetCancel(progress);
    std::unique_lock<std::mutex> lock(mMutex);
    const int index = static_cast<int>(mStarted.size());
    mStarted.push_back(request.path.baseName().toStdString());
    ++mRunning;
    mMaxRunning = std::max(mMaxRunning, mRunning);
    mChanged.notify_all();
    const bool released = mChanged.wait_for(lock, kWait, [&]() {
      return mReleased > index || mReleaseAll || cancelledBefore || mCancelled.count(progress) > 0;
    });
    --mRunning;
    lock.unlock();
    if (progress) ZRProgressRemoveCancelCB(progress, &BlockingDecoder::cancelled, this);
    {
      // A later job's progress may be made at the same address.
      std::lock_guard<std::mutex> forget(mMutex);
      mCancelled.erase(progress);
    }
    if (!released) return kZRUnexpectedErr;
    if (progress && ZRProgressGetCancel(progress)) return kUserCancelledErr;
    __ZRImage* picture = solidPicture(32, 24, 0.5f, 0.5f, 0.5f);
    doc = documentOf(picture);
    ZRImageRelease(picture);
    return 0;
  }
  // Waits until `count` decodes have started.
  bool waitStarted(int count) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, kWait, [&]() { return static_cast<int>(mStarted.size()) >= count; });
  }
  // Lets the next started decode finish.
  void releaseOne() {
    std::lock_guard<std::mutex> lock(mMutex);
    ++mReleased;
    mChanged.notify_all();
  }
  void releaseAll() {
    std::lock_guard<std::mutex> lock(mMutex);
    mReleaseAll = true;
    mChanged.notify_all();
  }
  std::vector<std::string> started() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mStarted;
  }
  static void cancelled(__ZRProgress* progress, void* refcon, bool cancel) {
    auto* self = static_cast<BlockingDecoder*>(refcon);
    std::lock_guard<std::mutex> lock(self->mMutex);
    if (cancel) self->mCancelled.insert(progress);
    self->mChanged.notify_all();
  }
  int maxRunning() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mMaxRunning;
  }

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  std::vector<std::string> mStarted;
  std::set<__ZRProgress*> mCancelled;  // the progresses of decodes cancelled while they wait
  int mReleased = 0;
  bool mReleaseAll = false;
  int mRunning = 0;
  int mMaxRunning = 0;
};

// The document library's decoder, with its calls counted.
class CountingDecoder : public IZRPreviewSvcDecoder {
 public:
  CountingDecoder() : mInner(ZRPreviewSvc::createDocumentDecoder()) {}
  int32_t readEmbedded(const ZRPreviewSvcDecodeRequest& request, __ZRProgress* progress, __ZRDoc*& doc,
                       ZRImageFormatImplementation& implementation) override {
    ++embeddedReads;
    return mInner->readEmbedded(request, progress, doc, implementation);
  }
  int32_t decode(const ZRPreviewSvcDecodeRequest& request, __ZRProgress* progress, __ZRDoc*& doc,
                 ZRImageFormatImplementation& implementation) override {
    ++decodes;
    if (gate) gate();
    return mInner->decode(request, progress, doc, implementation);
  }
  std::atomic<int> embeddedReads{0};
  std::atomic<int> decodes{0};
  // Runs at the start of every decode (a test may hold decodes back with it).
  std::function<void()> gate;

 protected:
  ~CountingDecoder() override { mInner->Release(); }

 private:
  IZRPreviewSvcDecoder* mInner;
};

// ---- Listener ----------------------------------------------------------------------------------

class RecordingListener : public IPreviewSvcListener {
 public:
  struct Notice {
    bool ready;
    ZRPreviewSvcInfo info;
  };
  void previewReady(const ZRPreviewSvcInfo& info) override { add(true, info); }
  void previewError(const ZRPreviewSvcInfo& info) override { add(false, info); }
  bool waitFor(size_t count) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, kWait, [&]() { return mNotices.size() >= count; });
  }
  std::vector<Notice> notices() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mNotices;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mMutex);
    mNotices.clear();
  }

 private:
  void add(bool ready, const ZRPreviewSvcInfo& info) {
    std::lock_guard<std::mutex> lock(mMutex);
    mNotices.push_back({ready, info});
    mChanged.notify_all();
  }
  std::mutex mMutex;
  std::condition_variable mChanged;
  std::vector<Notice> mNotices;
};

// ---- Settings ------------------------------------------------------------------------------------

// A settings record: reference counted, with a uuid.
class FakeSettings : public CBaseCore {
 public:
  explicit FakeSettings(const QString& uuid) : mUuid(uuid) {}
  QString uuid() const { return mUuid; }

 private:
  QString mUuid;
};

// A settings bridge that knows settings by photo path and renders them as a yellow picture
// of the input's size; it counts its renders.
class FakeBridge : public IZRPhotoSettingsBridge {
 public:
  void setSettings(const QString& path, const QString& uuid) {
    std::lock_guard<std::mutex> lock(mMutex);
    mSettings[path] = uuid;
  }
  int32_t getSettingsCopy(const ZRQtPath& path, const QString&, CBaseCore*& settings, QString& uuid) override {
    std::lock_guard<std::mutex> lock(mMutex);
    settings = nullptr;
    uuid.clear();
    auto it = mSettings.find(path.text());
    if (it == mSettings.end()) return 0;
    uuid = it->second;
    settings = new FakeSettings(uuid);
    return 0;
  }
  int32_t applySettings(__ZRDoc* doc, CBaseCore* settings, int32_t, __ZRProgress*, __ZRDoc*& rendered) override {
    ++renders;
    lastSettings = settings;
    __ZRImage* source = ZRDocGetBestPreview(doc);
    const int w = source ? ZRImageGetWidth(source) : 8;
    const int h = source ? ZRImageGetHeight(source) : 8;
    __ZRImage* picture = solidPicture(w, h, 240.0f / 255, 220.0f / 255, 0.0f);
    rendered = documentOf(picture);
    ZRImageRelease(picture);
    return 0;
  }
  std::atomic<int> renders{0};
  std::atomic<CBaseCore*> lastSettings{nullptr};

 private:
  std::mutex mMutex;
  std::map<QString, QString> mSettings;
};

// Releases a library reference when it goes out of scope.
template <class T>
struct Ref {
  T* p = nullptr;
  Ref() = default;
  explicit Ref(T* object) : p(object) {}
  ~Ref() {
    if (p) p->Release();
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  T* operator->() const { return p; }
  operator T*() const { return p; }
};

struct ImageRef {
  __ZRImage* p = nullptr;
  ~ImageRef() {
    if (p) ZRImageRelease(p);
  }
  operator __ZRImage*() const { return p; }
};

}  // namespace previewtest
