// A tiny plug-in bundle for the host's tests: an automation plug-in that makes a layer and
// has its filter paint it, inside one suspended history state. The automation hands the
// filter its record as a live-object token, as the engine plug-ins do.
//
// Descriptor of the automation: 'Nm  ' the new layer's name (string), 'Lvl ' the level to
// paint (integer 0..255, or 0..32768 in 16-bit documents). It answers 'Rslt' = the pixels
// painted.
#include <PSHostAPI/PIEntry.h>
#include <PSHostAPI/PIErrors.h>
#include <PSHostAPI/PSLiveObjects.h>
#include <PSHostAPI/PSSuiteHolder.h>

#include <cstring>
#include <vector>

// C linkage keeps the two entry points' names unmangled, and default visibility exports them even
// when the rest of the bundle is built with hidden symbols.
#define PSHOST_TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// MakeLayerAndPaint tags its token with this kind and Paint asks for the same one, which is what
// makes the cast from void* to PaintRecord valid.
constexpr uint32_t kRecordKind = PSFourCC("rec ");
constexpr const char* kFilterEvent = "com.mavrel.pshost.test.filter";

// Both entry points set sSPBasic before any code calls get() on these holders, and each user
// checks the result for null before calling through it.
PSSuiteHolder<PSActionControlProcs> sControl(kPSActionControlSuite, kPSActionControlSuiteVersion);
PSSuiteHolder<PSActionDescriptorProcs> sDescriptors(kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion);
PSSuiteHolder<PSActionReferenceProcs> sReferences(kPSActionReferenceSuite, kPSActionReferenceSuiteVersion);
PSSuiteHolder<ASZStringSuite> sZStrings(kASZStringSuite, kASZStringSuiteVersion1);

// The record the automation lends the filter for one play.
struct PaintRecord {
  int32_t level = 0;
  // Stays 0 unless Paint gets through all its writes.
  int32_t painted = 0;
};

// Carries DoIt's input through the single void pointer of SuspendHistory and brings the pixel
// count back. The name points into DoIt's stack buffer; null means that the layer is made without
// one.
struct Work {
  const char* name = nullptr;
  int32_t level = 0;
  int32_t painted = 0;
  SPErr error = 0;
};

SPErr MakeLayerAndPaint(void* data) {
  Work& work = *static_cast<Work*>(data);
  const PSActionControlProcs* control = sControl.get();
  const PSActionDescriptorProcs* descriptors = sDescriptors.get();
  const PSActionReferenceProcs* references = sReferences.get();
  if (!control || !descriptors || !references) return -1;
  // Make a layer, named when a name was given.
  PIActionDescriptor make = nullptr, name = nullptr, result = nullptr;
  PIActionReference layerClass = nullptr;
  descriptors->Make(&make);
  references->Make(&layerClass);
  references->PutClass(layerClass, PSFourCC("Lyr "));
  // The target is the layer class, not an existing layer, which is what makes this command create
  // one.
  descriptors->PutReference(make, PSFourCC("null"), layerClass);
  references->Free(layerClass);
  if (work.name) {
    descriptors->Make(&name);
    descriptors->PutString(name, PSFourCC("Nm  "), work.name);
    descriptors->PutObject(make, PSFourCC("Usng"), PSFourCC("Lyr "), name);
    descriptors->Free(name);
  }
  // A result descriptor is freed whether or not the play succeeded. On failure the filter is never
  // played.
  SPErr error = control->Play(&result, PSFourCC("Mk  "), make, plugInDialogSilent);
  descriptors->Free(make);
  if (result) descriptors->Free(result);
  if (error != 0) return error;
  // Have the filter paint it.
  DescriptorTypeID filterEvent = 0;
  if ((error = control->StringIDToTypeID(kFilterEvent, &filterEvent)) != 0) return error;
  PaintRecord record;
  record.level = work.level;
  // The record is lent by address from this stack frame, so the filter may use it only while the
  // Play below is running. Paint writes its count straight into it.
  PSLiveObjectToken token(&record, kRecordKind);
  PIActionDescriptor command = nullptr;
  descriptors->Make(&command);
  PSLiveObjectPut(descriptors, command, PSFourCC("rec "), token.token());
  result = nullptr;
  error = control->Play(&result, filterEvent, command, plugInDialogSilent);
  descriptors->Free(command);
  if (result) descriptors->Free(result);
  work.painted = record.painted;
  return error;
}

SPErr DoIt(PSActionsPlugInMessage* message) {
  const PSActionControlProcs* control = sControl.get();
  const PSActionDescriptorProcs* descriptors = sDescriptors.get();
  const PSActionReferenceProcs* references = sReferences.get();
  const ASZStringSuite* zstrings = sZStrings.get();
  if (!control || !descriptors || !references || !zstrings) return -1;
  PIActionParameters* parameters = message->actionParameters;
  Work work;
  char name[256] = {};
  Boolean has = 0;
  if (parameters && parameters->descriptor) {
    // The name counts as given only when the key is present and the read succeeds; otherwise
    // work.name stays null.
    if (descriptors->HasKey(parameters->descriptor, PSFourCC("Nm  "), &has) == 0 && has &&
        descriptors->GetString(parameters->descriptor, PSFourCC("Nm  "), name, sizeof name) == 0)
      work.name = name;
    descriptors->GetInteger(parameters->descriptor, PSFourCC("Lvl "), &work.level);
  }
  PIActionReference document = nullptr;
  references->Make(&document);
  references->PutEnumerated(document, PSFourCC("Dcmn"), PSFourCC("Ordn"), PSFourCC("Trgt"));
  ASZString history = nullptr;
  // 10 is the length of "Test Paint" without its terminating zero.
  zstrings->MakeFromCString("Test Paint", 10, &history);
  // Both plays happen inside this call, so the new layer and its paint share one history state.
  // The callback reaches work and name through pointers into this frame.
  const SPErr error = control->SuspendHistory(document, MakeLayerAndPaint, &work, history);
  zstrings->Release(history);
  references->Free(document);
  if (error != 0) return error;
  // Answer with what was painted: the host records it with the action.
  if (parameters) {
    // A caller that passed parameters without a descriptor gets a new one, left in parameters for
    // it to take over.
    if (!parameters->descriptor) descriptors->Make(&parameters->descriptor);
    descriptors->PutInteger(parameters->descriptor, PSFourCC("Rslt"), work.painted);
  }
  return 0;
}

