// Resizes without the workspace: a batch step or an export pane runs a named or dynamic
// preset on a document of its own (apply, createResizeImage), and the apply pane writes and
// shows dynamic presets.
#include "ModuleTestSupport.h"
#include "PresetDataSupport.h"

#include "KRApplyInterface.h"
#include "KRApplyPane.h"

#include <HBX/HBXBatchInfo.h>
#include <HBX/HBXPreset.h>

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRCore/ZRProduct.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using krtest::MakeData;
using krtest::Whole;

// Each test gets a document of two solid 64 x 48 layers and a plug-in started on a fake host whose
// save path is a temporary folder, so the files written there can be counted.
class ResizeBatch : public ::testing::Test {
 protected:
  // The tests also call this themselves to go back to a fresh 64 x 48 document and a new plug-in.
  // The temporary folder is a member and stays the same, so files already in it would still be
  // counted.
  void SetUp() override {
    krtest::App();
    ASSERT_TRUE(mTiles.isValid());
    host.imageSavePath = mTiles.path();
    doc = std::make_unique<FakeDoc>(ZRRect{0, 0, 64, 48});
    krtest::AddSolidLayer(*doc, "Red", krtest::Pixel{255, 0, 0, 255});
    krtest::AddSolidLayer(*doc, "Blue", krtest::Pixel{0, 0, 255, 255});
    // Rendering makes each layer the target in turn: the last one written is not this one.
    doc->setTargetLayer(doc->layerIDAtIndex(0));
    // Remembered so that a test can check that a run puts the target layer back, whether it
    // succeeds or fails.
    target = doc->targetLayer();
    plugin = std::make_unique<KRPlugin>();
    plugin->startup(&host, nullptr);
  }
  // Runs the preset with the name (empty: the data) on the document.
  int32_t run(bool resizeImage, const char* category, const char* name, CFDataRef data, int32_t type = 0) {
    // The name and category are empty when the preset comes as data. With data null, the plug-in
    // has only category, name and type to find the preset by.
    HBXPreset* preset = new HBXPreset();
    preset->setCategory(ZRString(category));
    preset->setName(ZRString(name));
    preset->setType(type);
    if (data) {
      preset->setInfo(data);
      // run() uses up the caller's reference to the data. A caller that wants to pass the same
      // data twice has to retain it before each call.
      CFRelease(data);
    }
    HBXBatchInfo batch;
    batch.doc = doc.get();
    batch.setPreset(preset);
    // Our own reference ends here, before the plug-in runs, so during the call the preset lives by
    // the reference the batch holds.
    preset->Release();
    return resizeImage ? plugin->createResizeImage(batch) : plugin->apply(batch);
  }
  ZRRect size() { return doc->layerBounds(doc->layerIDAtIndex(0)); }
  QStringList tiles() const { return QDir(mTiles.path()).entryList(QDir::Files); }
  // The path of a preset file of the user's store.
  QString userPresetPath(const char* category, const char* name) {
    ZRPresetManager* store = new ZRPresetManager(ZRProductGetProduct(kZRProductKestinResize), true);
    // The category is added before the URL is asked for, because the tests go on to write a file
    // at the path returned.
    store->addCategory(ZRString(category));
    CFURLRef url = store->copyPresetURL(ZRString(category), ZRString(name));
    store->Release();
    if (url == nullptr) return QString();
    char* path = ZRFileMgrGetFileSystemRepresentationUTF8Copy(url);
    CFRelease(url);
    // The text is copied into the QString before the C string is freed; the URL and the C string
    // both belong to this method. An empty result means that the store gave no URL, and the
    // callers assert against it.
    const QString text = QString::fromUtf8(path);
    free(path);
    return text;
  }

  FakeHost host;
  std::unique_ptr<FakeDoc> doc;
  std::unique_ptr<KRPlugin> plugin;
  int32_t target = -1;

 private:
  QTemporaryDir mTiles;
};
using resize_batch = ResizeBatch;

// Builds the data of a dynamic preset with fit 2, which takes its edge from HeightPref, at a
// resolution of 72. The entries in more are added last and replace those with the same key. The
// caller owns the result, and run() releases it.
CFDataRef LongEdge(double edge, std::initializer_list<std::pair<const char*, krtest::PlistValue>> more = {}) {
  CFMutableDictionaryRef d =
      krtest::MakeDict({{"Dynamic", 1}, {"ResizeToFit", 2}, {"HeightPref", edge}, {"ResolutionPref", 72.0}});
  CFMutableDictionaryRef extra = krtest::MakeDict(more);
  // The callback is a plain C function pointer, so the lambda can capture nothing and gets the
  // target dictionary through the context argument.
  CFDictionaryApplyFunction(
      extra, [](const void* k, const void* v, void* into) { CFDictionarySetValue(static_cast<CFMutableDictionaryRef>(into), k, v); },
      d);
  CFRelease(extra);
  CFDataRef data = ZRUtilsCreateXMLData(nullptr, d);
  CFRelease(d);
  return data;
}

