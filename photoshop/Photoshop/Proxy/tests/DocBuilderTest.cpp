// The document builder through the hidden plug-ins, played on our host the way the proxy
// controller plays them: documents, layers and write-backs.
#include "ProxyTestSupport.h"

#include <PSCommon/PSActionHelpers.h>
#include <PSProxy/CPSCtrlr.h>

#include "PSActionKit.h"

#include <PSCommon/PlatformSpecific.h>

#include <ZRDocument/ZRAlpha.h>
#include <ZRDocument/ZRChannel.h>
#include <ZRDocument/ZRLayer.h>

#include <string>

using namespace proxytest;

namespace {

// A null string gives an empty one, so a missing name fails a comparison instead of crashing. The
// buffer holds up to 255 bytes of UTF-8 and the terminator.
std::string Text(CFStringRef s) {
  char buffer[256] = {};
  if (s) CFStringGetCString(s, buffer, sizeof(buffer), kCFStringEncodingUTF8);
  return buffer;
}

// A layer without a channel array gives an empty list. The order is that of the array, which the
// tests compare as well.
std::vector<std::string> ExternalIDs(__ZRLayer* layer) {
  std::vector<std::string> ids;
  CFArrayRef channels = ZRLayerGetChannels(layer);
  for (CFIndex i = 0; channels && i < CFArrayGetCount(channels); ++i)
    ids.push_back(Text(ZRChannelGetExternalID(static_cast<CImageChannel*>(const_cast<void*>(CFArrayGetValueAtIndex(channels, i))))));
  return ids;
}

// In a 7 by 5 document no two colour samples are equal: a plane spans at most 6 * 700 + 4 * 300 =
// 5400, less than the step of 9000 between planes, and within a plane no two positions give the
// same sum. Swapped planes, rows or columns therefore show up.
uint32_t Background16(int32_t p, int32_t x, int32_t y) { return static_cast<uint32_t>(p * 9000 + x * 700 + y * 300); }

class DocBuilderTest : public HiddenPluginFixture {};

TEST_F(DocBuilderTest, LayeredSixteenBitDocumentWithAlphaComesOverWhole) {
  PSEmuContent content = Content(7, 5, 11, true, Background16);
  content.hResolution = 300.0;
  Open(content, u"Layered");
  // Fills mDoc from the host's current document. It comes before the CreateLayer calls, which add
  // layers to that same document.
  ASSERT_EQ(mAPI->CreateDocument(mDoc, kProxyPluginAutomation, 1), 0);
  EXPECT_EQ(ZRDocGetImageMode(mDoc), 11);
  EXPECT_EQ(ZRDocGetDepth(mDoc), 16);
  const ZRRect bounds = ZRDocGetBounds(mDoc);
  EXPECT_EQ(bounds.x, 0);
  EXPECT_EQ(bounds.width, 7);
  EXPECT_EQ(bounds.height, 5);
  EXPECT_DOUBLE_EQ(ZRDocGetDensityX(mDoc), 300.0);
  EXPECT_EQ(Text(ZRDocGetName(mDoc)), "Layered");
  EXPECT_EQ(ZRDocGetSelection(mDoc), nullptr);
  EXPECT_EQ(ZRDocGetSelectionDoc(mDoc), 0);  // no selection: an ordinary document
  CImageAlpha* alpha = ZRDocGetAlphaGroup(mDoc);
  ASSERT_NE(alpha, nullptr);
  ASSERT_EQ(CFArrayGetCount(ZRAlphaGetChannels(alpha)), 1);
  auto* alphaChannel = static_cast<CImageChannel*>(const_cast<void*>(CFArrayGetValueAtIndex(ZRAlphaGetChannels(alpha), 0)));
  EXPECT_EQ(Text(ZRChannelGetExternalID(alphaChannel)), "Alpha-0");
  EXPECT_EQ(Text(ZRChannelGetName(alphaChannel)), "Mask");
  // Pixels are compared with the host's own plane, so the expected values need not be repeated
  // here.
  EXPECT_EQ(ImagePlane(ZRAlphaGetImage(alpha), 0), HostPlane(Host(), Host().alphas[0].plane));

  // The merged composite, as the controller adds it, and the target layer by itself.
  ASSERT_EQ(mAPI->CreateLayer(mDoc, 3, CFSTR("Composite"), -1, 1, kFindLayerMergedComposite, -1), 0);
  // The null name ends up as "untitled", while the host id 2 is stored as given. Layers are
  // appended, so this one is at index 1, after the composite.
  ASSERT_EQ(mAPI->CreateLayer(mDoc, 3, nullptr, 2, 0, kFindLayerTarget, -1), 0);
  ASSERT_EQ(ZRDocGetLayerCount(mDoc), 2);
  __ZRLayer* composite = ZRDocGetLayerAtIndex(mDoc, 0);
  __ZRLayer* target = ZRDocGetLayerAtIndex(mDoc, 1);
  EXPECT_EQ(Text(ZRLayerGetName(composite)), "Composite");
  EXPECT_EQ(Text(ZRLayerGetName(target)), "untitled");
  EXPECT_EQ(ZRLayerGetPSLayerID(target), 2);
  EXPECT_EQ(ExternalIDs(composite), (std::vector<std::string>{"Image-0", "Image-1", "Image-2", "Transparency-3"}));
  std::vector<PSEmuPlane> colour;
  PSEmuPlane transparency;
  // The host works out the expected composite from its own layers. Planes 0 to 2 are compared with
  // the colour and plane 3 with the transparency.
  PSEmulatorHost::Composite(Host(), colour, transparency);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(ImagePlane(ZRLayerGetImage(composite), p), HostPlane(Host(), colour[p])) << p;
  EXPECT_EQ(ImagePlane(ZRLayerGetImage(composite), 3), HostPlane(Host(), transparency));
  const PSEmuLayer& top = *Host().LayerWithID(2);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(ImagePlane(ZRLayerGetImage(target), p), HostPlane(Host(), top.colour[p])) << p;
  EXPECT_EQ(ImagePlane(ZRLayerGetImage(target), 3), HostPlane(Host(), top.transparency));
  // Reading the composite and a single layer must leave the user's target layer as it was.
  EXPECT_EQ(Host().TargetID(), 2);
}

// The host's background layer has no transparency of its own, yet the layer still gets four
// channels. Plane 3 is filled with 255 for all 4 * 3 = 12 pixels, so code that reads layers can
// count on it being there.
TEST_F(DocBuilderTest, BackgroundLayerGetsAnOpaqueTransparencyPlane) {
  Open(Content(4, 3, 3, false, [](int32_t p, int32_t x, int32_t y) { return static_cast<uint32_t>(p * 50 + x + y); }));
  ASSERT_EQ(mAPI->CreateDocument(mDoc, kProxyPluginAutomation, 1), 0);
  EXPECT_EQ(ZRDocGetAlphaGroup(mDoc), nullptr);
  ASSERT_EQ(mAPI->CreateLayer(mDoc, 3, CFSTR("Composite"), -1, 1, kFindLayerTarget, -1), 0);
  __ZRLayer* layer = ZRDocGetLayerAtIndex(mDoc, 0);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(ExternalIDs(layer).size(), 4u);
  __ZRImage* image = ZRLayerGetImage(layer);
  EXPECT_EQ(ImagePlane(image, 3), std::vector<uint32_t>(12, 255u));
  EXPECT_EQ(ZRImageGetTransparency(image), 1);
  EXPECT_EQ(ImagePlane(image, 1), HostPlane(Host(), Host().layers[0].colour[1]));
}

// Which host layer a layer reads and which host id it stores, found by name.
TEST_F(DocBuilderTest, LayerFoundByNameAndTheFindByNameID) {
  // The name decides which pixels are read, and psLayerID together with target decides which id is
  // stored. The find-by-name id is replaced by the real id, 1, when the layer is found and target
  // is 1. With target 0, or when the name is not found, it stays; an ordinary id such as 5 is kept
  // even though the name led to another layer.
  struct Case {
    const char* name;
    int32_t psLayerID;
    int32_t target;
    int32_t storedID;
    bool readsBackground;  // the named layer was found (else the target layer is read)
  };
  const Case cases[] = {
      {"Background", kPSLayerIDFindByName, 1, 1, true},
      {"Background", kPSLayerIDFindByName, 0, kPSLayerIDFindByName, true},
      {"background", kPSLayerIDFindByName, 1, kPSLayerIDFindByName, false},  // exact, case and all
      {"Background", 5, 1, 5, true},
  };
  Open(Content(3, 2, 3, true, [](int32_t p, int32_t x, int32_t) { return static_cast<uint32_t>(10 + p + x); }));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.psLayerID) + " " + std::to_string(c.target));
    // A new document for each case keeps the layer under test at index 0, while all cases read the
    // same host document.
    __ZRDoc* doc = ZRDocCreate();
    ASSERT_EQ(mAPI->CreateDocument(doc, kProxyPluginAutomation, 1), 0);
    CFStringRef name = CFStringCreateWithCString(nullptr, c.name, kCFStringEncodingUTF8);
    ASSERT_EQ(mAPI->CreateLayer(doc, 3, name, c.psLayerID, c.target, kFindLayerByName, -1), 0);
    CFRelease(name);
    __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, 0);
    EXPECT_EQ(ZRLayerGetPSLayerID(layer), c.storedID);
    // When the name is not found, the expected pixels are those of layer 2, the target, and the
    // call still succeeds.
    const PSEmuLayer& read = c.readsBackground ? Host().layers[0] : *Host().LayerWithID(2);
    EXPECT_EQ(ImagePlane(ZRLayerGetImage(layer), 0), HostPlane(Host(), read.colour[0]));
    ZRDocRelease(doc);
  }
}

