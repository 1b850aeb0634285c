// The info pane's texts: the formats, how the camera, lens and type read, and an open
// document's facts, read without changing the document.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "DocTestSupport.h"

#include "KLInfoNavigator.h"
#include "KLAppContext.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// The caller owns the string and must release it with CFRelease.
CFStringRef cf(const char* text) { return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8); }

}  // namespace

// A megabyte is 1024 * 1024 bytes, so 1536000 bytes are 1.46 and read "1.5 mb". Below a limit
// between 50 and 60 KB the text changes to kilobytes, because 50 KB would round to "0.0 mb", while
// 60 KB is 0.059 and still reads "0.1 mb". Zero bytes keep the megabyte form, and 1 byte is raised
// to "1 KB".
TEST(layers_info, FormatsReadAsTheyShould) {
  EXPECT_EQ(KLInfoNavigator::formatFileSize(5242880), "5.0 mb");
  EXPECT_EQ(KLInfoNavigator::formatFileSize(1536000), "1.5 mb");
  EXPECT_EQ(KLInfoNavigator::formatFileSize(0), "0.0 mb");
  EXPECT_EQ(KLInfoNavigator::formatFileSize(1048576), "1.0 mb");
  // Small files in kilobytes, rounded, never "0 KB" for a file that has bytes.
  EXPECT_EQ(KLInfoNavigator::formatFileSize(12 * 1024 + 300), "12 KB");
  EXPECT_EQ(KLInfoNavigator::formatFileSize(1), "1 KB");
  EXPECT_EQ(KLInfoNavigator::formatFileSize(50 * 1024), "50 KB");
  EXPECT_EQ(KLInfoNavigator::formatFileSize(60 * 1024), "0.1 mb");

  EXPECT_EQ(KLInfoNavigator::makePixelsAndResolution(6000, 4000, 300), "6000x4000 @ 300 ppi");
  // -1 stands for no resolution and drops the suffix, while 0 is a value and is shown. A side of 0
  // empties the whole text.
  EXPECT_EQ(KLInfoNavigator::makePixelsAndResolution(6000, 4000, -1), "6000x4000");
  EXPECT_EQ(KLInfoNavigator::makePixelsAndResolution(6000, 4000, 0), "6000x4000 @ 0 ppi");
  EXPECT_EQ(KLInfoNavigator::makePixelsAndResolution(0, 4000, 300), "");
  EXPECT_EQ(KLInfoNavigator::makePixelsAndResolution(6000, 0, 300), "");

  EXPECT_EQ(KLInfoNavigator::makeColorSpaceName(kZRColorProfileSRGB), "sRGB IEC61966-2.1");
  EXPECT_EQ(KLInfoNavigator::makeColorSpaceName(0x31393938), "Adobe RGB (1998)");
  EXPECT_EQ(KLInfoNavigator::makeColorSpaceName(0x70726f70), "ProPhoto RGB");
  // A code that differs from a known one only in its last byte still gives an empty name, not the
  // nearest match.
  EXPECT_EQ(KLInfoNavigator::makeColorSpaceName(0x70726f32), "");  // 'pro2'
}

// The result feeds makePixelsAndResolution, so -1 for a missing unit hides the resolution and 0
// shows as "0 ppi". Unit 3 is multiplied by 2.54, so 100 per centimetre gives 254; units 1 and 2
// are taken as they are. The fraction is divided out, 720/2 being 360, except over a denominator
// of 0.
TEST(layers_info, ResolutionIsInPixelsPerInchWhateverTheUnit) {
  struct Case {
    int32_t unit;
    uint32_t numerator, denominator;
    double ppi;
  } const cases[] = {
      {0, 300, 1, -1.0},   // no unit: no resolution shown
      {2, 300, 1, 300.0},  // per inch
      {1, 72, 1, 72.0},
      {3, 100, 1, 254.0},  // per centimetre: 100 px/cm is 254 ppi, not 39
      {2, 0, 0, 0.0},      // a unit without a resolution
      {2, 600, 0, 600.0},  // a 0 denominator leaves the numerator
      {2, 720, 2, 360.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.unit << " " << c.numerator << "/" << c.denominator);
    EXPECT_DOUBLE_EQ(KLInfoNavigator::ppiFromResolution(c.unit, c.numerator, c.denominator), c.ppi);
  }
  // The cast drops the fraction, so a conversion that came out a hair under 254 would read 253
  // here.
  EXPECT_EQ(KLInfoNavigator::makePixelsAndResolution(100, 100,
                                                     static_cast<int>(KLInfoNavigator::ppiFromResolution(3, 100, 1))),
            "100x100 @ 254 ppi");
}

