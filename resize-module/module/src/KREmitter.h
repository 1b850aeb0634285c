// The resize module's signal hub. Here: the request for a print composite, which a host
// worker thread sends and the main thread answers through a blocking queued connection.
#pragma once

#include <QObject>

class KREmitter : public QObject {
  Q_OBJECT

 public:
  static KREmitter* instance();

  void emitRenderPrintComposite(int mipLevel) { emit renderPrintComposite(mipLevel); }

 signals:
  void renderPrintComposite(int mipLevel);
};
