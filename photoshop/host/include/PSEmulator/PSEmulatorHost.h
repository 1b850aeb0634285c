// PSEmulator: our host for plug-ins built against PSHostAPI. It keeps documents in memory,
// lends plug-ins its suites and records, plays events (carrying out the ones it knows,
// running registered plug-ins nested on the caller's thread) and records every play and get.
// Its name is "PSEmulator", its signature 'mvUn'.
//
// One host per process. Documents, plays and plug-in runs belong to one thread at a time
// (the main thread in pshost-run); the suites' object tables may be used from any thread.
// Nothing throws across this interface.
#pragma once

#include "PSEmuDocument.h"
#include "PSEmulatorExport.h"

#include <PSHostAPI/PIEntry.h>

#include <functional>
#include <string>
#include <vector>

class PSEMULATOR_EXPORT PSEmulatorHost {
 public:
  // The basic suite plug-ins acquire every suite from (borrowed, lives for the process).
  static SPBasicSuite* BasicSuite();

  // ---- documents ----
  // Adds a document of the content (checked: sizes 1..300000, planes of the right size);
  // it becomes the current one. 0 with *documentID, or paramErr.
  static int32_t AddDocument(const PSEmuContent& content, const std::u16string& title, int32_t* documentID);
  // The current document, or one by id (borrowed; null when there is none).
  static PSEmuDocument* CurrentDocument();
  static PSEmuDocument* Document(int32_t documentID);
  static void CloseDocument(int32_t documentID);

  // ---- plug-ins ----
  // Registers an entry point under the event of the string identifier `eventID`.
  static int32_t RegisterAutomation(const char* eventID, PSAutomationEntry entry, const char* name);
  static int32_t RegisterFilter(const char* eventID, PSFilterEntry entry, const char* name);
  static int32_t RegisterSelection(const char* eventID, PSSelectionEntry entry, const char* name);
  // Loads a plug-in bundle: a folder with "Info.plist" naming the shared object
  // ("CFBundleExecutable", a file in the folder) and, under "PSHostPlugIns", an array of
  // dictionaries with "Kind" ("automation", "filter" or "selection"), "Entry" (the exported
  // function) and "Event" (the string identifier played) and "Name". 0, or an error with a
  // message for people in `error`.
  static int32_t LoadBundle(const std::string& folder, std::string& error);

  // ---- file formats ----
  // Saves the flat document through a file-format plug-in's entry into the file at `path`
  // (made or emptied; removed again when the save fails): the plug-in's result (0, or the
  // positive code of an error it reported, 128 when cancelled), or the host's own failure
  // (negative) with a message for people in `error`.
  static int32_t SaveWithFormat(PSFormatEntry entry, int32_t documentID, const std::string& path, std::string& error);
  // Opens the file through the entry as a new document (its colour planes on a background,
  // extra planes as alpha channels), which becomes the current one.
  static int32_t OpenWithFormat(PSFormatEntry entry, const std::string& path, int32_t* documentID, std::string& error);

  // ---- playing ----
  // Plays `event` with the descriptor given as JSON text (see CPSDescriptorJson.h; empty for
  // none): the play's result, with the result descriptor as JSON text ("null" for none).
  static int32_t PlayJson(uint32_t event, const std::string& descriptorJson, PIDialogPlayOptions options,
                          std::string& resultJson, std::string& error);
  // The event of a code text: four characters, or "$name" for a string identifier.
  static int32_t EventFromText(const std::string& text, uint32_t* event);
  // Replays a recorded automation step with the descriptor the plug-in left then.
  static int32_t ReplayAction(size_t index, PIDialogPlayOptions options);
  static size_t RecordedActionCount();

  // ---- recording ----
  static std::vector<std::string> Recording();
  static void ClearRecording();

  // ---- the main thread ----
  // Runs `work` on the calling thread inside the Qt event loop of the process (made when
  // the process has no application object), so that calls queued with
  // ZRProcessRunOnMainThread run while plug-ins wait in modal loops. Returns when `work`
  // has run and the loop has stopped. Call it from the process's main thread.
  static void RunOnMainThread(const std::function<void()>& work);

  // Makes the records' abort procedure answer that the user cancelled (tests of cancel
  // paths); off by default.
  static void SetUserCancels(bool cancels);

  // Says "Unload" to loaded automation plug-ins and forgets documents, plug-ins,
  // recordings and every lent object. For tests.
  static void Reset();
};

// 16-bit samples between the host's range 0..32768 and the full range 0..65535, rounded to
// nearest; 0..32768 → 0..65535 → 0..32768 gives every value back.
PSEMULATOR_EXPORT uint16_t PSEmuTo16BitFull(uint16_t hostSample);
PSEMULATOR_EXPORT uint16_t PSEmuFrom16BitFull(uint16_t fullSample);
