// Visits on a real application document of three layers (red over a half-transparent
// green, a hidden blue at the bottom): leaving by Cancel after a 300 % preview gives the
// document back as it was, and Done at 300 % with the fractal algorithm makes it three
// times larger.
#include "ModuleTestSupport.h"
#include "AppServicesForTests.h"

#include "DialogMessage.h"
#include "ScaleDialogController.h"
#include "KRPreset.h"

#include "KLDoc.h"

#include <ResizeSettings/ScaleDialogModel.h>

#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <HBX/HBXPreset.h>

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRCore/ZRProduct.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Holds one layer's name, visibility, bounds and pixel bytes by value, so a snapshot taken before
// a visit stays unchanged while the document is edited and can be compared field by field
// afterwards.
struct LayerState {
  QString name;
  bool visible;
  ZRRect bounds;
  std::vector<uint8_t> pixels;
};

// Walks the layers by index and looks up the id each call needs. It uses EXPECT rather than ASSERT
// because GoogleTest's ASSERT macros need a function returning void. A layer that yields no image
// is recorded with an empty pixel vector, so it still counts towards the number of layers
// compared.
std::vector<LayerState> StateOf(KLDoc* doc) {
  std::vector<LayerState> state;
  for (int32_t index = 0; index < doc->layerCount(); ++index) {
    const int32_t id = doc->layerIDAtIndex(index);
    __ZRImage* image = nullptr;
    EXPECT_EQ(0, doc->layerPixels(id, 0, kHBXPixelOptionRead, image));
    state.push_back(LayerState{doc->layerName(id), doc->layerVisible(id, 1), doc->layerBounds(id),
                               image ? krtest::ReadAll(image) : std::vector<uint8_t>{}});
  }
  return state;
}

class RealDoc : public ::testing::Test {
 protected:
  // Builds the native document, wraps it in a KLDoc, wires the host to it and only then starts the
  // plug-in, which receives the host's address. When an ASSERT fails here, GoogleTest skips the
  // test body but still calls TearDown, so doc may be null there.
  void SetUp() override {
    krtest::App();
    // The expected sizes in the tests derive from this 60 x 40 canvas: 300 % gives 180 x 120 and
    // 500 % gives 300 x 200.
    const ZRRect bounds{0, 0, 60, 40};
    __ZRDoc* native = ZRDocCreateWithParams(bounds, kZRColorSpaceRGB, 8, 3, 1, 72.0, 72.0);
    ZRDocSetOriginalDepth(native, 8);
    const struct {
      const char* name;
      float colour[4];
    } layers[] = {{"Red", {1, 0, 0, 1}}, {"Green", {0, 1, 0, 0.5f}}, {"Blue", {0, 0, 1, 1}}};
    for (const auto& l : layers) {
      // A Core Foundation Create call hands ownership to the caller, so the string is released
      // once the layer has been added.
      CFStringRef text = CFStringCreateWithCString(nullptr, l.name, kCFStringEncodingUTF8);
      __ZRLayer* layer = ZRDocAddLayerParams(native, text, bounds, false, 1, 0, -1);
      CFRelease(text);
      __ZRImage* image = nullptr;
      ASSERT_EQ(0, ZRImageCreateWithParams2(bounds, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, &image));
      ASSERT_EQ(0, ZRImageFillColor(image, l.colour, 0, 3));
      ZRLayerSetImage(layer, image);
      // Gives up the reference obtained from the create call above; the fixture keeps no image of
      // its own.
      ZRImageRelease(image);
    }
    doc = new KLDoc(apptest::context());
    ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerNone, false));
    // From here on the native document is reached through doc->nativeDoc(), so the fixture's own
    // reference goes.
    ZRDocRelease(native);
    // Index 2 is Blue, the last of the table. Having one hidden layer lets the tests check that
    // visibility survives both a cancelled and an applied visit.
    doc->setLayerVisible(doc->layerIDAtIndex(2), false, 1);
    doc->setTargetLayer(doc->layerIDAtIndex(0));
    host.target = doc;
    host.toolManagerObject = &tools;
    plugin = std::make_unique<KRPlugin>();
    plugin->setSettleInterval(0);
    plugin->startup(&host, nullptr);
  }
  // The plug-in goes first because it was started with a host whose target is this document. Left
  // to the member destructors, which run after TearDown, it would outlive the document.
  void TearDown() override {
    plugin.reset();
    if (doc) doc->Release();
  }
  // Starts one visit and returns the status of activate. Each visit gets a fresh run object,
  // replacing that of the visit before, and the same object must be passed to deactivate. Settings
  // are attached only if they could be created, so a failure there does not stop the visit.
  int32_t enter() {
    run = std::make_unique<HBXRunInfo>();
    HBXSettings* settings = nullptr;
    if (HBXSettings::create(QStringLiteral("KestinResizeRealDoc"), settings) == 0) run->setSettings(settings);
    return plugin->activate(*run);
  }
  // Chooses algorithm 1, sends the message that ends a slider drag, then sets the width. In the
  // width message 400 is the unit code for percent and 300.0 the number. A failed ASSERT ends only
  // this helper, and the calling test carries on.
  void preview300() {
    ScaleDialogController* controller = plugin->controller();
    controller->SendMessage(DM_AGORITHM_POPUP_CHANGED, 1, 0.0);
    controller->SendMessage(DM_SCROLL_LOOP_STOP, 0, 0.0);
    ASSERT_EQ(0, controller->SendMessage(DM_WIDTH_TEXT_CHANGED, 400, 300.0));
    ASSERT_NEAR(300, plugin->Model()->WidthD(DU_PERCENT), 0.5);
  }

  // Members are built in this order and destroyed in reverse, so app outlives the others, and crop
  // exists before tools takes its address.
  krtest::WithApp app;
  FakeHost host;
  krtest::FakeCropTool crop;
  krtest::FakeToolManager tools{&crop};
  // Counted by reference and not by a smart pointer: created in SetUp and released in TearDown.
  KLDoc* doc = nullptr;
  std::unique_ptr<KRPlugin> plugin;
  std::unique_ptr<HBXRunInfo> run;
};

