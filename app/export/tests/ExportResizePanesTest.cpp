// The Export dialog's resize step and its panes (photo size, sharpening, tiling, gallery
// wrap), and the watermark step and pane: what they write into a job, their arithmetic and
// their presets.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "BatchTestSupport.h"
#include "DocTestSupport.h"
#include "KLSettings.h"
#include "KLBatchJob.h"
#include "KLBatchStep.h"
#include "KLExportDestination.h"
#include "KLExportDlg.h"
#include "KLExportFileTypePane.h"
#include "KLExportGalleryWrapPane.h"
#include "KLExportPhotoSizePane.h"
#include "KLExportResize.h"
#include "KLExportSharpeningPane.h"
#include "KLExportTilingPane.h"
#include "KLExportWatermark.h"
#include "KLExportWatermarkPane.h"
#include "KLResizePreset.h"
#include "KLWatermarkPlugin.h"
#include "KLWatermarkPreset.h"

#include <HBX/HBXBatchInfo.h>
#include <HBX/HBXCropPresets.h>
#include <HBX/HBXCropToolData.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXPreset.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRDictionary.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRCore/ZRProduct.h>
#include <ZRCore/ZRUtils.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelMenu.h>
#include <ZRWidgets/MavrelPopupMenuButton.h>

#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString q(CFStringRef text) { return ZRQtStringUtils::createQStringFromCFStringRef(text); }

// Decodes a fresh preset from the step's stored data, so checks see what was written into the job
// and not a pane's live state. Gives null when the step or its preset is missing; the caller owns
// the result.
std::unique_ptr<KLResizePreset> presetOf(KLBatchStep* step) {
  return std::unique_ptr<KLResizePreset>(step && step->preset() ? KLResizePreset::createFromXMLData(step->preset()->info())
                                                                : nullptr);
}

// Looks into the raw property list because a typed getter cannot tell a missing key from one
// stored with its default value. Unlike presetOf, it needs a step that has a preset.
bool hasKey(KLBatchStep* step, const char* key) {
  CFPropertyListRef list = ZRUtilsCreatePropertyListFromXMLData(nullptr, step->preset()->info(), 0, nullptr);
  CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
  // Data that does not parse leaves the list null, which counts as the key being absent.
  const bool found = list && CFDictionaryContainsKey(static_cast<CFDictionaryRef>(list), name);
  CFRelease(name);
  // CFRelease must not be given null, hence the test.
  if (list) CFRelease(list);
  return found;
}

// The caller owns the image and gives it back with ZRImageRelease. The check is an EXPECT because
// ASSERT macros cannot be used in a function that returns a value.
__ZRImage* solidImage(int width, int height) {
  __ZRImage* image = nullptr;
  EXPECT_EQ(0, KLExportDlg::createSolidFillImage(width, height, 0.5f, image));
  return image;
}

// A resize module that answers the panes' preview requests: it notes the document's size
// and the preset it was given and leaves the document as it is.
class PreviewModule : public batchtest::RecordingModule {
 public:
  // Registers under the resize plugin's own ID, so resize requests sent through the fixture's
  // manager can reach this module.
  PreviewModule() : RecordingModule(q(kZRHBXPluginIDKestinResize)) {}
  int32_t createResizeImage(HBXBatchInfo& batch) override {
    // The first layer's bounds serve as the document's size. A request without a document leaves
    // an all-zero rectangle.
    docSize = batch.doc ? batch.doc->layerBounds(batch.doc->layerIDAtIndex(0)) : ZRRect{0, 0, 0, 0};
    // Keeps a decoded copy, which stays readable after the batch is gone. A later request replaces
    // it, so a test sees the last one.
    preset.reset(batch.preset() ? KLResizePreset::createFromXMLData(batch.preset()->info()) : nullptr);
    return 0;
  }
  ZRRect docSize{0, 0, 0, 0};
  std::unique_ptr<KLResizePreset> preset;
};

// Each test gets a new dialog on a plugin manager that holds the recording resize module and the
// watermark plugin. Alerts are answered in code and collected, so no test waits for a user.
class export_resize_panes : public batchtest::Fixture {
 public:
  void SetUp() override {
    batchtest::Fixture::SetUp();
    // The manager is handed the address of a fixture member, so the module lives as long as the
    // fixture object does.
    ASSERT_EQ(0, mManager.addBuiltInPlugin(&mResizeModule));
    ASSERT_EQ(0, mManager.addBuiltInPlugin(&mWatermarkModule));
    // The handler captures the fixture, so it must be taken out again before the fixture goes
    // away; TearDown does that. Returning 0 is the answer given to the alert.
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      alerts << request.text;
      return 0;
    });
    mDlg = std::make_unique<KLExportDlg>(KLExportServices{apptest::context()}, nullptr, &mManager);
  }
  void TearDown() override {
    // The dialog goes first, while the manager it was given and the alert handler still exist. The
    // base fixture is torn down last.
    mDlg.reset();
    ZRAlertAnswerer::setAnswerer({});
    batchtest::Fixture::TearDown();
  }
  KLExportResize* resize() const { return mDlg->resizeStep(); }
  // The picture facts of a photo of that size at 300 pixels per inch, with a small preview.
  void givePhoto(double width, double height, __ZRImage* preview) {
    KLExportOrigImageInfo info;
    info.previewImage = preview;
    info.previewRect = QRect(0, 0, ZRImageGetWidth(preview), ZRImageGetHeight(preview));
    info.origWidth = width;
    info.origHeight = height;
    // Scales are preview pixels per photo pixel: a 300 pixel wide preview of a 6000 pixel wide
    // photo gives 0.05.
    info.scaleX = ZRImageGetWidth(preview) / width;
    info.scaleY = ZRImageGetHeight(preview) / height;
    info.resolution = 300;
    info.image = preview;
    // The info is a local that ends with this call, and the preview is still the caller's to
    // release.
    resize()->onUpdatePreviewImage(&info);
  }
  // Makes a manager for this call and drops it with Release, so two calls before and after an
  // action can be compared without sharing a manager.
  QStringList favorites(CFStringRef product) {
    ZRPresetManager* store = new ZRPresetManager(ZRProductGetProduct(product), true);
    QStringList names;
    for (const ZRString& name : store->getPresets(ZRString("Favorites"))) names << ZRQtStringUtils::createQStringFromZRString(name);
    store->Release();
    return names;
  }

  PreviewModule mResizeModule;
  KLWatermarkPlugin mWatermarkModule;
  std::unique_ptr<KLExportDlg> mDlg;
  QStringList alerts;
};

}  // namespace