// When the model already starts with the maker's first word, it is shown alone and unchanged, as
// with "ORION D8". Otherwise the make goes in front, with its capitals softened and a company
// ending such as "CORP." removed. The 10-character cut spares "Orion Imaging", which has 13
// characters but two words. An empty model leaves the space after the make.
TEST(layers_info, CameraLensAndTypeTexts) {
  struct Camera {
    const char *make, *model, *text;
  } const cameras[] = {
      {"Vega", "Vega X100", "Vega X100"},
      {"VEGA", "M-5", "Vega M-5"},
      {"ORION IMAGING CORP.", "OM-1", "Orion Imaging OM-1"},
      {"ORION CORPORATION", "ORION D8", "ORION D8"},
      {"VEGA", "", "Vega "},
      {"", "", ""},
      {"", "X1", "X1"},
      {"VERYLONGMAKERNAME", "Z9", "Verylongma Z9"},  // one-word makes are cut to 10 characters
  };
  for (const Camera& c : cameras)
    EXPECT_EQ(KLInfoNavigator::cameraText(QString::fromUtf8(c.make), QString::fromUtf8(c.model)), QString::fromUtf8(c.text))
        << c.make << " / " << c.model;

  EXPECT_EQ(KLInfoNavigator::lensText("", ""), "");
  EXPECT_EQ(KLInfoNavigator::lensText("50 mm", ""), "50 mm");
  EXPECT_EQ(KLInfoNavigator::lensText("50 mm", "Prime"), "50 mm (Prime)");
  // The bracketed part brings its own leading space, which stays when there is nothing before it.
  EXPECT_EQ(KLInfoNavigator::lensText("", "Prime"), " (Prime)");

  // The type is the suffix in capitals. Only "jpeg" is shortened, "tiff" keeps its four letters,
  // and both "cr2" and a name without a suffix read "RAW".
  struct Type {
    const char *name, *type;
  } const types[] = {{"a.jpeg", "JPG"}, {"a.JPG", "JPG"}, {"a.Tif", "TIF"},   {"a.tiff", "TIFF"},
                     {"a.psb", "PSB"},  {"a.png", "PNG"}, {"a.cr2", "RAW"},   {"noSuffix", "RAW"}};
  for (const Type& t : types) EXPECT_EQ(KLInfoNavigator::fileTypeOf(t.name), t.type) << t.name;
}

TEST(layers_info, TheWriterFillsEveryRowAndLeavesMarkupAsText) {
  apptest::App();
  MavrelInfoNavigator pane;
  InfoNavigatorData data;
  data.fileName = "<b>shot</b>.jpeg";
  data.cameraMake = "VEGA";
  data.cameraModel = "M-5";
  data.gps = "51.5, -0.1";
  data.iso = "ISO 200";
  data.dimensions = "10x10";
  KLInfoNavigator::setInfoNavigator(data, &pane);
  EXPECT_EQ(pane.value(MavrelInfoNavigator::kFileName), "<b>shot</b>.jpeg");
  // A Qt label left to detect the format itself would take the tags in this name as markup and
  // show "shot" in bold.
  EXPECT_EQ(pane.valueLabel(MavrelInfoNavigator::kFileName)->textFormat(), Qt::PlainText);
  EXPECT_EQ(pane.value(MavrelInfoNavigator::kFileType), "JPG");
  EXPECT_EQ(pane.value(MavrelInfoNavigator::kCamera), "Vega M-5");
  // The word "Location" is added by the writer and is not part of the record.
  EXPECT_EQ(pane.value(MavrelInfoNavigator::kLocation), "51.5, -0.1 Location");
  EXPECT_EQ(pane.value(MavrelInfoNavigator::kISO), "ISO 200");
  // The record has no capture time, and its row must be empty rather than hold a placeholder.
  EXPECT_EQ(pane.value(MavrelInfoNavigator::kCaptureDateTime), "");
  EXPECT_EQ(pane.value(MavrelInfoNavigator::kDimensions), "10x10");

  // A record without location gives no suffix; an empty record empties every row.
  KLInfoNavigator::setInfoNavigator(InfoNavigatorData(), &pane);
  // The same pane is used again, so a row that the writer skipped would still show the first
  // record's text.
  EXPECT_EQ(pane.value(MavrelInfoNavigator::kLocation), "");
  EXPECT_EQ(pane.value(MavrelInfoNavigator::kCamera), "");
}

