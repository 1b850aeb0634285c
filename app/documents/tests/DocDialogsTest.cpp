// The new-document dialog's units, presets and the document it makes (or refuses), and the
// format-options dialog's answers.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "KLFormatOptions.h"
#include "KLNewFileDialog.h"
#include "KLUnitComboBoxes.h"

#include <ZRWidgets/MavrelDoubleLineEdit.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <QComboBox>
#include <QLabel>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Fixture for driving the dialogs through their own child widgets, looked up by object name, so
// the tests see the same signals and conversions as a user at the controls. SetUp calls
// apptest::App() before a test builds any widget.
class doc_dialogs : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }
  template <typename T>
  static T* child(QObject* parent, const char* name) {
    // findChild searches the whole tree below the parent and matches both type and object name, so
    // renaming a widget or changing its class gives null here. The helper returns a value, which
    // rules out a fatal ASSERT, so EXPECT records the missing name.
    T* found = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(nullptr, found) << name;
    return found;
  }
  static void selectText(QComboBox* box, const char* text) {
    const int index = box->findText(QLatin1String(text));
    // findText answers -1 for a missing entry, and setCurrentIndex(-1) would silently clear the
    // box. The ASSERT leaves only this helper, not the test that called it.
    ASSERT_GE(index, 0) << text;
    box->setCurrentIndex(index);
  }
};

TEST_F(doc_dialogs, PresetsAndUnitsKeepPixelsAndInches) {
  KLNewFileDialog dialog{apptest::context()};
  auto* presets = child<QComboBox>(&dialog, "mPresetComboBox");
  auto* widthUnit = child<KLSizeUnitComboBox>(&dialog, "mWidthSizeUnitComboBox");
  auto* heightUnit = child<KLSizeUnitComboBox>(&dialog, "mHeightSizeUnitComboBox");
  auto* density = child<KLDensityUnitComboBox>(&dialog, "mResolutionComboBox");
  auto* width = child<MavrelDoubleLineEdit>(&dialog, "mWidthEdit");
  auto* resolution = child<MavrelDoubleLineEdit>(&dialog, "mResolutionEdit");
  // The dialog opens at 13 x 19 inches and 300 pixels per inch: 13 * 300 = 3900 and 19 * 300 =
  // 5700.
  EXPECT_DOUBLE_EQ(3900, dialog.pixelWidth());
  EXPECT_DOUBLE_EQ(5700, dialog.pixelHeight());

  // A unit change in one box changes the other.
  widthUnit->setSizeUnit(2);
  EXPECT_EQ(2, heightUnit->sizeUnit());
  selectText(presets, "8 x 10 inches");
  EXPECT_DOUBLE_EQ(2400, dialog.pixelWidth());
  EXPECT_DOUBLE_EQ(3000, dialog.pixelHeight());
  // The preset is in inches, so choosing it also puts both unit boxes back from 2 to 1. That is
  // why the width box reads 8 and not a converted value.
  EXPECT_EQ(1, widthUnit->sizeUnit());
  EXPECT_EQ(1, heightUnit->sizeUnit());
  EXPECT_DOUBLE_EQ(8, width->value());

  // Pixels per centimetre: 300 per inch shows as 118.11; 100 entered is 254 per inch.
  density->setDensityUnit(2);
  // 300 / 2.54 is 118.1102, and the tolerance of half a hundredth accepts it with or without
  // rounding to two decimals.
  EXPECT_NEAR(118.11, resolution->value(), 0.005);
  resolution->setValue(100);
  // resolution() answers in pixels per inch whatever the unit box shows: 100 * 2.54 = 254.
  EXPECT_NEAR(254.0, dialog.resolution(), 1e-9);
  // The box must be back at pixels per inch before the next values are entered, or 300 and 150
  // would be taken as per centimetre.
  density->setDensityUnit(1);

  // A new resolution keeps the shown inches: half the resolution, half the pixels.
  resolution->setValue(300);
  selectText(presets, "13 x 19 inches");
  resolution->setValue(150);
  EXPECT_DOUBLE_EQ(13 * 150, dialog.pixelWidth());
  EXPECT_DOUBLE_EQ(19 * 150, dialog.pixelHeight());
  EXPECT_DOUBLE_EQ(13, width->value());

  // Typing a size leaves the preset for "Custom" without applying a preset again.
  selectText(presets, "5 x 7 inches");
  width->setValue(6);
  // QLineEdit sends textEdited only for a user's typing, not for a value set by code, so the test
  // emits it by hand after setValue.
  emit width->textEdited(QStringLiteral("6"));
  EXPECT_EQ(QStringLiteral("Custom"), presets->currentText());
  // 6 * 150 = 900. Had the 5 x 7 preset been applied again, this would be 750.
  EXPECT_DOUBLE_EQ(6 * 150, dialog.pixelWidth());

  child<QPushButton>(&dialog, "mSwapWidthAndHeightButton")->click();
  // The 7 is the height left by the 5 x 7 preset, which typing a width did not touch.
  EXPECT_DOUBLE_EQ(7 * 150, dialog.pixelWidth());
  EXPECT_DOUBLE_EQ(6 * 150, dialog.pixelHeight());
}

