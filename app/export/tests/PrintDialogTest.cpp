// The print settings dialog: resolution units and limits, the print area fields, copies,
// the colour list, the buttons, and the preview (paper layout, the photo placed as it
// prints, dragging); a cancelled dialog leaves the job's settings as they were.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "KLPrintDriverSettings.h"
#include "KLPrintJob.h"
#include "KLPrintPage.h"
#include "KLPrintPlacement.h"
#include "KLPrintPreviewScene.h"
#include "KLPrintSettings.h"
#include "KLPrintSettingsDialog.h"
#include "KLSettings.h"

#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginInterface.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProduct.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// An image source for the preview that needs no document: one flat colour at a chosen size and
// density. The fixed numbers let the tests work out where the photo must appear.
class PreviewModule : public HBXPluginInterface {
 public:
  PreviewModule(int32_t width, int32_t height, float density) : mSize{width, height}, mDensity{density, density} {}
  int32_t info(HBXPluginInfo& info) override {
    info.pluginID = QStringLiteral("com.mavrelsoftware.test.printpreview");
    return 0;
  }
  ZRSize canvasSize() override { return mSize; }
  ZRVec2F pixelDensity() override { return mDensity; }
  int32_t createCompositeImage(bool, __ZRImage** image, __ZRColorProfile** profile, ZRSize& size,
                               __ZRProgress*) override {
    *profile = nullptr;
    // The new image goes out through the pointer and belongs to the caller. It is filled only if
    // creation succeeded, and the result code is passed on.
    const int32_t result = ZRImageCreateWithParams2(ZRRect{0, 0, mSize.width, mSize.height}, 8, 4, kZRColorSpaceRGB, 1,
                                                    kZRImageDataSourceTiled, image);
    const float rgba[4] = {0.9f, 0.5f, 0.1f, 1};
    if (result == 0) ZRImageFillColor(*image, rgba, 0, 3);
    size = mSize;
    return result;
  }

 private:
  ZRSize mSize;
  ZRVec2F mDensity;
};

// Answers each alert through a function and records it.
class Answers {
 public:
  // The answerer is one global slot and its function captures this, so the object must stay in
  // place while alerts can come and only one should live at a time. The destructor empties the
  // slot, which keeps a later alert from calling into a dead object.
  explicit Answers(std::function<int(const ZRAlertRequest&)> answer) : mAnswer(std::move(answer)) {
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      // A copy is stored before answering, so the test can still look at the request after the
      // dialog behind it is gone.
      requests.push_back(request);
      return mAnswer(request);
    });
  }
  ~Answers() { ZRAlertAnswerer::setAnswerer({}); }
  std::vector<ZRAlertRequest> requests;

 private:
  std::function<int(const ZRAlertRequest&)> mAnswer;
};

// An alert is answered with the index of a button. A name that is not among the buttons gives -1.
int pressing(const ZRAlertRequest& request, const QString& button) { return request.buttons.indexOf(button); }

class PrintDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    // The print units are remembered in the shared settings, so the instance is dropped before and
    // after a test to keep one test's choice out of the next.
    KLSettings::destroySharedInstance();
    ASSERT_EQ(0, ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)));
    mSettings = new KLPrintSettings(KLPrintServices{apptest::context()});
    usePaper(QPageSize(QPageSize::A4), 18);
    // The unit is set explicitly because the field texts and the typed numbers in the tests depend
    // on it.
    mSettings->printAreaUnits = kPrintAreaUnitsInches;
  }
  void TearDown() override {
    mSettings->Release();
    KLSettings::destroySharedInstance();
  }
  void usePaper(const QPageSize& size, double margin, QPageLayout::Orientation orientation = QPageLayout::Portrait) {
    // The PDF printer is named explicitly, so the paper does not depend on the printer chosen as
    // the default on the machine.
    mSettings->driverSettings->init(KLPrintDriverSettings::pdfPrinterName());
    mSettings->driverSettings->setPageLayout(
        QPageLayout(size, orientation, QMarginsF(margin, margin, margin, margin), QPageLayout::Point));
    // The imageable area follows from the layout just set, so this has to come last. The print
    // area starts as all of it, in thousandths of an inch.
    mSettings->printArea = mSettings->driverSettings->imageableArea();
  }
  // The dialog works directly on mSettings and is not shown or run; tests drive its widgets and
  // call accept themselves. Without a page there is no photo to preview.
  std::unique_ptr<KLPrintSettingsDialog> open(KLPrintPage* page = nullptr, bool printAll = false) {
    auto dialog = std::make_unique<KLPrintSettingsDialog>(*mSettings, printAll, page, nullptr);
    EXPECT_TRUE(dialog->prepare());
    return dialog;
  }
  static void edit(QLineEdit* field, const QString& text) {
    field->setText(text);
    // setText clears the modified flag, so it has to be set afterwards. Without it the dialog
    // would take the field as untouched and ignore editingFinished.
    field->setModified(true);
    emit field->editingFinished();
  }

  KLPrintSettings* mSettings = nullptr;
};

