// Plug-ins run by the host: nested plays on the caller's thread, the filter's selector run
// and its channel ports, the selection plug-in's result, automation descriptors recorded and
// replayed, and the main thread's event loop.
#include "PSHostTestSupport.h"

#include <PSHostAPI/PIEntry.h>
#include <PSHostAPI/PSLiveObjects.h>

#include <ZRCore/ZRProcess.h>

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <functional>
#include <thread>

using namespace pshosttest;

namespace {

// What the in-process test plug-ins do; each test sets it.
std::function<void(int16_t selector, FilterRecord* record, int16_t* result)> gFilter;
// Tests install lambdas here that capture their locals by reference, so a hook may run only while
// its test does. `SetUp` clears all three before the next one.
std::function<void(PISelectionParams* record, int16_t* result)> gSelection;
std::function<SPErr(PSActionsPlugInMessage* message)> gAutomation;
std::vector<int16_t> gSelectors;

void FilterEntry(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
  // Logged before the hook runs, so a selector that fails still appears in the list. The values
  // seen in these tests are 2 prepare, 3 start, 4 continue and 5 finish.
  gSelectors.push_back(selector);
  *result = 0;
  if (gFilter) gFilter(selector, static_cast<FilterRecord*>(parameters), result);
}
void SelectionEntry(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
  *result = 0;
  // Selectors other than execute succeed without reaching the hook, so a test sees one hook call
  // for each execute.
  if (selector == selectionSelectorExecute && gSelection) gSelection(static_cast<PISelectionParams*>(parameters), result);
}
SPErr AutomationEntry(const char* caller, const char* selector, void* message) {
  // Both strings must match before the message is cast, since `message` is an untyped pointer and
  // the hook expects the do-it message. Everything else is answered with success.
  if (std::strcmp(caller, kPSPhotoshopCaller) == 0 && std::strcmp(selector, kPSDoIt) == 0 && gAutomation)
    return gAutomation(static_cast<PSActionsPlugInMessage*>(message));
  return 0;
}

class PluginTest : public HostTest {
 protected:
  void SetUp() override {
    // The base goes first because it resets the host, and the entries below have to be registered
    // with the host the test will use.
    HostTest::SetUp();
    gFilter = nullptr;
    gSelection = nullptr;
    gAutomation = nullptr;
    gSelectors.clear();
    ASSERT_EQ(PSEmulatorHost::RegisterFilter("test.filter", FilterEntry, "Test Filter"), 0);
    ASSERT_EQ(PSEmulatorHost::RegisterSelection("test.selection", SelectionEntry, "Test Selection"), 0);
    ASSERT_EQ(PSEmulatorHost::RegisterAutomation("test.automation", AutomationEntry, "Test Automation"), 0);
    ports = Acquire<PSChannelPortsSuite1>(kPSChannelPortsSuite, 1);
  }
  const PSChannelPortsSuite1* ports = nullptr;
};

// Describes tightly packed samples. The fields are data, bits per row, bits per column, bit offset
// and depth, so 8 samples of 16 bits give rows of 128 bits and columns of 16.
PixelMemoryDesc Memory(void* data, int32_t width, int32_t depth) {
  return PixelMemoryDesc{data, width * depth, depth, 0, depth};
}

// Three levels run here: the test plays the automation, whose hook plays the filter, whose hook
// fills `record`. The automation reads the nested result straight after its `Play` call, which
// works only if the filter has finished by then.
TEST_F(PluginTest, NestedPlaysRunOnTheCallersThreadBeforePlayReturns) {
  AddDocument(Content(4, 4, 3, {u"A"}));
  // The automation plays the filter with a record passed as a token; the filter fills it.
  struct Record {
    int32_t width = 0;
    std::thread::id thread;
  } record;
  gFilter = [&](int16_t selector, FilterRecord* filter, int16_t* result) {
    if (selector != filterSelectorStart) return;
    PIActionDescriptor d = nullptr;
    // Makes a descriptor from the handle's content. The hook owns it and frees it at the end,
    // apart from the handle itself.
    ASSERT_EQ(descriptors->HandleToDescriptor(filter->descriptorParameters->descriptor, &d), 0);
    void* object = nullptr;
    *result = PSLiveObjectGet(descriptors, d, PSFourCC("ggsd"), PSFourCC("ggsd"), &object) == 0 ? 0 : static_cast<int16_t>(paramErr);
    // With a refused token `object` is null and the record stays untouched. The reply is still
    // built, but the failing result ends the run and the caller gets no descriptor.
    if (object) {
      static_cast<Record*>(object)->width = filter->bigDocumentData->imageSize32.h;
      static_cast<Record*>(object)->thread = std::this_thread::get_id();
    }
    // Answer 'Rslt' 0 in a new descriptor, as the engine filter does.
    PIActionDescriptor reply = nullptr;
    descriptors->Make(&reply);
    descriptors->PutInteger(reply, PSFourCC("Rslt"), 0);
    // The old handle is disposed before `AsHandle` stores the new one in the same field, otherwise
    // its only pointer here would be overwritten. By now `d` has already been made from it.
    filter->handleProcs->disposeProc(filter->descriptorParameters->descriptor);
    descriptors->AsHandle(reply, &filter->descriptorParameters->descriptor);
    descriptors->Free(reply);
    descriptors->Free(d);
  };
  // Both start at -1, so the zeros expected later prove that the nested play wrote them.
  int32_t nestedResult = -1, rslt = -1;
  gAutomation = [&](PSActionsPlugInMessage*) -> SPErr {
    // The token is registered for as long as this object lives, so it has to outlast the nested
    // play that looks it up.
    PSLiveObjectToken token(&record, PSFourCC("ggsd"));
    PIActionDescriptor command = NewDescriptor();
    descriptors->PutEnumerated(command, PSFourCC("Cmd "), PSFourCC("TCmd"), PSFourCC("GtIm"));
    PSLiveObjectPut(descriptors, command, PSFourCC("ggsd"), token.token());
    PIActionDescriptor result = nullptr;
    // Calls the suite directly because the fixture's `Play` would free the result descriptor
    // before `Rslt` could be read.
    nestedResult = control->Play(&result, ID("test.filter"), command, plugInDialogSilent);
    if (result) {
      descriptors->GetInteger(result, PSFourCC("Rslt"), &rslt);
      descriptors->Free(result);
    }
    descriptors->Free(command);
    // A forged address in place of a token is refused by the filter.
    PIActionDescriptor forged = NewDescriptor();
    descriptors->PutEnumerated(forged, PSFourCC("Cmd "), PSFourCC("TCmd"), PSFourCC("GtIm"));
    // The address is that of the live record itself, so the refusal shows that the lookup goes by
    // registered tokens and not by whether the memory is valid.
    descriptors->PutInteger64(forged, PSFourCC("ggsd"), static_cast<int64_t>(reinterpret_cast<intptr_t>(&record)));
    PIActionDescriptor none = nullptr;
    const SPErr forgedResult = control->Play(&none, ID("test.filter"), forged, plugInDialogSilent);
    descriptors->Free(forged);
    EXPECT_EQ(forgedResult, paramErr);
    EXPECT_EQ(none, nullptr);
    return 0;
  };
  ASSERT_EQ(Play(ID("test.automation"), nullptr), 0);
  EXPECT_EQ(nestedResult, 0);
  EXPECT_EQ(rslt, 0);
  EXPECT_EQ(record.width, 4);
  EXPECT_EQ(record.thread, std::this_thread::get_id());
  // prepare, start, finish (no pixels asked), then prepare and a failing start.
  EXPECT_EQ(gSelectors, (std::vector<int16_t>{2, 3, 5, 2, 3}));
}

TEST_F(PluginTest, AFilterThatEmptiesItsRectanglesInContinueGetsFinishNext) {
  AddDocument(Content(4, 4, 3, {u"A"}));
  int continues = 0;
  gFilter = [&](int16_t selector, FilterRecord* filter, int16_t*) {
    FilterBigDocumentStruct& big = *filter->bigDocumentData;
    // A non-empty input rectangle after start is what brings on continue. In the test above the
    // filter asks for no pixels and goes from start straight to finish.
    if (selector == filterSelectorStart) big.inRect32 = VRect{0, 0, 4, 4};
    // The counter moves only on continue. The first call leaves the rectangle standing, so the
    // host calls again, and the second empties all three rectangles to end the loop.
    if (selector == filterSelectorContinue && ++continues == 2) {
      big.PluginUsing32BitCoordinates = 1;
      big.inRect32 = big.outRect32 = big.maskRect32 = VRect{0, 0, 0, 0};
    }
  };
  EXPECT_EQ(Play(ID("test.filter"), nullptr), 0);
  EXPECT_EQ(gSelectors, (std::vector<int16_t>{2, 3, 4, 4, 5}));
  // A failing selector ends the run with its result; no finish follows.
  gSelectors.clear();
  // Start fails here, so the log stops at 3, and the value put in `result` comes back as the
  // play's own code.
  gFilter = [](int16_t selector, FilterRecord*, int16_t* result) {
    if (selector == filterSelectorStart) *result = static_cast<int16_t>(userCanceledErr);
  };
  EXPECT_EQ(Play(ID("test.filter"), nullptr), userCanceledErr);
  EXPECT_EQ(gSelectors, (std::vector<int16_t>{2, 3}));
}

TEST_F(PluginTest, ChannelPortsScaleOnReadAndWriteThroughTheTargetLayer) {
  PSEmuContent content = Content(4, 2, 11, {u"A"});  // RGB 16-bit
  // Red of layer A: sample x + 4y, times 1000 (0..7000 of 0..32768).
  for (size_t i = 0; i < 8; ++i) {
    // Row 0 of red holds 0, 1000, 2000, 3000 and row 1 holds 4000 to 7000, so each value read back
    // tells which sample it came from. Layer index 1 is A, as index 0 is the background.
    const uint16_t v = static_cast<uint16_t>(i * 1000);
    std::memcpy(&content.layers[1].colour[0].bytes[i * 2], &v, 2);
  }
  const uint16_t full = 32768;
  std::memcpy(&content.layers[1].colour[1].bytes[0], &full, 2);
  AddDocument(content);
  gFilter = [&](int16_t selector, FilterRecord* filter, int16_t*) {
    if (selector != filterSelectorStart) return;
    const ReadImageDocumentDesc* info = filter->documentInfo;
    ASSERT_EQ(info->depth, 16);
    // The channels form a linked list in plane order, so `red->next` below is green.
    const ReadChannelDesc* red = info->targetCompositeChannels;
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->channelType, ctRed);
    // Enlarged 2×: every sample repeats twice across and down.
    uint16_t big[16 * 4] = {};
    // Rectangles are top, left, bottom, right. This maps 2 rows of 4 samples to 4 rows of 8, so
    // destination column 2 reads source column 1, which is 1000.
    PSScaling scaling{VRect{0, 0, 2, 4}, VRect{0, 0, 4, 8}};
    VRect limit{0, 0, 4, 8}, wrote{};
    PixelMemoryDesc memory = Memory(big, 8, 16);
    ASSERT_EQ(filter->channelPortProcs->readPixelsProc(red->port, &scaling, &limit, &memory, &wrote), 0);
    EXPECT_EQ(big[0], 0);
    EXPECT_EQ(big[1], 0);
    EXPECT_EQ(big[2], 1000);
    EXPECT_EQ(big[8 * 2 + 3], 5000);  // row 2 comes from source row 1
    EXPECT_EQ(wrote.bottom, 4);
    EXPECT_EQ(wrote.right, 8);
    // Reduced to 2 × 1: the samples nearest the centres of the two halves.
    uint16_t small[2] = {};
    // Each destination pixel now covers 2 × 2 source samples. The first centre falls at x 1, y 1,
    // which is sample 1 + 4 = 5 or 5000, and the second at x 3, y 1, which is sample 7 or 7000.
    scaling = PSScaling{VRect{0, 0, 2, 4}, VRect{0, 0, 1, 2}};
    limit = VRect{0, 0, 1, 2};
    memory = Memory(small, 2, 16);
    ASSERT_EQ(filter->channelPortProcs->readPixelsProc(red->port, &scaling, &limit, &memory, &wrote), 0);
    EXPECT_EQ(small[0], 5000);
    EXPECT_EQ(small[1], 7000);
    // 16-bit samples come in the host's 0..32768 range.
    uint16_t green[8] = {};
    VRect all{0, 0, 2, 4};
    memory = Memory(green, 4, 16);
    ASSERT_EQ(ports->ReadPixelsFromLevel(red->next->port, 0, &all, &memory), 0);
    EXPECT_EQ(green[0], 32768);
    // Interleaving through column bits: red into every other sample.
    uint16_t pairs[16] = {};
    // Set again before reuse because the ports take the rectangle by pointer and can change it, as
    // the clipped write below shows.
    all = VRect{0, 0, 2, 4};
    // Columns are 32 bits apart with an offset of 16, so sample x lands in `pairs[2x + 1]`. Sample
    // 1 puts 1000 in `pairs[3]`, and the even entries keep their zeros.
    memory = PixelMemoryDesc{pairs, 4 * 32, 32, 16, 16};
    ASSERT_EQ(ports->ReadPixelsFromLevel(red->port, 0, &all, &memory), 0);
    EXPECT_EQ(pairs[1], 0);
    EXPECT_EQ(pairs[3], 1000);
    EXPECT_EQ(pairs[0], 0);
    // Writes go to the layer, clipped to the document.
    uint16_t ones[9];
    for (uint16_t& v : ones) v = 32768;
    VRect corner{1, 3, 4, 6};  // 3 × 3 from (3, 1): only (3, 1) is inside
    // The memory describes the full 3 × 3 block, not the clipped part. Its first sample belongs to
    // the rectangle's top left corner, the one pixel inside the document.
    memory = Memory(ones, 3, 16);
    ASSERT_EQ(ports->WritePixelsToBaseLevel(red->writePort, &corner, &memory), 0);
    // The call narrows the caller's rectangle to what it wrote: right goes from 6 to 4 and bottom
    // from 4 to 2.
    EXPECT_EQ(corner.right, 4);
    EXPECT_EQ(corner.bottom, 2);
  };
  ASSERT_EQ(Play(ID("test.filter"), nullptr), 0);
  uint16_t written = 0;
  // Pixel (3, 1) is sample 3 + 4 × 1 = 7. Sample 6, its left neighbour, must keep its 6000.
  std::memcpy(&written, &Doc().content.layers[1].colour[0].bytes[7 * 2], 2);
  EXPECT_EQ(written, 32768);
  std::memcpy(&written, &Doc().content.layers[1].colour[0].bytes[6 * 2], 2);
  EXPECT_EQ(written, 6000);
  // The history state takes the name given at registration, not the id `test.filter`.
  EXPECT_EQ(std::string(Doc().history.back().name.begin(), Doc().history.back().name.end()), "Test Filter");
}

