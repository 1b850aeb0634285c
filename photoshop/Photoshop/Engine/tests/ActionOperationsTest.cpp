// The automation's document, layer and channel operations as the host records them, and
// what it learns of a document.
#include <PSEngine/VTAction.h>
#include <PSEngine/VTErrors.h>

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using enginetest::HostFixture;

namespace {

class ActionOperationsTest : public HostFixture {
 protected:
  // A document of `layers` above a background (names "L1", "L2", ...) and `alphas` alpha
  // channels; the automation object reads it.
  void OpenDocument(int layers, int alphas, bool background = true) {
    PSEmuContent content = enginetest::Content(10, 8, 3, [](int32_t, int32_t, int32_t) { return 5u; });
    if (!background) content.layers.clear();
    for (int i = 0; i < layers; ++i) {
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
    content.targetIDs = {content.layers.back().id};
    Open(content);
    PSEmulatorHost::ClearRecording();
  }
  // The plays recorded since the last call (gets left out).
  std::vector<std::string> Take() {
    std::vector<std::string> plays;
    for (const std::string& line : PSEmulatorHost::Recording())
      if (line.rfind("play ", 0) == 0) plays.push_back(line);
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
  EXPECT_EQ(mAction.channelCount(), 5);
  EXPECT_EQ(mAction.getCompositeChannelCount(), 3);
  EXPECT_EQ(mAction.getAlphaChannelCount(), 2);
  LayerType type = kLayerUnknown;
  EXPECT_EQ(mAction.getLayerType(0, &type), 0);
  EXPECT_EQ(type, kLayerBackground);
  EXPECT_EQ(mAction.getLayerType(3, &type), kVTErrBadParam);
}

TEST_F(ActionOperationsTest, OperationsAsRecorded) {
  OpenDocument(1, 1);
  ASSERT_EQ(mAction.getDocumentInfo(), 0);
  Take();
  struct Case {
    const char* name;
    std::function<int32_t()> run;
    std::string line;
  };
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
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run(), 0) << c.name;
    const std::vector<std::string> lines = Take();
    ASSERT_FALSE(lines.empty()) << c.name;
    EXPECT_EQ(lines.front().substr(0, c.line.size()), c.line) << c.name;
  }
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
  EXPECT_NE(lines.front().find(R"({"class":"Lyr ","enum":["Ordn","Trgt"]})"), std::string::npos) << lines.front();
  // Selecting the layer selects every channel, the last first.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[1].find(R"("index":3)"), std::string::npos);
  EXPECT_NE(lines[3].find(R"("index":1)"), std::string::npos);
  EXPECT_NE(lines[3].find(R"(["Extd",{"bool":true}])"), std::string::npos);

  PSEmulatorHost::Reset();
  sSPBasic = PSEmulatorHost::BasicSuite();
  OpenDocument(2, 0, false);
  VTAction action(nullptr);
  ASSERT_EQ(action.getDocumentInfo(), 0);
  ASSERT_EQ(action.layerCount(), 2);
  Take();
  EXPECT_EQ(action.selectLayerAt(0), 0);
  lines = Take();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find(R"({"class":"Lyr ","index":1})"), std::string::npos) << lines.front();
}

TEST_F(ActionOperationsTest, HiddenLayersAreShownForTheirWriteAndHiddenAgain) {
  OpenDocument(1, 0);
  PSEmulatorHost::CurrentDocument()->content.layers[1].visible = false;
  ASSERT_EQ(mAction.getDocumentInfo(), 0);
  bool visible = true;
  ASSERT_EQ(mAction.isLayerVisible(1, &visible), 0);
  EXPECT_FALSE(visible);
  ASSERT_EQ(mAction.selectLayerAt(1), 0);
  EXPECT_TRUE(PSEmulatorHost::CurrentDocument()->content.layers[1].visible);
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
  ASSERT_EQ(mAction.layerRecords().size(), 2u);
  const VTLayerRecord& second = mAction.layerRecords()[1];
  EXPECT_EQ(second.layerIndex, 1);
  EXPECT_EQ(second.channelCount, 3);
  const std::string path = second.files[2].path;
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "VTScratchLayer1-2");
  ASSERT_EQ(mAction.clearScratchDir(), 0);
  ASSERT_EQ(mAction.createScratchFiles(), 0);
  EXPECT_EQ(VTFileUtils::fileExists(second.files[2].path) & 8, 8);
  mAction.disposeLayerData();
  char scratch[kVTMaxPath + 1];
  ASSERT_EQ(VTFileUtils::getScratchDirPath(scratch), 0);
  EXPECT_EQ(VTFileUtils::removeDirectory(scratch), 0);
}

}  // namespace
