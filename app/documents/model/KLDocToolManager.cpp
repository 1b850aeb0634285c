#include "KLDocToolManager.h"

#include <ZRCore/ZRLog.h>

#include <atomic>

namespace {

// Constant-initialised, so a maker installed by another file's static initialiser finds
// it ready whatever order the program's files are initialised in.
std::atomic<KLDocToolManager::Maker> gMaker{nullptr};
std::atomic<bool> gMissLogged{false};

}  // namespace

void KLDocToolManager::setMaker(Maker maker) {
  gMaker.store(maker);
  gMissLogged.store(false);  // a maker that goes again is missed again
}

KLDocToolManager::Maker KLDocToolManager::maker() { return gMaker.load(); }

KLDocToolManager::Factory KLDocToolManager::factoryFor(const KLAppContext& context) {
  if (Maker installed = gMaker.load()) return installed(context);
  return [](HBXPreviewer) -> KLDocToolManager* {
    if (!gMissLogged.exchange(true)) ZRLogUTF8("KLDocToolManager::make() no tool manager maker is installed\n");
    return nullptr;
  };
}