TEST_F(DocBuilderTest, SelectionDocumentLayersAreCutToTheSelection) {
  PSEmuContent content = Content(6, 2, 3, true, [](int32_t, int32_t, int32_t) { return 9u; });
  content.hasSelection = true;
  // Selects the left three of six columns, so each row of the mask is 255, 255, 255, 0, 0, 0.
  content.selection = Plane(content, [](int32_t x, int32_t) { return x < 3 ? 255u : 0u; });
  // With the layer fully opaque, the transparency that comes over is the selection mask alone.
  content.layers[1].transparency = content.FullPlane();
  Open(content);
  ASSERT_EQ(mAPI->CreateDocument(mDoc, kProxyPluginAutomation, 1), 0);
  EXPECT_EQ(ZRDocGetSelectionDoc(mDoc), 1);
  const ZRRect bounds = ZRDocGetBounds(mDoc);
  // The selection does not shrink the document: the bounds stay at the full 6 by 2, and the cut
  // shows in the transparency plane.
  EXPECT_EQ((std::vector<int32_t>{bounds.x, bounds.y, bounds.width, bounds.height}), (std::vector<int32_t>{0, 0, 6, 2}));
  ASSERT_EQ(mAPI->CreateLayer(mDoc, 3, nullptr, 2, 1, kFindLayerTarget, -1), 0);
  const std::vector<uint32_t> transparency = ImagePlane(ZRLayerGetImage(ZRDocGetLayerAtIndex(mDoc, 0)), 3);
  EXPECT_EQ(transparency, (std::vector<uint32_t>{255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0}));
}

