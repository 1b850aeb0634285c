// KLEmbedFromSidecar: folds the XMP sidecar of each photo of a list into the photo file and
// then removes the sidecar, on a worker thread behind the modal progress window. JPEG, TIFF
// and PSD files take the packet in place: their image data is never decoded or written
// again. DNG files take it through the DNG merge. Every other file, a Photoshop file with
// elements the writer cannot keep among them, keeps its sidecar. Cannot be undone.
//
// Calling order: construct, preflight(true), then burn() only when preflight passed.
#pragma once

#include "KLServiceAsk.h"

#include <QStringList>
#include <ZRQtBase/ZRQtJob.h>

class MavrelProgressMgr;
class QWidget;

class KLEmbedFromSidecar : public ZRQtJob {
  Q_OBJECT

 public:
  // Asks the services of `context` for the progress window and the window its questions
  // stand over, each at its use.
  KLEmbedFromSidecar(const KLAppContext& context, const QStringList& paths);

  // True when every path is writable and, with `ask`, the user confirmed.
  bool preflight(bool ask);
  static bool confirm(QWidget* parent, int count);
  // Runs the embedding and answers the code of the last photo processed.
  int burn();
  // One photo: 0 when done or left alone, 1025 when its file cannot take the packet in
  // place (the sidecar stays), else the failure (photo and sidecar as they were).
  static int embed(const QString& path, MavrelProgressMgr* progress);

 protected:
  void run() override;

 private:
  KLServiceAsk<MavrelProgressMgr&> mProgress;
  KLServiceAsk<QWidget*> mDialogParent;  // null while no main window is installed
  const QStringList mPaths;
  int mResult = 0;
};
