// The state of our host: the objects it lends to plug-ins, its documents, its registered
// plug-ins and its recording. One per process (the suites are plain function tables, so
// they reach it through Shared()).
//
// Threads: the object tables (descriptors, references, strings, handles, buffers, ports)
// and the recording may be used from any thread; each has its own lock. Documents, plug-in
// runs and events belong to the thread that plays (the main thread in pshost-run); they are
// not locked.
#pragma once

#include "CPSCallContext.h"
#include "CPSDescriptor.h"
#include "CPSHandleBlock.h"
#include "CPSLiveSet.h"
#include "CPSReference.h"
#include "CPSStringIDs.h"
#include "CPSZString.h"

#include <PSEmulator/PSEmuDocument.h>
#include <PSHostAPI/PIEntry.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

enum class CPSPluginKind : int32_t { Automation = 0, Filter = 1, Selection = 2, Format = 3 };

// One registered plug-in: its event, its entry and what it keeps between calls.
struct CPSPlugin {
  CPSPluginKind kind = CPSPluginKind::Automation;
  uint32_t event = 0;
  std::string name;
  std::string bundlePath;  // the bundle folder, empty for plug-ins registered in-process
  void* entry = nullptr;
  intptr_t data = 0;       // the data word of filter and selection plug-ins
  void* globals = nullptr;  // the globals slot of automation plug-ins
  bool reloaded = false;   // the automation plug-in had its "Reload"
  std::vector<std::string> extensions;  // a format plug-in's file extensions, lower case
};

// A played automation step the host keeps, with the descriptor the plug-in left.
struct CPSRecordedAction {
  uint32_t event = 0;
  std::shared_ptr<const CPSDescriptor> descriptor;  // may be null
};

class CPSHost {
 public:
  static CPSHost& Shared();

  // The host's identity.
  static constexpr int32_t kVersionMajor = 20;
  static constexpr int32_t kVersionMinor = 0;
  static constexpr int32_t kVersionFix = 0;

  CPSStringIDs mIDs;
  CPSLiveSet<CPSDescriptor> mDescriptors;
  CPSLiveSet<CPSReference> mReferences;
  CPSLiveSet<CPSZString> mZStrings;
  CPSLiveSet<CPSHandleBlock> mHandles;
  CPSLiveSet<CPSBuffer> mBuffers;
  CPSLiveSet<CPSPort> mPorts;

  // ---- documents (the playing thread) ----
  std::vector<std::unique_ptr<PSEmuDocument>> mDocuments;  // in the order they were made
  int32_t mCurrentDocumentID = 0;
  int32_t mNextDocumentID = 1;
  int32_t mMaxHistoryStates = 50;
  bool mNonLinearHistory = false;
  int32_t mSuspendDepth = 0;  // history suspended while above 0

  PSEmuDocument* Current();
  PSEmuDocument* Document(int32_t documentID);
  // Adds a document with one opening state; it becomes the current one. Returns it.
  PSEmuDocument* AddDocument(PSEmuContent content, std::u16string title, std::u16string stateName);
  void RemoveDocument(int32_t documentID);
  // Ends an event that changed `document`: marks it dirty and, unless history is
  // suspended, adds a state called `name` after the current one (dropping the states after
  // it and the oldest beyond the limit).
  void Changed(PSEmuDocument& document, const std::u16string& name);

  // ---- plug-ins (the playing thread) ----
  std::vector<std::unique_ptr<CPSPlugin>> mPlugins;
  std::vector<CPSRecordedAction> mActions;
  int32_t mPlayDepth = 0;  // nested plays under way
  std::vector<CPSCallContext*> mCalls;  // filter and selection runs under way, innermost last
  CPSPlugin* PluginForEvent(uint32_t event);
  // The bytes of samples one document may hold (PSEmulatorHost::MaxDocumentBytes).
  uint64_t MaxDocumentBytes() const;
  uint64_t mMaxDocumentBytes = 0;  // set by tests; 0: half of the physical memory
  // The entry of the format plug-in for the extension (any case, no dot), or null.
  void* FormatForExtension(const std::string& extension);
  CPSPlugin* PluginForRef(SPPluginRef reference);

  // ---- recording (any thread) ----
  void Record(std::string line);
  std::vector<std::string> Recording() const;
  void ClearRecording();

  // Forgets documents, plug-ins, recordings and every lent object (tests).
  void Reset();

  // The document plug-in calls and property requests work on: the innermost run's
  // document, else the current one.
  PSEmuDocument* CallDocument();

 private:
  mutable std::mutex mRecordMutex;  // guards mRecording
  std::vector<std::string> mRecording;
};

// UTF-8 ↔ UTF-16 helpers of the host.
std::u16string PSEmuUtf16(const std::string& text);
std::string PSEmuUtf8(const std::u16string& text);