// The first snapshot is taken before activation, so it holds no layer added by the preview. Pixels
// are compared byte for byte without tolerance, which means the original data must return rather
// than a version scaled up and down again.
TEST_F(RealDoc, CancelAfterAPreviewAt300PercentLeavesTheDocumentAsItWas) {
  const std::vector<LayerState> before = StateOf(doc);
  ASSERT_EQ(0, enter());
  preview300();
  ASSERT_EQ(0, plugin->deactivate(*run, kHBXExitModeCancel));
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 60, 40}, doc->canvasRect()));
  const std::vector<LayerState> after = StateOf(doc);
  // Must be an ASSERT, since the loop below indexes both vectors by the length of the first.
  ASSERT_EQ(before.size(), after.size()) << "the preview layer is gone";
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i].name.toStdString());
    EXPECT_EQ(before[i].name, after[i].name);
    EXPECT_EQ(before[i].visible, after[i].visible);
    EXPECT_TRUE(ZRRectEqual(before[i].bounds, after[i].bounds));
    EXPECT_EQ(before[i].pixels, after[i].pixels);
  }
}

// 60 x 3 = 180 and 40 x 3 = 120, for the canvas and for each layer, the hidden one included. Names
// and visibility must stay, while pixels are not compared because scaling changes them.
TEST_F(RealDoc, DoneAt300PercentWithTheFractalAlgorithmMakesItThreeTimesLarger) {
  const std::vector<LayerState> before = StateOf(doc);
  ASSERT_EQ(0, enter());
  preview300();
  ASSERT_EQ(0, plugin->deactivate(*run, kHBXExitModeApply));
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 180, 120}, doc->canvasRect()));
  const std::vector<LayerState> after = StateOf(doc);
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i].name.toStdString());
    EXPECT_EQ(before[i].name, after[i].name);
    EXPECT_EQ(before[i].visible, after[i].visible);
    EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 180, 120}, after[i].bounds));
  }
}

