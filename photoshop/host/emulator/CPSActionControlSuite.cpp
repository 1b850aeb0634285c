// Play, Get, string identifiers and suspended history. Every play and get is recorded when
// it returns (so plays nested in a plug-in come before the play that ran the plug-in):
// "play <event> <options> <descriptor> -> <result>" and "get <reference> -> <result>", the
// descriptor and reference as JSON text (CPSDescriptorJson.h); an automation plug-in's
// answer follows as "recorded <descriptor>". Events the host does not carry out are recorded
// too and answered with errPSCommandNotAvailable, never taken as done.
#include "CPSDescriptorJson.h"
#include "CPSEvents.h"
#include "CPSHost.h"
#include "CPSPluginRunner.h"
#include "CPSResolver.h"
#include "CPSSuites.h"

#include <PSHostAPI/PIErrors.h>

#include <QtCore/QJsonDocument>

#include <cstring>
#include <new>

namespace {

// Gives the text form of a code when the JSON form is a string, and the decimal number otherwise.
std::string CodeText(CPSHost& host, uint32_t code) {
  const QJsonValue json = CPSDescriptorJson::CodeToJson(code, host.mIDs);
  return json.isString() ? json.toString().toStdString() : std::to_string(code);
}

// Runs an event through the plug-in registered for it or, if there is none, through the host's own
// events. A null descriptor is allowed and means no parameters, but one that cannot be found is
// refused before anything runs or is recorded.
SPErr Play(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor, PIDialogPlayOptions options) {
  CPSHost& host = CPSHost::Shared();
  if (result) *result = nullptr;
  const CPSDescriptor* given = nullptr;
  if (descriptor) {
    given = CPSFindDescriptor(descriptor);
    if (!given) return paramErr;
  }
  try {
    // A copy: the played plug-in may free or change the caller's descriptor's twin.
    std::unique_ptr<CPSDescriptor> input = given ? std::make_unique<CPSDescriptor>(*given) : nullptr;
    // The line is built before the event runs, so it shows the descriptor as it was given. It is
    // recorded afterwards, once the result is known.
    std::string line = "play " + CodeText(host, event) + " " + std::to_string(options) + " " +
                       CPSDescriptorJson::ToText(input.get(), host.mIDs).toStdString();
    std::unique_ptr<CPSDescriptor> answered;
    int32_t code = noErr;
    ++host.mPlayDepth;
    if (CPSPlugin* plugin = host.PluginForEvent(event)) {
      code = CPSPluginRunner::Run(host, *plugin, input.get(), options, answered);
      --host.mPlayDepth;
      host.Record(line + " -> " + std::to_string(code));
      if (plugin->kind == CPSPluginKind::Automation && answered)
        host.Record("recorded " + CPSDescriptorJson::ToText(answered.get(), host.mIDs).toStdString());
    } else {
      CPSDescriptor executed;
      // Execute returning false means that the host does not carry out this event. If it returns
      // true, code holds the outcome, and the executed descriptor is handed on only when that is
      // noErr.
      if (!CPSEvents::Execute(host, event, input.get(), executed, &code)) code = errPSCommandNotAvailable;
      else if (code == noErr) answered = std::make_unique<CPSDescriptor>(std::move(executed));
      --host.mPlayDepth;
      host.Record(line + " -> " + std::to_string(code));
    }
    // The answer is lent to the caller on request, even when a plug-in returned an error along
    // with it.
    if (result && answered) {
      *result = CPSLendDescriptor(*answered);
      if (!*result) return memFullErr;
    }
    return code;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

// Finds the object a reference names, then describes it as a descriptor. Failures of either step
// are recorded with their code; a null result or an unknown reference returns earlier and leaves
// no record.
SPErr Get(PIActionDescriptor* result, PIActionReference reference) {
  CPSHost& host = CPSHost::Shared();
  if (!result) return paramErr;
  *result = nullptr;
  const CPSReference* r = CPSFindReference(reference);
  if (!r) return paramErr;
  try {
    CPSTarget target;
    CPSDescriptor described;
    int32_t code = CPSResolver::Resolve(host, *r, target);
    if (code == noErr) code = CPSResolver::Describe(host, target, described);
    host.Record("get " + QString::fromUtf8(QJsonDocument(CPSDescriptorJson::ReferenceToJson(*r, host.mIDs)).toJson(QJsonDocument::Compact)).toStdString() +
                " -> " + std::to_string(code));
    if (code != noErr) return code;
    *result = CPSLendDescriptor(described);
    return *result ? noErr : memFullErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

SPErr StringIDToTypeID(const char* stringID, DescriptorTypeID* typeID) {
  if (!stringID || !typeID) return paramErr;
  try {
    *typeID = CPSHost::Shared().mIDs.ToTypeID(stringID);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  // An id of 0 stands for failure here, so it is never reported as success.
  return *typeID ? noErr : paramErr;
}

// Writes the name of a runtime id, or the four characters of any other code, highest byte first.
// The length includes the closing zero, so a four-character code needs 5 bytes; a shorter buffer
// gets paramErr and is left untouched.
SPErr TypeIDToStringID(DescriptorTypeID typeID, char* stringID, uint32_t stringLength) {
  if (!stringID || stringLength == 0) return paramErr;
  std::string text;
  try {
    text = CPSHost::Shared().mIDs.ToStringID(typeID);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  if (text.empty()) {
    // Not a runtime id: its four characters.
    for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((typeID >> shift) & 0xff);
  }
  if (text.size() + 1 > stringLength) return paramErr;
  std::memcpy(stringID, text.c_str(), text.size() + 1);
  return noErr;
}

// Runs the callback with history suspended and turns its changes into one state with the given
// name, or "Suspended" without a name. The reference has to name a document. All arguments are
// checked before the callback runs, so an error from these checks means it was not called.
SPErr SuspendHistory(PIActionReference documentReference, PISuspendHistoryCallback callback, void* data, ASZString name) {
  CPSHost& host = CPSHost::Shared();
  if (!callback) return paramErr;
  const CPSReference* r = CPSFindReference(documentReference);
  if (!r) return paramErr;
  CPSTarget target;
  int32_t code = CPSResolver::Resolve(host, *r, target);
  if (code == noErr && target.kind != CPSObjectKind::Document) code = errAENoSuchObject;
  if (code != noErr) return code;
  std::u16string stateName = u"Suspended";
  if (name) {
    const CPSZString* text = host.mZStrings.Find(name);
    if (!text) return paramErr;
    stateName = text->text;
  }
  // Only the id is kept across the callback. The callback may close the document, so the pointer
  // in target is not used afterwards and the document is looked up again.
  const int32_t documentID = target.document->documentID;
  const bool wasDirty = target.document->dirty;
  // Cleared so that the flag tells afterwards whether the callback itself changed anything. The
  // earlier value is merged back below.
  target.document->dirty = false;
  ++host.mSuspendDepth;
  const SPErr result = callback(data);
  --host.mSuspendDepth;
  // Whatever the callback changed becomes one state.
  if (PSEmuDocument* document = host.Document(documentID)) {
    const bool changed = document->dirty;
    document->dirty = wasDirty || changed;
    // An inner suspension adds no state of its own. It leaves the document dirty, so the outermost
    // one sees the change and records a single state for all of it. This happens whatever result
    // the callback returned.
    if (changed && host.mSuspendDepth == 0) host.Changed(*document, stateName);
  }
  host.Record("suspendHistory " + PSEmuUtf8(stateName) + " -> " + std::to_string(result));
  return result;
}

// Filled by position, so the order has to match the fields of PSActionControlProcs.
const PSActionControlProcs kSuite = {Play, Get, StringIDToTypeID, TypeIDToStringID, SuspendHistory};

}  // namespace

const PSActionControlProcs* CPSActionControlSuite() { return &kSuite; }
