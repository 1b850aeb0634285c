// KLDocToolManager: what a document asks of its own tool manager beyond what modules ask of
// it through the framework's interface: to let its tools go before the document does, to
// hold the busy cursor as it is while a step runs, and to follow the previewer the document
// is shown in.
//
// The document makes its tool manager through the installed maker. The editing kit's tool
// manager installs its maker while the program loads (KLToolManagerMaker.cpp), so every
// program that makes documents, with or without a main window, has it before main() runs.
// Without a maker a document has no tool manager: it runs without tools, as a document
// with none always could, and the first document to ask logs the missing maker once.
//
// Threads: the maker may be installed and read from any thread; what it makes belongs to
// the thread that made it.
#pragma once

#include <HBX/HBXToolManager.h>
#include <HBX/HBXTypes.h>

class KLAppContext;

class KLDocToolManager : public HBXToolManager {
 public:
  // Lets every tool go and ends what the manager follows; the document releases it next.
  virtual void Dispose() = 0;
  // While locked, starts and stops of the busy cursor change nothing; unlocking brings back
  // the state held before.
  virtual void SetBusyWaitCursorLocked(bool locked) = 0;
  virtual void setPreviewerKind(HBXPreviewer kind) = 0;

  // +1: a new tool manager for the previewer, not yet bound (Init), handed the document's
  // context; null with no maker.
  typedef KLDocToolManager* (*Maker)(HBXPreviewer kind, const KLAppContext& context);
  // Replaces the maker; null uninstalls it.
  static void setMaker(Maker maker);
  static Maker maker();
  // A new manager from the installed maker, or null (the first miss of the process logged).
  static KLDocToolManager* make(HBXPreviewer kind, const KLAppContext& context);
};