TEST_F(export_resize_panes, PhotoSizeAndTilingSaveAsTwoStepsAroundTheOthers) {
  mDlg->addPluginStepAfterPaneID(q(kZRHBXPluginIDKestinResize), true);
  mDlg->enablePhotoSizePane();
  mDlg->enableTilingPane();
  KLExportFileTypePane* types = mDlg->destination()->fileTypePane();
  // Picks the entry by its stored format value, so the test does not depend on the order of the
  // list.
  types->fileTypeComboBox()->setCurrentIndex(types->fileTypeComboBox()->findData(int(kZRImageFormatPNG)));
  ASSERT_EQ(ZRImageFormatType(kZRImageFormatPNG), mDlg->getTilingFileType());

  auto* job = new KLBatchJob(KLExportServices{apptest::context()});
  // Set to true beforehand so that the false after saving can only come from the save itself.
  job->saveResult = true;
  ASSERT_TRUE(mDlg->save(job));
  QStringList ids;
  for (int32_t i = 0; i < job->stepCount(); ++i) ids << job->stepAt(i)->pluginID();
  // Both steps carry the same plugin ID, so position tells them apart: sizing comes first and
  // tiling last. No other pane is on here, so nothing stands between them.
  ASSERT_EQ(QStringList({q(kZRHBXPluginIDKestinResize), q(kZRHBXPluginIDKestinResize)}), ids);
  auto first = presetOf(job->stepAt(0)), second = presetOf(job->stepAt(1));
  EXPECT_TRUE(first->getPhotoSizeEnabled());
  EXPECT_EQ(1, first->getDynamic());
  // Checks for the key itself and not its value: the sizing step must carry no tiling setting at
  // all, not even a false one.
  EXPECT_FALSE(hasKey(job->stepAt(0), "TilingEnabled"));
  EXPECT_FALSE(second->getPhotoSizeEnabled());
  EXPECT_TRUE(second->getTilingEnabled());
  EXPECT_EQ(TFT_PNG, second->getTilingFileType());
  EXPECT_EQ(mDlg->getTilingFileName(), second->getTilingFileName());
  // The tiles are the output, so saving with tiling on switches off the saving of the whole photo.
  EXPECT_FALSE(job->saveResult);
  job->Release();

  // Sharpening alone: only the finishing step, and the whole photo is still saved.
  mDlg->resetPanes();
  mDlg->enableSharpeningPane();
  job = new KLBatchJob(KLExportServices{apptest::context()});
  job->saveResult = true;
  ASSERT_TRUE(mDlg->save(job));
  ASSERT_EQ(1, job->stepCount());
  EXPECT_TRUE(presetOf(job->stepAt(0))->getSharpeningEnabled());
  EXPECT_TRUE(job->saveResult);
  job->Release();
}

TEST_F(export_resize_panes, TileFileTypesFollowTheDestination) {
  struct Case {
    int type, tile;
  };
  // Five of the nine rows (3, 5, 6, 9 and 0) end in TIFF, which also serves as the answer for 0.
  // The type is streamed into the message so a failure names its row.
  for (const Case& c : {Case{2, TFT_JPEG}, Case{3, TFT_TIFF}, Case{4, TFT_PSD}, Case{5, TFT_TIFF}, Case{6, TFT_TIFF},
                        Case{7, TFT_PSB}, Case{8, TFT_PNG}, Case{9, TFT_TIFF}, Case{0, TFT_TIFF}})
    EXPECT_EQ(c.tile, KLExportResize::convertZRImageTypeToTileType(ZRImageFormatType(c.type))) << c.type;
  // The tiles' name stays one name inside the output folder.
  EXPECT_EQ(QStringLiteral("Trip_001"), KLExportResize::tileFileName(QStringLiteral("Trip_001")));
  // Each of the three slashes becomes an underscore and the dots stay, so the text can no longer
  // climb out of the folder.
  EXPECT_EQ(QStringLiteral(".._.._etc_x"), KLExportResize::tileFileName(QStringLiteral("../../etc/x")));
  // This name has no slash to replace, yet on its own it means the parent folder, so the result is
  // empty.
  EXPECT_EQ(QString(), KLExportResize::tileFileName(QStringLiteral("..")));
}

