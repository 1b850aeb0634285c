/*
 * Drives the shared emulated host from a program or test: it adds documents, registers and loads
 * plug-ins, plays events and runs file formats. Content is checked by ContentFits before a
 * document is made of it, so later pixel code can count on matching plane sizes. Played events
 * travel from JSON text to a lent descriptor, through the action control suite's Play, and back to
 * JSON text. Where memory runs out inside a guarded call, the caller gets memFullErr instead of an
 * exception.
 */
#include <PSEmulator/PSEmulatorHost.h>

#include "CPSBundle.h"
#include "CPSDescriptorJson.h"
#include "CPSFormatRunner.h"
#include "CPSHost.h"
#include "CPSPixelOps.h"
#include "CPSPluginRunner.h"
#include "CPSSuites.h"

#include <PSHostAPI/PIErrors.h>

#include <ZRCore/ZRProcess.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <atomic>
#include <cmath>
#include <new>
#include <set>

namespace {

// Atomic, so it can be set from another thread while the abort procedure is being polled.
std::atomic<bool> gUserCancels{false};

constexpr int32_t kMaxSide = 300000;

bool PlaneFits(const PSEmuPlane& plane, const PSEmuContent& content) { return plane.bytes.size() == content.PlaneBytes(); }

// The size and mode limits come first, so PlaneBytes is only asked for content whose sides and
// plane count are in range.
bool ContentFits(const PSEmuContent& content) {
  if (content.width < 1 || content.height < 1 || content.width > kMaxSide || content.height > kMaxSide) return false;
  if (content.mode < 0 || content.mode > 17 || content.colourPlanes < 1 || content.colourPlanes > 56) return false;
  // Written as !(x > 0.0) because every comparison with NaN is false: this form refuses NaN as
  // well as zero and negatives. Infinity passes it and is refused by isfinite.
  if (!(content.hResolution > 0.0) || !(content.vResolution > 0.0) || !std::isfinite(content.hResolution) ||
      !std::isfinite(content.vResolution))
    return false;
  std::set<int32_t> ids;
  for (size_t i = 0; i < content.layers.size(); ++i) {
    const PSEmuLayer& layer = content.layers[i];
    if (!ids.insert(layer.id).second) return false;  // ids name one layer each
    // A background can only be the bottom layer, at position 0.
    if (layer.background && i != 0) return false;
    // Only pixel layers must have one plane for each colour plane of the document. Other kinds may
    // have any number, even none, but the planes they do have must still be of the right size.
    if (layer.kind == PSEmuLayerKind::Pixel && layer.colour.size() != static_cast<size_t>(content.colourPlanes)) return false;
    for (const PSEmuPlane& plane : layer.colour)
      if (!PlaneFits(plane, content)) return false;
    // A background layer's transparency is not looked at, so it may be left empty.
    if (layer.kind == PSEmuLayerKind::Pixel && !layer.background && !PlaneFits(layer.transparency, content)) return false;
    if (layer.hasMask && !PlaneFits(layer.mask, content)) return false;
    // Ids stay below nextLayerID so that NewLayer cannot repeat one: with nextLayerID 5, ids 1 to
    // 4 pass and the next layer gets 5.
    if (layer.id <= 0 || layer.id >= content.nextLayerID || layer.opacity < 0 || layer.opacity > 255) return false;
  }
  for (const PSEmuAlpha& alpha : content.alphas)
    if (!PlaneFits(alpha.plane, content)) return false;
  return !content.hasSelection || PlaneFits(content.selection, content);
}

Boolean CancelAnswer() { return gUserCancels ? 1 : 0; }

}  // namespace

SPBasicSuite* PSEmulatorHost::BasicSuite() { return CPSBasicSuite(); }

int32_t PSEmulatorHost::CheckContent(const PSEmuContent& content) { return ContentFits(content) ? noErr : paramErr; }

