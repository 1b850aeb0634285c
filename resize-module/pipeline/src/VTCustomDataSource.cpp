// The image source's life, binding and parameters.
#include <ResizePipeline/VTCustomDataSource.h>

#include <ResizePipeline/KRCompositeMgr.h>

#include <ResizeEngine/VTLog.h>

#include <ZRCore/ZRErrors.h>

#include <algorithm>

namespace {

// Compares exactly, magnifications included, so even a tiny difference counts as a new scene.
bool SameScene(const VTScene& a, const VTScene& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height && a.hmag == b.hmag &&
         a.vmag == b.vmag;
}

}  // namespace

VTCustomDataSource::VTCustomDataSource() { Reset(); }

VTCustomDataSource::~VTCustomDataSource() {
  if (mProgress != nullptr) ZRProgressRelease(mProgress);
  mProgress = nullptr;
}

// mScaleMutex covers the pass, the progress and the bindings, mSettingsMutex covers mParams. They
// are taken one after the other, never nested, which rules out a deadlock between them here.
void VTCustomDataSource::Reset() {
  {
    const std::lock_guard<std::mutex> hold(mScaleMutex);
    // An open pass is ended while the document and the manager are still bound.
    if (mPass.isOpen()) mPass.end();
    if (mProgress != nullptr) ZRProgressRelease(mProgress);
    mProgress = nullptr;
    mDoc.store(nullptr);
    mCompositeMgr.store(nullptr);
  }
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  // Fresh parameters would set the wing counter back to its default. Carrying it on, from 7 to 8
  // for example, keeps a generation that was already used from coming round again.
  const uint64_t generation = mParams.wingGeneration + 1;
  mParams = Params{};
  mParams.wingGeneration = generation;
  mLastBlockLevel.store(0);
}

// Without a manager only the size is taken over: the image store is not set up and the wings stay
// valid. If the store fails, its code is returned before the parameters change, though the
// document and manager are already bound.
int32_t VTCustomDataSource::InitWithHBXDoc(int32_t width, int32_t height, HBXDoc* doc, KRCompositeMgr* compositeMgr) {
  {
    const std::lock_guard<std::mutex> hold(mScaleMutex);
    mDoc.store(doc);
    mCompositeMgr.store(compositeMgr);
    if (compositeMgr != nullptr) {
      // The store binds its channel access, which the roads below share.
      const int32_t result = mImageStore.init(doc, width, height, compositeMgr);
      if (result != 0) return result;
    }
  }
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  mParams.fullScene.width = static_cast<float>(width);
  mParams.fullScene.height = static_cast<float>(height);
  UpdateFullSceneLocked(mParams);
  if (compositeMgr != nullptr) invalidateWingsLocked(mParams);
  return 0;
}

void VTCustomDataSource::SetProgress(__ZRProgress* progress) {
  const std::lock_guard<std::mutex> hold(mScaleMutex);
  // The new object is retained before the old one is released, so passing the same object again
  // cannot drop its last reference. Null simply clears the progress.
  if (progress != nullptr) ZRProgressRetain(progress);
  if (mProgress != nullptr) ZRProgressRelease(mProgress);
  mProgress = progress;
}

// Copies all parameters under the lock, so a reader gets values that belong together. It must not
// be called with mSettingsMutex already held, because a std::mutex cannot be locked twice by one
// thread.
VTCustomDataSource::Params VTCustomDataSource::snapshot() const {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  return mParams;
}

int32_t VTCustomDataSource::bytesPerSample() const { return mImageStore.access().targetPlaneBytes(); }

// ---- Scenes ----------------------------------------------------------------------------------

void VTCustomDataSource::UpdateFullSceneLocked(Params& p) {
  // With tiling the whole image is cut into tiles, so a crop does not apply.
  const VTScene& source = p.tiling || p.cropScene.isEmpty() ? p.fullScene : p.cropScene;
  // The wrap adds its size on both sides of each direction, and tiling leaves it out.
  const float wrap = p.wrapOn && !p.tiling ? 2.0f * static_cast<float>(p.wrapSize) : 0.0f;
  // A 400 by 300 source at magnification 2 with a wrap of 50 gives 900 by 700, or 800 by 600 while
  // tiling. The magnification is already in the size, so the output scene itself has 1.
  p.outputScene = VTScene{1.0f, 1.0f, 0, 0, source.width * p.magH + wrap, source.height * p.magV + wrap};
}

void VTCustomDataSource::updateFullScene() {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  UpdateFullSceneLocked(mParams);
}

VTScene VTCustomDataSource::fullScene() const { return snapshot().fullScene; }
VTScene VTCustomDataSource::outputScene() const { return snapshot().outputScene; }
VTScene VTCustomDataSource::cropScene() const { return snapshot().cropScene; }

// ---- Parameters -------------------------------------------------------------------------------

void VTCustomDataSource::setVTMagH(float value) {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  // Setting the same value again returns early, so wings already made are not thrown away for
  // nothing.
  if (mParams.magH == value) return;
  mParams.magH = value;
  UpdateFullSceneLocked(mParams);
  invalidateWingsLocked(mParams);
}

void VTCustomDataSource::setVTMagV(float value) {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  if (mParams.magV == value) return;
  mParams.magV = value;
  UpdateFullSceneLocked(mParams);
  invalidateWingsLocked(mParams);
}

float VTCustomDataSource::magH() const { return snapshot().magH; }
float VTCustomDataSource::magV() const { return snapshot().magV; }