TEST_F(resize_batch, ADynamicPresetIsFittedToThePhoto) {
  for (const bool resizeImage : {false, true}) {
    SCOPED_TRACE(resizeImage ? "createResizeImage" : "apply");
    // Without a new document the second pass would start at 128 x 96, the size the first one left,
    // and would pass even if createResizeImage did nothing.
    SetUp();
    ASSERT_EQ(0, run(resizeImage, "", "", LongEdge(128)));
    // The long edge of 64 goes to 128, a factor of 2, so the short edge of 48 becomes 96.
    EXPECT_EQ(128, size().width);
    EXPECT_EQ(96, size().height);
    EXPECT_EQ(target, doc->targetLayer());
  }
}

// The document is not renewed between the cases. That works because the size, target and
// visibility are checked after each one: a case that changed something fails there, under its own
// trace.
TEST_F(resize_batch, FailuresLeaveThePhotoAsItWas) {
  const QString garbled = userPresetPath("Mine", "Garbled");
  ASSERT_FALSE(garbled.isEmpty());
  {
    // The inner block closes the file, and so flushes it, before a run tries to read it.
    QFile file(garbled);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no property list");
  }
  // Several cases use the name of the garbled file on purpose. The plain one must reach the parser
  // and give -1, while the climbing category and the store type 9 must be refused with codes of
  // their own.
  const struct {
    const char* what;
    const char* category;
    const char* name;
    CFDataRef data;
    int32_t type;
    int32_t code;  // 0: any failure
  } cases[] = {
      {"a missing file", "Mine", "Missing", nullptr, 0, 0},
      {"a file that does not parse", "Mine", "Garbled", nullptr, 0, -1},
      {"a name with a folder", "Mine", "../Garbled", nullptr, 0, 1005},
      {"a category that climbs", "..", "Garbled", nullptr, 0, 1005},
      {"a store that does not exist", "Mine", "Garbled", nullptr, 9, 1026},
      {"data that is no property list", "", "", krtest::MakeRawData("nope"), 0, -1},
      {"a long edge of 0", "", "", LongEdge(0), 0, 1005},
  };
  for (const bool resizeImage : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (resizeImage ? " (createResizeImage)" : " (apply)"));
      // run() releases what it is given, and the table's data is needed again in the second pass.
      // The extra reference pays for that release; the table's own is given up after the loops.
      if (c.data) CFRetain(c.data);
      const int32_t code = run(resizeImage, c.category, c.name, c.data, c.type);
      if (c.code != 0) EXPECT_EQ(c.code, code);
      else EXPECT_NE(0, code);
      EXPECT_EQ(64, size().width);
      EXPECT_EQ(48, size().height);
      EXPECT_EQ(target, doc->targetLayer());
      // Every layer is shown again as it was.
      EXPECT_TRUE(doc->layerVisible(doc->layerIDAtIndex(0), 1));
      EXPECT_TRUE(doc->layerVisible(doc->layerIDAtIndex(1), 1));
    }
  }
  for (const auto& c : cases)
    if (c.data) CFRelease(c.data);
}

TEST_F(resize_batch, ANamedPresetIsReadFromTheStore) {
  const QString path = userPresetPath("Mine", "Double");
  ASSERT_FALSE(path.isEmpty());
  // A full preset as the module's own dialog saves one.
  CFMutableDictionaryRef full = nullptr;
  CFDataRef data = LongEdge(128);
  // Turns the short dynamic data into a full dictionary for this document. The dictionary comes
  // back through the last argument and is the test's to release.
  ASSERT_EQ(0, plugin->createPresetFromData(data, doc.get(), full));
  CFRelease(data);
  CFDataRef bytes = ZRUtilsCreateXMLData(nullptr, full);
  CFRelease(full);
  ASSERT_EQ(0, ZRFileMgrWriteFileContentsPathUTF8(bytes, path.toUtf8().constData()));
  CFRelease(bytes);
  // No data goes along, so the result of 128 x 96 can only come from the file just written under
  // this category and name.
  ASSERT_EQ(0, run(false, "Mine", "Double", nullptr));
  EXPECT_EQ(128, size().width);
  EXPECT_EQ(96, size().height);
  EXPECT_EQ(target, doc->targetLayer());
}