TEST_F(export_resize_panes, SharpeningTargetsWriteTheirTableRow) {
  KLExportSharpeningPane* pane = resize()->sharpeningPane();
  struct Case {
    int target, method, amount, radius, hilite, shadow;
  };
  // Three sample rows: targets 0 and 8 share method 2 with radius 0 but differ in amount and
  // thresholds, while 5 uses method 0 with a radius of 2.
  for (const Case& c : {Case{0, 2, 15, 0, 0, 0}, Case{5, 0, 100, 2, 20, 20}, Case{8, 2, 50, 0, 20, 20}}) {
    pane->typeComboBox()->setCurrentIndex(c.target);
    // A new preset for each row, so a value left from the row before cannot pass for one the pane
    // wrote.
    KLResizePreset preset;
    ASSERT_TRUE(pane->getPreset(&preset));
    EXPECT_EQ(c.target, preset.getSharpeningAlgoType());
    EXPECT_EQ(c.method, preset.getSharpeningMethod()) << c.target;
    EXPECT_EQ(c.amount, preset.getSharpeningAmount()) << c.target;
    EXPECT_EQ(c.radius, preset.getSharpeningRadius()) << c.target;
    EXPECT_EQ(c.hilite, preset.getSharpeningHiliteThreshold()) << c.target;
    EXPECT_EQ(c.shadow, preset.getSharpeningShadowThreshold()) << c.target;
    EXPECT_TRUE(preset.getSharpeningEnabled());
    // A preset that has no Dynamic value yet gets 1. The stored preset further down starts with 3
    // and keeps it.
    EXPECT_EQ(1, preset.getDynamic());
  }
  // A stored target's parameters come from the table, not from the preset; Dynamic stays.
  KLResizePreset stored;
  stored.setSharpeningAlgoType(7);
  // 99 is deliberately not the table's amount for target 7. Reading back 30 then proves that the
  // table won over the stored number.
  stored.setSharpeningAmount(99);
  stored.setDynamic(3);
  pane->initializeWithPreset(&stored);
  pane->getPreset(&stored);
  EXPECT_EQ(30, stored.getSharpeningAmount());
  EXPECT_EQ(3, stored.getDynamic());
}

// Follows one photo of 6000 × 4500 pixels through the tile units in turn: inches, pixels, percent
// and count. The units share the same two fields, so each step depends on the state the one before
// left behind.
TEST_F(export_resize_panes, TilingCountsTheGridAndSummarisesIt) {
  __ZRImage* preview = solidImage(300, 225);
  givePhoto(6000, 4500, preview);
  KLExportTilingPane* pane = resize()->tilingPane();
  pane->setLoading(false);
  pane->initialize(preview, QRect(0, 0, 300, 225));
  // 8 × 10 inches at 300: 2400 × 3000 pixels.
  EXPECT_EQ(3, pane->columns());
  // 6000 / 2400 is 2.5 and 4500 / 3000 is 1.5. A part of a tile at the edge counts as a whole one,
  // so the grid is 3 by 2.
  EXPECT_EQ(2, pane->rows());
  EXPECT_EQ(QStringLiteral("3C 2R (6 Tiles)"), pane->summaryLabel()->text());
  EXPECT_EQ(QStringLiteral("Tile Size"), pane->titleTileCountLabel()->text());
  EXPECT_EQ(QStringLiteral("8.00 x 10.00 inches"), pane->tileCountLabel()->text());

  // Inches to pixels: the same grid.
  pane->widthUnitBox()->setCurrentIndex(KLExportTilingPane::TU_PIXELS);
  // The two unit boxes move together: changing the one for the width also changes the one for the
  // height.
  EXPECT_EQ(KLExportTilingPane::TU_PIXELS, pane->heightUnitBox()->currentIndex());
  // The lengths are converted and not just relabelled: 8 × 300 = 2400 and 10 × 300 = 3000.
  EXPECT_DOUBLE_EQ(2400, pane->tileWidth());
  EXPECT_DOUBLE_EQ(3000, pane->tileHeight());
  pane->updateTiling(QSize(6000, 4500));
  EXPECT_EQ(QStringLiteral("3C 2R (6 Tiles)"), pane->summaryLabel()->text());

  // Percent of the photo's side, as the module measures it: 50 % wide tiles are 2 columns.
  pane->widthUnitBox()->setCurrentIndex(KLExportTilingPane::TU_PERCENT);
  pane->widthEdit()->setValue(50);
  // 100 % of the height is a single row of 4500 pixels, while 50 % of the width is 3000 pixels and
  // goes twice into 6000.
  pane->heightEdit()->setValue(100);
  EXPECT_EQ(QStringLiteral("2C 1R (2 Tiles)"), pane->summaryLabel()->text());

  // Columns and rows: both fields 3, a count of 9; a count below 1 is one tile.
  pane->widthUnitBox()->setCurrentIndex(KLExportTilingPane::TU_COUNT);
  EXPECT_EQ(KLExportTilingPane::TU_COUNT, pane->heightUnitBox()->currentIndex());
  EXPECT_EQ(3.0, pane->widthEdit()->value());
  EXPECT_EQ(QStringLiteral("Tile Count"), pane->titleTileCountLabel()->text());
  EXPECT_EQ(QStringLiteral("9"), pane->tileCountLabel()->text());
  EXPECT_EQ(QStringLiteral("3C 3R (9 Tiles)"), pane->summaryLabel()->text());
  // Calls the handler directly with 0, so the lower bound is checked in the pane's own counting,
  // whatever range the field accepts.
  pane->onWidthChanged(0);
  EXPECT_EQ(1, pane->columns());
  // With signals blocked no handler sees the 3.9, so getPreset has to take it from the field. It
  // is cut to 3 columns, not rounded to 4; the rows still come from the height field.
  pane->widthEdit()->setValueAndBlockSignals(3.9);
  KLResizePreset preset;
  // A marker value in a key that belongs to the size mode, set to find out whether writing in
  // count mode touches it.
  preset.setTilingWidth(7.5);
  pane->getPreset(&preset);
  EXPECT_TRUE(preset.getTilingUseCount());
  EXPECT_EQ(3, preset.getTilingCols());
  EXPECT_EQ(3, preset.getTilingRows());
  EXPECT_EQ(7.5, preset.getTilingWidth());  // the size keys the count mode does not write stay

  // A stored count preset loads in count mode.
  KLResizePreset stored;
  stored.setTilingUseCount(true);
  stored.setTilingCols(4);
  stored.setTilingRows(2);
  pane->initializeWithPreset(&stored);
  EXPECT_EQ(4.0, pane->widthEdit()->value());
  EXPECT_EQ(QStringLiteral("4C 2R (8 Tiles)"), pane->summaryLabel()->text());
  // The panes worked with this image through the whole test, so it is released after their last
  // use.
  ZRImageRelease(preview);
}

