/*
 * Renders a request off screen in two stages: createRenderImage() builds a temporary document and
 * stack and gets a render from them, then applyImpl() turns that render into pixels. apply() wraps
 * both so that no exception reaches the service. Everything a request needs is created locally and
 * released before returning, which is what lets several threads call in at once. Failure codes are
 * logged at each level they pass through, so one failure can leave several log lines that trace
 * its way up.
 */
#include "KLPresetProcessor.h"

#include "PCRenderImage.h"
#include "PCStackCtrlr.h"

#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtNd/ZRNDApplyParams.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

namespace {

// Returns the code unchanged so it can wrap a return value. Success and a user's cancel are not
// logged, the latter being no error.
int32_t logged(int32_t code, int line) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
  return code;
}
// A macro, so that __LINE__ is the line of the failing step and not one inside logged().
#define KL_LOGGED(code) logged((code), __LINE__)

bool isEmpty(const ZRRect& rect) { return rect.width <= 0 || rect.height <= 0; }

}  // namespace

int32_t KLPresetProcessor::apply(ZRNDApplyParams* params, __ZRImage*& result) {
  result = nullptr;
  try {
    return applyImpl(params, result);
  } catch (...) {
    if (result) ZRImageRelease(result);
    result = nullptr;
    return KL_LOGGED(kZRInvalidDataErr);
  }
}

int32_t KLPresetProcessor::applyImpl(ZRNDApplyParams* params, __ZRImage*& result) {
  result = nullptr;
  PCRenderImage* render = nullptr;
  int32_t code = createRenderImage(params, render);
  if (code != kZRNoErr) {
    if (render) render->Release();
    return KL_LOGGED(code);
  }
  if (!render) return KL_LOGGED(kZRAllocationErr);
  __ZRImage* pixels = nullptr;
  code = render->createPixels(pixels);
  // The render is done with once its pixels were requested, so it is released before the code is
  // looked at and both outcomes are covered.
  render->Release();
  if (code != kZRNoErr) {
    if (pixels) ZRImageRelease(pixels);
    return KL_LOGGED(code);
  }
  // Only 16 bits down to 8 is converted: an 8-bit render stays 8-bit even when the request's depth
  // is 16.
  if (ZRImageGetDepth(pixels) == 16 && params->depth() == 8) {
    __ZRImage* converted = nullptr;
    code = ZRImageConvertToDepth(pixels, 8, &converted);
    ZRImageRelease(pixels);
    if (code != kZRNoErr) {
      if (converted) ZRImageRelease(converted);
      return KL_LOGGED(code);
    }
    result = converted;
    return kZRNoErr;
  }
  result = pixels;
  return kZRNoErr;
}

int32_t KLPresetProcessor::createRenderImage(ZRNDApplyParams* params, PCRenderImage*& render) {
  render = nullptr;
  // Checked before anything is allocated, so this return needs no cleanup; the later ones go
  // through `finish`.
  if (!params || !params->preset() || !params->preset()->data()) return KL_LOGGED(kZRBadArgumentErr);

  auto* imageParams = new ZRCoreStackImageParams();
  auto* stack = new PCStackCtrlr();
  CImageDocRawData* rawCopy = nullptr;
  __ZRImage* builtMap = nullptr;
  // The common exit: it drops whichever references exist by then and hands the code through. New
  // early returns below must use it, or the stack and its parameters leak.
  auto finish = [&](int32_t code) {
    if (builtMap) ZRImageRelease(builtMap);
    if (rawCopy) ZRDocRawDataRelease(rawCopy);
    stack->Release();
    imageParams->Release();
    return code;
  };

  ZRRect rect = params->imageRect();
  stack->setLensCorrectionDefault(params->renderOption(0) != 0);
  stack->setThreadCount(params->threadCount());
  stack->setCloneFlag(params->renderOption(2) != 0);
  stack->setRenderMode(params->renderOption(1) != 0 ? 2 : 1);

  if (CImageDocRawData* raw = params->rawData()) {
    int32_t code = kZRNoErr;
    // A rectangle given by the request wins; only an empty one, such as 0 x 0, is replaced by the
    // full raw size.
    if (isEmpty(rect)) {
      code = ZRDocRawDataCalcRawOrigImageRectAt100(raw, &rect);
      if (code != kZRNoErr) return finish(KL_LOGGED(code));
    }
    // The stack develops its own copy: the raw engine's record is not shared between the
    // threads that render at the same time.
    code = ZRDocRawDataCreateCopy(raw, &rawCopy);
    if (code != kZRNoErr) return finish(KL_LOGGED(code));
    __ZRDoc* doc = ZRDocCreate();
    if (!doc) return finish(KL_LOGGED(kZRAllocationErr));
    ZRDocSetBounds(doc, rect);
    code = ZRDocSetRawData(doc, rawCopy);
    if (code == kZRNoErr) {
      ZRDocSetColorProfile(doc, params->colorProfile());
      if (__ZRMetaData* metadata = ZRDocGetMetaData(doc))
        ZRMetaDataSetOrientation(metadata, static_cast<ZRMetaDataOrientation>(params->orientation()));
      imageParams->setDoc(doc);
    }
    // The local reference is dropped whether or not the raw data could be set, so the failure
    // check comes after it.
    ZRDocRelease(doc);
    if (code != kZRNoErr) return finish(KL_LOGGED(code));
    // The raw development runs over the photo's picture at the proxy size (its map
    // pixels); a request without one has it developed from the raw data with the
    // camera's settings.
    __ZRImage* map = params->mapPixels() ? params->mapPixels() : params->sourceImage();
    if (!map) {
      code = ZRImageFormatBuildRawProxyFromData(rawCopy, params->threadCount(), nullptr, params->progress(), &builtMap);
      if (code != kZRNoErr) return finish(KL_LOGGED(code));
      map = builtMap;
    }
    imageParams->setBaseImage(map);
    imageParams->setColorProfile(params->colorProfile());
  } else if (__ZRImage* source = params->sourceImage()) {
    imageParams->setBaseImage(source);
    imageParams->setColorProfile(params->colorProfile());
  }
  // Without raw data nothing above fills in a missing rectangle, so a request with just a source
  // picture must bring its own.
  if (isEmpty(rect)) return finish(KL_LOGGED(kNoRectErr));
  imageParams->setBounds(ZRRectF{static_cast<float>(rect.x), static_cast<float>(rect.y),
                                 static_cast<float>(rect.width), static_cast<float>(rect.height)});

  try {
    // The order matters: picture, then settings and preset, then configuration, and only then is
    // the proxy magnification read for the render. The first non-zero code skips the remaining
    // steps.
    int32_t code = stack->loadImage(imageParams);
    if (code == kZRNoErr) code = stack->loadWrappers(params->preset(), params->basePreset());
    if (code == kZRNoErr) code = stack->configure();
    if (code == kZRNoErr) {
      ZRCoreStackCreateImageParams create;
      create.magnification = stack->proxyMag();
      create.name = QStringLiteral("KLPresetProcessor");
      code = stack->createRenderImage(create, params->progress(), render);
    }
    return finish(KL_LOGGED(code));
  } catch (...) {
    // Caught here and not left to apply(), so that `finish` still releases the stack, the raw copy
    // and a built map.
    return finish(KL_LOGGED(kZRUnexpectedErr));
  }
}
