// KLLayerEmitter: the signal side of a layer, for live layer filters.
#pragma once

#include "KLLayerFilterMsg.h"

#include <QObject>

class KLLayerEmitter : public QObject {
  Q_OBJECT

 public:
  KLLayerEmitter() = default;
  void emitFilterMsg(const KLLayerFilterMsg& msg) { emit filterMsg(msg); }

 signals:
  // On the thread that reads the block; receivers connect directly and must be safe there.
  void filterMsg(KLLayerFilterMsg msg);
};