// The filter keeps one of these in its data word from prepare to finish.
struct FilterRun {
  int32_t starts = 0;
};

int16_t Paint(FilterRecord* record) {
  const PSActionDescriptorProcs* descriptors = sDescriptors.get();
  if (!descriptors || !record->descriptorParameters || !record->descriptorParameters->descriptor) return paramErr;
  PIActionDescriptor command = nullptr;
  if (descriptors->HandleToDescriptor(record->descriptorParameters->descriptor, &command) != 0) return paramErr;
  void* object = nullptr;
  const SPErr found = PSLiveObjectGet(descriptors, command, PSFourCC("rec "), kRecordKind, &object);
  // The descriptor is needed only for the lookup: object points at the automation's record, not
  // into the descriptor.
  descriptors->Free(command);
  if (found != 0) return paramErr;
  auto* paint = static_cast<PaintRecord*>(object);
  const ReadImageDocumentDesc* info = record->documentInfo;
  if (!info || !info->targetCompositeChannels || !info->targetCompositeChannels->writePort) return paramErr;
  const int32_t width = info->bounds.right - info->bounds.left, height = info->bounds.bottom - info->bounds.top;
  const int32_t bytes = info->depth / 8;
  // Each buffer holds one full plane: 100 by 50 pixels at 16 bits take 100 * 50 * 2 = 10000 bytes.
  std::vector<uint8_t> level(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytes));
  std::vector<uint8_t> opaque(level.size());
  for (size_t i = 0; i < level.size(); i += static_cast<size_t>(bytes)) {
    if (bytes == 2) {
      // Full scale in 16-bit documents is 32768, not 65535. The buffers are bytes, so memcpy
      // places each two-byte value without an aligned pointer.
      const uint16_t v = static_cast<uint16_t>(paint->level), full = 32768;
      std::memcpy(&level[i], &v, 2);
      std::memcpy(&opaque[i], &full, 2);
    } else {
      level[i] = static_cast<uint8_t>(paint->level);
      opaque[i] = 255;
    }
  }
  VRect all = info->bounds;
  // Strides are in bits: 100 pixels at 16 bits give 1600 from row to row and 16 from column to
  // column.
  PixelMemoryDesc memory{level.data(), width * info->depth, info->depth, 0, info->depth};
  OSErr error = record->channelPortProcs->writeBasePixelsProc(info->targetCompositeChannels->writePort, &all, &memory);
  // A new layer starts out transparent, so its transparency is filled too or the level would not
  // show. A target without a transparency channel skips this.
  if (error == 0 && info->targetTransparency && info->targetTransparency->writePort) {
    memory.data = opaque.data();
    error = record->channelPortProcs->writeBasePixelsProc(info->targetTransparency->writePort, &all, &memory);
  }
  // Counts pixels, not bytes: 100 by 50 gives 5000 at either depth.
  if (error == 0) paint->painted = width * height;
  return error;
}

}  // namespace

PSHOST_TEST_EXPORT SPErr PSHostTestAutomation(const char* caller, const char* selector, void* message) {
  sSPBasic = static_cast<SPMessageData*>(message)->basic;
  if (std::strcmp(caller, kSPAccessCaller) == 0) {
    // Unloading gives the acquired suites back; other access messages are simply acknowledged.
    if (std::strcmp(selector, kSPAccessUnloadSelector) == 0) PIUSuitesRelease();
    return 0;
  }
  if (std::strcmp(caller, kPSPhotoshopCaller) == 0 && std::strcmp(selector, kPSDoIt) == 0)
    return DoIt(static_cast<PSActionsPlugInMessage*>(message));
  return kSPUnimplementedMessage;
}

PSHOST_TEST_EXPORT void PSHostTestFilter(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
  *result = 0;
  // With the about selector, parameters does not point to a FilterRecord, so this must return
  // before the cast.
  if (selector == filterSelectorAbout) return;
  auto* record = static_cast<FilterRecord*>(parameters);
  sSPBasic = record->sSPBasic;
  if (*data == 0) *data = reinterpret_cast<intptr_t>(new FilterRun);
  auto* run = reinterpret_cast<FilterRun*>(*data);
  if (selector == filterSelectorStart) {
    ++run->starts;
    *result = Paint(record);
  }
  // Photoshop sends no finish call after a failed start, so the run is freed here on an error too.
  // Zeroing the data word makes the next call allocate afresh instead of using a deleted run.
  if (selector == filterSelectorFinish || *result != 0) {
    delete run;
    *data = 0;
  }
}
