/*
 * Sends announcements out as Qt signals from one shared object. Row messages are emitted directly
 * in the calling thread, while the image announcement passes through the event loop of the hub's
 * thread.
 */
#include "KLEmitter.h"

#include "KLAppServiceProvider.h"


#include <QCoreApplication>
#include <QMetaObject>

KLEmitter* KLEmitter::getSharedInstance() { return &KLAppServiceProvider::process("documents' message hub").emitter(); }

KLEmitter* KLEmitter::create() {
  auto* hub = new KLEmitter();
  // With no application object yet, the hub stays on the thread that made it.
  if (QCoreApplication* application = QCoreApplication::instance()) hub->moveToThread(application->thread());
  return hub;
}

void KLEmitter::emitImagesReady() {
  // Receivers run on the main thread whatever thread announces the images.
  QMetaObject::invokeMethod(this, [this] { emit imagesReady(); }, Qt::QueuedConnection);
}

// Three rows at row 2 give two messages, both with row 2 and count 3; only the second carries the
// selection.
void KLEmitter::emitLayersAdded(int docID, int row, int count, bool select) {
  KLDocModelMsg message(kKLDocModelMsgRowsWillBeInserted, docID, row, 0, count);
  emit docModelMsg(message);
  message.mCommand = kKLDocModelMsgRowsInserted;
  message.mSelect = select;
  emit docModelMsg(message);
}

// The row field is -1 here; receivers read mRows, so rows 1 and 4 give count 2.
void KLEmitter::emitLayersAdded(int docID, const QList<int32_t>& rows, bool select) {
  KLDocModelMsg message(kKLDocModelMsgRowsAddedOneByOne, docID, -1, 0, static_cast<int32_t>(rows.size()));
  message.mRows = rows;
  message.mSelect = select;
  emit docModelMsg(message);
}

void KLEmitter::followPreviewBackground(const QColor& stored, QObject* context,
                                        const std::function<void(const QColor&)>& apply) {
  // Without a context or a callable, even the stored colour is not applied.
  if (context == nullptr || !apply) return;
  apply(stored);
  connect(this, &KLEmitter::previewBackgroundColorChanged, context, [apply](QColor color) { apply(color); });
}
