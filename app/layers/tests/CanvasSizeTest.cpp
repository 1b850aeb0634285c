// The canvas size dialog and its undoable resize: the sizes shown per unit, locked
// proportions, the centring anchor, layer-sized canvases, sizes past the largest canvas,
// documents without a usable density, and undo back to every layer's place and masks.
#include "DocTestSupport.h"
#include "AppServicesForTests.h"
#include "KLCanvasSizeDialog.h"
#include "KLCanvasSizeDialogUi.h"
#include "KLMask.h"

#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewBugModel.h>
#include <ZRImaging/ZRPreviewModel.h>

#include <ZRCore/ZRErrors.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares exactly, without a tolerance, which suits the whole-pixel rectangles expected here.
bool sameRect(ZRRect a, ZRRect b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }

// Used in failure messages so that they show the actual rectangle.
std::string text(ZRRect r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
         std::to_string(r.height) + ")";
}

// Gives each test its own preview model and a list of documents to release at the end. Tests get
// borrowed document pointers from makeDoc() and must not release them.
class canvas_size : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    mModel = ZRPreviewModelCreate();
  }
  void TearDown() override {
    // The documents are bound to the preview model, so they go first.
    for (KLDoc* doc : mDocs) doc->Release();
    ZRPreviewModelRelease(mModel);
  }
  // Makes a document with the same density on both axes. The cases below use density unit 1 for
  // pixels per inch, 2 for pixels per centimetre and 0 for none.
  KLDoc* makeDoc(int32_t width, int32_t height, double density, int32_t densityUnit,
                 const std::vector<doctest::ColorLayer>& layers) {
    __ZRDoc* native = doctest::makeLayeredDoc(width, height, 8, layers);
    ZRDocSetDensityX(native, density);
    ZRDocSetDensityY(native, density);
    ZRDocSetDensityUnit(native, densityUnit);
    // Size unit 3 is pixels, so the values typed in the tests are pixels until a test picks
    // another unit.
    ZRDocSetSizeUnitX(native, 3);
    ZRDocSetSizeUnitY(native, 3);
    auto* doc = new KLDoc(apptest::context());
    doc->bindPreviewModel(mModel);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
    ZRDocRelease(native);
    mDocs.push_back(doc);
    return doc;
  }
  // The index must name an existing layer, as the result of the lookup is not checked.
  static ZRRect bounds(KLDoc* doc, int index) { return ZRLayerGetBounds(doc->GetLayerAtIndex(index)->GetLayerRef()); }

  __ZRPreviewModel* mModel = nullptr;
  std::vector<KLDoc*> mDocs;
};

