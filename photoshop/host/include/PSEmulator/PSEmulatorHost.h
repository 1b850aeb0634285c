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
  // The same, taking the content over instead of copying it.
  static int32_t AddDocument(PSEmuContent&& content, const std::u16string& title, int32_t* documentID);
  // The check AddDocument makes: 0 when the content can be a document, paramErr when not.
  static int32_t CheckContent(const PSEmuContent& content);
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
  // dictionaries with "Kind" ("automation", "filter", "selection" or "format"), "Entry" (the
  // exported function) and "Event" (the string identifier played, or naming a format) and
  // "Name"; a format plug-in lists the file extensions it reads and writes under
  // "Extensions" (an array of strings without the dot). 0, or an error with a message for
  // people in `error`.
  static int32_t LoadBundle(const std::string& folder, std::string& error);
  // The entry of the format plug-in registered for the extension (without the dot, any
  // case), or null.
  static PSFormatEntry FormatForExtension(const std::string& extension);
  // Registers a format plug-in's entry for the extensions.
  static int32_t RegisterFormat(const char* eventID, PSFormatEntry entry, const char* name,
                                const std::vector<std::string>& extensions);

  // ---- file formats ----
  // Saves the flat document through a file-format plug-in's entry into the file at `path`
  // (made or emptied; removed again when the save fails): the plug-in's result (0, or the
  // positive code of an error it reported, 128 when cancelled), or the host's own failure
  // (negative) with a message for people in `error`.
  static int32_t SaveWithFormat(PSFormatEntry entry, int32_t documentID, const std::string& path, std::string& error);
  // Opens the file through the entry as a new document (its colour planes on a background,
  // extra planes as alpha channels), which becomes the current one.
  static int32_t OpenWithFormat(PSFormatEntry entry, const std::string& path, int32_t* documentID, std::string& error);

  // ---- pixels ----
  // The visible layers blended as the host composes them for plug-ins (normal blending,
  // opacity, transparency and enabled masks): one plane per colour channel and the
  // composite's transparency.
  static void Composite(const PSEmuContent& content, std::vector<PSEmuPlane>& colour, PSEmuPlane& transparency);
  // The same samples for pixels [first, first + count) of the canvas (in row order) alone,
  // into planes of `count` samples (the transparency only when not null).
  static void CompositePixels(const PSEmuContent& content, size_t first, size_t count, std::vector<PSEmuPlane>& colour,
                              PSEmuPlane* transparency);
  // Flattens the content into one background layer over white.
  static void Flatten(PSEmuContent& content);
  // The bytes of samples a document of that size may hold at most: half of the machine's
  // physical memory (the history and the plug-ins' own copies need the rest).
  static uint64_t MaxDocumentBytes();
  // Another bound for tests (0: half of the physical memory again; Reset does that too).
  static void SetMaxDocumentBytes(uint64_t bytes);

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

  // Receives what plug-ins report through the records' progress procedure (done of total),
  // on the thread that reports; null for none.
  static void SetProgressHandler(std::function<void(int32_t done, int32_t total)> handler);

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
