#include "PCEmitter.h"

PCEmitter::PCEmitter(QObject* parent) : QObject(parent) {}

PCEmitter::~PCEmitter() {
  // Receivers that outlive the hub must not be called by a hub that is going.
  disconnect(this, nullptr, nullptr, nullptr);
}