void VTCustomDataSource::setCropScene(const VTScene& scene) {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  if (SameScene(mParams.cropScene, scene)) return;
  mParams.cropScene = scene;
  UpdateFullSceneLocked(mParams);
  invalidateWingsLocked(mParams);
}

// Changes which source and wrap the output size is computed from, but leaves the wing generation
// alone. enableGalleryWrap does the same.
void VTCustomDataSource::tilingEnabled(bool on) {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  if (mParams.tiling == on) return;
  mParams.tiling = on;
  UpdateFullSceneLocked(mParams);
}

bool VTCustomDataSource::isTilingEnabled() const { return snapshot().tiling; }

void VTCustomDataSource::enableGalleryWrap(bool on) {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  if (mParams.wrapOn == on) return;
  mParams.wrapOn = on;
  UpdateFullSceneLocked(mParams);
}

bool VTCustomDataSource::galleryWrapOn() const { return snapshot().wrapOn; }

// The thickness counts in both the output size and the wings, so both are brought up to date under
// one lock.
void VTCustomDataSource::setGalleryWrapSize(int32_t pixels) {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  if (mParams.wrapSize == pixels) return;
  mParams.wrapSize = pixels;
  UpdateFullSceneLocked(mParams);
  invalidateWingsLocked(mParams);
}

int32_t VTCustomDataSource::galleryWrapSize() const { return snapshot().wrapSize; }

void VTCustomDataSource::setGalleryWrapMethod(int32_t method) {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  if (mParams.wrapMethod == method) return;
  mParams.wrapMethod = method;
  UpdateFullSceneLocked(mParams);
  invalidateWingsLocked(mParams);
}

int32_t VTCustomDataSource::galleryWrapMethod() const { return snapshot().wrapMethod; }

// An overlay colour changes the wings' pixels but not the output size, so the output scene is not
// recomputed. The other colour setters follow the same pattern.
void VTCustomDataSource::SetGalleryWrapOverlayColorR(float value) {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  if (mParams.overlay[0] == value) return;
  mParams.overlay[0] = value;
  invalidateWingsLocked(mParams);
}

void VTCustomDataSource::SetGalleryWrapOverlayColorG(float value) {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  if (mParams.overlay[1] == value) return;
  mParams.overlay[1] = value;
  invalidateWingsLocked(mParams);
}

void VTCustomDataSource::SetGalleryWrapOverlayColorB(float value) {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  if (mParams.overlay[2] == value) return;
  mParams.overlay[2] = value;
  invalidateWingsLocked(mParams);
}

void VTCustomDataSource::SetGalleryWrapOverlayColorA(float value) {
  // Only the alpha is limited to 0 to 1. The limited value is the one compared, so 1.5 after 1.0
  // changes nothing.
  const float clamped = std::clamp(value, 0.0f, 1.0f);
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  if (mParams.overlay[3] == clamped) return;
  mParams.overlay[3] = clamped;
  invalidateWingsLocked(mParams);
}

float VTCustomDataSource::overlay(int channel) const {
  // Channels 0 to 3 are red, green, blue and alpha; any other index reads as 0.
  if (channel < 0 || channel > 3) return 0.0f;
  return snapshot().overlay[channel];
}

float VTCustomDataSource::cropAngleDegrees() const { return snapshot().cropAngle; }

void VTCustomDataSource::setCropAngleDegrees(float degrees) {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  mParams.cropAngle = degrees;
}

VTEngineSettings VTCustomDataSource::engineSettings() const { return snapshot().engine; }

// Stores the settings without touching the wings. A caller whose change affects them has to call
// checkInvalidateGalleryWings or invalidateGalleryWingCache as well.
void VTCustomDataSource::setEngineSettings(const VTEngineSettings& settings) {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  mParams.engine = settings;
}

// Resets only these five fields; grain and sharpening have resets of their own and keep their
// values here.
void VTCustomDataSource::resetAlgorithmVars() {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  VTEngineSettings& e = mParams.engine;
  e.biasY = 3;
  e.textureThreshold = 25;
  e.smoothness = 0;
  e.algorithm = 0;
  e.imageType = 0;
  // The wings are part of the output only with the wrap on and tiling off, so only then are they
  // invalidated.
  if (mParams.wrapOn && !mParams.tiling) invalidateWingsLocked(mParams);
}

void VTCustomDataSource::resetGrain() {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  mParams.engine.grainEnabled = false;
  mParams.engine.grainStrength = 50;
  if (mParams.wrapOn && !mParams.tiling) invalidateWingsLocked(mParams);
}

void VTCustomDataSource::resetSharpening() {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  VTEngineSettings& e = mParams.engine;
  e.sharpenEnabled = false;
  e.sharpenMethod = 0;
  e.sharpenRadius = 2;
  e.sharpenAmount = 25;
  e.sharpenThreshold = 20;
  e.sharpenProtectShadows = 20;
  if (mParams.wrapOn && !mParams.tiling) invalidateWingsLocked(mParams);
}

int32_t VTCustomDataSource::checkInvalidateGalleryWings() {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  if (mParams.wrapOn && !mParams.tiling) invalidateWingsLocked(mParams);
  return 0;
}

// Unlike checkInvalidateGalleryWings, this invalidates the wings even while the wrap is off or
// tiling is on.
int32_t VTCustomDataSource::invalidateGalleryWingCache() {
  const std::lock_guard<std::mutex> hold(mSettingsMutex);
  invalidateWingsLocked(mParams);
  return 0;
}
