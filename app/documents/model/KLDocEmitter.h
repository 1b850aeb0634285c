// KLDocEmitter: a document's own signal object for its draw messages (one per document,
// made and owned by the document). The message is lent for the call: a receiver that keeps
// it copies it.
#pragma once

#include <HBX/HBXDrawMsg.h>

#include <QObject>

class KLDocEmitter : public QObject {
  Q_OBJECT

 public:
  explicit KLDocEmitter(QObject* parent = nullptr) : QObject(parent) {}

  void emitDrawMsg(const HBXDrawMsg& message) { emit drawMsg(message); }

 signals:
  void drawMsg(const HBXDrawMsg& message);
};