// The fifth milestone's second check on a real document, through the panes as the user
// works them: tiling 2 x 2 writes four files, gallery wrap adds its wings, a saved preset
// comes back with the same values.
TEST_F(RealDoc, TilingWritesFourFilesGalleryWrapAddsWingsAndASavedPresetReloads) {
  // Tiles are named after the photo.
  ZRDocSetName(doc->nativeDoc(), CFSTR("Canvas.jpg"));
  // Qt deletes this folder and the tiles in it when the object goes out of scope.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  host.imageSavePath = folder.path();
  // The preview notice (wings and tiles together) and any other box: OK.
  ZRAlertAnswerer::setAnswerer([](const ZRAlertRequest& request) {
    // The answer is the position of the pressed button. For a box without an OK button indexOf
    // gives -1, which stands for a box closed without a choice.
    return static_cast<int>(request.buttons.indexOf(QStringLiteral("OK")));
  });
  {
    // The three blocks are successive visits to the same document, so each starts from what the
    // one before left behind.
    ASSERT_EQ(0, enter());
    KRPaneTiling* tiling = plugin->tilingPane();
    ASSERT_NE(nullptr, tiling);
    tiling->setOnOffChecked(true);
    // The unit is chosen before the numbers, so that the two 2s below count columns and rows.
    tiling->widthComboBox()->setCurrentIndex(4);  // columns and rows
    tiling->widthEdit()->setValue(2);
    tiling->heightEdit()->setValue(2);
    tiling->fileTypeComboBox()->setCurrentIndex(1);  // JPEG
    // Kept in a named variable because the message carries only the address of the bytes, which
    // must stay valid during the call.
    const QByteArray path = folder.path().toUtf8();
    plugin->controller()->SendMessage(DM_TILING_FOLDER_PATH_SET, reinterpret_cast<long>(path.constData()), 0.0);
    ASSERT_EQ(4, plugin->Model()->GetHorizontalTileCount() * plugin->Model()->GetVerticalTileCount());
    ASSERT_EQ(0, plugin->deactivate(*run, kHBXExitModeApply));
    // Rows and columns count from zero, and the photo's own extension is dropped from the base
    // name. Sorting by name makes the order of the list predictable.
    EXPECT_EQ((QStringList{"Canvas R0C0 1.jpg", "Canvas R0C1 1.jpg", "Canvas R1C0 1.jpg", "Canvas R1C1 1.jpg"}),
              QDir(folder.path()).entryList(QDir::Files, QDir::Name));
  }
  {
    // 500 %: 300 x 200, with wings of 64 pixels all round.
    ASSERT_EQ(0, enter());
    ScaleDialogController* controller = plugin->controller();
    ASSERT_EQ(0, controller->SendMessage(DM_WIDTH_TEXT_CHANGED, 400, 500.0));
    // Tiling was on in the visit before, so it is switched off to let this apply test the wings
    // alone.
    if (plugin->tilingPane()) plugin->tilingPane()->setOnOffChecked(false);
    KRPaneGalleryWrap* wrap = plugin->galleryWrapPane();
    wrap->setOnOffChecked(true);
    wrap->thicknessComboBox()->setCurrentIndex(0);  // pixels
    wrap->thicknessEdit()->setValue(64);
    ASSERT_EQ(64, std::lround(plugin->Model()->GalleryWrapThickness(TU_PIXELS)));
    ASSERT_EQ(0, plugin->deactivate(*run, kHBXExitModeApply));
    // 300 + 2 x 64 = 428 and 200 + 2 x 64 = 328. The sum also shows that the tiling visit left the
    // canvas at 60 x 40, as 500 % is taken from that size.
    EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 428, 328}, doc->canvasRect()))
        << doc->canvasRect().width << " x " << doc->canvasRect().height;
  }
  {
    // A preset saved with the photo type, grain and sharpening comes back as it was.
    ASSERT_EQ(0, enter());
    // QComboBox does not emit activated when its index is set from code, so the signal is raised
    // by hand, as a user's choice would raise it.
    emit plugin->algorithmPane()->imageTypeComboBox()->activated(3);
    plugin->filmGrainPane()->setOnOffChecked(true);
    plugin->filmGrainPane()->strengthSlider()->setValue(70);
    emit plugin->sharpeningPane()->typeComboBox()->activated(2);  // High-Pass
    plugin->sharpeningPane()->amountSlider()->setValue(140);
    KRPreset* saved = new KRPreset();
    saved->setName(ZRString("Canvas"));
    // Copies the model's current values into the preset's data, so it has to follow the pane
    // changes above and precede savePreset.
    ASSERT_EQ(0, plugin->Model()->SavePreset(saved->presetData()));
    ZRPresetManager* store = new ZRPresetManager(ZRProductGetProduct(kZRProductKestinResize), true);
    ASSERT_TRUE(store->addCategory(ZRString("Prints")));
    ASSERT_TRUE(store->savePreset(ZRString("Prints"), saved));
    saved->deletePreset();
    store->Release();
    ASSERT_EQ(0, plugin->deactivate(*run, kHBXExitModeCancel));

    // enter() is not used here: this run carries a preset and no settings object. The preset has
    // only a category, a name and a type, so the values checked below have to be found through the
    // store.
    run = std::make_unique<HBXRunInfo>();
    HBXPreset* incoming = new HBXPreset();
    incoming->setCategory(ZRString("Prints"));
    incoming->setName(ZRString("Canvas"));
    incoming->setType(0);
    run->setPreset(incoming);
    incoming->Release();
    ASSERT_EQ(0, plugin->activate(*run));
    const VTEngineSettings s = plugin->Model()->DataSource()->engineSettings();
    EXPECT_EQ(3, s.imageType);
    // Neither this value nor the threshold of 50 was set directly: they are the pair that belongs
    // to image type 3.
    EXPECT_EQ(4, s.biasY);
    EXPECT_EQ(50, s.textureThreshold);
    EXPECT_TRUE(s.grainEnabled);
    EXPECT_EQ(70, s.grainStrength);
    EXPECT_TRUE(s.sharpenEnabled);
    // Menu entry 2 is engine method 1, so index and stored value must not be compared directly.
    EXPECT_EQ(1, s.sharpenMethod);
    EXPECT_EQ(140, s.sharpenAmount);
    // The panes show them.
    EXPECT_EQ(3, plugin->algorithmPane()->imageTypeComboBox()->currentIndex());
    EXPECT_EQ(70, plugin->filmGrainPane()->strengthSlider()->value());
    EXPECT_EQ(QStringLiteral("High-Pass"), plugin->sharpeningPane()->typeComboBox()->currentText());
    plugin->deactivate(*run, kHBXExitModeCancel);
  }
  // The answerer is shared by the whole test program, so an empty one is put back for the tests
  // that follow.
  ZRAlertAnswerer::setAnswerer(ZRAlertAnswerer::Answerer());
}

}  // namespace