TEST_F(PluginTest, PortsRefuseMemoryThatDoesNotFitAndOutliveNoCall) {
  AddDocument(Content(4, 2, 3, {u"A"}));
  // Carries a port out of the filter call, so that it can be tried once the play is over.
  PIChannelPort kept = nullptr;
  gFilter = [&](int16_t selector, FilterRecord* filter, int16_t*) {
    if (selector != filterSelectorStart) return;
    const ReadChannelDesc* red = filter->documentInfo->targetCompositeChannels;
    const ReadChannelDesc* merged = filter->documentInfo->mergedCompositeChannels;
    kept = red->port;
    uint8_t buffer[64] = {};
    VRect all{0, 0, 2, 4};
    struct Case {
      const char* what;
      PixelMemoryDesc memory;
    };
    // The rectangle needs 4 columns of 8 bits, so rows of at least 32 bits. The cases break one
    // requirement at a time: the overlapping rows, for example, are only 16 bits apart.
    const Case cases[] = {
        {"no data", PixelMemoryDesc{nullptr, 32, 8, 0, 8}},
        {"another depth", PixelMemoryDesc{buffer, 64, 16, 0, 16}},
        {"columns narrower than a sample", PixelMemoryDesc{buffer, 32, 4, 0, 8}},
        {"rows overlapping", PixelMemoryDesc{buffer, 16, 8, 0, 8}},
        {"a bit offset inside a byte", PixelMemoryDesc{buffer, 32, 8, 3, 8}},
        {"negative rows", PixelMemoryDesc{buffer, -32, 8, 0, 8}},
    };
    for (const Case& c : cases) {
      // Each case gets a fresh copy, so a rectangle changed by one call can't affect the next.
      VRect rect = all;
      EXPECT_EQ(ports->ReadPixelsFromLevel(red->port, 0, &rect, &c.memory), paramErr) << c.what;
    }
    PixelMemoryDesc memory{buffer, 32, 8, 0, 8};
    VRect rect = all;
    EXPECT_EQ(ports->ReadPixelsFromLevel(red->port, 1, &rect, &memory), paramErr);          // only level 0
    EXPECT_EQ(ports->WritePixelsToBaseLevel(merged->port, &rect, &memory), paramErr);       // the composite is read only
    EXPECT_EQ(merged->writePort, nullptr);
    // Clipped to the document this would be 4 columns, which the 32-bit rows could hold. It is
    // refused all the same, so clipping doesn't rescue memory too small for the rectangle asked
    // for.
    VRect huge{0, 0, 2, 400000};
    EXPECT_EQ(ports->WritePixelsToBaseLevel(red->writePort, &huge, &memory), paramErr);
    int local = 0;
    // The address of a local stands in for a port the host never handed out, and must be answered
    // with an error like the others.
    EXPECT_EQ(ports->ReadPixelsFromLevel(reinterpret_cast<PIChannelPort>(&local), 0, &rect, &memory), paramErr);
  };
  ASSERT_EQ(Play(ID("test.filter"), nullptr), 0);
  uint8_t buffer[8] = {};
  PixelMemoryDesc memory{buffer, 32, 8, 0, 8};
  VRect rect{0, 0, 2, 4};
  // Memory and rectangle have the form that suits this channel, which leaves the port as the
  // reason for the error: it ended with the filter call.
  EXPECT_EQ(ports->ReadPixelsFromLevel(kept, 0, &rect, &memory), paramErr);
}