TEST_F(PrintDialog, ResolutionUnitsCarryTheNumberAndAcceptStoresAClampedResolution) {
  auto dialog = open();
  QComboBox* resolution = dialog->resolutionComboBox();
  QComboBox* units = dialog->resolutionUnitsComboBox();
  EXPECT_EQ(QStringLiteral("300"), resolution->currentText());
  units->setCurrentIndex(1);
  // Going to centimetres divides by 2.54 and rounds: 300 / 2.54 = 118.11 shows as 118. The list is
  // converted in the same way.
  EXPECT_EQ(QStringLiteral("118"), resolution->currentText());
  QStringList choices;
  for (int i = 0; i < resolution->count(); ++i) choices << resolution->itemText(i);
  EXPECT_EQ(QStringList({"28", "39", "94", "98", "118", "142"}), choices);
  // This pointer is read again after the units change back, so the dialog has to adjust the range
  // of this validator and not install a new one. The limits 72 and 720 per inch become 28 and 283
  // per centimetre.
  auto* limits = qobject_cast<const QIntValidator*>(resolution->validator());
  ASSERT_NE(nullptr, limits);
  EXPECT_EQ(28, limits->bottom());
  EXPECT_EQ(283, limits->top());
  units->setCurrentIndex(0);
  EXPECT_EQ(QStringLiteral("300"), resolution->currentText());
  EXPECT_EQ(72, limits->bottom());
  EXPECT_EQ(720, limits->top());

  struct Case {
    const char* typed;
    int unitsIndex;
    int32_t stored;
  } cases[] = {
      {"118", 1, 299},      // 118 px/cm is 299.72 px/in, truncated
      {"100000", 0, 720},   // far beyond what a page can hold
      {"5", 0, 72},         // too coarse to print
      {"0", 0, 300},        // no resolution: the record keeps its own
      {"abc", 0, 300},
      {"360", 0, 360},
  };
  for (const Case& c : cases) {
    // Put back in each round, because accept writes into the settings that the next dialog opens
    // with.
    mSettings->printResolution = 300;
    auto d = open();
    d->resolutionUnitsComboBox()->setCurrentIndex(c.unitsIndex);
    // Text set from code is not held back by the validator, so numbers outside the limits do reach
    // accept, which has to bring them into range itself.
    d->resolutionComboBox()->setEditText(QString::fromLatin1(c.typed));
    d->accept();
    // An unusable number does not keep the dialog open: it is accepted, with the limit or the
    // earlier resolution stored.
    EXPECT_EQ(QDialog::Accepted, d->result()) << c.typed;
    EXPECT_EQ(c.stored, mSettings->printResolution) << c.typed;
  }
}

