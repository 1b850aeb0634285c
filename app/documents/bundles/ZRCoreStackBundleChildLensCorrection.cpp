/*
 * Adds lens handling to the child bundle: the parameters live on the parent's raw develop item,
 * while the lens identification is sent through the Tone and Color bundle. An automatically found
 * profile is stored once by saveAutoSettings() and put back by resetName(). Switching, loading,
 * reloading and resetting each end by having the controller reset its inverse transform, after the
 * new values are in place.
 */
#include "ZRCoreStackBundleChildLensCorrection.h"

#include "PCBundleSupport.h"
#include "ZRCoreStackBundleColorTone.h"

#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRLumex/ZRLumex.h>

#include <ZRCore/ZRErrors.h>

const QString ZRCoreStackBundleChildLensCorrection::kFactoryDefaultStyleID =
    QStringLiteral("4fb20ae2-c2bd-4f83-a573-399cd58cd755");

// The list holds five correction values and seven that identify the lens. A reset by the base
// class therefore clears the lens too, which is why resetName() has to restore it.
ZRCoreStackBundleChildLensCorrection::ZRCoreStackBundleChildLensCorrection()
    : ZRCoreStackBundleChild(QStringLiteral("ZRCoreFilterRAWDecodeStage2"), QStringLiteral(ZRPARAM_RAWDecodeEnableLensCorrect),
                             QStringList{ZRPARAM_RAWDecodeDistortionKey, ZRPARAM_RAWDecodeVignetteKey,
                                         ZRPARAM_RAWDecodeVignetteMidPointKey, ZRPARAM_RAWDecodeDefringePurpleKey,
                                         ZRPARAM_RAWDecodeDefringeGreenKey, ZRPARAM_RAWDecodeLensCameraMakerKey,
                                         ZRPARAM_RAWDecodeLensCameraModelKey, ZRPARAM_RAWDecodeLensMakerKey,
                                         ZRPARAM_RAWDecodeLensModelKey, ZRPARAM_RAWDecodeLensApertureKey,
                                         ZRPARAM_RAWDecodeLensFocalLengthKey, ZRPARAM_RAWDecodeLensFocalLengthIn35mmKey}) {}

// Does nothing while the bundle has no controller.
void ZRCoreStackBundleChildLensCorrection::resetInverseTransform() {
  if (ZRCoreStackCtrlr* ctrlr = stackCtrlr()) ctrlr->resetInverseTransform();
}

// Nothing here clears the flag again, so a later call, even with another lens, leaves the first
// profile as the one a reset returns to.
void ZRCoreStackBundleChildLensCorrection::saveAutoSettings(const QString& cameraMake, const QString& cameraModel,
                                                            const QString& lensMaker, const QString& lensModel,
                                                            float aperture, float focalLength, float focalLength35) {
  if (mAutoSettingsSaved) return;
  mCameraMake = cameraMake;
  mCameraModel = cameraModel;
  mLensMaker = lensMaker;
  mLensModel = lensModel;
  mAperture = aperture;
  mFocalLength = focalLength;
  mFocalLength35 = focalLength35;
  mAutoSettingsSaved = true;
}

// With no profile saved, the lens keys keep whatever they hold, which after a reset is their
// defaults.
void ZRCoreStackBundleChildLensCorrection::restoreAutoSettings() {
  if (!mAutoSettingsSaved) return;
  setLensData(mCameraMake, mCameraModel, mLensMaker, mLensModel, mAperture, mFocalLength, mFocalLength35);
}

// The parent must be a ZRCoreStackBundleColorTone. With no parent, or one of another class, the
// error is logged and the lens is left unchanged.
void ZRCoreStackBundleChildLensCorrection::setLensData(const QString& cameraMake, const QString& cameraModel,
                                                       const QString& lensMaker, const QString& lensModel,
                                                       float aperture, float focalLength, float focalLength35) {
  auto* colorTone = dynamic_cast<ZRCoreStackBundleColorTone*>(parentBundle());
  if (!colorTone) {
    PC_LOGGED(kZRObjectNotObtainedErr);
    return;
  }
  // Each non-empty text becomes a string owned by this method. The loop after the call releases
  // them, skipping the nulls that stand for empty texts.
  auto text = [](const QString& value) { return value.isEmpty() ? nullptr : pcbundle::createCFString(value); };
  ZRLumexLensData lens{text(cameraMake), text(cameraModel), text(lensMaker), text(lensModel),
                       aperture,         focalLength,       focalLength35};
  colorTone->setLensData(&lens);
  for (CFStringRef value : {lens.cameraMake, lens.cameraModel, lens.lensMake, lens.lensModel}) {
    if (value) CFRelease(value);
  }
}

