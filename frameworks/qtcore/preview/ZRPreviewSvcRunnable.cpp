/*
 * Keeps a job's parameters and document alive by a reference to each, and answers key, requester
 * and job id from the parameters, or an empty key, empty string and 0 without them.
 */
#include <ZRQtPreview/ZRPreviewSvcRunnable.h>

#include <ZRDocument/ZRDoc.h>

ZRPreviewSvcRunnable::ZRPreviewSvcRunnable(ZRPreviewSvcParams* params, __ZRDoc* doc) : mParams(params), mDoc(doc) {
  if (mParams) mParams->AddRef();
  if (mDoc) ZRDocRetain(mDoc);
}

ZRPreviewSvcRunnable::~ZRPreviewSvcRunnable() {
  if (mDoc) ZRDocRelease(mDoc);
  if (mParams) mParams->Release();
}

ZRExploreKey ZRPreviewSvcRunnable::key() const { return mParams ? mParams->key() : ZRExploreKey(); }

QString ZRPreviewSvcRunnable::requesterID() const { return mParams ? mParams->clientName() : QString(); }

int32_t ZRPreviewSvcRunnable::jobID() const { return mParams ? mParams->jobID() : 0; }
