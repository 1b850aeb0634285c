// KLDocToolManager: what a document asks of its own tool manager beyond what modules ask of
// it through the framework's interface: to let its tools go before the document does, to
// hold the busy cursor as it is while a step runs, and to follow the previewer the document
// is shown in.
//
// The document makes its tool managers through a factory that the installed maker binds,
// when the document's services are taken from its maker's context, to the services the
// tools use: the document keeps the factory, not the context. The editing kit's tool
// manager installs its maker while the program loads (KLToolManagerMaker.cpp), so every
// program that makes documents, with or without a main window, has it before main() runs.
// Without a maker a document has no tool manager: it runs without tools, as a document
// with none always could, and the first document to ask logs the missing maker once.
//
// Threads: the maker may be installed and read from any thread; what a factory makes
// belongs to the thread that made it.
#pragma once

#include <HBX/HBXToolManager.h>
#include <HBX/HBXTypes.h>

#include <functional>

class KLAppContext;

class KLDocToolManager : public HBXToolManager {
 public:
  // Lets every tool go and ends what the manager follows; the document releases it next.
  virtual void Dispose() = 0;
  // While locked, starts and stops of the busy cursor change nothing; unlocking brings back
  // the state held before.
  virtual void SetBusyWaitCursorLocked(bool locked) = 0;
  virtual void setPreviewerKind(HBXPreviewer kind) = 0;

  // +1: a new tool manager for the previewer, not yet bound (Init); null with no maker.
  using Factory = std::function<KLDocToolManager*(HBXPreviewer kind)>;
  // The factory of the tool managers of the documents made with `context`, keeping what
  // their tools use. Binding asks for no service: the tools ask when they need one.
  typedef Factory (*Maker)(const KLAppContext& context);
  // Replaces the maker; null uninstalls it.
  static void setMaker(Maker maker);
  static Maker maker();
  // The installed maker's factory for the documents of `context`; without a maker, one that
  // makes none (the first miss of the process logged when a manager is asked for).
  static Factory factoryFor(const KLAppContext& context);
};