// Until a profile has been saved, the three numbers passed on are 0.
void ZRCoreStackBundleChildLensCorrection::setLensData(const QString& cameraMake, const QString& cameraModel,
                                                       const QString& lensMaker, const QString& lensModel) {
  setLensData(cameraMake, cameraModel, lensMaker, lensModel, mAperture, mFocalLength, mFocalLength35);
}

// Gives an empty string while the parent or its item is absent, so the getters below can be called
// before the parent is connected.
QString ZRCoreStackBundleChildLensCorrection::parentString(CFStringRef key) const {
  ZRCoreStackItem* item = parentStackItem();
  return item ? item->filter()->paramString(key) : QString();
}

QString ZRCoreStackBundleChildLensCorrection::cameraMake() const {
  return parentString(CFSTR(ZRPARAM_RAWDecodeLensCameraMakerKey));
}
QString ZRCoreStackBundleChildLensCorrection::cameraModel() const {
  return parentString(CFSTR(ZRPARAM_RAWDecodeLensCameraModelKey));
}
QString ZRCoreStackBundleChildLensCorrection::lensMaker() const { return parentString(CFSTR(ZRPARAM_RAWDecodeLensMakerKey)); }
QString ZRCoreStackBundleChildLensCorrection::lensModel() const { return parentString(CFSTR(ZRPARAM_RAWDecodeLensModelKey)); }

// One value other than exactly 0 is enough: distortion 0 with vignette -10 gives true. The lens
// names, aperture and focal lengths are not looked at.
bool ZRCoreStackBundleChildLensCorrection::hasManualSettings() const {
  ZRCoreStackItem* item = parentStackItem();
  if (!item) return false;
  for (CFStringRef key : {CFSTR(ZRPARAM_RAWDecodeDistortionKey), CFSTR(ZRPARAM_RAWDecodeVignetteKey),
                          CFSTR(ZRPARAM_RAWDecodeVignetteMidPointKey), CFSTR(ZRPARAM_RAWDecodeDefringePurpleKey),
                          CFSTR(ZRPARAM_RAWDecodeDefringeGreenKey)}) {
    if (item->paramFloat(key) != 0.0f) return true;
  }
  return false;
}

// The switch is set on the parent first, so the transform is not reset while the old state still
// applies.
void ZRCoreStackBundleChildLensCorrection::setEnabled(bool enabled) {
  ZRCoreStackBundleChild::setEnabled(enabled);
  resetInverseTransform();
}

int32_t ZRCoreStackBundleChildLensCorrection::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundleChild::loadInfo(delegate, info);
  if (result != kZRNoErr) return result;  // logged
  resetInverseTransform();
  return kZRNoErr;
}

int32_t ZRCoreStackBundleChildLensCorrection::reloadInfo(CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundleChild::reloadInfo(info);
  if (result != kZRNoErr) return result;
  // The reload has just written the archived lens keys to the parent item. Its lens data is
  // updated from this point on, before the transform is reset.
  if (auto* colorTone = dynamic_cast<ZRCoreStackBundleColorTone*>(parentBundle())) colorTone->updateLensData();
  resetInverseTransform();
  return kZRNoErr;
}

// The order matters. The base call sets all twelve keys to their defaults, so a lens restored
// before it would be wiped again. The transform is reset last, once the restored lens is in place.
// A failed base reset leaves the style and the lens alone.
int32_t ZRCoreStackBundleChildLensCorrection::resetName(const QString& name) {
  const int32_t result = ZRCoreStackBundleChild::resetName(name);
  if (result != kZRNoErr) return result;
  setPresetStyleID(kFactoryDefaultStyleID);
  restoreAutoSettings();
  resetInverseTransform();
  return kZRNoErr;
}