TEST_F(export_resize_panes, GalleryWrapKeepsItsMinimumAndWritesUnitsTheModuleKnows) {
  __ZRImage* preview = solidImage(300, 200);
  givePhoto(3000, 2000, preview);
  KLExportGalleryWrapPane* pane = resize()->galleryWrapPane();
  pane->initialize(preview, QRect());
  // 0.1 inch at 300 is 30 pixels: raised to 64 pixels, shown in inches.
  pane->thicknessEdit()->setValue(0.1);
  // 64 / 300 is 0.2133 inches, which the field shows with two decimals as 0.21. The tolerance
  // covers that rounding.
  EXPECT_NEAR(0.21, pane->thicknessEdit()->value(), 0.005);
  EXPECT_NEAR(64.0 * 0.1, pane->getGalleryWrapSize(), 0.01);  // in preview pixels (scale 0.1)
  KLResizePreset forPreview;
  // With true the pane writes the preset for a preview run: the thickness goes out in pixels even
  // though the field is in inches. The minimum of 64 holds there too, although the same wrap
  // measures just 6.4 pixels on the preview.
  pane->getPreset(&forPreview, true);
  EXPECT_EQ(TDU_PIXELS, forPreview.getGWthicknessUnit());
  EXPECT_GE(forPreview.getGWthickness(), 64.0);

  // 2 inches in centimetres.
  pane->thicknessEdit()->setValue(2);
  pane->thicknessUnitBox()->setCurrentIndex(KLExportGalleryWrapPane::GU_CM);
  // The length must be converted once: 2 × 2.54 = 5.08. A second conversion on top of the first
  // would give about 12.9.
  pane->onThicknessTypeChanged(KLExportGalleryWrapPane::GU_CM);
  EXPECT_NEAR(5.08, pane->thicknessEdit()->value(), 0.01);
  EXPECT_TRUE(pane->summaryLabel()->text().contains(QStringLiteral("cm")));

  // The overlay colour and opacity as fractions.
  pane->onOverlayColorChanged(QColor(255, 128, 0));
  pane->opacitySlider()->setValue(50);
  KLResizePreset written;
  // With false the preset keeps the physical unit chosen in the pane, here centimetres, in place
  // of the preview's pixels.
  pane->getPreset(&written, false);
  EXPECT_DOUBLE_EQ(1.0, written.getGWOverlayColorR());
  // 128 / 255 is 0.50196; the channels are divided by 255, so 255 becomes exactly 1.
  EXPECT_NEAR(0.502, written.getGWOverlayColorG(), 0.001);
  EXPECT_DOUBLE_EQ(0.0, written.getGWOverlayColorB());
  EXPECT_DOUBLE_EQ(0.5, written.getGWOverlayColorA());
  EXPECT_EQ(TDU_CENTIMETERS, written.getGWthicknessUnit());
  EXPECT_NEAR(5.08, written.getGWthickness(), 0.001);

  // Millimetres go out as centimetres; a loaded physical thickness keeps its decimals.
  pane->thicknessUnitBox()->setCurrentIndex(KLExportGalleryWrapPane::GU_MM);
  pane->onThicknessTypeChanged(KLExportGalleryWrapPane::GU_MM);
  // 5 mm is about 59 pixels at 300, below the minimum of 64. Setting the value without signals
  // keeps it at 5, so the output is a plain conversion to 0.5 cm.
  pane->thicknessEdit()->setValueAndBlockSignals(5);
  KLResizePreset mm;
  pane->getPreset(&mm, false);
  EXPECT_EQ(TDU_CENTIMETERS, mm.getGWthicknessUnit());
  EXPECT_DOUBLE_EQ(0.5, mm.getGWthickness());
  KLResizePreset stored;
  stored.setGWThicknessUnit(TDU_INCHES);
  stored.setGWThickness(2.7);
  pane->initializeWithPreset(&stored);
  // Compared exactly: a physical thickness that was rounded to whole numbers on loading would show
  // 3 here.
  EXPECT_DOUBLE_EQ(2.7, pane->thicknessEdit()->value());
  ZRImageRelease(preview);
}

