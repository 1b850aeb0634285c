// The send-to decisions and the "Edit In" dialog: the defaults a request starts from, the
// rules between the dialog's choices, and what is written back.
#include "KLSendTo.h"
#include "AppServicesForTests.h"
#include "KLSendToExternalAppDlg.h"
#include "KLSettings.h"

#include "AppTestSupport.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelIntLineEditBase.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Turns the library's CFString constants into QString, so they can be compared with the option
// fields.
QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// Gives each test cleared product files, a new settings object and one writeable photo in a
// directory of its own. The shared settings are dropped both before and after a test, so a value
// set in one is not carried in memory to the next.
class bridge_send_to : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    // A fatal failure in SetUp keeps the test body from running, so no test works with a path
    // built from a directory that was not created.
    ASSERT_TRUE(mDir.isValid());
    mPhoto = mDir.path() + QStringLiteral("/a.jpg");
    // The temporary QFile closes at the end of the statement and leaves an empty file. The tests
    // need only its name and place, not pixels.
    QFile(mPhoto).open(QIODevice::WriteOnly);
  }
  void TearDown() override {
    // The chooser is static and outlives each KLSendTo, so an empty one is put back here.
    KLSendTo::setFolderChooser({});
    KLSettings::destroySharedInstance();
  }
  QTemporaryDir mDir;
  QString mPhoto;
};

TEST_F(bridge_send_to, DefaultsOfARequest) {
  // JPEG, 8 bits and no profile differ from what the layers module is expected to get, so the
  // checks below show values being replaced rather than passed through.
  KLDocEditOptions options;
  options.mFileFormat = kZRImageFormatJPEG;
  options.mBitDepth = 8;
  options.mColorProfile.clear();
  // The layers module always gets its own defaults.
  KLSendTo layers(apptest::context(), nullptr);
  KLDocEditOptions forLayers;
  // run() writes its decisions into the options it is given, so each run works on its own copy of
  // the same request.
  forLayers = options;
  ASSERT_TRUE(layers.run({mPhoto}, q(kZRHBXPluginIDKestinLayers), forLayers));
  EXPECT_EQ(q(kZRColorProfileDisplayNameAdobeRGB1998), forLayers.mColorProfile);
  EXPECT_EQ(16, forLayers.mBitDepth);
  EXPECT_EQ(kZRImageFormatPSD, forLayers.mFileFormat);
  EXPECT_TRUE(forLayers.mModuleDefaults);
  EXPECT_EQ(kKLDocEditCopy, forLayers.mAction);
  // Copies go beside writeable photos; without a profile the working space is used.
  EXPECT_EQ(mDir.path(), forLayers.mSaveFolder);
  KLSendTo other(apptest::context(), nullptr);
  KLDocEditOptions forOther;
  forOther = options;
  ASSERT_TRUE(other.run({mPhoto}, QStringLiteral("Some Editor"), forOther));
  // Only the empty profile is filled in here; the requested JPEG stays, unlike in the layers run.
  EXPECT_EQ(KLSettings::sharedInstance()->workingColorSpace(), forOther.mColorProfile);
  EXPECT_EQ(kZRImageFormatJPEG, forOther.mFileFormat);
  EXPECT_FALSE(forOther.mModuleDefaults);
  EXPECT_FALSE(KLSendTo(apptest::context(), nullptr).run({}, QString(), forOther));
}