TEST_F(resize_batch, OnlyApplyWritesTiles) {
  // A lambda and not one shared value, because each run releases its data. Two columns by two rows
  // make the 4 files expected at the end.
  auto tiled = [] {
    return LongEdge(128, {{"TilingEnabled", 1}, {"TilingUseCount", 1}, {"TilingColumns", 2}, {"TilingRows", 2},
                          {"TilingFileType", 4}, {"TilingFileName", "part"}});
  };
  // createResizeImage goes first, while the folder is empty. It has to ignore the tiling keys yet
  // still resize the photo to 128.
  ASSERT_EQ(0, run(true, "", "", tiled()));
  EXPECT_TRUE(tiles().isEmpty()) << tiles().join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(128, size().width);
  // A fresh document for apply. The folder was just seen to be empty, so the 4 files counted below
  // are from apply alone.
  SetUp();
  ASSERT_EQ(0, run(false, "", "", tiled()));
  EXPECT_EQ(4, tiles().size()) << tiles().join(QLatin1Char(' ')).toStdString();
}

// ---- The apply pane --------------------------------------------------------------------------

class ResizeBatchPane : public ::testing::Test {
 protected:
  // The pane is asked for after createWidget, which makes it. The answerer takes the place of the
  // alert: it notes the text and returns 0 at once, so no test waits for a user.
  void SetUp() override {
    krtest::App();
    apply = new KRApplyInterface();
    widget.reset(apply->createWidget(&parent));
    pane = apply->pane();
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      warnings << request.text;
      return 0;
    });
  }
  void TearDown() override {
    // The answerer is set for the whole program and captures this fixture, so it has to be cleared
    // before the fixture goes away.
    ZRAlertAnswerer::setAnswerer(ZRAlertAnswerer::Answerer());
    widget.reset();
    apply->Release();
  }
  // The fit and the units are chosen by their item data, the image type by its row. The units are
  // set before the texts, since a change of unit can rewrite what is in the fields: 8.5 becomes 8
  // on a change to pixels.
  void fill(int fit, const char* width, const char* height, int units, const char* resolution, int type = 0) {
    KRApplyPane::setIndexWithItemData(pane->resizeToFit(), fit);
    KRApplyPane::setIndexWithItemData(pane->sizeUnits(), units);
    pane->widthEdit()->setText(QString::fromLatin1(width));
    pane->heightEdit()->setText(QString::fromLatin1(height));
    pane->resolutionEdit()->setText(QString::fromLatin1(resolution));
    pane->imageType()->setCurrentIndex(type);
  }

  krtest::WithApp app;  // before any widget
  QWidget parent;
  KRApplyInterface* apply = nullptr;
  std::unique_ptr<QWidget> widget;
  KRApplyPane* pane = nullptr;
  QStringList warnings;
};
using resize_batch_pane = ResizeBatchPane;

TEST_F(resize_batch_pane, ANewPaneShowsTheFirstChoices) {
  EXPECT_EQ(QStringLiteral("Width & Height"), pane->resizeToFit()->currentText());
  EXPECT_EQ(QStringLiteral("pixels"), pane->sizeUnits()->currentText());
  EXPECT_EQ(QStringLiteral("pixels per inch"), pane->resUnits()->currentText());
  EXPECT_EQ(QStringLiteral("General Purpose"), pane->imageType()->currentText());
  EXPECT_TRUE(pane->widthEdit()->text().isEmpty());
}