TEST_F(PrintDialog, PrintAreaFieldsCentreTheEditedSideOrResetItWithAWarning) {
  auto dialog = open();
  // Taken as a copy, since it serves as the reference while the print area itself changes. Lengths
  // are thousandths of an inch: a width that shows as 7.76 lies near 7760.
  const ZRRect imageable = mSettings->driverSettings->imageableArea();
  EXPECT_EQ(QStringLiteral("7.76"), dialog->printAreaWidthLineEdit()->text());
  Answers answers([](const ZRAlertRequest& request) { return pressing(request, QStringLiteral("OK")); });

  // One inch narrower: half an inch more on the left.
  edit(dialog->printAreaWidthLineEdit(), QString::number((imageable.width - 1000) / 1000.0, 'f', 3));
  EXPECT_EQ(imageable.width - 1000, mSettings->printArea.width);
  EXPECT_EQ(imageable.x + 500, mSettings->printArea.x);
  edit(dialog->printAreaHeightLineEdit(), QStringLiteral("5"));
  EXPECT_EQ(5000, mSettings->printArea.height);
  // The margin left over is split in two, which keeps the print area centred in the direction that
  // was edited.
  EXPECT_EQ(imageable.y + (imageable.height - 5000) / 2, mSettings->printArea.y);
  EXPECT_EQ(imageable.x + 500, mSettings->printArea.x) << "the other side keeps its place";
  EXPECT_TRUE(answers.requests.empty());

  // Empty text, more than the paper holds, zero, a negative number and a letter are treated alike:
  // one warning, then the full width at its original place. An earlier narrower width is not
  // brought back.
  for (const char* bad : {"", "9", "0", "-1", "x"}) {
    answers.requests.clear();
    edit(dialog->printAreaWidthLineEdit(), QString::fromLatin1(bad));
    ASSERT_EQ(1u, answers.requests.size()) << bad;
    EXPECT_EQ(QStringLiteral("Print area width entered is out of range, resetting to maximum."), answers.requests[0].text);
    EXPECT_EQ(imageable.width, mSettings->printArea.width) << bad;
    EXPECT_EQ(imageable.x, mSettings->printArea.x) << bad;
    EXPECT_EQ(QStringLiteral("7.76"), dialog->printAreaWidthLineEdit()->text());
  }
  // Editing finished without a change does nothing.
  answers.requests.clear();
  // The reset wrote the field from code, so it no longer counts as modified and the signal alone
  // must not raise a warning.
  emit dialog->printAreaWidthLineEdit()->editingFinished();
  EXPECT_TRUE(answers.requests.empty());

  // Centimetres: both lists and both fields follow; the limits are in centimetres too.
  dialog->printAreaWUnitsComboBox()->setCurrentIndex(1);
  // Only the width's list was changed; the height's list has to follow, since both fields share
  // one unit setting.
  EXPECT_EQ(1, dialog->printAreaHUnitsComboBox()->currentIndex());
  EXPECT_EQ(kPrintAreaUnitsCentimeters, mSettings->printAreaUnits);
  EXPECT_EQ(QStringLiteral("19.72"), dialog->printAreaWidthLineEdit()->text());
  // The limit is 19.72 in this unit, so 15.24 passes, although it would be far too wide if read as
  // inches. It is stored as 15.24 / 2.54 = 6 inches.
  edit(dialog->printAreaWidthLineEdit(), QStringLiteral("15.24"));
  EXPECT_TRUE(answers.requests.empty());
  EXPECT_EQ(6000, mSettings->printArea.width);  // 15.24 cm
  EXPECT_TRUE(dialog->pageSizeLabel()->text().isEmpty() == false);

  // Landscape: the paper turns and the print area is the new imageable area again.
  dialog->landscapeButton()->setChecked(true);
  EXPECT_EQ(kPrintDriverPageLandscape, mSettings->driverSettings->orientation());
  EXPECT_TRUE(ZRRectEqual(mSettings->driverSettings->imageableArea(), mSettings->printArea));
  EXPECT_EQ(imageable.height, mSettings->printArea.width);
}

