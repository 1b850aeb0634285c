#include "KLLayerDocContext.h"

namespace {
// Set and read on the main thread, where documents open and close.
KLLayerDocContext* sCurrent = nullptr;
}  // namespace

KLLayerDocContext* KLLayerDocContext::current() { return sCurrent; }

void KLLayerDocContext::setCurrent(KLLayerDocContext* context) { sCurrent = context; }
