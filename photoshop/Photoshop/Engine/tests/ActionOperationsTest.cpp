// The automation's document, layer and channel operations as the host records them, and
// what it learns of a document.
#include <PSEngine/VTAction.h>
#include <PSEngine/VTErrors.h>
#include <PSEngine/VTFilter.h>

#include "PSActionKit.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using enginetest::HostFixture;

namespace {

// Each test opens a document in the emulated host and lets the automation object work on it. The
// checks then look either at the plays the host recorded or at the document as it stands
// afterwards.
class ActionOperationsTest : public HostFixture {
 protected:
  // A document of `layers` above a background (names "L1", "L2", ...) and `alphas` alpha
  // channels; the automation object reads it.
  void OpenDocument(int layers, int alphas, bool background = true) {
    // 10 wide, 8 high, three channels, every sample 5; the gallery wrap test relies on that
    // uniform value.
    PSEmuContent content = enginetest::Content(10, 8, 3, [](int32_t, int32_t, int32_t) { return 5u; });
    // The content arrives with the background as its layer, so clearing the list leaves only what
    // the loop adds.
    if (!background) content.layers.clear();
    for (int i = 0; i < layers; ++i) {
      // The number is a single character counted up from '1', so the names are sensible for up to
      // nine layers.
      PSEmuLayer layer = content.NewLayer(u"L" + std::u16string(1, static_cast<char16_t>(u'1' + i)));
      layer.transparency = content.FullPlane();
      content.layers.push_back(layer);
    }
    for (int a = 0; a < alphas; ++a) {
      PSEmuAlpha alpha;
      alpha.name = u"Alpha";
      alpha.plane = content.BlankPlane();
      content.alphas.push_back(alpha);
    }
    // The topmost layer becomes the target. back() needs a layer to exist, so a call without a
    // background must ask for at least one.
    content.targetIDs = {content.layers.back().id};
    Open(content);
    // Whatever opening the document recorded must not turn up in the first Take.
    PSEmulatorHost::ClearRecording();
  }
  // The plays recorded since the last call (gets left out).
  std::vector<std::string> Take() {
    std::vector<std::string> plays;
    for (const std::string& line : PSEmulatorHost::Recording())
      if (line.rfind("play ", 0) == 0) plays.push_back(line);
    // This drops the gets along with the plays, so the next call sees only what happens from here
    // on.
    PSEmulatorHost::ClearRecording();
    return plays;
  }
  VTAction mAction{nullptr};
};

TEST_F(ActionOperationsTest, DocumentInformation) {
  OpenDocument(2, 2);
  ASSERT_EQ(mAction.getDocumentInfo(), 0);
  EXPECT_EQ(mAction.width(), 10);
  EXPECT_EQ(mAction.height(), 8);
  EXPECT_EQ(mAction.layerCount(), 3);  // 'NmbL' 2 plus the background
  EXPECT_EQ(mAction.pixelLayerCount(), 3);
  // Three composite channels plus the two alphas.
  EXPECT_EQ(mAction.channelCount(), 5);
  EXPECT_EQ(mAction.getCompositeChannelCount(), 3);
  EXPECT_EQ(mAction.getAlphaChannelCount(), 2);
  LayerType type = kLayerUnknown;
  EXPECT_EQ(mAction.getLayerType(0, &type), 0);
  EXPECT_EQ(type, kLayerBackground);
  // Layers count from 0 at the background, so three layers end at index 2 and 3 is refused.
  EXPECT_EQ(mAction.getLayerType(3, &type), kVTErrBadParam);
}

TEST_F(ActionOperationsTest, OperationsAsRecorded) {
  OpenDocument(1, 1);
  ASSERT_EQ(mAction.getDocumentInfo(), 0);
  int32_t id = 0;
  ASSERT_EQ(mAction.getDocumentID(&id), 0);
  PSEmuDocument* document = PSEmulatorHost::CurrentDocument();
  // The snapshot is put into the host directly, so the last case has a "Before" to find by name.
  document->snapshots.push_back(PSEmuHistoryState{u"Before", document->content});
  // Discards anything recorded while the document was read.
  Take();
  struct Case {
    const char* name;
    std::function<int32_t()> run;
    // The expected beginning of the first play; later plays and anything after this text are not
    // compared.
    std::string line;
  };
  // The cases run in this order on one document, each on what the previous one left. Sizes are
  // played in points: 20 × 16 pixels at 144 become 20 · 72 / 144 = 10 and 8, and the 40 × 32
  // canvas becomes 20 and 16. The crop rectangle is given as top, left, bottom, right. Alpha
  // channel 0 is the host's channel 4, because the host counts from 1 and the three composite
  // channels come first.
  const std::vector<Case> cases = {
      {"rotate", [&] { return mAction.rotateDoc(90); },
       R"(play Rtte 2 [["null",{"ref":[{"class":"Dcmn","enum":["Ordn","Frst"]}]}],["Angl",{"unit":"#Ang","value":90}]])"},
      {"crop", [&] { return mAction.cropDocument(VRect{1, 2, 7, 9}, 72); },
       R"(play Crop 0 [["T   ",{"keys":[["Top ",{"unit":"#Pxl","value":1}],["Btom",{"unit":"#Pxl","value":7}],)"
       R"(["Left",{"unit":"#Pxl","value":2}],["Rght",{"unit":"#Pxl","value":9}]],"object":"Rctn"}],["Angl",{"unit":"#Ang","value":0}],)"
       R"(["Rslt",{"unit":"#Rsl","value":72}]])"},
      {"image size", [&] { return mAction.resizeDocument(20, 16, 144); },
       R"(play ImgS 0 [["Wdth",{"unit":"#Rlt","value":10}],["Hght",{"unit":"#Rlt","value":8}],["Rslt",{"unit":"#Rsl","value":144}],)"
       R"(["Intr",{"enum":["Intp","Nrst"]}]])"},
      {"canvas size", [&] { return mAction.resizeCanvas(40, 32, 144); },
       R"(play CnvS 0 [["Wdth",{"unit":"#Rlt","value":20}],["Hght",{"unit":"#Rlt","value":16}],["Hrzn",{"enum":["HrzL","Cntr"]}],)"
       R"(["Vrtc",{"enum":["VrtL","Cntr"]}]])"},
      {"resolution", [&] { return mAction.changeResolution(300); }, R"(play ImgS 2 [["Rslt",{"unit":"#Rsl","value":300}]])"},
      {"select channel", [&] { return mAction.selectAlphaChannelAt(0); }, R"(play slct 2 [["null",{"ref":[{"class":"Chnl","index":4}]}]])"},
      {"select document", [&] { return mAction.selectDocumentByID(id); },
       R"(play slct 2 [["null",{"ref":[{"class":"Dcmn","id":)" + std::to_string(id) + "}]}]]"},
      {"select snapshot", [&] { return mAction.selectHistory("Before"); },
       R"(play slct 2 [["null",{"ref":[{"class":"SnpS","name":"Before"}]}]])"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run(), 0) << c.name;
    const std::vector<std::string> lines = Take();
    // front() below needs at least one line, so an operation that played nothing has to stop the
    // test here.
    ASSERT_FALSE(lines.empty()) << c.name;
    EXPECT_EQ(lines.front().substr(0, c.line.size()), c.line) << c.name;
  }
}

TEST_F(ActionOperationsTest, ANewDocumentIsAskedForInPointsAtItsResolution) {
  OpenDocument(0, 0);
  // Starts from an empty recording, so the first line taken below is the request itself.
  Take();
  // The emulated host makes no documents; what counts here is the request as it is played.
  mAction.makeNewDocument(20, 16, 144);
  const std::vector<std::string> lines = Take();
  ASSERT_FALSE(lines.empty());
  // 20 and 16 pixels at 144 per inch are 10 and 8 points; the resolution itself is passed on
  // unchanged.
  const std::string expected =
      R"(play Mk   0 [["Nw  ",{"keys":[["Wdth",{"unit":"#Rlt","value":10}],["Hght",{"unit":"#Rlt","value":8}],)"
      R"(["Rslt",{"unit":"#Rsl","value":144}],["Fl  ",{"enum":["Fl  ","Wht "]}],["Md  ",{"class":"RGBM"}]],"object":"Dcmn"}]])";
  EXPECT_EQ(lines.front().substr(0, expected.size()), expected);
}

TEST_F(ActionOperationsTest, LayersAreAddressedByTheirIndexOrAsTheTarget) {
  // With a background the automation's layer i is the host's index i; alone it is the target.
  OpenDocument(0, 0);
  ASSERT_EQ(mAction.getDocumentInfo(), 0);
  ASSERT_EQ(mAction.layerCount(), 1);
  Take();
  EXPECT_EQ(mAction.selectLayerAt(0), 0);
  std::vector<std::string> lines = Take();
  ASSERT_FALSE(lines.empty());
  // A lone background is addressed as the current target instead of by a number.
  EXPECT_NE(lines.front().find(R"({"class":"Lyr ","enum":["Ordn","Trgt"]})"), std::string::npos) << lines.front();
  // Selecting the layer selects every channel, the last first.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[1].find(R"("index":3)"), std::string::npos);
  EXPECT_NE(lines[3].find(R"("index":1)"), std::string::npos);
  // 'Extd' adds the channel to the selection; without it only channel 1 would remain selected.
  EXPECT_NE(lines[3].find(R"(["Extd",{"bool":true}])"), std::string::npos);

  // The second half needs a host without the first document; the basic suite pointer is set again
  // after the reset, before anything uses it.
  PSEmulatorHost::Reset();
  sSPBasic = PSEmulatorHost::BasicSuite();
  OpenDocument(2, 0, false);
  // A new object, since mAction still holds what it learned of the first document.
  VTAction action(nullptr);
  ASSERT_EQ(action.getDocumentInfo(), 0);
  ASSERT_EQ(action.layerCount(), 2);
  Take();
  EXPECT_EQ(action.selectLayerAt(0), 0);
  lines = Take();
  ASSERT_FALSE(lines.empty());
  // Without a background the host's numbers start at 1, so the automation's layer 0 is the host's
  // index 1.
  EXPECT_NE(lines.front().find(R"({"class":"Lyr ","index":1})"), std::string::npos) << lines.front();
}

TEST_F(ActionOperationsTest, HiddenLayersAreShownForTheirWriteAndHiddenAgain) {
  OpenDocument(1, 0);
  // Index 0 is the background, so this hides "L1" behind the automation's back, before it reads
  // the document.
  PSEmulatorHost::CurrentDocument()->content.layers[1].visible = false;
  ASSERT_EQ(mAction.getDocumentInfo(), 0);
  bool visible = true;
  ASSERT_EQ(mAction.isLayerVisible(1, &visible), 0);
  EXPECT_FALSE(visible);
  ASSERT_EQ(mAction.selectLayerAt(1), 0);
  // Selecting a hidden layer also shows it; setLayerVisible below hides it again.
  EXPECT_TRUE(PSEmulatorHost::CurrentDocument()->content.layers[1].visible);
  // Drops the plays of the selection, so the 'Hd  ' found below can only come from
  // setLayerVisible.
  Take();
  ASSERT_EQ(mAction.setLayerVisible(1, false), 0);
  EXPECT_FALSE(PSEmulatorHost::CurrentDocument()->content.layers[1].visible);
  std::vector<std::string> lines = Take();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("play Hd  ", 0) == 0; }));
  ASSERT_EQ(mAction.setLayerVisible(1, false), 0);  // already so: nothing is played
  lines = Take();
  EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("play ", 0) == 0; }));
}

