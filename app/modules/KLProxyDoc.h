// KLProxyDoc: the document of a proxy session on its way in and out: loads the plug-in's
// document as a job on a pool worker while the main thread runs the modal
// progress window, and later writes the changed layers of the application's document back
// into the plug-in's layers.
//
// The run is the only user of the proxy connection during the load; getDocCopy waits
// for it before it returns, so the connection is the main thread's again afterwards.
#pragma once

#include "KLProxyServices.h"

#include <ZRCore/CBaseProgress.h>
#include <ZRDocument/ZRDocTypes.h>

#include <ZRQtBase/ZRQtJob.h>

#include <functional>
#include <stdint.h>

class CProxyPluginAPI;

class KLProxyDoc : public ZRQtJob {
  Q_OBJECT

 public:
  // `proxy` borrowed and retained; `services` answer the progress window and the settings
  // a write reads.
  KLProxyDoc(const KLProxyServices& services, CProxyPluginAPI* proxy);
  ~KLProxyDoc() override;

  // +1 in `doc` on success: the plug-in's document with all its images. 0 or the failure.
  int32_t getDocCopy(__ZRDoc*& doc);
  // The load itself on the calling thread: "get_image_info", the document options that
  // keep 8-bit documents at 16 bits and scale 16-bit ones, then every image.
  int32_t runWithProgress(__ZRProgress* progress);
  // Writes the changes of `doc` (borrowed) back: 0, 1006 without the local target layer,
  // or the failure of a mask conversion or of the transfer.
  int32_t save(__ZRDoc* doc);

  int32_t result() const { return mResult; }

  // Copied from the manager before saving.
  int32_t mHostTargetLayer = -1;
  int32_t mLayerBelow = -1;
  int32_t mLayerAbove = -1;
  int32_t mLocalTargetLayer = -1;
  // The create-layers choice of the save; the setting's value unless a caller sets one.
  int32_t mCreateLayers = -1;

 protected:
  void run() override;

 private:
  const KLProxyServices mServices;
  CProxyPluginAPI* mProxy;   // retained
  __ZRDoc* mDoc = nullptr;   // one reference, or null
  int32_t mResult = 0;
};