TEST_F(resize_batch_pane, FieldsThatAreNoNumbersAreWarnedOneAtATime) {
  // "nan" and "inf" are here because Qt's number parsing accepts both, so parsing alone would not
  // refuse them. A resolution of 0 is refused like an empty one. Fits 2 and 3 appear with an empty
  // width that draws no warning.
  const struct {
    int fit;
    const char *width, *height, *resolution;
    const char* warning;
  } cases[] = {
      {1, "x", "abc", "300", "The height field needs to contain a number"},  // before the width
      {1, "", "100", "300", "The width field needs to contain a number"},
      {1, "nan", "100", "300", "The width field needs to contain a number"},
      {2, "", "inf", "300", "The height field needs to contain a number"},
      {1, "100", "100", "0", "The resolution field needs to contain a number"},
      {3, "", "100", "", "The resolution field needs to contain a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warning);
    warnings.clear();
    fill(c.fit, c.width, c.height, 0, c.resolution);
    EXPECT_EQ(nullptr, apply->createDynamicPreset());
    // The whole list is compared, so a second warning fails too. The first case has two bad fields
    // and must still name the height alone.
    EXPECT_EQ(QStringList{QString::fromLatin1(c.warning)}, warnings);
  }
}

TEST_F(resize_batch_pane, AnEdgeFitStoresAnEmptyWidthAsZero) {
  fill(2, "", "1000", 0, "240", 3);
  // isHidden() tells whether the field itself was hidden. isVisible() would be false in any case
  // here, as the parent is never shown.
  EXPECT_TRUE(pane->widthEdit()->isHidden());
  CFDataRef data = apply->createDynamicPreset();
  ASSERT_NE(nullptr, data);
  // The dictionary is separate from the data, which can therefore be released before the values
  // are read.
  CFDictionaryRef d = krtest::ReadDict(data);
  CFRelease(data);
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(1, Whole(d, "Dynamic"));
  EXPECT_EQ(2, Whole(d, "ResizeToFit"));
  EXPECT_EQ(0, Whole(d, "WidthPref"));
  EXPECT_EQ(1000, Whole(d, "HeightPref"));
  EXPECT_EQ(240, Whole(d, "ResolutionPref"));
  // Landscape's values.
  EXPECT_EQ(3, Whole(d, "ImageType"));
  EXPECT_EQ(4, Whole(d, "BiasYPref"));
  EXPECT_EQ(50, Whole(d, "ThresholdPref"));
  EXPECT_TRUE(warnings.isEmpty());
  CFRelease(d);
}

TEST_F(resize_batch_pane, PixelsAreWholeAndLengthsTakeDecimals) {
  fill(1, "8.5", "11.25", 1, "300");
  // Going from a length unit to pixels drops the fractions from the fields: 8.5 turns into 8 and
  // 11.25 into 11.
  KRApplyPane::setIndexWithItemData(pane->sizeUnits(), 0);
  EXPECT_EQ(QStringLiteral("8"), pane->widthEdit()->text());
  EXPECT_EQ(QStringLiteral("11"), pane->heightEdit()->text());
  KRApplyPane::setIndexWithItemData(pane->sizeUnits(), 3);
  int position = 0;
  QString decimal = QStringLiteral("2.5");
  // Anything but Invalid will do, because an Intermediate answer still lets the user type the
  // text. The validator takes both arguments by reference, hence the variables.
  EXPECT_NE(QValidator::Invalid, pane->widthEdit()->validator()->validate(decimal, position));
}

TEST_F(resize_batch_pane, AShownPresetComesBackAsItWasMade) {
  fill(1, "1234.5678", "20", 2, "118", 4);
  KRApplyPane::setIndexWithItemData(pane->resUnits(), 1);
  CFDataRef made = apply->createDynamicPreset();
  ASSERT_NE(nullptr, made);
  // Another pane shows it.
  KRApplyInterface* other = new KRApplyInterface();
  std::unique_ptr<QWidget> otherWidget(other->createWidget(&parent));
  ASSERT_EQ(0, other->loadDynamicPreset(made));
  KRApplyPane* shown = other->pane();
  EXPECT_EQ(1, shown->resizeToFit()->currentData().toInt());
  EXPECT_EQ(2, shown->sizeUnits()->currentData().toInt());
  EXPECT_EQ(1, shown->resUnits()->currentData().toInt());
  EXPECT_EQ(4, shown->imageType()->currentIndex());
  // The field shows 1234.5678 as 1234.57, and 20 without decimals, so the text of a number may be
  // shorter than what was typed in the first pane.
  EXPECT_EQ(QStringLiteral("1234.57"), shown->widthEdit()->text());
  EXPECT_EQ(QStringLiteral("20"), shown->heightEdit()->text());
  EXPECT_EQ(QStringLiteral("118"), shown->resolutionEdit()->text());
  // Data that is no property list changes nothing.
  CFDataRef junk = krtest::MakeRawData("junk");
  EXPECT_EQ(-1, other->loadDynamicPreset(junk));
  CFRelease(junk);
  EXPECT_EQ(QStringLiteral("1234.57"), shown->widthEdit()->text());
  CFRelease(made);
  otherWidget.reset();
  other->Release();
}

TEST_F(resize_batch_pane, APaneTheHostFreedIsNotUsed) {
  fill(1, "10", "10", 0, "72");
  // Deleting the widget stands for the host doing so. The interface outlives it and has to answer
  // null or -1 from then on, without touching the old pane.
  widget.reset();
  EXPECT_EQ(nullptr, apply->pane());
  EXPECT_EQ(nullptr, apply->createDynamicPreset());
  CFDataRef data = MakeData({{"Dynamic", 1}});
  EXPECT_EQ(-1, apply->loadDynamicPreset(data));
  CFRelease(data);
}

}  // namespace