TEST_F(ActionOperationsTest, ScratchFilesAreNamedByOrdinalAndChannel) {
  OpenDocument(1, 2);
  ASSERT_EQ(mAction.getDocumentInfo(), 0);
  ASSERT_EQ(mAction.allocLayerData(), 0);
  // One record for the background and one for "L1".
  ASSERT_EQ(mAction.layerRecords().size(), 2u);
  // A reference into the records, so it must not be used after disposeLayerData.
  const VTLayerRecord& second = mAction.layerRecords()[1];
  EXPECT_EQ(second.layerIndex, 1);
  // The document's two alphas are not counted among a layer's channels.
  EXPECT_EQ(second.channelCount, 3);
  const std::string path = second.files[2].path;
  // The name joins the record's ordinal and the channel: record 1, channel 2.
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "VTScratchLayer1-2");
  ASSERT_EQ(mAction.clearScratchDir(), 0);
  ASSERT_EQ(mAction.createScratchFiles(), 0);
  // Bit 8 of the result says that the path exists.
  EXPECT_EQ(VTFileUtils::fileExists(second.files[2].path) & 8, 8);
  mAction.disposeLayerData();
  char scratch[kVTMaxPath + 1];
  ASSERT_EQ(VTFileUtils::getScratchDirPath(scratch), 0);
  // Removal also succeeds for a folder that is already gone, so this cleans up in either case.
  EXPECT_EQ(VTFileUtils::removeDirectory(scratch), 0);
}

}  // namespace