TEST_F(PluginTest, TheSelectionPluginsResultBecomesTheSelection) {
  AddDocument(Content(4, 2, 3, {u"A"}));
  gSelection = [&](PISelectionParams* record, int16_t*) {
    ASSERT_NE(record->newSelection, nullptr);
    EXPECT_EQ(record->newSelection->depth, 8);
    // One byte per pixel, row by row: only columns 1 and 2 of the first row are selected.
    uint8_t mask[8] = {0, 255, 255, 0, 0, 0, 0, 0};
    VRect all{0, 0, 2, 4};
    PixelMemoryDesc memory{mask, 32, 8, 0, 8};
    // The new selection is written through its `port`, where the layer channels above are written
    // through `writePort`.
    EXPECT_EQ(ports->WritePixelsToBaseLevel(record->newSelection->port, &all, &memory), 0);
  };
  ASSERT_EQ(Play(ID("test.selection"), nullptr), 0);
  ASSERT_TRUE(Doc().content.hasSelection);
  EXPECT_EQ(Doc().content.selection.bytes, (std::vector<uint8_t>{0, 255, 255, 0, 0, 0, 0, 0}));
  // A selection plug-in that writes nothing leaves the selection alone.
  gSelection = nullptr;
  // With no hook the entry still reports success, so this tells an untouched mask apart from a
  // failed run. The earlier selection must survive it.
  ASSERT_EQ(Play(ID("test.selection"), nullptr), 0);
  EXPECT_TRUE(Doc().content.hasSelection);
}

