// The colour fill dialog on a layer: a new fill layer that is cancelled leaves the document
// as it was (no layer, no step), an accepted one is one step and starts the next dialog;
// presets are previewed after resting on them, only the last one rested on, and "None"
// changes nothing.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "LayersTestSupport.h"

#include "KLDoc.h"
#include "KLHostConfig.h"
#include "KLLayer.h"
#include "KLLayersPane.h"
#include "KLLayersPlugin.h"
#include "KLLayersTreeView.h"
#include "KLNewFillLayerDialog.h"
#include "KLNewFillLayerPreset.h"
#include "KLSettings.h"

#include <HBX/HBXUndoStack.h>
#include <TestKit/FakeHost.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelColorPickerButton.h>

#include <QComboBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A blend mode is one 32-bit number that spells four characters, as the notes beside the two
// values show. Warm uses the first and Cool the second, so the mode found on a layer tells which
// preset was previewed.
constexpr ZRBlendMode kMultiply = 0x6D756C20;  // "mul "
constexpr ZRBlendMode kScreen = 0x7363726E;    // "scrn"

// The pane runs against a fake host, and its dialogs never wait for a user: a test installs a
// runner that the pane calls with the new dialog. The application must exist before the pane,
// which is a widget, and the pane is taken down by hand before the host member goes.
class layers_fill_dialog : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    mPane = std::make_unique<KLLayersPane>(KLLayersServices{apptest::context()}, &mHost, KLLayersPlugin::sharedInstance());
    mPane->activate();
  }
  void TearDown() override {
    // The runner is static and so outlives the pane; an empty one is put back so that the next
    // test does not get this test's answers.
    KLLayersPane::setFillDialogRunner({});
    mPane->deactivate();
    mPane.reset();
    // Accepted dialogs write colour, blend mode and opacity to the shared settings object, so it
    // is dropped once the pane that uses it is gone.
    KLSettings::destroySharedInstance();
  }
  // Two presets in the product's shared presets folder, "Warm" resting before "Cool".
  static void writePresets() {
    const QString folder =
        ZRQtPathUtils::getSystemDataPathForProduct(KLHostConfig::sharedInstance()->productKey()).platformSpecificPath();
    ASSERT_FALSE(folder.isEmpty());
    // The manager is given back with Release() at the end, while the presets stay owned by their
    // unique_ptrs, which outlive both saves.
    auto* manager = new ZRPresetManager(ZRQtStringUtils::createZRStringFromQString(folder),
                                        ZRString("ColorFillLayerPresets"), ZRString(kZRPresetExtColorFillLayer));
    // The colour is 0xAARRGGBB, so Warm is red 0xc0, green 0x80, blue 0x40. The last argument is
    // the sort order: by name Cool would come before Warm, so 1 and 2 are what put Warm first.
    std::unique_ptr<KLNewFillLayerPreset> warm(
        KLNewFillLayerPresetFactory::create("warm", "Warm", 0xffc08040, kMultiply, 35, true, 1));
    std::unique_ptr<KLNewFillLayerPreset> cool(
        KLNewFillLayerPresetFactory::create("cool", "Cool", 0xff4080c0, kScreen, 60, false, 2));
    EXPECT_TRUE(manager->savePreset(ZRString(), warm.get()));
    EXPECT_TRUE(manager->savePreset(ZRString(), cool.get()));
    manager->Release();
  }
  // Gives -1 when the entry is absent, so the test asserts that both presets were found before it
  // uses their indexes.
  int entryOf(KLNewFillLayerDialog& dialog, const QString& text) { return dialog.presetComboBox()->findText(text); }

  FakeHost mHost;
  std::unique_ptr<KLLayersPane> mPane;
  layerstest::Docs mDocs;
};