// Gives each test a 24x16 document with empty metadata, and a file on disk that only lends its
// name and size. The file holds nothing but the letter x, so the dimensions cannot come from it
// and must come from the document or its metadata.
class layers_info_doc : public testing::Test {
 protected:
  // The application is created in the initializer list and not in SetUp, because mPane is a widget
  // and is constructed before SetUp runs.
  layers_info_doc() : mApp(apptest::App()) {}
  void SetUp() override {
    mDoc = doctest::makeLayeredDoc(24, 16, 8, {{"bg", {1, 1, 1, 1}}});
    mMeta = ZRMetaDataCreate();
    ZRDocSetMetaData(mDoc, mMeta);
    mPath = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/info.psd";
    QFile file(mPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The size that formatFileSize writes as "1.5 mb".
    file.write(QByteArray(1536000, 'x'));
  }
  void TearDown() override {
    ZRMetaDataRelease(mMeta);
    ZRDocRelease(mDoc);
  }
  // Fills the pane from the current state of the document and returns the dimensions row, so a
  // test can change the metadata and load again.
  QString load() {
    KLInfoNavigator::loadInfoNavigator(apptest::context(), mPath, mDoc, &mPane, false);
    return mPane.value(MavrelInfoNavigator::kDimensions);
  }

  // Must stay declared before mPane: members are constructed in this order, and a widget needs the
  // application to exist.
  QApplication* mApp;
  __ZRDoc* mDoc = nullptr;
  __ZRMetaData* mMeta = nullptr;
  QString mPath;
  MavrelInfoNavigator mPane;
};

TEST_F(layers_info_doc, ADocumentShowsItsFactsWithoutTheyBeingWrittenIntoIt) {
  CFStringRef make = cf("ORION IMAGING CORP."), model = cf("OM-1");
  ZRMetaDataSetMake(mMeta, make);
  ZRMetaDataSetModel(mMeta, model);
  CFRelease(make);
  CFRelease(model);

  // No dimensions in the metadata: the document's own size, and the metadata stays as it was.
  EXPECT_EQ(load(), "24x16");
  ZRSize stored{0, 0};
  // The pane fell back on the document's own 24x16; a false answer here shows that the size was
  // not stored in the metadata on the way.
  EXPECT_FALSE(ZRMetaDataGetDimensions(mMeta, &stored));
  EXPECT_EQ(mPane.value(MavrelInfoNavigator::kFileName), "info.psd");
  EXPECT_EQ(mPane.value(MavrelInfoNavigator::kFileType), "PSD");
  EXPECT_EQ(mPane.value(MavrelInfoNavigator::kCamera), "Orion Imaging OM-1");
  EXPECT_EQ(mPane.value(MavrelInfoNavigator::kFileSize), "1.5 mb");

  // With a unit but no resolution the value is 0 and is shown; before this line there was no unit,
  // so the suffix was missing.
  ASSERT_EQ(0, ZRMetaDataSetResolutionUnits(mMeta, 2));
  EXPECT_EQ(load(), "24x16 @ 0 ppi");
  ASSERT_EQ(0, ZRMetaDataSetResolution(mMeta, ZRRational{0, 0}, ZRRational{300, 1}));
  EXPECT_EQ(load(), "24x16 @ 300 ppi");  // the vertical one when the horizontal is 0
  // With both set, the horizontal value wins: 240, not 300.
  ASSERT_EQ(0, ZRMetaDataSetResolution(mMeta, ZRRational{240, 1}, ZRRational{300, 1}));
  EXPECT_EQ(load(), "24x16 @ 240 ppi");
}

// A size in the metadata takes the place of the document's 24x16. The widest one shown is 300000;
// one pixel more empties the row. The 6000 case comes last to show that the row fills again after
// an empty one.
TEST_F(layers_info_doc, WideDocumentsUpToTheLargestLayeredSizeShowTheirDimensions) {
  struct Case {
    int32_t width;
    const char* text;
  } const cases[] = {{70000, "70000x4000"}, {300000, "300000x4000"}, {300001, ""}, {6000, "6000x4000"}};
  for (const Case& c : cases) {
    const ZRSize size{c.width, 4000};
    ASSERT_EQ(0, ZRMetaDataSetDimensions(mMeta, &size));
    EXPECT_EQ(load(), c.text) << c.width;
  }
}

TEST_F(layers_info_doc, NoDocumentPathOrMetadataLeavesThePaneCleared) {
  // Checks that the pane has text first, since finding it empty would otherwise prove nothing.
  EXPECT_FALSE(load().isEmpty());
  KLInfoNavigator::loadInfoNavigator(apptest::context(), QString(), mDoc, &mPane, false);
  EXPECT_EQ(mPane.value(MavrelInfoNavigator::kFileName), "");
  // Fills the pane again, so that the call without a document has rows to clear.
  load();
  KLInfoNavigator::loadInfoNavigator(apptest::context(), mPath, nullptr, &mPane, false);
  EXPECT_EQ(mPane.value(MavrelInfoNavigator::kDimensions), "");
  ZRDocSetMetaData(mDoc, nullptr);
  KLInfoNavigator::loadInfoNavigator(apptest::context(), mPath, mDoc, &mPane, true);
  EXPECT_EQ(mPane.value(MavrelInfoNavigator::kFileName), "");
}