TEST_F(PluginTest, TheDescriptorAnAutomationLeavesIsRecordedAndHandedBackOnReplay) {
  AddDocument(Content(2, 2, 3, {}));
  std::vector<int32_t> seen;
  gAutomation = [&](PSActionsPlugInMessage* message) -> SPErr {
    PIActionParameters* parameters = message->actionParameters;
    // Stays -1 when there is no descriptor or no such key, which is what the first run records in
    // `seen`.
    int32_t value = -1;
    if (parameters->descriptor) descriptors->GetInteger(parameters->descriptor, PSFourCC("vtPW"), &value);
    seen.push_back(value);
    // Replace the descriptor, as the engine automation stores its batch parameters.
    if (parameters->descriptor) descriptors->Free(parameters->descriptor);
    // The new descriptor isn't freed here: it stays in the message's parameters for the host to
    // record.
    descriptors->Make(&parameters->descriptor);
    descriptors->PutInteger(parameters->descriptor, PSFourCC("vtPW"), 640);
    return 0;
  };
  // Empties the log so that the play below is action 0 and the counts start from nothing.
  PSEmulatorHost::ClearRecording();
  ASSERT_EQ(Play(ID("test.automation"), nullptr, plugInDialogDisplay), 0);
  // One action makes two lines in the recording: the play itself, then the descriptor the
  // automation left.
  ASSERT_EQ(PSEmulatorHost::RecordedActionCount(), 1u);
  const std::vector<std::string> recording = PSEmulatorHost::Recording();
  ASSERT_EQ(recording.size(), 2u);
  EXPECT_EQ(recording[0], "play $test.automation 1 null -> 0");
  EXPECT_EQ(recording[1], R"(recorded [["vtPW",{"int":640}]])");
  ASSERT_EQ(PSEmulatorHost::ReplayAction(0, plugInDialogSilent), 0);
  // The replay hands back the 640 stored by the first run, so the automation sees -1 and then 640.
  EXPECT_EQ(seen, (std::vector<int32_t>{-1, 640}));
  EXPECT_EQ(PSEmulatorHost::ReplayAction(5, plugInDialogSilent), paramErr);
}