TEST_F(DocBuilderTest, ApplyImageWritesOnlyDirtyChannelsAndGivesTheTargetBack) {
  Open(Content(5, 4, 3, true, [](int32_t p, int32_t x, int32_t y) { return static_cast<uint32_t>(p * 60 + x + y); }));
  ASSERT_EQ(mAPI->CreateDocument(mDoc, kProxyPluginAutomation, 1), 0);
  ASSERT_EQ(mAPI->CreateLayer(mDoc, 3, nullptr, 2, 1, kFindLayerTarget, -1), 0);
  __ZRLayer* layer = ZRDocGetLayerAtIndex(mDoc, 0);
  const std::vector<uint32_t> redBefore = HostPlane(Host(), Host().LayerWithID(2)->colour[0]);
  // One byte for each of the 5 * 4 pixels. They go into plane 1 alone, so the red plane saved
  // above should come back unchanged.
  std::vector<uint8_t> green(20, 77);
  ASSERT_EQ(ZRImageWrite2(ZRLayerGetImage(layer), ZRLayerGetBounds(layer), 1, 1, green.data(), 0, 0), 0);
  CFArrayRef channels = ZRLayerGetChannels(layer);
  // Flags the channel at index 1 and clears the others, so the outcome does not depend on the
  // flags CreateLayer left behind.
  for (CFIndex i = 0; i < CFArrayGetCount(channels); ++i)
    ZRChannelSetDirty(static_cast<CImageChannel*>(const_cast<void*>(CFArrayGetValueAtIndex(channels, i))), i == 1);
  // Layer 2 must now be found through the id stored in the layer, since the host's current target
  // no longer points to it.
  ASSERT_EQ(SetTargetLayerID(1, true), 0);  // the application works on another target meanwhile

  ASSERT_EQ(mAPI->ApplyImage(mDoc, ZRLayerGetID(layer), false), 0);
  EXPECT_EQ(HostPlane(Host(), Host().LayerWithID(2)->colour[1]), std::vector<uint32_t>(20, 77u));
  EXPECT_EQ(HostPlane(Host(), Host().LayerWithID(2)->colour[0]), redBefore);
  // A successful write clears the flag, so the channel does not count as changed any more.
  EXPECT_FALSE(ZRChannelGetDirty(static_cast<CImageChannel*>(const_cast<void*>(CFArrayGetValueAtIndex(channels, 1)))));
  // The target given back is the one in force when ApplyImage was called, 1, not the layer that
  // was written.
  EXPECT_EQ(Host().TargetID(), 1);
}