TEST_F(export_resize_panes, PhotoSizeFitsEdgesConvertsUnitsAndKeepsLengths) {
  __ZRImage* preview = solidImage(300, 200);
  KLExportOrigImageInfo info;
  info.previewImage = preview;
  info.origWidth = 6000;
  info.origHeight = 4000;
  // The preview has 300 of the photo's 6000 pixels across, hence 0.05 for both directions.
  info.scaleX = info.scaleY = 0.05;
  info.resolution = 300;
  KLExportPhotoSizePane* pane = resize()->photoSizePane();
  pane->initialize(&info, preview, QRect(), false);
  // Until something else is chosen the pane starts from the photo's original width.
  EXPECT_EQ(6000.0, pane->width());

  struct Case {
    int method;
    double edge, width, height;
  };
  // The photo is 3:2. Method 1 fixes the longer side, so 1500 gives 1500 × 1000; method 2 fixes
  // the shorter one, so 1500 becomes the height and the width is 1500 × 1.5 = 2250.
  for (const Case& c : {Case{1, 1500, 1500, 1000}, Case{2, 1500, 2250, 1500}}) {
    pane->resizeToBox()->setCurrentIndex(c.method);
    // In both edge methods the height field holds the edge, whichever side of the photo that is.
    // The value goes in without signals and the handler is then called by hand, as at the end of
    // an edit.
    pane->heightEdit()->setValueAndBlockSignals(c.edge);
    pane->onHeightEditingFinished();
    EXPECT_EQ(c.width, pane->width()) << c.method;
    EXPECT_EQ(c.height, pane->height()) << c.method;
    KLResizePreset preset;
    pane->getPreset(&preset, false);
    // The preset counts the methods one higher than the box does: index 1 is stored as 2.
    EXPECT_EQ(c.method + 1, preset.getResizeToFix());
    // The preset's height is the edge as typed and not the resulting height. For method 1 it
    // stores 1500 although the photo comes out 1000 high.
    EXPECT_EQ(c.edge, preset.getHeight());
  }
  // With the width row hidden the summary has no " x ".
  EXPECT_EQ(QStringLiteral("Custom"), pane->presetButton()->text());
  EXPECT_FALSE(pane->headerLabel()->text().contains(QStringLiteral(" x ")));

  // Width and height in pixels to inches at 300; a physical length keeps two decimals.
  pane->resizeToBox()->setCurrentIndex(0);
  pane->widthEdit()->setValueAndBlockSignals(3000);
  pane->onWidthEditingFinished();
  // 3000 × 2400 is 5:4 while the photo is 3:2: in this method the two sides are set independently
  // and neither is recalculated from the other.
  pane->heightEdit()->setValueAndBlockSignals(2400);
  pane->onHeightEditingFinished();
  // One change has to move both unit boxes and convert both lengths: 3000 / 300 = 10 and 2400 /
  // 300 = 8.
  pane->widthUnitBox()->setCurrentIndex(DU_INCHES);
  EXPECT_EQ(DU_INCHES, pane->heightUnitBox()->currentIndex());
  EXPECT_EQ(10.0, pane->width());
  EXPECT_EQ(8.0, pane->height());
  pane->widthEdit()->setValueAndBlockSignals(8.7);
  pane->onWidthEditingFinished();
  KLResizePreset inches;
  pane->getPreset(&inches, false);
  EXPECT_DOUBLE_EQ(8.7, inches.getWidth());
  EXPECT_EQ(DU_INCHES, inches.getResizeUnit());
  int bias = 0, threshold = 0;
  // The expected bias and threshold are fetched from the preset class for image type 0 instead of
  // being written out, so the check still holds when those defaults change.
  ASSERT_TRUE(KLResizePreset::imageTypeDefaults(0, bias, threshold));
  EXPECT_EQ(bias, inches.getBiasY());
  EXPECT_EQ(threshold, inches.getThreshold());
  ZRImageRelease(preview);
}

TEST_F(export_resize_panes, PortraitEdgesAndPreviewsNeverWriteTheUsersPresets) {
  KLExportOrigImageInfo info;
  info.origWidth = 4000;
  info.origHeight = 6000;
  info.resolution = 300;
  info.scaleX = info.scaleY = 1.0;
  KLExportPhotoSizePane* pane = resize()->photoSizePane();
  // The pane must also start without a preview picture; the sizes come from the info alone.
  pane->initialize(&info, nullptr, QRect(), false);
  pane->widthEdit()->setValueAndBlockSignals(800);
  pane->onWidthEditingFinished();
  pane->heightEdit()->setValueAndBlockSignals(1200);
  pane->onHeightEditingFinished();
  pane->resizeToBox()->setCurrentIndex(1);
  // Going from width and height to method 1 takes over the longer side of 800 × 1200, which is the
  // height in a portrait photo.
  EXPECT_EQ(1200.0, pane->heightEdit()->value());
  EXPECT_EQ(800.0, pane->width());
  pane->heightEdit()->setValueAndBlockSignals(3000);
  pane->onHeightEditingFinished();
  // 3000 × 4000 / 6000 = 2000: the longer edge is fixed and the width follows the photo's 2:3
  // shape.
  EXPECT_EQ(2000.0, pane->width());
  EXPECT_EQ(3000.0, pane->height());

  // A preview runs through a preset in memory; the resize product's favourites stay as
  // they were (no module here, so the run itself fails and is only logged).
  const QStringList before = favorites(kZRProductKestinResize);
  __ZRImage* preview = solidImage(200, 300);
  givePhoto(4000, 6000, preview);
  // The preview's preset takes its name from this path, with folder and extension removed, as
  // checked below.
  resize()->sourcePaths = {ZRQtPath(at("in/Portrait.jpg"))};
  resize()->previewBoxSize = QSize(320, 320);
  KLExportGalleryWrapPane* wrap = resize()->galleryWrapPane();
  wrap->setLoading(false);
  wrap->initialize(preview, QRect());
  EXPECT_TRUE(wrap->initGalleryWrap(true));
  ASSERT_NE(nullptr, resize()->currentPreset());
  EXPECT_EQ(QStringLiteral("Portrait"), ZRQtStringUtils::createQStringFromZRString(resize()->currentPreset()->name()));
  QSize full;
  EXPECT_TRUE(pane->getPhotoSize(full));
  // Compares the names in the favourites before and after the run, so a preset left behind under a
  // new name would show up.
  EXPECT_EQ(before, favorites(kZRProductKestinResize));
  ZRImageRelease(preview);
}