TEST_F(PluginTest, TheMainThreadLoopRunsCallsQueuedWhileAPlugInWaits) {
  AddDocument(Content(2, 2, 3, {}));
  bool ran = false;
  gAutomation = [&](PSActionsPlugInMessage*) -> SPErr {
    // A plug-in queues work for the main thread and waits in a loop of its own for it.
    QEventLoop wait;
    // The callback is passed as a plain function with a raw pointer, so it can't capture. This
    // struct carries the locals it needs.
    struct Context {
      bool* ran;
      QEventLoop* wait;
    } context{&ran, &wait};
    ZRProcessRunOnMainThread(
        [](void* raw, CFDictionaryRef) {
          auto* c = static_cast<Context*>(raw);
          *c->ran = true;
          c->wait->quit();
        },
        &context, nullptr);
    // Ends the wait after five seconds if the queued call never arrives. `ran` is then still false
    // and the hook returns -1, so the test fails instead of hanging.
    QTimer::singleShot(5000, &wait, &QEventLoop::quit);  // never waits out a real time-out
    wait.exec();
    return ran ? 0 : -1;
  };
  // A value the hook never returns, so a play that didn't happen differs from one that failed with
  // -1.
  int32_t result = -2;
  // `result` is read as soon as this returns, so the test relies on the call having finished by
  // then.
  PSEmulatorHost::RunOnMainThread([&] { result = Play(ID("test.automation"), nullptr); });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(ran);
}

