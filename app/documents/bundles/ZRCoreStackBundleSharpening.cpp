/*
 * Runs the switched-on sharpening filters over the photo through the switchable base, then lets
 * the colour protection filter combine the result with the untouched input. Protection sits in the
 * same member list as the sharpeners but takes two images, so it is kept out of the base's chain
 * and run by hand afterwards.
 */
#include "ZRCoreStackBundleSharpening.h"

#include "PCBundleSupport.h"

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>

#include <ZRCore/ZRErrors.h>

// The position of a class name is the member index used everywhere else; the second list holds the
// three sharpeners and leaves out 3, colour protection.
ZRCoreStackBundleSharpening::ZRCoreStackBundleSharpening()
    : PCSwitchableBundle(QStringList{"ZRCoreFilterSharpenProgressive", "ZRCoreFilterUnsharpMask",
                                     "ZRCoreFilterSharpenHighPass", "ZRCoreFilterProtectColors"},
                         QVector<int>{2, 0, 1}) {}

void ZRCoreStackBundleSharpening::initDefaults() {
  setHighPassFilterEnabled(true);
  setProgressiveFilterEnabled(false);
  setUnsharpMaskFilterEnabled(false);
  setMemberEnabled(3, true);
}

int32_t ZRCoreStackBundleSharpening::createFiltersImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                                                        ZRCoreImage*& out) {
  out = nullptr;
  ZRCoreStackItem* protect = protectColorsStackItem();
  // The base chains the enabled items: colour protection must not be one of them, since
  // it takes two images. It is switched on again whatever the base answers.
  if (protect) protect->setEnabled(false);
  ZRCoreImage* sharpened = nullptr;
  int32_t result = PCSwitchableBundle::createFiltersImage(params, image, sharpened);
  if (protect) protect->setEnabled(true);
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (!protect) {
    out = sharpened;
    return kZRNoErr;
  }
  // Input 0 is the unsharpened image, input 1 the sharpened one. Both are cleared on success and
  // failure alike, before the sharpened image's reference is given up.
  ZRCoreFilter* filter = protect->filter();
  filter->setInputImage(0, image);
  filter->setInputImage(1, sharpened);
  filter->setScale(params.completeScaleFactor());
  ZRCoreImage* protectedImage = nullptr;
  result = filter->createOutputImage(protectedImage);
  filter->setInputImage(0, nullptr);
  filter->setInputImage(1, nullptr);
  if (result != kZRNoErr) {
    sharpened->Release();
    return PC_LOGGED(result);
  }
  sharpened->Release();
  out = protectedImage ? protectedImage : (image->AddRef(), image);
  return kZRNoErr;
}