// Checks before copying, so refused content costs no copy. The copy is made inside the try, where
// running out of memory becomes memFullErr.
int32_t PSEmulatorHost::AddDocument(const PSEmuContent& content, const std::u16string& title, int32_t* documentID) {
  if (!ContentFits(content)) return paramErr;
  try {
    return AddDocument(PSEmuContent(content), title, documentID);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

// The content is moved from only after it passes the check, so the caller still has it after
// paramErr. `documentID` may be null and is written only on success.
int32_t PSEmulatorHost::AddDocument(PSEmuContent&& content, const std::u16string& title, int32_t* documentID) {
  if (!ContentFits(content)) return paramErr;
  try {
    PSEmuDocument* document = CPSHost::Shared().AddDocument(std::move(content), title, u"Open");
    if (documentID) *documentID = document->documentID;
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

void PSEmulatorHost::Composite(const PSEmuContent& content, std::vector<PSEmuPlane>& colour, PSEmuPlane& transparency) {
  CPSPixelOps::Composite(content, colour, transparency);
}

void PSEmulatorHost::CompositePixels(const PSEmuContent& content, size_t first, size_t count,
                                     std::vector<PSEmuPlane>& colour, PSEmuPlane* transparency) {
  CPSPixelOps::CompositePixels(content, first, count, colour, transparency);
}

void PSEmulatorHost::SetProgressHandler(std::function<void(int32_t done, int32_t total)> handler) {
  CPSSetProgressHandler(std::move(handler));
}

void PSEmulatorHost::Flatten(PSEmuContent& content) { CPSPixelOps::Flatten(content); }

uint64_t PSEmulatorHost::MaxDocumentBytes() { return CPSHost::Shared().MaxDocumentBytes(); }

void PSEmulatorHost::SetMaxDocumentBytes(uint64_t bytes) { CPSHost::Shared().mMaxDocumentBytes = bytes; }

PSFormatEntry PSEmulatorHost::FormatForExtension(const std::string& extension) {
  return reinterpret_cast<PSFormatEntry>(CPSHost::Shared().FormatForExtension(extension));
}

// The cast to void* drops the entry's signature, so the kind passed with it must match its type;
// FormatForExtension casts back to PSFormatEntry.
int32_t PSEmulatorHost::RegisterFormat(const char* eventID, PSFormatEntry entry, const char* name,
                                       const std::vector<std::string>& extensions) {
  return CPSBundle::Register(CPSHost::Shared(), CPSPluginKind::Format, eventID, reinterpret_cast<void*>(entry), name, {},
                             extensions);
}

int32_t PSEmulatorHost::SaveWithFormat(PSFormatEntry entry, int32_t documentID, const std::string& path,
                                       std::string& error) {
  PSEmuDocument* document = CPSHost::Shared().Document(documentID);
  if (!document) {
    error = "no document " + std::to_string(documentID);
    return paramErr;
  }
  try {
    return CPSSaveWithFormat(entry, document->content, path, error);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

// Reads into local content first, so a format that fails leaves no document behind.
int32_t PSEmulatorHost::OpenWithFormat(PSFormatEntry entry, const std::string& path, int32_t* documentID,
                                       std::string& error) {
  try {
    PSEmuContent content;
    const int32_t result = CPSOpenWithFormat(entry, path, content, error);
    if (result != 0) return result;
    // The title is the last part of the path: "/tmp/a.psd" gives "a.psd", and a path without a
    // slash is used whole.
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return AddDocument(content, QString::fromStdString(name).toStdU16String(), documentID);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

PSEmuDocument* PSEmulatorHost::CurrentDocument() { return CPSHost::Shared().Current(); }
PSEmuDocument* PSEmulatorHost::Document(int32_t documentID) { return CPSHost::Shared().Document(documentID); }
void PSEmulatorHost::CloseDocument(int32_t documentID) { CPSHost::Shared().RemoveDocument(documentID); }

int32_t PSEmulatorHost::RegisterAutomation(const char* eventID, PSAutomationEntry entry, const char* name) {
  return CPSBundle::Register(CPSHost::Shared(), CPSPluginKind::Automation, eventID, reinterpret_cast<void*>(entry), name, {});
}
int32_t PSEmulatorHost::RegisterFilter(const char* eventID, PSFilterEntry entry, const char* name) {
  return CPSBundle::Register(CPSHost::Shared(), CPSPluginKind::Filter, eventID, reinterpret_cast<void*>(entry), name, {});
}
int32_t PSEmulatorHost::RegisterSelection(const char* eventID, PSSelectionEntry entry, const char* name) {
  return CPSBundle::Register(CPSHost::Shared(), CPSPluginKind::Selection, eventID, reinterpret_cast<void*>(entry), name, {});
}

int32_t PSEmulatorHost::LoadBundle(const std::string& folder, std::string& error) {
  try {
    return CPSBundle::Load(CPSHost::Shared(), folder, error);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

int32_t PSEmulatorHost::EventFromText(const std::string& text, uint32_t* event) {
  if (!event) return paramErr;
  try {
    return CPSDescriptorJson::CodeFromJson(QString::fromStdString(text), CPSHost::Shared().mIDs, *event);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

// Plays one event and gives its result as JSON. Both descriptors are live copies in the host that
// belong to this call, so each is freed here once it is no longer needed.
int32_t PSEmulatorHost::PlayJson(uint32_t event, const std::string& descriptorJson, PIDialogPlayOptions options,
                                 std::string& resultJson, std::string& error) {
  CPSHost& host = CPSHost::Shared();
  // Set before anything can fail, so an early return still leaves valid JSON in the result.
  resultJson = "null";
  try {
    PIActionDescriptor descriptor = nullptr;
    // Empty text plays the event with a null descriptor; "{}" goes through the parser and plays
    // with a descriptor.
    if (!descriptorJson.empty()) {
      QJsonParseError parseError{};
      const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(descriptorJson), &parseError);
      if (parseError.error != QJsonParseError::NoError) {
        error = "descriptor: " + parseError.errorString().toStdString();
        return paramErr;
      }
      CPSDescriptor parsed;
      QString message;
      const QJsonValue value = json.isArray() ? QJsonValue(json.array()) : QJsonValue(json.object());
      if (CPSDescriptorJson::FromJson(value, host.mIDs, parsed, message) != noErr) {
        error = "descriptor: " + message.toStdString();
        return paramErr;
      }
      descriptor = CPSLendDescriptor(parsed);
      if (!descriptor) return memFullErr;
    }
    PIActionDescriptor result = nullptr;
    const int32_t code = CPSActionControlSuite()->Play(&result, event, descriptor, options);
    if (descriptor) CPSDescriptorSuite()->Free(descriptor);
    // Looked at whatever the code is, so a result that comes with an error is still reported and
    // freed. The text is made before Free, while the descriptor is still live.
    if (result) {
      resultJson = CPSDescriptorJson::ToText(CPSFindDescriptor(result), host.mIDs).toStdString();
      CPSDescriptorSuite()->Free(result);
    }
    return code;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

int32_t PSEmulatorHost::ReplayAction(size_t index, PIDialogPlayOptions options) {
  CPSHost& host = CPSHost::Shared();
  if (index >= host.mActions.size()) return paramErr;
  // A copy, not a reference: a reference into mActions would dangle if playing the event changed
  // that list.
  const CPSRecordedAction action = host.mActions[index];
  PIActionDescriptor descriptor = action.descriptor ? CPSLendDescriptor(*action.descriptor) : nullptr;
  // An action recorded without a descriptor is replayed with null; only a failed lend counts as
  // running out of memory.
  if (action.descriptor && !descriptor) return memFullErr;
  PIActionDescriptor result = nullptr;
  const int32_t code = CPSActionControlSuite()->Play(&result, action.event, descriptor, options);
  if (descriptor) CPSDescriptorSuite()->Free(descriptor);
  if (result) CPSDescriptorSuite()->Free(result);
  return code;
}

size_t PSEmulatorHost::RecordedActionCount() { return CPSHost::Shared().mActions.size(); }

std::vector<std::string> PSEmulatorHost::Recording() { return CPSHost::Shared().Recording(); }
void PSEmulatorHost::ClearRecording() { CPSHost::Shared().ClearRecording(); }

// Runs `work` inside a Qt event loop and returns when it is done. It does not switch threads: the
// work runs on the calling thread, so the caller must already be on the main one.
void PSEmulatorHost::RunOnMainThread(const std::function<void()>& work) {
  ZRProcessInit();
  // Static because QCoreApplication keeps referring to argc and argv for as long as it exists,
  // which is longer than this call.
  static int argc = 1;
  static char name[] = "PSEmulator";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);  // lives for the process
  QEventLoop loop;
  // The zero timer delays the work until exec is running; a quit made before exec would have no
  // effect and the loop would never end.
  QTimer::singleShot(0, &loop, [&] {
    work();
    loop.quit();
  });
  loop.exec();
}

void PSEmulatorHost::SetUserCancels(bool cancels) { gUserCancels = cancels; }

// Plug-ins are unloaded first, while the host still has the state that UnloadAll is given to work
// on.
void PSEmulatorHost::Reset() {
  CPSHost& host = CPSHost::Shared();
  CPSPluginRunner::UnloadAll(host);
  host.Reset();
  gUserCancels = false;
}

// Scales 0..32768 to 0..65535, rounding to nearest; larger samples are clamped to 32768 first.
// Half the divisor is added before dividing: 1 gives 81919 / 32768 = 2, and 16384 gives 32768. The
// largest product, 32768 * 65535, still fits 32 unsigned bits.
uint16_t PSEmuTo16BitFull(uint16_t hostSample) {
  const uint32_t sample = hostSample > 32768 ? 32768u : hostSample;
  return static_cast<uint16_t>((sample * 65535u + 16384u) / 32768u);
}

// The way back, also rounded to nearest: 32768 gives 16384 and 65535 gives 32768. Each host sample
// from 0 to 32768 survives the trip through PSEmuTo16BitFull unchanged, but two full-range values
// can share one host sample.
uint16_t PSEmuFrom16BitFull(uint16_t fullSample) {
  return static_cast<uint16_t>((static_cast<uint32_t>(fullSample) * 32768u + 32767u) / 65535u);
}

// The host shows nothing to cancel from: the abort procedure answers what a test set.
TestAbortProc CPSAbortProc() { return CancelAnswer; }
