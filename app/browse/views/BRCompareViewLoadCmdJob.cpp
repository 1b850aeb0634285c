/*
 * Builds a stack from the document, settings and lens data that the job retains through its
 * setters. run works on a local stack and stores it in the job only when the whole build has
 * succeeded, so the completion gets a configured stack.
 */
#include "BRCompareViewLoadCmdJob.h"

#include "PCStackCtrlr.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>

#include <CoreFoundation/CFBase.h>

BRCompareViewLoadCmdJob::~BRCompareViewLoadCmdJob() {
  // Setting null releases what is held and does nothing when the member is already null.
  setSettings(nullptr);
  setDoc(nullptr);
  setImage(nullptr);
  setLensCorrectionData(nullptr);
  setStackCtrlr(nullptr);
}

void BRCompareViewLoadCmdJob::setDoc(__ZRDoc* doc) {
  if (doc == mDoc) return;
  if (doc != nullptr) ZRDocRetain(doc);
  if (mDoc != nullptr) ZRDocRelease(mDoc);
  mDoc = doc;
}

void BRCompareViewLoadCmdJob::setSettings(CFDataRef settings) {
  if (settings == mSettings) return;
  // CFRetain and CFRelease must not be given null, hence both checks.
  if (settings != nullptr) CFRetain(settings);
  if (mSettings != nullptr) CFRelease(mSettings);
  mSettings = settings;
}

void BRCompareViewLoadCmdJob::setImage(__ZRImage* image) {
  if (image == mImage) return;
  if (image != nullptr) ZRImageRetain(image);
  if (mImage != nullptr) ZRImageRelease(mImage);
  mImage = image;
}

void BRCompareViewLoadCmdJob::setLensCorrectionData(CImageFormatLensData* data) {
  if (data == mLens) return;
  if (data != nullptr) ZRImageFormatRetainLensCorrectionData(data);
  if (mLens != nullptr) ZRImageFormatReleaseLensCorrectionData(mLens);
  mLens = data;
}

void BRCompareViewLoadCmdJob::setStackCtrlr(PCStackCtrlr* stack) {
  if (stack == mStackCtrlr) return;
  if (stack != nullptr) stack->AddRef();
  if (mStackCtrlr != nullptr) mStackCtrlr->Release();
  mStackCtrlr = stack;
}

int32_t BRCompareViewLoadCmdJob::run() {
  auto* stack = new PCStackCtrlr();
  stack->setRenderMode(1);
  stack->setThreadCount(ZRProcessGetNumProcessors());
  auto* params = new ZRCoreStackImageParams();
  // The bounds start at the origin: a size of 1600 by 1200 gives the rectangle 0, 0, 1600, 1200.
  params->setBounds(ZRRectF{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)});
  params->setDoc(mDoc);
  params->setPreview(!actualPixels);
  // Each later step runs only while result is 0, so the first failure skips the rest and its code
  // is what run returns.
  int32_t result = stack->loadImage(params);
  if (result == 0 && mSettings != nullptr) result = stack->loadArchive(mSettings);
  if (result == 0) result = stack->configure();
  // Lens data only for a photo without settings: settings carry their own.
  if (result == 0 && mSettings == nullptr && mLens != nullptr) result = stack->setLensCorrectionData(mLens);
  params->Release();
  if (result != 0) {
    // A cancelled build is not logged, but its code is still returned, so the load thread calls no
    // completion for it.
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    stack->Release();
    return result;
  }
  setStackCtrlr(stack);
  // The job took its own reference in setStackCtrlr; this drops the one from new, leaving the job
  // as the holder.
  stack->Release();
  mStackCtrlr->setRenderMode(2);
  return 0;
}