TEST_F(DocBuilderTest, AlphaAndNewSelectionGoBackThroughTheirPlugins) {
  Open(Content(4, 2, 3, true, [](int32_t, int32_t, int32_t) { return 1u; }));
  // Created for the selection plug-in, unlike the other documents here. The test expects it to
  // carry a new, separate selection to write into, although the host has none yet.
  ASSERT_EQ(mAPI->CreateDocument(mDoc, kProxyPluginSelection, 1), 0);
  CImageAlpha* alpha = ZRDocGetAlphaGroup(mDoc);
  CImageSelection* fresh = ZRDocGetNewSelection(mDoc);
  ASSERT_NE(alpha, nullptr);
  ASSERT_NE(fresh, nullptr);
  // Eight bytes each for the 4 by 2 document. The selection covers the left two columns of both
  // rows.
  std::vector<uint8_t> alphaBytes(8, 200), selectionBytes = {255, 255, 0, 0, 255, 255, 0, 0};
  ASSERT_EQ(ZRImageWrite2(ZRAlphaGetImage(alpha), ZRAlphaGetBounds(alpha), 0, 0, alphaBytes.data(), 0, 0), 0);
  ASSERT_EQ(ZRImageWrite2(ZRSelectionGetImage(fresh), ZRSelectionGetBounds(fresh), 0, 0, selectionBytes.data(), 0, 0), 0);
  // The pixels were written straight into the images, so the test marks both channels dirty itself
  // before applying them.
  ZRChannelSetDirty(static_cast<CImageChannel*>(const_cast<void*>(CFArrayGetValueAtIndex(ZRAlphaGetChannels(alpha), 0))), true);
  ZRChannelSetDirty(static_cast<CImageChannel*>(const_cast<void*>(CFArrayGetValueAtIndex(ZRSelectionGetChannels(fresh), 0))), true);

  ASSERT_EQ(mAPI->ApplyAlpha(mDoc), 0);
  ASSERT_EQ(mAPI->ApplyNewSelection(mDoc), 0);
  EXPECT_EQ(HostPlane(Host(), Host().alphas[0].plane), std::vector<uint32_t>(8, 200u));
  // Fatal, because the next line reads a selection that did not exist before ApplyNewSelection.
  ASSERT_TRUE(Host().hasSelection);
  EXPECT_EQ(HostPlane(Host(), Host().selection), (std::vector<uint32_t>{255, 255, 0, 0, 255, 255, 0, 0}));

  const uint8_t path[] = {1, 2, 3, 4, 5};
  CFDataRef data = CFDataCreate(nullptr, path, sizeof(path));
  ZRDocSetSelectionPath(mDoc, data);
  // The test gives up its own reference before the path is applied, so the bytes that reach the
  // host's work path come from what the document kept.
  CFRelease(data);
  ASSERT_EQ(mAPI->ApplySelectionPath(mDoc), 0);
  EXPECT_EQ(Host().workPath, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

// What the hidden filter does with descriptors that CFilterAPI did not make.
TEST_F(DocBuilderTest, HiddenFilterRefusesWhatItWasNotSent) {
  Open(Content(2, 2, 3, false, [](int32_t, int32_t, int32_t) { return 0u; }));
  uint32_t event = 0;
  ASSERT_EQ(PSEmulatorHost::EventFromText(std::string("$") + kHiddenFilterID, &event), 0);
  struct Case {
    const char* descriptor;
    int32_t result;
  };
  // The 64-bit values are written as strings because a JSON number read as a double cannot hold
  // every 64-bit integer exactly.
  const Case cases[] = {
      {R"([["Cmd ",{"int":7}]])", 0},
      {"", -50},  // from the host's own filter menu: no descriptor at all
      {R"([["Cmd ",{"int":4}],["Doc ",{"int64":"140737488355328"}]])", static_cast<int32_t>(PSFourCC("PARM"))},
      {R"([["Cmd ",{"int":1}],["Doc ",{"int64":"1"}],["PlTy",{"int":3}]])", static_cast<int32_t>(PSFourCC("PARM"))},
  };
  for (const Case& c : cases) {
    std::string result, error;
    const int32_t played = PSEmulatorHost::PlayJson(event, c.descriptor, plugInDialogSilent, result, error);
    // A filter reports its result in 16 bits, so both sides are narrowed before comparing. 'PARM'
    // is 0x5041524D and becomes 0x524D, that is 21069, while 0 and -50 pass unchanged.
    EXPECT_EQ(static_cast<int16_t>(played), static_cast<int16_t>(c.result)) << c.descriptor << " " << error;
  }
  // None of the calls, refused or accepted, added a layer to the host document.
  EXPECT_EQ(Host().layers.size(), 1u);
}

}  // namespace

namespace {

// The filter entry is a plain function pointer and cannot capture anything, so the work for the
// current call is passed through this global.
std::function<void(FilterRecord*)> gProbe;

// The host calls this for several selectors in one run. The body runs at the start selector, and
// the rest just report success, so it is executed once per play.
void ProbeEntry(int16_t selector, void* parameters, intptr_t*, int16_t* result) {
  *result = 0;
  if (selector == filterSelectorStart && gProbe) gProbe(static_cast<FilterRecord*>(parameters));
}

// Runs `body` with a builder on the record of a filter call on the current document.
void InBuilder(const std::function<void(CDocBuilder&)>& body) {
  ASSERT_EQ(PSEmulatorHost::RegisterFilter("test.proxy.probe", &ProbeEntry, "Probe"), 0);
  // Captures body by reference, so it is valid only while InBuilder is running. That is why gProbe
  // is emptied again after the play, before body can go out of scope.
  gProbe = [&](FilterRecord* record) {
    // The builder lives no longer than the filter call whose record it uses.
    CDocBuilder builder;
    builder.SetFilterRecord(record);
    body(builder);
  };
  uint32_t event = 0;
  ASSERT_EQ(PSEmulatorHost::EventFromText("$test.proxy.probe", &event), 0);
  std::string result, error;
  EXPECT_EQ(PSEmulatorHost::PlayJson(event, "", plugInDialogSilent, result, error), 0) << error;
  gProbe = nullptr;
}

TEST_F(DocBuilderTest, DocumentIDFromTheXmpPacket) {
  struct Case {
    const char* packet;
    const char* id;
  };
  // The id is the text between the tags after its last colon: "xmp.did:1234" gives "1234", "a:b:c"
  // gives "c", and text without a colon is taken whole. A missing opening or closing tag gives an
  // empty id.
  const Case cases[] = {
      {"<x><xmpMM:DocumentID>xmp.did:1234</xmpMM:DocumentID></x>", "1234"},
      {"<xmpMM:DocumentID>a:b:c</xmpMM:DocumentID>", "c"},
      {"<xmpMM:DocumentID>plain</xmpMM:DocumentID>", "plain"},
      {"<xmpMM:DocumentID>never closed", ""},
      // The tag is the packet's last bytes, with no terminator after it in the handle.
      {"<x/><xmpMM:DocumentID>", ""},
      {"<x/>", ""},
  };
  for (const Case& c : cases) {
    PSEmuContent content = Content(2, 2, 3, false, [](int32_t, int32_t, int32_t) { return 0u; });
    content.xmp = c.packet;
    Open(content);
    // Starts with old text to show that GetDocumentID clears its output when it finds nothing,
    // rather than leaving it untouched.
    std::string id = "stale";
    InBuilder([&](CDocBuilder& builder) { builder.GetDocumentID(id); });
    EXPECT_EQ(id, c.id) << c.packet;
  }
}

TEST_F(DocBuilderTest, ChannelPixelsNeedTheImagesSizeAndReadNothingWithoutChannels) {
  Open(Content(4, 3, 3, false, [](int32_t, int32_t x, int32_t) { return static_cast<uint32_t>(x); }));
  InBuilder([&](CDocBuilder& builder) {
    __ZRImage* image = nullptr;
    // The two rectangles order their numbers differently: ZRRect is x, y, width, height and VRect
    // is top, left, bottom, right. So {0, 0, 4, 3} here and {0, 0, 3, 4} below describe the same 4
    // by 3 area.
    ASSERT_EQ(ZRImageCreateWithParams(ZRRect{0, 0, 4, 3}, 8, 3, &image), 0);
    CFArrayRef none = CFArrayCreate(nullptr, nullptr, 0, nullptr);
    // GetChannelsCopy hands over a reference, which is released at the end of the lambda.
    CFArrayRef three = CDocBuilder::GetChannelsCopy(builder.GetDocInfo()->targetCompositeChannels);
    EXPECT_EQ(builder.ReadChannelPixels(image, none, VRect{0, 0, 3, 4}), 0);
    EXPECT_EQ(builder.ReadChannelPixels(image, three, VRect{0, 0, 2, 4}), 1005);  // one row short
    EXPECT_EQ(builder.ReadChannelPixels(image, three, VRect{0, 0, 3, 4}), 0);
    // The source value is x, so each of the three rows reads 0, 1, 2, 3.
    EXPECT_EQ(ImagePlane(image, 2), (std::vector<uint32_t>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
    // No channel is dirty: nothing is written, and nothing fails.
    EXPECT_EQ(builder.WriteChannelPixels(image, none, three, VRect{0, 0, 3, 4}, false), 0);
    CFRelease(none);
    CFRelease(three);
    ZRImageRelease(image);
  });
}

}  // namespace

namespace {

// SmartFilterEntry appends to this, so it has to be cleared before each run.
std::string gSmartKeys;

// Stands in for a smart filter and logs the keys of the descriptor it gets, in their order,
// followed by the target layer id. Messages other than Photoshop's "do it" are answered with
// success and not logged, as they carry no run.
SPErr SmartFilterEntry(const char* caller, const char* selector, void* message) {
  if (std::string(caller) != kPSPhotoshopCaller || std::string(selector) != kPSDoIt) return 0;
  auto* play = static_cast<PSActionsPlugInMessage*>(message);
  const PSActionDescriptorProcs* d = PSActionKit::Descriptors();
  PIActionDescriptor descriptor = play->actionParameters ? play->actionParameters->descriptor : nullptr;
  uint32_t count = 0;
  if (descriptor) d->GetCount(descriptor, &count);
  for (uint32_t i = 0; i < count; ++i) {
    DescriptorKeyID key = 0;
    d->GetKey(descriptor, i, &key);
    // Unpacks the key from its highest byte down, so PSFourCC("FriL") reads "FriL" again. The
    // final 0 ends the string.
    char text[5] = {static_cast<char>(key >> 24), static_cast<char>(key >> 16), static_cast<char>(key >> 8), static_cast<char>(key), 0};
    gSmartKeys += std::string(text) + ";";
  }
  int32_t target = 0;
  if (descriptor && d->GetInteger(descriptor, PSFourCC("FriL"), &target) == 0) gSmartKeys += "target=" + std::to_string(target);
  return 0;
}

// The smart-object road hands the smart filter the target layer and the views of what
// lies above and below it, and the filter's result is the run's.
TEST_F(DocBuilderTest, SmartFilterGetsTheTargetAndItsNeighbours) {
  PSEmuContent content = Content(3, 2, 3, true, [](int32_t, int32_t, int32_t) { return 1u; });
  PSEmuLayer above = content.NewLayer(u"Above");
  // The planes NewLayer came with are dropped, and the layer gets three full colour planes and
  // full transparency.
  above.colour.clear();
  for (int p = 0; p < 3; ++p) above.colour.push_back(content.FullPlane());
  above.transparency = content.FullPlane();
  content.layers.push_back(above);
  // Layer 2 becomes the smart object. It lies between the background and "Above", so there is
  // something to show on both sides of it.
  content.layers[1].smartObject = true;
  Open(content);
  ASSERT_EQ(PSEmulatorHost::RegisterAutomation("test.proxy.smart", &SmartFilterEntry, "Smart"), 0);
  gSmartKeys.clear();
  auto* record = new CRunInfo();
  // The same id under which the entry was registered above; the controller finds the filter to run
  // through it.
  record->SetSmartFilterID(CFSTR("test.proxy.smart"));
  auto* controller = new CPSCtrlr();
  PIActionParameters parameters{plugInDialogSilent, 0, nullptr};
  ASSERT_EQ(PlatformSpecific::InitAutomation(), 0);  // as the automation's DoIt does first
  EXPECT_EQ(controller->RunSmartFilter(record, &parameters), 0);
  // Compares the whole log, so a missing, additional or reordered key fails, and so does a target
  // other than layer 2.
  EXPECT_EQ(gSmartKeys, "FraL;FaiL;FrcL;FriL;FrbL;FbiL;target=2");
  // The view layers the handler made are gone again and the target is the target again.
  EXPECT_EQ(Host().layers.size(), 3u);
  EXPECT_EQ(Host().TargetID(), 2);
  // RunSmartFilter may leave a descriptor in the parameters, and as the caller the test has to
  // free it.
  if (parameters.descriptor) PSActionKit::Descriptors()->Free(parameters.descriptor);
  controller->Release();
  record->Release();
}

}  // namespace