TEST_F(PluginTest, APlugInFindsItsNameAndItsBundle) {
  const PSUIHooksSuite1* hooks = Acquire<PSUIHooksSuite1>(kPSUIHooksSuite, 1);
  const SPPluginsSuite4* plugins = Acquire<SPPluginsSuite4>(kSPPluginsSuite, 4);
  std::string name;
  // Starts as success, so the error expected below has to come from the call.
  SPErr located = 0;
  gAutomation = [&](PSActionsPlugInMessage* message) -> SPErr {
    ASZString text = nullptr;
    EXPECT_EQ(hooks->GetPluginName(message->d.self, &text), 0);
    ASUnicode units[64];
    // The final 1 asks for the size check: a name too long for 64 units gives an error, not a cut
    // copy. "Test Automation" needs 16 with its terminator.
    zstrings->AsUnicodeCString(text, units, 64, 1);
    for (ASUnicode* u = units; *u; ++u) name += static_cast<char>(*u);
    zstrings->Release(text);
    SPPlatformFileLocation file;
    located = plugins->GetPluginFileLocation(message->d.self, &file);
    return 0;
  };
  ASSERT_EQ(Play(ID("test.automation"), nullptr), 0);
  EXPECT_EQ(name, "Test Automation");
  EXPECT_EQ(located, kSPPluginNotFound);  // registered in-process: no bundle
  int local = 0;
  ASZString text = nullptr;
  // A reference that names no plug-in must give an error code. The address of a local serves as
  // one.
  EXPECT_EQ(hooks->GetPluginName(reinterpret_cast<SPPluginRef>(&local), &text), kSPBadParameterError);
}