namespace {

TEST_F(ActionOperationsTest, LayersAreClassified) {
  PSEmuContent content = enginetest::Content(10, 8, 3, [](int32_t, int32_t, int32_t) { return 5u; });
  // Appends a layer on top of the earlier ones, opaque unless shape changes it; the order of the
  // calls is the order of the stack.
  auto add = [&](const char16_t* name, const std::function<void(PSEmuLayer&)>& shape) {
    PSEmuLayer layer = content.NewLayer(name);
    layer.transparency = content.FullPlane();
    shape(layer);
    content.layers.push_back(layer);
  };
  // Bottom first: group end, its content, the group itself, then text, adjustment, smart object.
  add(u"</Layer group>", [](PSEmuLayer& l) { l.kind = PSEmuLayerKind::GroupEnd; l.colour.clear(); });
  add(u"Inside", [](PSEmuLayer&) {});
  add(u"Group", [](PSEmuLayer& l) { l.kind = PSEmuLayerKind::GroupStart; l.colour.clear(); });
  add(u"Words", [](PSEmuLayer& l) { l.text = true; });
  add(u"Curves", [](PSEmuLayer& l) { l.adjustment = true; });
  add(u"Smart", [](PSEmuLayer& l) { l.smartObject = true; });
  content.targetIDs = {content.layers.back().id};
  Open(content);
  ASSERT_EQ(mAction.getDocumentInfo(), 0);
  // The background and the six layers added above.
  ASSERT_EQ(mAction.layerCount(), 7);
  // Indexed by the automation's layer number, with the background at 0; both group markers take a
  // number of their own.
  const std::vector<LayerType> expected = {kLayerBackground, kLayerGroupEnd, kLayerPixel,      kLayerGroupStart,
                                           kLayerText,       kLayerAdjustment, kLayerSmartObject};
  for (int32_t i = 0; i < 7; ++i) {
    LayerType type = kLayerUnknown;
    ASSERT_EQ(mAction.getLayerType(i, &type), 0) << i;
    EXPECT_EQ(type, expected[static_cast<size_t>(i)]) << i;
  }
  // Only the background and "Inside" count; text, adjustment and smart object layers do not, nor
  // do the group markers.
  EXPECT_EQ(mAction.pixelLayerCount(), 2);
  ASSERT_EQ(mAction.allocLayerData(), 0);
  // Records exist for pixel layers only, so a record's ordinal and its layerIndex can differ:
  // record 1 describes layer 2.
  ASSERT_EQ(mAction.layerRecords().size(), 2u);
  EXPECT_EQ(mAction.layerRecords()[1].layerIndex, 2);  // the layer inside the group
}

TEST_F(ActionOperationsTest, BatchParametersNeedTheirSizeMode) {
  OpenDocument(0, 0);
  // The descriptor starts out null and is made below, so the test owns it and has to free it.
  PIActionParameters parameters = {plugInDialogSilent, 0, nullptr};
  PSActionsPlugInMessage message = {};
  message.actionParameters = &parameters;
  // mAction outlives this local message, which is why the pointer is taken back before the test
  // ends.
  mAction.setMessage(&message);
  const PSActionDescriptorProcs* descriptors = PSActionKit::Descriptors();
  ASSERT_NE(descriptors, nullptr);
  ASSERT_EQ(descriptors->Make(&parameters.descriptor), 0);
  // A value without the size mode: the load below succeeds yet leaves the batch marked as not
  // valid.
  descriptors->PutInteger(parameters.descriptor, PSFourCC("vtPW"), 100);
  VTGetSceneData data = {};
  EXPECT_EQ(mAction.loadBatchParams(&data), 0);
  EXPECT_FALSE(data.batch.valid);  // no 'vtBP': nothing is loaded
  descriptors->PutEnumerated(parameters.descriptor, PSFourCC("vtBP"), PSFourCC("tyBP"), PSFourCC("bpMN"));
  descriptors->PutFloat(parameters.descriptor, PSFourCC("vtHM"), 2.0);
  descriptors->PutFloat(parameters.descriptor, PSFourCC("vtVM"), 2.0);
  descriptors->PutInteger(parameters.descriptor, PSFourCC("vtBS"), 3);
  descriptors->PutInteger(parameters.descriptor, PSFourCC("vtTD"), 25);
  EXPECT_NE(mAction.loadBatchParams(&data), 0);  // 'vtTS' is read without a presence test
  descriptors->PutInteger(parameters.descriptor, PSFourCC("vtTS"), 0);
  // Starts from a cleared record, so nothing the failed load may have written can satisfy the
  // checks.
  data = VTGetSceneData{};
  ASSERT_EQ(mAction.loadBatchParams(&data), 0);
  EXPECT_TRUE(data.batch.valid);
  // The enumerated value 'bpMN' is read as size mode 2.
  EXPECT_EQ(data.batch.sizeMode, 2);
  EXPECT_EQ(data.batch.hmag, 2.0f);
  descriptors->Free(parameters.descriptor);
  mAction.setMessage(nullptr);
  // Without a message there is no descriptor to read or write, and both directions refuse.
  EXPECT_EQ(mAction.loadBatchParams(&data), kVTErrBadParam);
  EXPECT_EQ(mAction.storeBatchParams(&data), kVTErrBadParam);
}

TEST_F(ActionOperationsTest, RotatedCropsTakeTheBoundingBox) {
  OpenDocument(0, 0);
  ASSERT_EQ(mAction.getDocumentInfo(), 0);
  Take();
  VTGetSceneData data = {};
  // The fields are the two magnifications, then left, top, width and height.
  data.scene = VTScene{1, 1, 10, 20, 100, 50};
  data.cropAngle = 90;
  data.resolution = 72;
  VTScene crop;
  ASSERT_EQ(mAction.applyCrop(&data, crop), 0);
  // 100 × 50 at (10, 20) turned about (60, 45): 50 × 100 from (35, -5).
  EXPECT_EQ(mAction.width(), 50);
  EXPECT_EQ(mAction.height(), 100);
  // After the crop the scene is expressed in the new document: it starts at 0 and has the turned
  // width.
  EXPECT_EQ(data.scene.left, 0.0f);
  EXPECT_EQ(data.scene.width, 50.0f);
  EXPECT_EQ(crop.left, 10.0f);  // the scene as it came
  const std::vector<std::string> lines = Take();
  ASSERT_FALSE(lines.empty());
  // The box may reach outside the document: top -5 and height 100 give bottom 95, left 35 and
  // width 50 give right 85.
  EXPECT_NE(lines.front().find(R"(["Top ",{"unit":"#Pxl","value":-5}],["Btom",{"unit":"#Pxl","value":95}],)"
                               R"(["Left",{"unit":"#Pxl","value":35}],["Rght",{"unit":"#Pxl","value":85}])"),
            std::string::npos)
      << lines.front();
}

TEST_F(ActionOperationsTest, GalleryWrapEnlargesTheCanvasAndAddsItsLayer) {
  // The engine's filter is registered before the wrap is asked for, so the host can find it when
  // it is played.
  ASSERT_EQ(PSEmulatorHost::RegisterFilter(kVTEngineFilterEventID, &VTFilterEntry, "Engine Filter"), 0);
  OpenDocument(0, 0);
  ASSERT_EQ(mAction.getDocumentInfo(), 0);
  VTGetSceneData data = {};
  // The scene covers the whole 10 × 8 document at magnification 1.
  data.scene = VTScene{1, 1, 0, 0, 10, 8};
  data.resolution = 72;
  data.batch.wrapEnabled = true;
  data.batch.wrapThickness = 3;
  data.batch.wrapMethod = 0;
  data.batch.wrapOnNewLayer = true;
  ASSERT_EQ(mAction.addGalleryWrap(data.scene, &data), 0);
  const PSEmuContent& after = PSEmulatorHost::CurrentDocument()->content;
  // The thickness is added on both sides: 10 + 2 · 3 = 16, and 8 + 2 · 3 = 14.
  EXPECT_EQ(after.width, 16);
  EXPECT_EQ(after.height, 14);
  ASSERT_EQ(after.layers.size(), 2u);
  EXPECT_EQ(after.layers[1].name, u"Gallery Wrap");
  // The wings are painted opaque into the new layer; the image area stays empty there.
  EXPECT_EQ(after.layers[1].transparency.bytes[0], 255);
  // The document is 5 everywhere, so whatever part of it the wing is made from, the corner is 5.
  EXPECT_EQ(after.layers[1].colour[0].bytes[0], 5);
  // Row 7, column 8 of the 16-wide plane. The old image now lies in columns 3 to 12 and rows 3 to
  // 10, so this is well inside it.
  EXPECT_EQ(after.layers[1].transparency.bytes[static_cast<size_t>(7 * 16 + 8)], 0);
  data.batch.wrapEnabled = false;
  EXPECT_EQ(mAction.addGalleryWrap(data.scene, &data), 0);
  // With the wrap switched off the call succeeds and leaves the canvas as the first wrap made it.
  EXPECT_EQ(PSEmulatorHost::CurrentDocument()->content.width, 16);
}

}  // namespace