// The question appears from 10 copies on. Saying no to it leaves the dialog unaccepted, so the
// number can be corrected.
TEST_F(PrintDialog, TenCopiesAskFirstAndNineDoNot) {
  struct Case {
    const char* copies;
    const char* answer;
    bool asked, accepted;
  } cases[] = {{"9", "Print", false, true}, {"10", "Print", true, true}, {"10", "Cancel", true, false},
               {"0", "Print", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    // Set back to 1 in each round, which also gives the last row, with its unusable 0, a known
    // number to keep.
    mSettings->driverSettings->setCopies(1);
    auto dialog = open();
    dialog->copiesLineEdit()->setText(QString::fromLatin1(c.copies));
    // setText does not emit textEdited, so the signal that typing would cause is sent by hand for
    // the dialog to take the number in.
    emit dialog->copiesLineEdit()->textEdited(QString::fromLatin1(c.copies));
    Answers answers([&](const ZRAlertRequest& request) { return pressing(request, QString::fromLatin1(c.answer)); });
    dialog->accept();
    EXPECT_EQ(c.asked, !answers.requests.empty());
    if (c.asked) {
      EXPECT_EQ(QStringLiteral("Print 10 copies?"), answers.requests[0].text);
    }
    EXPECT_EQ(c.accepted, dialog->result() == QDialog::Accepted);
    if (!c.accepted) {
      // After Cancel the number is selected, so typing replaces it at once.
      EXPECT_EQ(QStringLiteral("10"), dialog->copiesLineEdit()->selectedText());
    }
  }
  EXPECT_EQ(1, mSettings->driverSettings->copies()) << "\"0\" is not a number of copies";
}

TEST_F(PrintDialog, ButtonsAndWhatDisplayAnswers) {
  // The result is fixed per button and is not the button's index: Print gives 0, Print All 1 and
  // Cancel 2, although Cancel is the second button when Print All is not offered.
  struct Case {
    bool printAll;
    const char* pressed;
    int expected;
    QStringList buttons;
  } cases[] = {
      {false, "Print", 0, {"Print", "Cancel"}},
      {false, "Cancel", 2, {"Print", "Cancel"}},
      {true, "Print All", 1, {"Print", "Print All", "Cancel"}},
      {true, "Print", 0, {"Print", "Print All", "Cancel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressed);
    mSettings->printAreaUnits = kPrintAreaUnitsCentimeters;
    // Starts at a value other than the expected 1, so the check at the end proves that display
    // wrote the units, after Cancel as well.
    KLSettings::sharedInstance()->mPrintAreaUnits = 0;
    Answers answers([&](const ZRAlertRequest& request) { return pressing(request, QString::fromLatin1(c.pressed)); });
    EXPECT_EQ(c.expected, mSettings->display(nullptr, c.printAll, nullptr));
    ASSERT_EQ(1u, answers.requests.size());
    // The settings dialog itself passes through the alert answerer, with the kind "dialog", so it
    // can be answered here without being operated.
    EXPECT_EQ(QStringLiteral("dialog"), answers.requests[0].kind);
    EXPECT_EQ(c.buttons, answers.requests[0].buttons);
    // Whatever the outcome, the units are remembered.
    EXPECT_EQ(1, static_cast<int>(KLSettings::sharedInstance()->mPrintAreaUnits));
  }
}

TEST_F(PrintDialog, PrinterManagedColourDisablesTheIntent) {
  auto dialog = open();
  QComboBox* profiles = dialog->colorProfileComboBox();
  EXPECT_EQ(QStringLiteral("Printer Managed Color"), profiles->itemText(0));
  EXPECT_FALSE(dialog->renderingIntentComboBox()->isEnabled());
  // The rest needs an entry at index 2. On a machine with fewer entries the checks above still
  // count and only the remaining ones are skipped.
  if (profiles->count() < 3) GTEST_SKIP() << "no installed profiles to choose";
  profiles->setCurrentIndex(2);
  EXPECT_TRUE(dialog->renderingIntentComboBox()->isEnabled());
  EXPECT_EQ(profiles->itemText(2), mSettings->colorProfile);
  // Picking a profile also moves the intent to perceptual, since the printer-managed value goes
  // with having no profile.
  EXPECT_EQ(kPrintCMRenderingIntentPerceptual, mSettings->renderingIntent);
  dialog->renderingIntentComboBox()->setCurrentIndex(1);
  EXPECT_EQ(kPrintCMRenderingIntentRelativeColorimetric, mSettings->renderingIntent);
  // Going back to the first entry must undo both parts: the profile name is cleared and the intent
  // returns to printer managed, replacing the relative colorimetric choice made above.
  profiles->setCurrentIndex(0);
  EXPECT_FALSE(dialog->renderingIntentComboBox()->isEnabled());
  EXPECT_TRUE(mSettings->colorProfile.isEmpty());
  EXPECT_EQ(kPrintCMRenderingIntentPrinterManaged, mSettings->renderingIntent);
}

TEST_F(PrintDialog, PreviewLaysOutThePaperAndPlacesThePhotoAsItPrints) {
  // Letter portrait without margins: 8500 × 11000 thousandths in the 425-pixel view.
  usePaper(QPageSize(QPageSize::Letter), 0);
  PreviewModule module(2000, 1000, 300);
  auto* page = new KLPrintPage(KLPrintServices{apptest::context()});
  page->setImageSource(&module);
  {
    // The inner block ends the dialog and its scene before the page they show is released below.
    auto dialog = open(page);
    const QRectF paper = dialog->paperOutline();
    EXPECT_EQ(83, paper.x());
    // The paper is centred in the view: (425 - 333) / 2 = 46. Its width keeps the paper's shape,
    // 333 × 8500 / 11000 = 257.
    EXPECT_NEAR(46, paper.y(), 1);
    EXPECT_EQ(257, paper.width());
    EXPECT_EQ(333, paper.height());
    KLPrintPreviewScene* scene = dialog->previewScene();
    ASSERT_NE(nullptr, scene);
    EXPECT_FALSE(scene->printImage().isNull());
    EXPECT_FALSE(dialog->previewView()->isInteractive()) << "fit: nothing to drag";
    // The layout is asked for by hand here and after later changes, so that the rectangles read
    // next belong to the current settings.
    scene->layoutImage();
    // The 2:1 photo is wider in shape than the portrait paper, so in fit mode its width reaches
    // both sides of the print area.
    EXPECT_NEAR(scene->printArea().width(), scene->imageRect().width(), 1);

    // Actual size in a print area narrower than the paper: the 2000-pixel photo at
    // 300 ppi is 6.67 inches wide on the paper, whatever the area's width.
    dialog->actualSizeRadioButton()->setChecked(true);
    EXPECT_TRUE(dialog->previewView()->isInteractive());
    edit(dialog->printAreaWidthLineEdit(), QStringLiteral("4"));
    scene->layoutImage();
    // Thousandths of an inch per preview pixel, about 33.03. The photo's 6666 thousandths then
    // come to about 202 pixels and the 4 inch area to about 121.
    const float s = 11000.0f / 333.0f;
    EXPECT_NEAR(2000 * 1000 / 300 / s, scene->imageRect().width(), 1.5);
    EXPECT_NEAR(4000 / s, scene->printArea().width(), 1);
    // The photo is 6.67 × 3.33 inches and the area 4 × 11, so it sticks out sideways only and can
    // be dragged in that direction alone.
    EXPECT_TRUE(scene->canMoveX());
    EXPECT_FALSE(scene->canMoveY());

    // Fill with the wider photo: dragging slides it across only, never uncovering the area.
    dialog->fillRadioButton()->setChecked(true);
    // Changing to fill starts from a centred photo again, with no offset taken over from another
    // mode.
    EXPECT_EQ(0, mSettings->imageOffset.x);
    scene->layoutImage();
    const QRectF start = scene->imageRect();
    const QRectF area = scene->printArea();
    EXPECT_TRUE(scene->canMoveX());
    EXPECT_FALSE(scene->canMoveY());
    scene->movePrintImage(QPointF(0, 0));  // from the last position (0, 0): nothing
    // A step of 10 pixels right moves the photo right: the offset (photo pixels, positive
    // leftwards) goes down.
    scene->movePrintImage(QPointF(0, 0));
    // The move is measured from the previous position. Filling 11 inches of height makes the photo
    // 22 inches wide, or 11 thousandths per photo pixel, so 10 preview pixels (about 330
    // thousandths) change the offset by about -30.
    scene->movePrintImage(QPointF(10, 0));
    scene->layoutImage();
    EXPECT_LT(mSettings->imageOffset.x, 0);
    EXPECT_EQ(0, mSettings->imageOffset.y);
    EXPECT_NEAR(start.x() + 10, scene->imageRect().x(), 1);
    // A huge step would uncover the left of the area: ignored.
    const ZRPoint before = mSettings->imageOffset;
    // The photo extends about 9 inches, or 272 preview pixels, past either side of the area when
    // centred, so a step of 5000 is far beyond the slack. It is dropped as a whole, not cut to the
    // limit.
    scene->movePrintImage(QPointF(10 + 5000, 5000));
    EXPECT_EQ(before.x, mSettings->imageOffset.x);
    EXPECT_EQ(0, mSettings->imageOffset.y);
    scene->layoutImage();
    EXPECT_LE(scene->imageRect().left(), area.left());
    EXPECT_GE(scene->imageRect().right(), area.right());

    // What the user sees is what prints: the photo's place in the preview, taken back to
    // thousandths of an inch on the paper, is its place on the printed page.
    const ZRRect printArea = mSettings->printArea;
    const float dpi = 100;
    // The print area in device pixels at 100 per inch: 4000 thousandths become 400 pixels and
    // 11000 become 1100.
    const ZRRect device{static_cast<int32_t>(printArea.x * dpi / 1000), static_cast<int32_t>(printArea.y * dpi / 1000),
                        static_cast<int32_t>(printArea.width * dpi / 1000), static_cast<int32_t>(printArea.height * dpi / 1000)};
    const KLPrintPlacement printed = KLPrintPlacement::compute(device, mSettings->scaleMode, mSettings->imageOffset,
                                                               ZRRect{0, 0, 2000, 1000}, 300, dpi);
    ASSERT_TRUE(printed.valid);
    // Both sides are brought to thousandths on the paper: printed pixels through the dpi, preview
    // pixels by taking off the paper's own position and multiplying by s. The tolerance is two
    // preview pixels, as the preview is the coarser of the two.
    EXPECT_NEAR(printed.placed.x * 1000.0 / dpi, (scene->imageRect().x() - paper.x()) * s, 2 * s);
    EXPECT_NEAR(printed.placed.width * 1000.0 / dpi, scene->imageRect().width() * s, 2 * s);
    EXPECT_NEAR(2.0 * printArea.height, scene->imageRect().width() * s, 2 * s) << "fill: the height decides";
    __ZRImage* image = nullptr;
    ZRRect where;
    // The rendered page must report the same visible rectangle that the placement computed, so
    // that preview, arithmetic and print agree. The image returned belongs to the test and is
    // released below.
    ASSERT_EQ(0, page->render(device, mSettings->scaleMode, mSettings->imageOffset, nullptr,
                              kPrintCMRenderingIntentPrinterManaged, nullptr, &image, &where, nullptr, dpi));
    EXPECT_TRUE(ZRRectEqual(printed.visible, where));
    ZRImageRelease(image);

    // A picture of the dialog is saved only if this variable names a folder; otherwise the test
    // writes no file.
    const QString shots = qEnvironmentVariable("ZR_TEST_OUTPUT");
    if (!shots.isEmpty()) {
      dialog->resize(dialog->sizeHint());
      QDir().mkpath(shots);
      EXPECT_TRUE(dialog->grab().save(QDir(shots).filePath(QStringLiteral("print-settings-dialog.png"))));
    }
  }
  page->Release();
}

TEST_F(PrintDialog, ACancelledDialogLeavesTheJobsSettingsAsTheyWere) {
  KLPrintJob job{KLPrintServices{apptest::context()}};
  // The job starts from the fixture's settings, fit mode and inches, and the checks after the
  // cancel expect these values back.
  job.useSettings(*mSettings);
  Answers answers([](const ZRAlertRequest& request) {
    // The user changes the scale mode and the units, then cancels.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = dynamic_cast<KLPrintSettingsDialog*>(widget)) {
        // The answer function runs while the dialog is open. The job creates that dialog itself,
        // so it has to be looked up among the top-level widgets before its buttons can be used.
        dialog->fillRadioButton()->setChecked(true);
        dialog->printAreaWUnitsComboBox()->setCurrentIndex(1);
      }
    return pressing(request, QStringLiteral("Cancel"));
  });
  // 2 is the answer for Cancel, the same number that display gives.
  EXPECT_EQ(2, job.promptForSettings(nullptr, false));
  ASSERT_EQ(1u, answers.requests.size());
  EXPECT_EQ(kPrintAreaImageScaleFit, job.printSettings()->scaleMode);
  EXPECT_EQ(kPrintAreaUnitsInches, job.printSettings()->printAreaUnits);
  EXPECT_NE(mSettings, job.printSettings()) << "the copy made before the dialog is put back";
  // The remembered unit is separate from the job's settings: it stays at centimetres although the
  // job goes back to inches.
  EXPECT_EQ(1, static_cast<int>(KLSettings::sharedInstance()->mPrintAreaUnits)) << "the units are remembered";
}

TEST_F(PrintDialog, TheHandCursorGoesWithThePointerOrTheScene) {
  PreviewModule module(2000, 1000, 300);
  auto* page = new KLPrintPage(KLPrintServices{apptest::context()});
  page->setImageSource(&module);
  // Sends the scene a mouse move directly, so the test does not depend on where the real pointer
  // is or on a visible window.
  auto move = [](QGraphicsScene* scene, QPointF at) {
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
    event.setScenePos(at);
    QApplication::sendEvent(scene, &event);
  };
  {
    auto dialog = open(page);
    KLPrintPreviewScene* scene = dialog->previewScene();
    const QPointF inside = scene->printArea().center();
    move(scene, inside);
    // The scene's own flag and the application's override cursor are checked side by side. The
    // override applies to the whole application, so the two must change together.
    EXPECT_TRUE(scene->cursorOverridden());
    ASSERT_NE(nullptr, QApplication::overrideCursor());
    // A point outside the print area must take the cursor back, leaving no override behind.
    move(scene, QPointF(1, 1));
    EXPECT_FALSE(scene->cursorOverridden());
    EXPECT_EQ(nullptr, QApplication::overrideCursor());
    // The pointer enters once more and does not leave, so the block ends with the hand cursor set
    // and the scene has to remove it when it is destroyed.
    move(scene, inside);
    ASSERT_NE(nullptr, QApplication::overrideCursor());
  }
  // The dialog closed with the pointer over the photo: the cursor is the user's again.
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
  // Released only after the block above has ended the dialog that was showing this page.
  page->Release();
}

}  // namespace