TEST_F(doc_dialogs, AcceptingMakesOneEmptyLayerOrNoDocumentForARefusedSize) {
  struct Case {
    const char* name;
    int depthIndex;
    double widthInches;  // at 300 pixels per inch
    int32_t originalDepth;  // 0: no document; the document itself is handled at 16 bits
    bool option16;          // document option 2
  };
  // The last width comes to 1001 * 300 = 300300 pixels, and accepting it must leave getDoc() null.
  const Case cases[] = {{"8-bit", 0, 2, 8, true},
                        {"16-bit", 1, 2, 16, false},
                        {"past the large-document limit", 0, 1001, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each row keeps depth and size from carrying over. The sizes below are
    // inches because that is the unit it opens with.
    KLNewFileDialog dialog{apptest::context()};
    child<QComboBox>(&dialog, "mBitDepthComboBox")->setCurrentIndex(c.depthIndex);
    child<MavrelDoubleLineEdit>(&dialog, "mWidthEdit")->setValue(c.widthInches);
    child<MavrelDoubleLineEdit>(&dialog, "mHeightEdit")->setValue(3);
    dialog.accept();
    __ZRDoc* doc = dialog.getDoc();
    if (c.originalDepth == 0) {
      EXPECT_EQ(nullptr, doc);
      continue;
    }
    ASSERT_NE(nullptr, doc);
    EXPECT_EQ(16, ZRDocGetDepth(doc));
    EXPECT_EQ(c.originalDepth, ZRDocGetOriginalDepth(doc));
    // 2 inches at 300 per inch make 600 pixels; the height of 3 inches makes 900.
    EXPECT_EQ(static_cast<int32_t>(c.widthInches * 300), ZRDocGetBounds(doc).width);
    EXPECT_EQ(900, ZRDocGetBounds(doc).height);
    EXPECT_EQ(c.option16, (ZRDocGetOptions(doc) & 2) != 0);
    ASSERT_EQ(1, ZRDocGetLayerCount(doc));
    __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, 0);
    // The layer is empty but still owns an image, and it is the target layer from the start.
    EXPECT_NE(nullptr, ZRLayerGetImage(layer));
    EXPECT_EQ(layer, ZRDocGetTargetLayer(doc));
  }
}

TEST_F(doc_dialogs, FormatOptionsAnswerTheQualityOrMinusOne) {
  struct Case {
    const char* name;
    int slider;  // -1: leave at 100
    bool ok;
    int answer;
  };
  const Case cases[] = {{"OK at once", -1, true, 100}, {"far left", 0, true, 0}, {"Cancel", 40, false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLFormatOptions dialog;
    auto* slider = child<QSlider>(&dialog, "mSlider");
    // -1 can mean "leave it" because no row needs a negative position. The untouched slider then
    // has to answer 100.
    if (c.slider >= 0) slider->setValue(c.slider);
    EXPECT_EQ(QString::number(slider->value()), child<QLabel>(&dialog, "mLabelCurrent")->text());
    auto* buttons = child<QDialogButtonBox>(&dialog, "buttonBox");
    // The click is queued before run() and delivered once its event loop turns. The lambda may
    // capture by reference because run() returns before the row ends.
    QTimer::singleShot(0, &dialog, [&] {
      buttons->button(c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    // The far left answers 0, which must stay distinct from the -1 of Cancel; Cancel drops the 40
    // that was set.
    EXPECT_EQ(c.answer, dialog.run());
  }
}

}  // namespace
