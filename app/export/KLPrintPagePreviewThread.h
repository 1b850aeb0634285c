// KLPrintPagePreviewThread: makes a page's preview as a job on a pool worker while the main thread
// runs the modal progress window ("Preparing Preview"); the job ends the progress when
// it is done, and the progress keeps an end that arrives before its loop starts.
#pragma once

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRImageTypes.h>

#include <QSize>
#include <ZRQtBase/ZRQtJob.h>

class KLPrintPage;
class QWidget;

class KLPrintPagePreviewThread : public ZRQtJob {
 public:
  explicit KLPrintPagePreviewThread(KLPrintPage& page);
  ~KLPrintPagePreviewThread() override;

  // Runs the preview and waits for it: the page's previewImpl result, the image (+1) in
  // *out and its rectangle in *outRect; with `own`, in the photo's own colours and the
  // profile in *own (see KLPrintPage::previewInOwnColors).
  int32_t load(QSize box, __ZRImage** out, ZRRect* outRect, __ZRColorProfile** own, QWidget* parent);

 protected:
  void run() override;

 private:
  KLPrintPage& mPage;
  QSize mBox{-1, -1};
  __ZRImage** mOut = nullptr;  // the caller's; written by the run only
  __ZRColorProfile** mOwn = nullptr;  // likewise; may be null
  ZRRect mRect{0, 0, 0, 0};    // written by the run, read after wait()
  int32_t mResult = 0;         // likewise
  bool mEndsProgress = false;  // set before the run starts
};