TEST_F(layers_fill_dialog, ACancelledNewFillLayerLeavesNoLayerAndNoStepAndOkIsOneStep) {
  KLDoc* doc = mDocs.numbered(2);
  mPane->OnTargetDocChanged(doc);
  mPane->listView()->selectRows({0});
  // Counted after the row is selected, so that only what the dialog does can change the number.
  const int steps = doc->undoStack()->count();
  // A start colour other than the red picked below, so that a cancel which stored its colour would
  // show.
  KLSettings::sharedInstance()->setFillLayerColor(QColor(Qt::white));

  // Emitting the button's signal takes the path of a picked colour, so the cancel comes after a
  // change has reached the dialog and not from an untouched one. The returned code is the dialog's
  // result for the pane.
  KLLayersPane::setFillDialogRunner([](KLNewFillLayerDialog& dialog) {
    emit dialog.colorButton()->colorChanged(QColor(255, 0, 0));
    dialog.reject();
    return static_cast<int>(QDialog::Rejected);
  });
  mPane->onNewColorFillLayer();
  EXPECT_EQ(2, doc->layerCount());
  EXPECT_EQ(steps, doc->undoStack()->count());
  EXPECT_EQ(QColor(Qt::white), KLSettings::sharedInstance()->fillLayerColor()) << "Cancel stores nothing";

  KLLayersPane::setFillDialogRunner([](KLNewFillLayerDialog& dialog) {
    emit dialog.colorButton()->colorChanged(QColor(255, 0, 0));
    dialog.accept();
    return static_cast<int>(QDialog::Accepted);
  });
  mPane->onNewColorFillLayer();
  // An assertion, because the pixel read below needs the new layer at index 0.
  ASSERT_EQ(3, doc->layerCount());
  // Adding the layer and colouring it must count as one step; with two, the single undo below
  // would leave the layer in place.
  EXPECT_EQ(steps + 1, doc->undoStack()->count());
  const std::vector<float> red = layerstest::pixelOf(doc->GetLayer(0), 4, 4);
  EXPECT_NEAR(1.0f, red[0], 0.01f);
  EXPECT_NEAR(0.0f, red[1], 0.01f);
  EXPECT_EQ(QColor(255, 0, 0), KLSettings::sharedInstance()->fillLayerColor());
  doc->undoStack()->undo();
  EXPECT_EQ(2, doc->layerCount());
}

TEST_F(layers_fill_dialog, RestingOnAPresetPreviewsTheLastOneRestedOnAndNoneChangesNothing) {
  KLDoc* doc = mDocs.numbered(2);
  {
    // Built before the presets are written, since the list must hold "None" alone, and in its own
    // scope so that it is gone before the next dialog opens on the same layer.
    KLNewFillLayerDialog bare(KLLayersServices{apptest::context()}, doc, 0, kZRBlendModeNormal, 50);
    EXPECT_EQ(1, bare.presetComboBox()->count()) << "no preset files: \"None\" alone, no separator";
  }
  writePresets();
  // Normal at 50 differs from both presets, Multiply at 35 and Screen at 60, so any preview is
  // visible on the layer.
  KLNewFillLayerDialog dialog(KLLayersServices{apptest::context()}, doc, 0, kZRBlendModeNormal, 50);
  ASSERT_GE(entryOf(dialog, "Warm"), 0);
  ASSERT_GE(entryOf(dialog, "Cool"), 0);
  EXPECT_LT(entryOf(dialog, "Warm"), entryOf(dialog, "Cool"));

  // The combo box sends highlighted when the pointer rests on an entry without choosing it. Cool
  // follows before the pause is over, so Warm must be dropped; were it previewed, the layer would
  // read Multiply at 35.
  emit dialog.presetComboBox()->highlighted(entryOf(dialog, "Warm"));
  emit dialog.presetComboBox()->highlighted(entryOf(dialog, "Cool"));
  QTimer* pause = dialog.presetPreviewTimer();
  ASSERT_TRUE(pause->isActive());
  EXPECT_EQ(333, pause->interval());
  EXPECT_EQ(kZRBlendModeNormal, doc->GetLayerBlendMode(0)) << "nothing is previewed before the pause ends";
  // Stopping the timer and raising its timeout by name runs the preview without waiting 333 ms,
  // and keeps the real timeout from coming later.
  pause->stop();
  QMetaObject::invokeMethod(pause, "timeout");  // the pause ends
  EXPECT_EQ(kScreen, doc->GetLayerBlendMode(0));
  EXPECT_EQ(60, doc->GetLayerOpacity(0));
  EXPECT_EQ(QColor(0x40, 0x80, 0xc0), dialog.color());

  // Choosing "None" does not go back to Normal at 50: the layer and the dialog both keep the
  // values of Cool.
  dialog.onPresetChanged(entryOf(dialog, "None"));
  EXPECT_EQ(kScreen, doc->GetLayerBlendMode(0));
  EXPECT_EQ(60, dialog.opacity());

  // OK keeps the values last shown, from a preset too.
  dialog.accept();
  EXPECT_EQ(kScreen, KLSettings::sharedInstance()->fillLayerBlendMode());
  EXPECT_EQ(60, KLSettings::sharedInstance()->fillLayerOpacity());
}

}  // namespace
