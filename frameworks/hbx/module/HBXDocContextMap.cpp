#include <HBX/HBXDocContext.h>

HBXDocContextMap::~HBXDocContextMap() {
  for (HBXDocContext* context : mContexts) context->Release();
}

void HBXDocContextMap::setContext(const QString& path, HBXDocContext* context) {
  // Retain before releasing, so that setting the context a path already has keeps it alive.
  if (context) context->AddRef();
  auto found = mContexts.find(path);
  if (found != mContexts.end()) {
    found.value()->Release();
    mContexts.erase(found);
  }
  if (context) mContexts.insert(path, context);
}

HBXDocContext* HBXDocContextMap::context(const QString& path) const { return mContexts.value(path, nullptr); }
