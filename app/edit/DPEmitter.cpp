/*
 * Cuts the connections to the hub's signals when it is destroyed.
 */
#include "DPEmitter.h"

DPEmitter::DPEmitter(QObject* parent) : PCEmitter(parent) {}

DPEmitter::~DPEmitter() { disconnect(this, nullptr, nullptr, nullptr); }