TEST_F(export_resize_panes, AWatermarkIsNeededToExportAndNamesKeepTheirInnerDots) {
  KLExportWatermark* step = mDlg->watermarkStep();
  KLExportOrigImageInfo info;
  __ZRImage* preview = solidImage(300, 200);
  info.previewImage = preview;
  info.previewRect = QRect(10, 60, 300, 200);
  // Without a batch step to load from, the pane starts with no watermark chosen, which is the
  // state the first half of this test needs.
  ASSERT_EQ(0, step->initialize(nullptr, nullptr, info));
  KLExportWatermarkPane* pane = step->pane();
  EXPECT_EQ(0, pane->getPresetCount());
  EXPECT_FALSE(pane->sizeSlider()->isEnabled());
  mDlg->addPluginStepAfterPaneID(q(kZRHBXPluginIDKestinWatermark), false);
  ASSERT_TRUE(mDlg->isPaneEnable(ExportPaneWatermark));

  // Exporting without a watermark warns and adds no step; a cancelled dialog is silent.
  auto* job = new KLBatchJob(KLExportServices{apptest::context()});
  EXPECT_FALSE(mDlg->save(job));
  // The text was caught by the fixture's alert handler. A single entry also proves that the
  // warning came once.
  EXPECT_EQ(QStringList({"A photo needs to be chosen for the watermark."}), alerts);
  EXPECT_EQ(0, job->stepCount());
  job->Release();
  alerts.clear();
  job = new KLBatchJob(KLExportServices{apptest::context()});
  // This marks the job of a cancelled dialog. Saving still reports false, but the missing
  // watermark is not worth a warning then.
  job->runExport = false;
  EXPECT_FALSE(mDlg->save(job));
  EXPECT_TRUE(alerts.isEmpty());
  job->Release();

  // Two pictures of one name in two folders: two presets, the second " 2".
  ASSERT_TRUE(QDir().mkpath(at("a")) && QDir().mkpath(at("b")));
  for (const char* folder : {"a", "b"}) {
    // The name has two dots: just the last part is an extension, so the preset has to be called
    // "mark.small" and not "mark".
    QFile file(at(QString::fromLatin1(folder) + "/mark.small.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("stand-in");
    file.close();
  }
  pane->addWatermarkFile(at("a/mark.small.png"));
  pane->addWatermarkFile(at("b/mark.small.png"));
  QStringList names = favorites(kZRProductKestinWatermark);
  // Sorted so that the check does not depend on the order in which the store returns the names.
  names.sort();
  EXPECT_EQ(QStringList({"mark.small", "mark.small 2"}), names);
  ASSERT_NE(nullptr, step->currentPreset());
  // The watermark added last becomes the current one.
  EXPECT_EQ(QStringLiteral("mark.small 2"), ZRQtStringUtils::createQStringFromZRString(step->currentPreset()->name()));
  EXPECT_TRUE(pane->sizeSlider()->isEnabled());
  // The same picture again reuses its name.
  pane->addWatermarkFile(at("a/mark.small.png"));
  // A match goes by the file and not just by its name, so no third preset appears. The first one
  // becomes current again, which the path in the saved step confirms below.
  EXPECT_EQ(2, favorites(kZRProductKestinWatermark).size());

  // A new preset comes with the sliders' values at top left; the step carries its data.
  pane->sizeSlider()->setValue(30);
  job = new KLBatchJob(KLExportServices{apptest::context()});
  ASSERT_TRUE(mDlg->save(job));
  ASSERT_EQ(1, job->stepCount());
  EXPECT_EQ(q(kZRHBXPluginIDKestinWatermark), job->stepAt(0)->pluginID());
  // Decoded from the step in the job, so the checks cover the whole way from the sliders through
  // the preset to the export data.
  std::unique_ptr<KLWatermarkPreset> carried(KLWatermarkPreset::createFromXMLData(job->stepAt(0)->preset()->info()));
  ASSERT_TRUE(carried);
  EXPECT_EQ(30, carried->size());
  EXPECT_EQ(WatermarkLocationTopLeft, carried->location());
  EXPECT_EQ(at("a/mark.small.png"), carried->fileBookmark()->path());

  // Loading a step whose preset has no settings shows the defaults of a new watermark.
  KLWatermarkPreset blank;
  ZRBookmark* bookmark = nullptr;
  ASSERT_EQ(0, ZRBookmark::create(at("b/mark.small.png"), false, bookmark));
  blank.setFileBookmark(bookmark);
  // The preset must hold its own reference, because it is written out after this release.
  bookmark->Release();
  // The inset is the one setting given a value, apart from the file. It has to come back as 7,
  // while size, opacity and location show their defaults.
  blank.setInset(7);
  auto* stepPreset = new HBXPreset();
  CFDataRef data = blank.createXMLData();
  stepPreset->setInfo(data);
  CFRelease(data);
  auto* batchStep = new KLBatchStep();
  batchStep->setPluginID(q(kZRHBXPluginIDKestinWatermark));
  batchStep->setPreset(stepPreset);
  stepPreset->Release();
  // Initializing again with a step replaces what the pane showed before: the size slider goes from
  // the 30 set above to 50.
  ASSERT_EQ(0, step->initialize(batchStep, nullptr, info));
  batchStep->Release();
  EXPECT_EQ(50, pane->sizeSlider()->value());
  EXPECT_EQ(100, pane->opacitySlider()->value());
  EXPECT_EQ(7, pane->insetSlider()->value());
  EXPECT_EQ(WatermarkLocationCenter, pane->locationGroup()->checkedId());
  job->Release();
  ZRImageRelease(preview);
}

TEST_F(export_resize_panes, TheWatermarkPreviewDrawsTheMarkOnThePhoto) {
  __ZRDoc* native = doctest::makeLayeredDoc(100, 50, 8, {{"Mark", {1.0f, 0.0f, 0.0f, 1.0f}}});
  // The mark has to be a real picture on disk here, because the pane reads it to draw the preview.
  ASSERT_TRUE(doctest::writeDoc(native, at("red.png"), kZRImageFormatPNG));
  ZRDocRelease(native);
  KLExportWatermark* step = mDlg->watermarkStep();
  __ZRImage* preview = solidImage(300, 200);
  KLExportOrigImageInfo info;
  info.previewImage = preview;
  info.previewRect = QRect(10, 60, 300, 200);
  ASSERT_EQ(0, step->initialize(nullptr, nullptr, info));
  KLExportWatermarkPane* pane = step->pane();
  pane->setLoading(false);
  pane->addWatermarkFile(at("red.png"));
  // A new mark is centred at half the photo's size: 150 × 75 around the middle.
  ASSERT_EQ(50, pane->sizeSlider()->value());
  const QImage shown = pane->previewLabel()->pixmap(Qt::ReturnByValue).toImage();
  ASSERT_EQ(QSize(300, 200), shown.size());
  // The mark covers about x 75 to 225 and y 62 to 137, so (150, 100) lies inside it and (20, 20)
  // outside. The OR forces full alpha, which leaves just the colour to compare.
  EXPECT_EQ(qRgb(255, 0, 0), shown.pixel(150, 100) | 0xff000000u);
  EXPECT_NE(qRgb(255, 0, 0), shown.pixel(20, 20) | 0xff000000u);
  EXPECT_EQ(QStringLiteral("red"), pane->summaryLabel()->text());
  // The saved picture is for looking at. The result of the save is not checked, so failing to
  // write it does not fail the test.
  pane->grab().save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/export-watermark-pane.png"));

  mDlg->addPluginStepAfterPaneID(q(kZRHBXPluginIDKestinWatermark), false);
  mDlg->enableTilingPane();
  mDlg->enableSharpeningPane();
  mDlg->show();
  // Lets the pending layout and paint events run, so that the picture shows the finished dialog.
  QCoreApplication::processEvents();
  mDlg->grab().save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/export-resize-watermark.png"));
  mDlg->hide();
  ZRImageRelease(preview);
}

TEST_F(export_resize_panes, TheCropPresetMenuSizesThePhotoInThePresetsUnit) {
  // Declared before the store, so the folder is still there when the store is destroyed. The
  // test's sizes go into a file of their own.
  QTemporaryDir dir;
  HBXCropPresets store(dir.filePath(QStringLiteral("Custom Sizes.plist")));
  HBXCropToolData postcard(QStringLiteral("Postcard"), kHBXCropModeSize, kHBXCropDimensionUnitsInches, 8, 10);
  // 12.5 and 7.5 are exact in a float, so the later comparisons as doubles meet no rounding from
  // the store's side.
  HBXCropToolData poster(QStringLiteral("Poster"), kHBXCropModeSize, kHBXCropDimensionUnitsCentimeters, 12.5f, 7.5f);
  ASSERT_EQ(0, store.SaveUserPresets({&postcard, &poster}));
  KLExportPhotoSizePane* pane = resize()->photoSizePane();
  // The pane gets the address of a local, so the store is taken away again at the end; the pane
  // itself lives on until TearDown.
  pane->setCropPresetStore(&store);
  pane->updatePresets();

  // Free form at the top, the custom sizes last after a separator, without the store's
  // internal entry.
  const QList<QAction*> top = pane->presetMenu()->actions();
  ASSERT_FALSE(top.isEmpty());
  // A menu entry carries its place as two strings, the category and the index within it. The
  // handler finds the preset through them and not through the text shown.
  EXPECT_EQ((QStringList{"Freeform", "0"}), top.first()->data().toStringList());
  ASSERT_TRUE(top.last()->menu());
  // Guards the access to the last but one entry in the next check.
  ASSERT_GE(top.size(), 2);
  EXPECT_TRUE(top.at(top.size() - 2)->isSeparator());
  QStringList custom;
  for (QAction* action : top.last()->menu()->actions()) custom << action->text();
  // Compares the whole list, so an internal entry or a wrong order would fail here. The loop below
  // relies on this order when it picks entries by index.
  EXPECT_EQ((QStringList{"Postcard", "Poster", "Manage Custom Sizes"}), custom);

  struct Case {
    int index;
    int unit;
    double width, height;
  };
  // Lengths keep two decimals: 12.5 cm stays 12.5.
  for (const Case& c : {Case{0, DU_INCHES, 8, 10}, Case{1, DU_CENTIMETERS, 12.5, 7.5}}) {
    pane->onPresetComboBoxTriggered(top.last()->menu()->actions().at(c.index));
    EXPECT_EQ(c.unit, pane->dimensionUnit());
    // The entries of the unit boxes stand in the order of the unit constants, so the index can be
    // compared with the unit directly.
    EXPECT_EQ(c.unit, pane->widthUnitBox()->currentIndex());
    EXPECT_EQ(c.unit, pane->heightUnitBox()->currentIndex());
    EXPECT_DOUBLE_EQ(c.width, pane->width());
    EXPECT_DOUBLE_EQ(c.height, pane->height());
    // A crop preset gives both sides, so the pane must be in the width and height method and not
    // in one that fixes a single edge.
    EXPECT_EQ(0, pane->resizeToBox()->currentIndex());
    EXPECT_EQ(QStringLiteral("Custom"), pane->cropCategory());
    EXPECT_EQ(c.index, pane->cropIndex());
  }
  EXPECT_EQ(QStringLiteral("Poster"), pane->presetButton()->text());
  // An entry without a place is ignored.
  QAction stray(QStringLiteral("stray"), nullptr);
  // This action has no data and so no category or index to look up. The size of the Poster entry,
  // chosen last, must remain.
  pane->onPresetComboBoxTriggered(&stray);
  EXPECT_DOUBLE_EQ(12.5, pane->width());
  pane->setCropPresetStore(nullptr);
}

TEST_F(export_resize_panes, ANewPictureWithoutThePhotoSizePaneIsTakenWhole) {
  __ZRImage* preview = solidImage(300, 200);
  KLExportOrigImageInfo info;
  info.previewImage = preview;
  info.origWidth = 3000;
  info.origHeight = 2000;
  info.resolution = 240;
  resize()->updateSourceImage(&info, preview, true);
  EXPECT_EQ(QRect(0, 0, 300, 200), resize()->cropRect());
  // The same pointer, not an equal picture: taken whole, the photo needs no cropped copy.
  EXPECT_EQ(preview, resize()->sourceImage());
  EXPECT_EQ(240, resize()->resolution);
  // The info sets no scale, so the step works it out: 300 / 3000 = 0.1.
  EXPECT_DOUBLE_EQ(0.1, resize()->previewScaleX);
  EXPECT_FALSE(resize()->tilingPane()->loading());
  ZRImageRelease(preview);
}

TEST_F(export_resize_panes, TheWrapPreviewIsTheModulesRenderWithItsEdgesMarked) {
  __ZRImage* preview = solidImage(300, 200);
  givePhoto(3000, 2000, preview);
  resize()->previewBoxSize = QSize(320, 320);
  KLExportGalleryWrapPane* wrap = resize()->galleryWrapPane();
  wrap->setLoading(false);
  wrap->initialize(preview, QRect());
  ASSERT_TRUE(wrap->initGalleryWrap(true));
  // The module got a copy of the preview picture and a wrap-only preset in pixels of it.
  EXPECT_EQ(300, mResizeModule.docSize.width);
  EXPECT_EQ(200, mResizeModule.docSize.height);
  ASSERT_TRUE(mResizeModule.preset);
  EXPECT_TRUE(mResizeModule.preset->getGWEnable());
  // The preview shows the wrap alone, so the photo size settings must not travel with it.
  EXPECT_FALSE(mResizeModule.preset->getPhotoSizeEnabled());
  EXPECT_EQ(TDU_PIXELS, mResizeModule.preset->getGWthicknessUnit());
  EXPECT_GE(mResizeModule.preset->getGWthickness(), 64.0);
  // 2 inches at 300 are 600 photo pixels, 60 preview pixels: the edges 60 / 420 of the
  // thumbnail's width and height in from each side.
  ASSERT_NE(nullptr, wrap->previewImage());
  // The recording module leaves the document unchanged, so the coloured edges looked for below
  // must have been drawn by the pane.
  const QImage shown = wrap->previewLabel()->pixmap(Qt::ReturnByValue).toImage();
  ASSERT_FALSE(shown.isNull());
  // The wrap adds 60 pixels on each side: 300 + 120 = 420 across and 200 + 120 = 320 down. The
  // positions are scaled by the thumbnail's actual size, so the test does not assume how it was
  // fitted into the box.
  const int a = int(shown.width() * 60.0 / 420.0), b = int(shown.height() * 60.0 / 320.0);
  const QRgb edge = qRgb(94, 197, 253);
  EXPECT_EQ(edge, shown.pixel(a, shown.height() / 2) | 0xff000000u);
  EXPECT_EQ(edge, shown.pixel(shown.width() / 2, b) | 0xff000000u);
  EXPECT_EQ(edge, shown.pixel(shown.width() - a, shown.height() / 2) | 0xff000000u);
  // The middle must not have the edge colour; otherwise a preview filled with it would pass the
  // three checks above.
  EXPECT_NE(edge, shown.pixel(shown.width() / 2, shown.height() / 2) | 0xff000000u);

  // With tiling on the preview gives way to the notice.
  wrap->setShowHidePreview(false);
  EXPECT_EQ(QStringLiteral("Gallery wrap will not be previewed while tiling is turned on."), wrap->previewLabel()->text());
  ZRImageRelease(preview);
}

// The crop preset current across the application (kept in the settings by the crop tool)
// becomes the crop preset store's current one when the photo size pane starts, whether or
// not a crop tool ran: a named preset by its place, a typed size as the store's own custom
// entry.
TEST_F(export_resize_panes, ThePhotoSizePaneTakesTheCropPresetKeptInTheSettings) {
  QTemporaryDir dir;
  HBXCropPresets store(dir.filePath(QStringLiteral("Custom Sizes.plist")));
  KLSettings* settings = KLSettings::sharedInstance();
  KLExportPhotoSizePane* pane = resize()->photoSizePane();
  pane->setCropPresetStore(&store);

  settings->setCropCurrentPresetCategory(QStringLiteral("Ratio"));
  settings->setCropCurrentPresetName(QStringLiteral("2 x 3"));
  // The reset is the moment at which the pane reads the settings and passes the preset on, so they
  // have to be filled in before it.
  pane->onReset(false);
  QString category;
  int index = -1;
  ASSERT_TRUE(store.GetSavedUserPreset(category, index));
  EXPECT_EQ(QStringLiteral("Ratio"), category);
  ASSERT_NE(nullptr, store.GetPresetData(category, index));
  // Checks the name found at the returned place, so the test need not know where in its category
  // the preset stands.
  EXPECT_EQ(QStringLiteral("2 x 3"), store.GetPresetData(category, index)->presetName());

  // A size the user typed: 7 x 5 inches, kept as the internal custom entry.
  settings->setCropCurrentPresetCategory(QStringLiteral("Custom"));
  // No stored preset has this name, so the store cannot find it by place. The unit, width and
  // height set below describe the size instead.
  settings->setCropCurrentPresetName(QStringLiteral("7 x 5 typed"));
  settings->setCropCurrentPresetDimUnits(kHBXCropDimensionUnitsInches);
  settings->setCropCurrentPresetWidth(7);
  settings->setCropCurrentPresetHeight(5);
  pane->onReset(false);
  ASSERT_TRUE(store.GetSavedUserPreset(category, index));
  QString internalCategory;
  int internalIndex = -1;
  HBXCropToolData* internal = store.GetInternalCustomPreset(internalCategory, internalIndex);
  ASSERT_NE(nullptr, internal);
  // The store's current preset must be the internal entry itself, the same category and index, and
  // not a new one in the user's list.
  EXPECT_EQ(internalCategory, category);
  EXPECT_EQ(internalIndex, index);
  EXPECT_EQ(kHBXCropDimensionUnitsInches, internal->dimensionUnits());
  EXPECT_FLOAT_EQ(7, internal->horizontalValue());
  EXPECT_FLOAT_EQ(5, internal->verticalValue());
  // The pane still starts without a crop preset of its own.
  EXPECT_EQ(QStringLiteral("None"), pane->presetButton()->text());
  // The store is a local of this test and the pane outlives it, so the pane must let go of it
  // first.
  pane->setCropPresetStore(nullptr);
}
