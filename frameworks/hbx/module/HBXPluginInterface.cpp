/*
 * Gives neutral answers to the calls a host makes on a plug-in. Lifecycle, document and editing
 * calls do nothing and return 0, while the calls that would have to produce an image or process a
 * batch return kZRNotSupportedErr. Nothing here keeps state, so these bodies need no order of
 * calls.
 */
#include <HBX/HBXPluginInterface.h>

#include <ZRCore/ZRErrors.h>

HBXPluginInterface::~HBXPluginInterface() = default;

int32_t HBXPluginInterface::startup(HBXHost*, HBXSettings*) { return 0; }
int32_t HBXPluginInterface::shutdown() { return 0; }
int32_t HBXPluginInterface::activate(HBXRunInfo&) { return 0; }
int32_t HBXPluginInterface::deactivate(HBXRunInfo&, HBXExitMode) { return 0; }
// Neither the run nor the exit mode is looked at, so this answer does not hold back a
// deactivation.
bool HBXPluginInterface::shouldDeactivate(HBXRunInfo&, HBXExitMode) { return true; }
// True is the cautious answer, since nothing here tracks whether work is at stake.
bool HBXPluginInterface::hasWorkToLose() { return true; }
// An error rather than 0, so that an unprocessed batch cannot pass for a finished one.
int32_t HBXPluginInterface::apply(HBXBatchInfo&) { return kZRNotSupportedErr; }
int32_t HBXPluginInterface::openDoc(HBXRunInfo&) { return 0; }
int32_t HBXPluginInterface::closeDoc(HBXRunInfo&, HBXExitMode) { return 0; }

// The 0 only says that the question was answered; the answer itself is canSwitch.
int32_t HBXPluginInterface::canSwitchPersonality(bool& canSwitch) {
  canSwitch = false;
  return 0;
}

int32_t HBXPluginInterface::switchPersonality(HBXRunInfo&) { return 0; }

// Success with null settings: a caller has to test the reference as well as the result.
int32_t HBXPluginInterface::makeCurrentNonDestructiveSettings(CFDataRef& settings) {
  settings = nullptr;
  return 0;
}

int32_t HBXPluginInterface::deleteModelInstance(int32_t) { return 0; }
ZRSize HBXPluginInterface::canvasSize() { return ZRSize{0, 0}; }
ZRVec2F HBXPluginInterface::pixelDensity() { return ZRVec2F{0.0f, 0.0f}; }

// Either pointer may be null, but size is written regardless; the outputs are reset although the
// call fails, so no stale image is left to use.
int32_t HBXPluginInterface::createCompositeImage(bool, __ZRImage** image, __ZRColorProfile** profile, ZRSize& size,
                                                 __ZRProgress*) {
  if (image) *image = nullptr;
  if (profile) *profile = nullptr;
  size = ZRSize{0, 0};
  return kZRNotSupportedErr;
}

HBXApplyInterface* HBXPluginInterface::createApplyInterface() { return nullptr; }

// The old contexts pointer is overwritten, not freed.
int32_t HBXPluginInterface::filesToOpenOnSwitch(QStringList& files, HBXDocContextMap*& contexts) {
  files.clear();
  contexts = nullptr;
  return 0;
}

int32_t HBXPluginInterface::handleFiles(QStringList) { return 0; }
int32_t HBXPluginInterface::createResizeImage(HBXBatchInfo&) { return kZRNotSupportedErr; }

bool HBXPluginInterface::inputFilePath(QString& path) {
  path.clear();
  return false;
}

int32_t HBXPluginInterface::docWillSave() { return 0; }
int32_t HBXPluginInterface::docDidSave(const HBXDocSaveMsg&) { return 0; }
int32_t HBXPluginInterface::importPresets(QStringList) { return 0; }
int32_t HBXPluginInterface::resetAll() { return 0; }
int32_t HBXPluginInterface::resetPhotoSettings() { return 0; }
int32_t HBXPluginInterface::copyPhotoSettings() { return 0; }
int32_t HBXPluginInterface::pastePhotoSettings() { return 0; }
int32_t HBXPluginInterface::syncPhotoSettings() { return 0; }
int32_t HBXPluginInterface::resetAllPhotoSettings() { return 0; }
int32_t HBXPluginInterface::resetDevelopPhotoSettings() { return 0; }
int32_t HBXPluginInterface::resetEffectsPhotoSettings() { return 0; }
int32_t HBXPluginInterface::resetRetouchingPhotoSettings() { return 0; }
int32_t HBXPluginInterface::resetLocalAdjustments() { return 0; }
int32_t HBXPluginInterface::resetCrop() { return 0; }
int32_t HBXPluginInterface::rotate90CW() { return 0; }
int32_t HBXPluginInterface::rotate90CCW() { return 0; }
int32_t HBXPluginInterface::rotate(const QList<ZRExploreKey>&, bool) { return 0; }
// The map stays as it was passed in, so earlier entries survive.
int32_t HBXPluginInterface::menuItemState(QMap<QString, HBXMenuItemStatus*>&) { return 0; }