TEST_F(canvas_size, TheCurrentSizeShowsInEachUnitAtTheDocumentsResolution) {
  struct Case {
    const char* name;
    double density;
    int32_t densityUnit;
    char sizeUnit;
    QString width, height;
  };
  // Worked from 3000 by 2000 pixels: at 300 per inch that is 10 by 6.66667 inches, and times 2.54
  // gives 25.4 by 16.9333 cm. A density of 300 / 2.54 per centimetre is the same resolution, so it
  // must show the same inches.
  const Case cases[] = {
      {"inches", 300, 1, 1, "10 inches", "6.66667 inches"},
      {"centimetres", 300, 1, 2, "25.4 cm", "16.9333 cm"},
      {"pixels", 300, 1, 3, "3000 pixels", "2000 pixels"},
      {"pixels per centimetre", 300 / 2.54, 2, 1, "10 inches", "6.66667 inches"},
      // Without a usable density the dialog sizes at 300 pixels per inch.
      {"no density unit", 72, 0, 1, "10 inches", "6.66667 inches"},
      {"no density", 0, 1, 1, "10 inches", "6.66667 inches"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLDoc* doc = makeDoc(3000, 2000, c.density, c.densityUnit, {{"Small", {1, 0, 0, 1}, 255, ZRRect{0, 0, 8, 8}}});
    KLCanvasSizeDialog dialog(nullptr, doc);
    ASSERT_EQ(0, dialog.initialize());
    dialog.form()->mWidthSizeUnitComboBox->setSizeUnit(c.sizeUnit);
    EXPECT_EQ(c.width, dialog.form()->mCurrentWidthLabel->text());
    EXPECT_EQ(c.height, dialog.form()->mCurrentHeightLabel->text());
    // Only the width unit was set, so this checks that the height unit follows it.
    EXPECT_EQ(c.sizeUnit, dialog.form()->mHeightSizeUnitComboBox->sizeUnit());
  }
  // Without a document the dialog can still be constructed; the error comes from initialize().
  KLCanvasSizeDialog none(nullptr, nullptr);
  EXPECT_EQ(kZRBadArgumentErr, none.initialize());
}

TEST_F(canvas_size, TypedSizesAndResolutionsMakeTheNewCanvas) {
  KLDoc* doc = makeDoc(3000, 2000, 300, 1, {{"Small", {1, 0, 0, 1}, 255, ZRRect{0, 0, 8, 8}}});
  KLCanvasSizeDialog dialog(nullptr, doc);
  ASSERT_EQ(0, dialog.initialize());
  Ui_KLCanvasSizeDialog* ui = dialog.form();
  EXPECT_TRUE(ui->mLockProportionsCheckbox->isChecked());
  // Locked: the height follows, not rounded.
  ui->mWidthEdit->setValue(1500);
  EXPECT_FLOAT_EQ(1500.0f, dialog.newCanvas().rect.width);
  // The plain proportion, 2000 * 1500 / 3000, is 1000; the expected value lies half a pixel above
  // it.
  EXPECT_FLOAT_EQ(1000.5f, dialog.newCanvas().rect.height);
  // A new resolution keeps the pixels and shows the printed size: 1500 px at 150 ppi.
  ui->mResolutionEdit->setValue(150);
  EXPECT_EQ(150.0, dialog.newResolution());
  EXPECT_FLOAT_EQ(1500.0f, dialog.newCanvas().rect.width);
  ui->mWidthSizeUnitComboBox->setSizeUnit(1);
  // 1500 pixels at 150 per inch.
  EXPECT_DOUBLE_EQ(10.0, ui->mWidthEdit->value());
  // Pixels per centimetre are held per inch.
  ui->mResolutionComboBox->setDensityUnit(2);
  ui->mResolutionEdit->setValue(100);
  // 100 pixels per centimetre times 2.54.
  EXPECT_DOUBLE_EQ(254.0, dialog.newResolution());

  ASSERT_EQ(0, dialog.initialize());
  ui->mLockProportionsCheckbox->setChecked(false);
  ui->mHeightEdit->setValue(2500);
  // The width is back at 3000 because initializing again reloads the document's size. With the
  // lock off, the typed height leaves it alone.
  EXPECT_FLOAT_EQ(3000.0f, dialog.newCanvas().rect.width);
  EXPECT_FLOAT_EQ(2500.0f, dialog.newCanvas().rect.height);
}

// Covers the whole round trip: a small layer with both kinds of mask and a full-size layer are
// shifted by a wider canvas, then a single undo must restore bounds, mask pixels and the editable
// bug models.
TEST_F(canvas_size, ApplyCentresTheOldCanvasAndUndoPutsEveryLayerAndMaskBack) {
  KLDoc* doc = makeDoc(3000, 2000, 300, 1,
                       {{"Patch", {1, 0, 0, 1}, 255, ZRRect{100, 50, 40, 30}}, {"Back", {0, 0, 1, 1}, 255, ZRRect{0, 0, 3000, 2000}}});
  KLLayer* patch = doc->GetLayerAtIndex(0);
  {
    const ZRRect b = patch->GetImageBounds();
    layertest::Image image = layertest::makeImage(b, 8, 1);
    layertest::fillPattern(image.get(), 5);
    KLMask* mask = nullptr;
    ASSERT_EQ(0, patch->CreateMaskWithType(kKLMaskTypeBrush, image.get(), mask, false));
    // Reuses `mask`, so from here on it points to the bug mask, and the selector set below goes
    // there and not to the brush mask.
    ASSERT_EQ(0, patch->CreateMaskWithType(kKLMaskTypeBug, nullptr, mask, false));
    __ZRImagingBugModelSelector* selector = ZRImagingBugModelSelectorCreate();
    __ZRPreviewBugModel* bug = ZRPreviewBugModelCreate();
    ASSERT_EQ(0, ZRImagingBugModelSelectorInsertBugModel(selector, bug, 0));
    // Drops the test's own reference once the selector has the model; the selector is released the
    // same way after the mask has it.
    ZRPreviewBugModelRelease(bug);
    mask->setBugModelSelectorRef(selector);
    ZRImagingBugModelSelectorRelease(selector);
  }
  // Read before the resize, which burns the bug mask into the brush mask, so that undo can be
  // checked against the original pixels.
  const std::vector<float> brush = layertest::readAll(patch->GetMaskWithType(kKLMaskTypeBrush)->getMaskImage());

  KLCanvasSizeDialog dialog(nullptr, doc);
  ASSERT_EQ(0, dialog.initialize());
  // Unlocked so that the wider canvas keeps its height of 2000 and the layers shift only sideways.
  dialog.form()->mLockProportionsCheckbox->setChecked(false);
  dialog.form()->mWidthEdit->setValue(4000);
  dialog.accept();
  ASSERT_EQ(0, dialog.resizeResult());
  // Canvas, layers and masks must share one undo step, or the single undo below would restore only
  // part of them.
  ASSERT_EQ(1, doc->undoStack()->count());
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 4000, 2000}, ZRDocGetBounds(doc->nativeDoc())));
  // Centring puts half of the extra 1000 pixels on the left, so x goes from 100 to 600 and the
  // full-size layer from 0 to 500.
  EXPECT_TRUE(sameRect(ZRRect{600, 50, 40, 30}, bounds(doc, 0))) << text(bounds(doc, 0));
  EXPECT_TRUE(sameRect(ZRRect{500, 0, 3000, 2000}, bounds(doc, 1))) << text(bounds(doc, 1));
  EXPECT_EQ(nullptr, patch->GetMaskWithType(kKLMaskTypeBug));  // burnt into the brush mask

  doc->undoStack()->undo();
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 3000, 2000}, ZRDocGetBounds(doc->nativeDoc())));
  EXPECT_TRUE(sameRect(ZRRect{100, 50, 40, 30}, bounds(doc, 0))) << text(bounds(doc, 0));
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 3000, 2000}, bounds(doc, 1))) << text(bounds(doc, 1));
  ASSERT_NE(nullptr, patch->GetMaskWithType(kKLMaskTypeBrush));
  EXPECT_EQ(brush, layertest::readAll(patch->GetMaskWithType(kKLMaskTypeBrush)->getMaskImage()));
  ASSERT_NE(nullptr, patch->GetMaskWithType(kKLMaskTypeBug));
  // A count of one shows that the bug model itself came back, not just an empty mask.
  EXPECT_EQ(1, ZRImagingBugModelSelectorSize(patch->GetMaskWithType(kKLMaskTypeBug)->getBugModelSelectorRef()));

  // Locked to 1500 wide: the height of 1000.5 gives a canvas of 1000.
  ASSERT_EQ(0, dialog.initialize());
  // The lock was off for the first resize. Getting the height from a typed width alone shows that
  // initialize() turned it on again.
  dialog.form()->mWidthEdit->setValue(1500);
  dialog.accept();
  ASSERT_EQ(0, dialog.resizeResult());
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 1500, 1000}, ZRDocGetBounds(doc->nativeDoc())));
}