TEST_F(bridge_send_to, FormatAndDepthRules) {
  // 7 is not one of the offered formats and maps to index 0. In the other direction index 9 gives
  // PSD, so both fallbacks meet on the same entry.
  const ZRImageFormatType types[] = {kZRImageFormatPSD, kZRImageFormatTIFF, kZRImageFormatJPEG, 7};
  const int indexes[] = {0, 1, 2, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(indexes[i], KLSendToExternalAppDlg::formatToIndex(types[i]));
  EXPECT_EQ(kZRImageFormatPSD, KLSendToExternalAppDlg::indexToFormat(9));

  KLDocEditOptions options;
  options.mFileFormat = 7;  // a format the dialog does not offer shows PSD
  options.mBitDepth = 16;
  options.mResolution = 0;
  options.mResolutionUnit = 2;
  KLSendToExternalAppDlg dialog{apptest::context()};
  dialog.load({mPhoto}, QStringLiteral("Viveza 2"), options);
  EXPECT_EQ(QStringLiteral("Edit In Viveza 2"), dialog.windowTitle());
  EXPECT_EQ(0, KLSendToExternalAppDlg::popupCurrentItemIntValue(dialog.fileFormat()));
  EXPECT_TRUE(dialog.editACopy()->isChecked());
  EXPECT_TRUE(dialog.editOriginal()->isEnabled());
  EXPECT_EQ(KLSendToExternalAppDlg::kMinResolution, dialog.resolution()->value()) << "a stored 0 shows the least";
  EXPECT_EQ(2, KLSendToExternalAppDlg::popupCurrentItemIntValue(dialog.resolutionUnit()));
  // JPEG: 8 bits and no choice; back to TIFF: the choice comes back, the value stays.
  KLSendToExternalAppDlg::setPopupCurrentIndexFromItemValue(dialog.fileFormat(), 2);
  EXPECT_EQ(8, KLSendToExternalAppDlg::popupCurrentItemIntValue(dialog.bitDepth()));
  EXPECT_FALSE(dialog.bitDepth()->isEnabled());
  // The popups are set by item value: 2 and 1 are the indexes that formatToIndex gives JPEG and
  // TIFF.
  KLSendToExternalAppDlg::setPopupCurrentIndexFromItemValue(dialog.fileFormat(), 1);
  EXPECT_TRUE(dialog.bitDepth()->isEnabled());
  // The 16 loaded at the start does not return: choosing JPEG replaced it with 8, and leaving JPEG
  // only unlocks the popup.
  EXPECT_EQ(8, KLSendToExternalAppDlg::popupCurrentItemIntValue(dialog.bitDepth()));
  // Editing the original leaves the copy options without a use.
  dialog.editOriginal()->click();
  EXPECT_FALSE(dialog.copyOptions()->isEnabled());
  dialog.editACopy()->click();
  EXPECT_TRUE(dialog.copyOptions()->isEnabled());

  dialog.resolution()->setValue(20000);  // beyond the field's range
  dialog.dontAskAgain()->setChecked(true);
  // Fresh options, so the values checked below come from the dialog and not from the ones it was
  // loaded with.
  KLDocEditOptions out;
  dialog.save(out);
  EXPECT_EQ(kZRImageFormatTIFF, out.mFileFormat);
  EXPECT_EQ(8, out.mBitDepth);
  // Only the bounds are checked, so the test holds whether the field clamps 20000 or keeps its
  // former value.
  EXPECT_LE(out.mResolution, KLSendToExternalAppDlg::kMaxResolution);
  EXPECT_GE(out.mResolution, KLSendToExternalAppDlg::kMinResolution);
  EXPECT_EQ(KLSettings::sharedInstance()->workingColorSpace(), out.mColorProfile);
  // save() also writes to the shared settings, with the sense reversed: a ticked box turns
  // showDocEditOptions off.
  EXPECT_FALSE(KLSettings::sharedInstance()->showDocEditOptions());
}

TEST_F(bridge_send_to, DontAskAgainIsHiddenWhenTheDialogIsForcedOpen) {
  KLSettings::sharedInstance()->setShowDocEditOptions(false);
  for (bool hide : {true, false}) {
    KLDocEditOptions options;
    options.mHideDontAskAgain = hide;
    KLSendToExternalAppDlg dialog{apptest::context()};
    dialog.load({mPhoto}, QStringLiteral("X"), options);
    // The dialog is never shown, so isVisible() would be false in both passes; isHidden() tells
    // whether the box itself was hidden.
    EXPECT_EQ(hide, dialog.dontAskAgain()->isHidden());
    if (!hide) {
      // The box mirrors the stored setting: showDocEditOptions is false, so it comes up ticked.
      EXPECT_TRUE(dialog.dontAskAgain()->isChecked());
    }
  }
}

}  // namespace