TEST_F(PluginTest, TestsCanHaveTheUserCancel) {
  AddDocument(Content(2, 2, 3, {}));
  std::vector<Boolean> answers;
  gFilter = [&](int16_t selector, FilterRecord* filter, int16_t* result) {
    if (selector != filterSelectorStart) return;
    answers.push_back(filter->abortProc());
    // The filter itself turns the abort answer into a cancelled result. In the first play the
    // answer is 0 and the run succeeds.
    if (answers.back()) *result = static_cast<int16_t>(userCanceledErr);
  };
  EXPECT_EQ(Play(ID("test.filter"), nullptr), 0);
  PSEmulatorHost::SetUserCancels(true);
  EXPECT_EQ(Play(ID("test.filter"), nullptr), userCanceledErr);
  // Switched off once the cancelled play is done. Each play asks once, at start, hence exactly two
  // answers.
  PSEmulatorHost::SetUserCancels(false);
  EXPECT_EQ(answers, (std::vector<Boolean>{0, 1}));
}

TEST(SixteenBitRangeTest, HostSamplesMapToTheFullRangeAndBackExactly) {
  // Tries all 32769 host values. `ASSERT_EQ` stops at the first mismatch, where `EXPECT_EQ` could
  // report thousands.
  for (uint32_t v = 0; v <= 32768; ++v) ASSERT_EQ(PSEmuFrom16BitFull(PSEmuTo16BitFull(static_cast<uint16_t>(v))), v) << v;
  EXPECT_EQ(PSEmuTo16BitFull(32768), 65535);
  // The scale is 65535 / 32768, so the midpoint comes to 32767.5 and must round up to 32768.
  EXPECT_EQ(PSEmuTo16BitFull(16384), 32768);
  EXPECT_EQ(PSEmuFrom16BitFull(65535), 32768);
  EXPECT_EQ(PSEmuTo16BitFull(40000), 65535);  // beyond the host's range: its top
}

}  // namespace