TEST_F(canvas_size, ALayerSizedCanvasMovesTheLayersOntoIt) {
  KLDoc* doc = makeDoc(100, 80, 300, 1,
                       {{"Left", {1, 0, 0, 1}, 255, ZRRect{-10, 5, 30, 20}}, {"Right", {0, 0, 1, 1}, 255, ZRRect{40, 20, 50, 40}}});
  // Makes "Right" the current layer, whose size the first case takes.
  doc->SetTargetLayer(1);
  struct Case {
    const char* name;
    int index;
    ZRRect canvas, left, right;
  };
  // The current layer starts at (40, 20), so everything moves by (-40, -20) and "Left" goes from
  // (-10, 5) to (-50, -15). All layers together span x -10 to 90 and y 5 to 60, which gives 100 by
  // 55 and a move of (10, -5).
  const Case cases[] = {
      {"current layer", 0, ZRRect{0, 0, 50, 40}, ZRRect{-50, -15, 30, 20}, ZRRect{0, 0, 50, 40}},
      {"all layers", 1, ZRRect{0, 0, 100, 55}, ZRRect{0, 0, 30, 20}, ZRRect{50, 15, 50, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLCanvasSizeDialog dialog(nullptr, doc);
    ASSERT_EQ(0, dialog.initialize());
    dialog.form()->mSetToSizeComboBox->setCurrentIndex(c.index);
    dialog.accept();
    ASSERT_EQ(0, dialog.resizeResult());
    EXPECT_TRUE(sameRect(c.canvas, ZRDocGetBounds(doc->nativeDoc()))) << text(ZRDocGetBounds(doc->nativeDoc()));
    EXPECT_TRUE(sameRect(c.left, bounds(doc, 0))) << text(bounds(doc, 0));
    EXPECT_TRUE(sameRect(c.right, bounds(doc, 1))) << text(bounds(doc, 1));
    // Also returns the document to its starting layout, which the next case's numbers depend on.
    doc->undoStack()->undo();
    EXPECT_TRUE(sameRect(ZRRect{-10, 5, 30, 20}, bounds(doc, 0))) << text(bounds(doc, 0));
  }
}

TEST_F(canvas_size, ACanvasPastTheLargestSideIsRefusedAndNothingPushed) {
  KLDoc* doc = makeDoc(300, 200, 300, 1, {{"Layer", {1, 0, 0, 1}}});
  KLCanvasSizeDialog dialog(nullptr, doc);
  ASSERT_EQ(0, dialog.initialize());
  Ui_KLCanvasSizeDialog* ui = dialog.form();
  ui->mLockProportionsCheckbox->setChecked(false);
  ui->mResolutionEdit->setValue(30000);
  ui->mWidthSizeUnitComboBox->setSizeUnit(1);
  // Asks for 30000 inches at 30000 pixels per inch, or 900000000 pixels. The lock is off, so the
  // height plays no part in the refusal.
  ui->mWidthEdit->setValue(30000);
  dialog.accept();
  EXPECT_EQ(kZRBadArgumentErr, dialog.resizeResult());
  EXPECT_EQ(0, doc->undoStack()->count());
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 300, 200}, ZRDocGetBounds(doc->nativeDoc())));
  // The typed resolution must not reach the document either: a refused resize leaves size, density
  // and undo stack as they were.
  EXPECT_EQ(300.0, ZRDocGetDensityX(doc->nativeDoc()));
}

}  // namespace
