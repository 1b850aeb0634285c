// Installs the documents' tool manager maker while the program loads. Documents are made
// in programs without a main window too (batch jobs, the share image, benches, the tests of
// the modules), and each needs the tools its photos' masks are drawn with; an install
// before main() reaches every program that links the application, where a step of the
// window's start-up would reach only the window's. The application library's link options
// name klToolManagerMakerLinked, so that the linker keeps this file in every such program
// though nothing calls into it.
#include "KLDocToolManager.h"
#include "KLToolManager.h"

namespace {

// A document's managers take the tools' services of the document's context, no more. They
// are taken when a manager is made, as the manager asks the hub then, not when the
// document's services are.
KLDocToolManager::Factory makeToolManagers(const KLAppContext& context) {
  return [context](HBXPreviewer kind) -> KLDocToolManager* { return new KLToolManager(kind, KLToolServices(context)); };
}

const bool gInstalled = [] {
  KLDocToolManager::setMaker(&makeToolManagers);
  return true;
}();

}  // namespace

extern "C" bool klToolManagerMakerLinked() { return gInstalled; }
