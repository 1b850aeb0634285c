// IPreviewSvcListener: what hears of the preview service's jobs. Each operation is called
// on one of the service's threads, once per finished (previewReady) or failed
// (previewError) job of any client, after the job's completion function; a listener
// hands to its own thread what must run there. A cancelled job is not reported.
#pragma once

#include <ZRQtPreview/ZRPreviewSvcInfo.h>
#include <ZRQtPreview/ZRQtPreviewExport.h>

class ZRQTPREVIEW_EXPORT IPreviewSvcListener {
 public:
  virtual ~IPreviewSvcListener() = default;
  virtual void previewReady(const ZRPreviewSvcInfo& info) = 0;
  virtual void previewError(const ZRPreviewSvcInfo& info) = 0;
};
