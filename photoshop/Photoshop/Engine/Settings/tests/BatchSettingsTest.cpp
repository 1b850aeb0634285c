// Batch settings: validation order, output names, the property-list form with its ranges,
// resize options arithmetic, resize presets, and the live-object list.
#include "BatchSettings.h"

#include <PSCommon/MavrelFileUtils.h>

#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {

std::string TempDir() {
  // getenv gives null when the variable is not set, and a std::string must not be made from null,
  // hence the fallback.
  const char* dir = getenv("TMPDIR");
  return dir ? dir : "/tmp";
}

// A property list of a dictionary whose body is `body`.
std::string Plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body + "</dict>\n</plist>\n";
}

// Passes the text's exact size, so an empty string reaches Load as zero bytes.
bool LoadText(BatchSettings& settings, const std::string& text) { return settings.Load(text.data(), text.size()); }

std::string WriteText(const char* name, const std::string& text) {
  const std::string path = TempDir() + "/" + name;
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the path is returned. An existing file of that name is replaced.
  std::ofstream(path) << text;
  return path;
}

TEST(BatchSettingsTest, ValidationFindsTheFirstProblemInOrder) {
  const std::string source = TempDir() + "/source", first = TempDir() + "/first", second = TempDir() + "/second";
  // The folders must really exist: a source path that leads nowhere gives the same result, 1, as
  // no source at all.
  MavrelFileUtils::CreateFolder(source);
  MavrelFileUtils::CreateFolder(first);
  MavrelFileUtils::CreateFolder(second);
  BatchSettings s("MyFile.jpg");
  // Each step changes one thing in the same record and names the result expected afterwards. Steps
  // build on the ones before them, so moving or removing one alters what the later ones see.
  struct Step {
    const char* what;
    std::function<void(BatchSettings&)> change;
    int32_t result;
  };
  // Read downwards, the table shows the order of checks: source 1, destination folder 2, naming 3,
  // with 2 and 3 used again for the secondary output. A step that repairs a problem uncovers the
  // next one or returns to 0. Two outputs with the same folder and naming give 12 until their file
  // types differ.
  const Step steps[] = {
      {"fresh", [](BatchSettings&) {}, 1},
      {"missing source", [](BatchSettings& b) { b.mSourceFolder = "/nonexistent/folder"; }, 1},
      {"source", [&](BatchSettings& b) { b.mSourceFolder = source; }, 2},
      {"primary folder", [&](BatchSettings& b) { b.mPrmDestinationFolder = first; }, 3},
      {"naming text", [](BatchSettings& b) { b.GetPrimaryBatchNamingAt(0)->mText = "abc"; }, 0},
      {"secondary on", [](BatchSettings& b) { b.mSecDestinationEnabled = true; }, 2},
      {"secondary folder", [&](BatchSettings& b) { b.mSecDestinationFolder = second; }, 3},
      {"secondary naming", [](BatchSettings& b) { b.GetSecondryBatchNamingAt(0)->mText = "abc"; }, 0},
      {"same files", [&](BatchSettings& b) { b.mSecDestinationFolder = first; }, 12},
      {"other file type", [](BatchSettings& b) { b.mSecFileType = 2; }, 0},
      {"both of the other kind",
       [](BatchSettings& b) {
         // Only both destinations being of type 1 together gives 11; the next step sets one of
         // them back and the record is valid again.
         b.mPrmDestinationType = 1;
         b.mSecDestinationType = 1;
       },
       11},
      {"primary kind 0 again", [](BatchSettings& b) { b.mPrmDestinationType = 0; }, 0},
      {"fit without size", [](BatchSettings& b) { b.mPrmResize.mResizeToFit = true; b.mPrmResize.mPercent = 0; }, 4},
      {"percent", [](BatchSettings& b) { b.mPrmResize.mPercent = 50; }, 0},
      {"negative resolution", [](BatchSettings& b) { b.mPrmResize.mResolution = -1; }, 5},
      {"resolution", [](BatchSettings& b) { b.mPrmResize.mResolution = 300; }, 0},
      {"profile without name", [](BatchSettings& b) { b.mPrmResize.mConvertProfile = true; }, 6},
      {"profile name", [](BatchSettings& b) { b.mPrmResize.mProfileName = "sRGB"; }, 0},
      {"secondary megapixels",
       [](BatchSettings& b) {
         // In mode 3 the size is given in megapixels, so the value 0 is what fails here. Switching
         // the secondary output off in the next step makes its resize options irrelevant.
         b.mSecResize.mResizeToFit = true;
         b.mSecResize.mResizeMode = 3;
         b.mSecResize.mMegapixels = 0;
       },
       7},
      {"secondary off", [](BatchSettings& b) { b.mSecDestinationEnabled = false; }, 0},
      {"secondary watermark while off", [](BatchSettings& b) { b.mSecWatermarkEnabled = true; }, 0},
      {"primary watermark", [](BatchSettings& b) { b.mPrmWatermarkEnabled = true; }, 10},
      {"watermark file", [](BatchSettings& b) { b.mWatermarkFile = "/w.png"; }, 0},
      {"source of the other kind", [](BatchSettings& b) { b.mSourceType = 1; b.mSourceFolder.clear(); }, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(s);
    EXPECT_EQ(step.result, s.Validate());
  }
}

TEST(BatchSettingsTest, NamingsBuildOutputNames) {
  BatchSettings s("Holiday.final.jpg");
  // Only the last extension is removed, so the earlier dot stays in the document name.
  EXPECT_EQ("Holiday.final", s.mSampleDocumentName);
  s.GetPrimaryBatchNamingAt(0)->mText = "abc";
  struct Case {
    int32_t index;
    const char* expected;
  };
  // The sequence number is the index plus one, padded to four digits: 0 gives 0001 and 12 gives
  // 0013. Padding is a minimum width, so 9999 gives 10000 and not a shortened number.
  for (const Case& c : {Case{0, "abc0001"}, Case{12, "abc0013"}, Case{9999, "abc10000"}}) {
    // The name is both input and output. Neither of the two default namings uses the input, so
    // \"photo.tif\" disappears completely.
    std::string name = "photo.tif";
    s.ApplyPrimaryBatchNamings(name, c.index);
    EXPECT_EQ(c.expected, name);
  }
  BatchNaming* sequence = s.GetPrimaryBatchNamingAt(1);
  // A sequence's text sets its first number and its width: \"7\" starts at 7 without padding, so
  // the fourth file is abc10.
  sequence->mText = "7";
  for (int32_t i = 0; i < 4; ++i) {
    std::string name = "x";
    s.ApplyPrimaryBatchNamings(name, i);
    EXPECT_EQ("abc" + std::to_string(7 + i), name);
  }

  // Every type on the list: document name, file name, custom, sequence, date.
  s.DeletePrimaryBatchNamingAt(0);
  s.DeletePrimaryBatchNamingAt(0);
  s.DeletePrimaryBatchNamingAt(5);  // no such element: nothing
  EXPECT_EQ(0, s.CountPrimaryBatchNamings());
  // An index past the end appends, so the five types end up on the list in the order given here.
  for (int32_t type : {0, 1, 2, 3, 4}) s.InsertPrimaryBatchNamingAt(99)->SetType(type);
  s.GetPrimaryBatchNamingAt(2)->mText = "-";
  std::string name = "IMG_1.cr2";
  s.ApplyPrimaryBatchNamings(name, 1);
  // The pieces are joined in list order: the name without its extension, the whole name, the
  // custom \"-\", the number for index 1 and the date.
  EXPECT_EQ("IMG_1IMG_1.cr2-0002" + s.mDateText, name);
  EXPECT_EQ(6u, s.mDateText.size());
  // Without a dot there is no extension to remove, so the first two pieces are the same.
  std::string noDot = "README";
  s.ApplyPrimaryBatchNamings(noDot, 0);
  EXPECT_EQ("READMEREADME-0001" + s.mDateText, noDot);
  // The elements show the sample names as their text, while the names built above came from the
  // file passed in.
  EXPECT_EQ("Holiday.final", s.GetPrimaryBatchNamingAt(0)->mText);
  EXPECT_EQ("Holiday.final.jpg", s.GetPrimaryBatchNamingAt(1)->mText);
  // Of the two checked, the custom text can be edited by the user and the date cannot.
  EXPECT_TRUE(s.GetPrimaryBatchNamingAt(2)->EnableEdit());
  EXPECT_FALSE(s.GetPrimaryBatchNamingAt(4)->EnableEdit());
  s.InsertPrimaryBatchNamingAt(0)->mText = "first";
  EXPECT_EQ("first", s.GetPrimaryBatchNamingAt(0)->mText);
  // An index outside the list gives null, so callers have to check before they use the result.
  EXPECT_EQ(nullptr, s.GetPrimaryBatchNamingAt(-1));

  std::string sample;
  BatchSettings fresh("MyFile.jpg");
  fresh.GetPrimaryBatchNamingAt(0)->mText = "out";
  fresh.GetPrimarySampleFileName(sample);
  // The sample is built as for the first file, with number 0001.
  EXPECT_EQ("out0001", sample);
  // A null sample name is accepted and leaves the text empty.
  EXPECT_TRUE(BatchSettings(nullptr).mSampleFileName.empty());
}

TEST(BatchSettingsTest, SavedRecordLoadsBackWhole) {
  BatchSettings s("MyFile.jpg");
  // Long and non-ASCII texts survive whole.
  s.mSourceFolder = "/photos/" + std::string(300, 'x') + "/Ä—日本";
  s.mPrmDestinationFolder = "/out";
  s.mSecDestinationEnabled = true;
  s.mSecDestinationType = 1;
  s.GetPrimaryBatchNamingAt(0)->mText = std::string(400, 'n');
  // The secondary list already holds its two defaults, so this makes three, with the date in
  // front.
  s.InsertSecondryBatchNamingAt(0)->SetType(BatchNaming::kDate);
  s.mPrmFileType = 3;
  s.mPrmJpegQuality = 12;
  s.mPrmTiffLZW = 1;
  s.mSecKwvCompression = 1;
  s.mPrmFlattenLayers = true;
  s.mPrmResize.mResizeToFit = true;
  s.mPrmResize.mMegapixels = 12.25;
  s.mPrmResize.mResolution = 240.5;
  s.mPrmResize.mResolutionUnit = 1;
  s.mPrmResize.mProfileName = "Adobe RGB (1998)";
  s.mSecResize.mEmbedProfile = false;
  s.mGrainEnabled = true;
  s.mGrainStrength = 77;
  s.mSharpeningRadius = 8;
  s.mTextureThreshold = 99;
  s.mWatermarkPosition = 4;
  s.mWatermarkFile = "/mark.png";

  // Reals are written the same way whatever the process's number locale is.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  char* bytes = nullptr;
  size_t length = 0;
  ASSERT_TRUE(s.Save(bytes, length));
  const std::string text(bytes, length);
  // The text above is a copy, so the buffer from Save can be freed before the text is searched and
  // loaded.
  delete[] bytes;
  // The locale belongs to the whole process, so it is put back before anything else reads or
  // writes numbers.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_NE(std::string::npos, text.find("<real>240.5</real>"));
  // The odd spellings in this key and the next are part of the stored format. Changing them would
  // make saved files lose these values on loading.
  EXPECT_NE(std::string::npos, text.find("<key>WatermarkPostion</key>"));
  EXPECT_NE(std::string::npos, text.find("<key>PrmFileFlattenLeyers</key>"));

  // A different sample name makes it visible which texts come from the file and which belong to
  // the record that loads it.
  BatchSettings loaded("Other.png");
  ASSERT_TRUE(LoadText(loaded, text));
  EXPECT_EQ(s.mSourceFolder, loaded.mSourceFolder);
  EXPECT_EQ(s.GetPrimaryBatchNamingAt(0)->mText, loaded.GetPrimaryBatchNamingAt(0)->mText);
  EXPECT_EQ(3, loaded.CountSecondryBatchNamings());
  EXPECT_EQ(loaded.mDateText, loaded.GetSecondryBatchNamingAt(0)->mText);
  // Each loaded naming must point to the record that now holds it, since texts such as the date
  // are taken from the owner.
  EXPECT_EQ(&loaded, loaded.GetSecondryBatchNamingAt(0)->mOwner);
  EXPECT_EQ("Other.png", loaded.mSampleFileName) << "the sample texts are the loading record's";
  EXPECT_EQ(1, loaded.mSecDestinationType);
  EXPECT_TRUE(loaded.mSecDestinationEnabled);
  EXPECT_EQ(3, loaded.mPrmFileType);
  EXPECT_EQ(12, loaded.mPrmJpegQuality);
  EXPECT_EQ(1, loaded.mPrmTiffLZW);
  EXPECT_EQ(1, loaded.mSecKwvCompression);
  EXPECT_TRUE(loaded.mPrmFlattenLayers);
  EXPECT_TRUE(loaded.mPrmResize.mResizeToFit);
  // 12.25 and 240.5 are exact in binary, so they can be compared without a tolerance.
  EXPECT_EQ(12.25, loaded.mPrmResize.mMegapixels);
  EXPECT_EQ(240.5, loaded.mPrmResize.mResolution);
  EXPECT_EQ(1, loaded.mPrmResize.mResolutionUnit);
  EXPECT_EQ("Adobe RGB (1998)", loaded.mPrmResize.mProfileName);
  EXPECT_FALSE(loaded.mSecResize.mEmbedProfile);
  EXPECT_EQ(77, loaded.mGrainStrength);
  EXPECT_EQ(8, loaded.mSharpeningRadius);
  EXPECT_EQ(99, loaded.mTextureThreshold);
  EXPECT_EQ(4, loaded.mWatermarkPosition);
  EXPECT_EQ("/mark.png", loaded.mWatermarkFile);

  // Through a file, and the last-used copy.
  const std::string path = TempDir() + "/batch.vtq";
  ASSERT_TRUE(s.SaveTo(path));
  BatchSettings fromFile(nullptr);
  ASSERT_TRUE(fromFile.LoadFrom(path));
  EXPECT_EQ(s.mSourceFolder, fromFile.mSourceFolder);
  // Saves to one fixed file for the user, not to a path the caller picks; LastUsedPath tells
  // where.
  ASSERT_TRUE(s.SaveLastUsed());
  std::string lastUsed;
  ASSERT_TRUE(BatchSettings::LastUsedPath(lastUsed));
  EXPECT_NE(std::string::npos, lastUsed.find("/Corvane/Corvane Resize/VTBatchLastUsed.vtq"));
  BatchSettings last(nullptr);
  ASSERT_TRUE(last.LoadLastUsed());
  EXPECT_EQ(s.mWatermarkFile, last.mWatermarkFile);
  // A missing file makes LoadFrom return false.
  EXPECT_FALSE(last.LoadFrom(TempDir() + "/missing.vtq"));
}

// A batch-settings file the user already has survives a disk that fills while it is
// replaced: the save fails and the file keeps its old bytes.
TEST(BatchSettingsTest, SaveThatFillsTheDiskKeepsTheOldFile) {
  BatchSettings s("MyFile.jpg");
  s.mSourceFolder = "/photos/" + std::string(3000, 'x');
  char* bytes = nullptr;
  size_t length = 0;
  // This first save goes to memory only, to learn how many bytes the record takes; the sizes below
  // are derived from it.
  ASSERT_TRUE(s.Save(bytes, length));
  delete[] bytes;

  const std::string path = TempDir() + "/kept.vtq";
  // Half the record's length, so the old file differs in size from the new one and itself fits
  // under the limit set below.
  const std::string original = zrtest::OriginalBytes(length / 2);
  ASSERT_TRUE(zrtest::PutFileBytes(path, original));
  {
    // One byte short of the record: nearly all of it can be written, so the failure comes only at
    // the very end.
    zrtest::ScopedFileSizeLimit limit(length - 1);
    ASSERT_TRUE(limit.Active());
    EXPECT_FALSE(s.SaveTo(path));
  }
  EXPECT_TRUE(zrtest::FileBytes(path) == original) << "the batch settings were lost or changed";
  // With the limit gone the same save succeeds, which shows that the limit was the cause of the
  // failure.
  ASSERT_TRUE(s.SaveTo(path));
  EXPECT_EQ(zrtest::FileBytes(path).size(), length);
}

TEST(BatchSettingsTest, LoadKeepsValuesInTheirRanges) {
  struct Case {
    const char* name;
    std::string body;
    std::function<void(const BatchSettings&)> check;
  };
  // Out-of-range values are handled in two ways. Radius and grain strength fall back to their
  // defaults, 2 and 40, while JPEG quality and the resize numbers move to the nearest bound. A
  // value of the wrong type counts as absent and leaves the default.
  const Case cases[] = {
      {"radius 12 → default", "<key>SharpeningRadius</key><integer>12</integer>",
       [](const BatchSettings& b) { EXPECT_EQ(2, b.mSharpeningRadius); }},
      {"grain 150 → default", "<key>FilmGrainsStrength</key><integer>150</integer>",
       [](const BatchSettings& b) { EXPECT_EQ(40, b.mGrainStrength); }},
      {"quality 20 → bound", "<key>PrmFileJpegQuality</key><integer>20</integer>",
       [](const BatchSettings& b) { EXPECT_EQ(12, b.mPrmJpegQuality); }},
      {"quality -3 → bound", "<key>SecFileJpegQuality</key><integer>-3</integer>",
       [](const BatchSettings& b) { EXPECT_EQ(0, b.mSecJpegQuality); }},
      {"width beyond → bound",
       "<key>PrmFileResizeOptions</key><dict><key>Width</key><integer>40000</integer>"
       "<key>Percent</key><integer>-5</integer><key>Resolution</key><real>20000</real></dict>",
       [](const BatchSettings& b) {
         // 40000 is cut to 30000, -5 is raised to 0 and 20000 is cut to 9999; each number is
         // limited on its own.
         EXPECT_EQ(30000, b.mPrmResize.mWidth);
         EXPECT_EQ(0, b.mPrmResize.mPercent);
         EXPECT_EQ(9999, b.mPrmResize.mResolution);
       }},
      {"resolution unit 5",
       "<key>PrmFileResizeOptions</key><dict><key>Resolution</key><real>150</real>"
       "<key>ResolutionUnit</key><integer>5</integer></dict>",
       [](const BatchSettings& b) {
         // An unknown unit makes the resolution meaningless as well, so the 150 is dropped and
         // both return to their defaults, 0 and 300.
         EXPECT_EQ(0, b.mPrmResize.mResolutionUnit);
         EXPECT_EQ(300, b.mPrmResize.mResolution);
       }},
      {"integer under a real key", "<key>PrmFileResizeOptions</key><dict><key>Megapixels</key><integer>7</integer></dict>",
       [](const BatchSettings& b) { EXPECT_EQ(5.0, b.mPrmResize.mMegapixels); }},
      {"real under an integer key", "<key>TextureAmount</key><real>5</real>",
       [](const BatchSettings& b) { EXPECT_EQ(3, b.mTextureAmount); }},
      {"string under a boolean key", "<key>SharpeningEnabled</key><string>yes</string>",
       [](const BatchSettings& b) { EXPECT_FALSE(b.mSharpeningEnabled); }},
      {"empty naming array keeps the defaults", "<key>PrmFileNaming</key><array/>",
       [](const BatchSettings& b) {
         // Stops this check if the count is wrong, before the element's pointer is used.
         ASSERT_EQ(2, b.CountPrimaryBatchNamings());
         EXPECT_EQ(3, b.GetPrimaryBatchNamingAt(1)->mType);
       }},
      {"naming types",
       "<key>PrmFileNaming</key><array>"
       "<dict><key>PrmNamingType</key><integer>9</integer><key>PrmNamingText</key><string>t</string></dict>"
       "<dict><key>PrmNamingType</key><integer>0</integer><key>PrmNamingText</key><string>ignored</string></dict>"
       "<string>not a naming</string></array>",
       [](const BatchSettings& b) {
         // Three entries go in and two come out, because the string is skipped. Type 9 is unknown
         // and becomes 2, the custom type, with its text kept. Type 0 takes its text from the
         // sample document, so \"ignored\" is not used.
         ASSERT_EQ(2, b.CountPrimaryBatchNamings());
         EXPECT_EQ(2, b.GetPrimaryBatchNamingAt(0)->mType);
         EXPECT_EQ("t", b.GetPrimaryBatchNamingAt(0)->mText);
         EXPECT_EQ("MyFile", b.GetPrimaryBatchNamingAt(1)->mText);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchSettings s("MyFile.jpg");
    ASSERT_TRUE(LoadText(s, Plist(c.body)));
    c.check(s);
  }
  // A saved record without namings loads with the two defaults.
  BatchSettings none("MyFile.jpg");
  // Both deletions take index 0, as the list closes up after the first.
  none.DeletePrimaryBatchNamingAt(0);
  none.DeletePrimaryBatchNamingAt(0);
  char* bytes = nullptr;
  size_t length = 0;
  ASSERT_TRUE(none.Save(bytes, length));
  BatchSettings back("MyFile.jpg");
  ASSERT_TRUE(back.Load(bytes, length));
  delete[] bytes;
  // An empty list does not survive a save and load: it comes back as the two defaults.
  EXPECT_EQ(2, back.CountPrimaryBatchNamings());
}

TEST(BatchSettingsTest, LoadRefusesWhatIsNoDictionary) {
  BatchSettings s("MyFile.jpg");
  s.mSourceFolder = "/kept";
  // Three kinds of refusal: text that cannot be parsed, no bytes at all, and a proper property
  // list whose root is an array.
  for (const std::string& text : {std::string("not a property list"), std::string(),
                                  std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>")}) {
    EXPECT_FALSE(LoadText(s, text));
    // A refused load must leave the record as it was, not half filled or reset.
    EXPECT_EQ("/kept", s.mSourceFolder);
  }
  EXPECT_FALSE(s.Load(nullptr, 0));
}

TEST(ResizeOptionsTest, SizesByUnit) {
  struct Case {
    const char* name;
    int32_t unit;
    double value;
    int32_t target;
    double writtenBack;
    bool corrected;
  };
  // Sizes are kept in whole pixels at the default 300 per inch, with 30000 as the largest. 300 cm
  // would be about 35433 pixels, so 30000 is stored and 254 cm written back. Rounding alone is no
  // correction: 0.001 inch gives 0 pixels, yet the entered value stays and the result is false.
  const Case cases[] = {
      {"cm beyond the largest", 3, 300, 30000, 254, true},
      {"cm", 3, 2.54, 300, 2.54, false},
      {"inches", 2, 1.5, 450, 1.5, false},
      {"inches rounding", 2, 0.001, 0, 0, false},
      {"pixels", 1, 1234.4, 1234, 1234.4, false},
      {"pixels beyond", 1, 40000, 30000, 30000, true},
      {"negative pixels", 1, -5, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResizeOptions o;
    o.mSizeUnit = c.unit;
    // A copy, because SetWidth writes the corrected value back through its argument.
    double value = c.value;
    EXPECT_EQ(c.corrected, o.SetWidth(value));
    EXPECT_EQ(c.target, o.mWidth);
    EXPECT_NEAR(c.writtenBack, value, 1e-9);
  }
  // Without a unit being set the size is a percentage: 2000 is limited to 1600, and height and
  // width settings share the one mPercent value.
  ResizeOptions percent;
  double p = 2000;
  EXPECT_TRUE(percent.SetHeight(p));
  EXPECT_EQ(1600, percent.mPercent);
  EXPECT_EQ(1600, percent.GetHeight());
  EXPECT_TRUE(percent.IsSizeUnitInt());

  ResizeOptions mp;
  // In this mode SetWidth and GetWidth deal in megapixels, limited to 900, and not in a width.
  mp.mResizeMode = 3;
  double megapixels = 1000;
  EXPECT_TRUE(mp.SetWidth(megapixels));
  EXPECT_EQ(900, mp.GetWidth());
  EXPECT_FALSE(mp.IsSizeUnitInt());

  ResizeOptions inches;
  inches.mSizeUnit = 2;
  inches.mWidth = 600;
  inches.mHeight = 300;
  // 600 pixels at the default 300 per inch.
  EXPECT_EQ(2.0, inches.GetWidth());
  double resolution = 150;
  EXPECT_FALSE(inches.SetResolution(resolution));
  // Halving the resolution from 300 to 150 halves the pixels as well, so 600 by 300 becomes 300 by
  // 150 and the print remains 2 by 1 inches.
  EXPECT_EQ(300, inches.mWidth) << "the printed size stays";
  EXPECT_EQ(150, inches.mHeight);
  inches.mResolutionUnit = 1;
  double perCm = 10000;
  EXPECT_TRUE(inches.SetResolution(perCm));
  // The limit of 9999 applies per inch, so in pixels per centimetre it is 9999 / 2.54, about
  // 3936.6. The entered 10000 is replaced by that, and the call returns true.
  EXPECT_NEAR(9999 / 2.54, perCm, 1e-9);
  EXPECT_NEAR(9999 / 2.54, inches.GetResolution(), 1e-9);
}

TEST(BatchSettingsTest, ResizePresetsSetSizeAndFinishing) {
  BatchSettings s("MyFile.jpg");
  // The preset below has no key for this amount, so the 55 must still be there after loading.
  s.mSharpeningAmount = 55;
  const std::string preset = WriteText(
      "preset.vtp", Plist("<key>WidthPref</key><real>1999.6</real><key>HeightPref</key><real>1200</real>"
                          "<key>UnitsPref</key><integer>4</integer><key>ResolutionPref</key><real>240</real>"
                          "<key>DocResUnitsPref</key><integer>1</integer><key>ConstrainPref</key><false/>"
                          "<key>GrainEnabledPref</key><true/><key>GrainStrengthPref</key><integer>500</integer>"
                          "<key>SharpeningPrefRadius</key><integer>3</integer>"
                          "<key>SharpeningPrefShadowThresholx</key><integer>9</integer>"
                          "<key>BiasYPref</key><integer>5</integer><key>GalleryWrapThickness</key><real>20.5</real>"
                          "<key>GalleryWrapOverlayColorA</key><real>0.25</real>"));
  ASSERT_EQ(0, s.LoadPreset(preset));
  EXPECT_TRUE(s.mPrmResize.mResizeToFit);
  EXPECT_EQ(0, s.mPrmResize.mResizeMode);
  EXPECT_FALSE(s.mPrmResize.mConstrain);
  EXPECT_EQ(ResizeOptions::kCentimetres, s.mPrmResize.mSizeUnit);
  // Reals are rounded to whole pixels, not cut: 1999.6 gives 2000, and the wrap thickness of 20.5
  // further down gives 21.
  EXPECT_EQ(2000, s.mPrmResize.mWidth);
  EXPECT_EQ(1200, s.mPrmResize.mHeight);
  EXPECT_EQ(1, s.mPrmResize.mResolutionUnit);
  EXPECT_EQ(240, s.mPrmResize.mResolution);
  EXPECT_TRUE(s.mGrainEnabled);
  // Load would have replaced an out-of-range strength with the default, but a resize preset is
  // taken as written.
  EXPECT_EQ(500, s.mGrainStrength) << "no range is enforced here";
  EXPECT_EQ(3, s.mSharpeningRadius);
  EXPECT_EQ(9, s.mSharpeningShadowThreshold);
  EXPECT_EQ(55, s.mSharpeningAmount) << "a missing key keeps the value";
  // The preset's BiasYPref value arrives in the texture amount.
  EXPECT_EQ(5, s.mTextureAmount);
  EXPECT_EQ(21, s.mGalleryWrapThickness);
  EXPECT_EQ(0.25f, s.mOverlayAlpha);

  struct Units {
    int32_t pref, unit;
  };
  // Preset unit numbers are not the record's own. 3 and 2 keep their number, 0 and 5 become 1, and
  // the 4 in the preset above became centimetres.
  for (const Units& u : {Units{3, 3}, Units{2, 2}, Units{0, 1}, Units{5, 1}}) {
    BatchSettings t("a.jpg");
    ASSERT_EQ(0, t.LoadPreset(WriteText("units.vtp", Plist("<key>UnitsPref</key><integer>" + std::to_string(u.pref) +
                                                          "</integer>"))));
    EXPECT_EQ(u.unit, t.mPrmResize.mSizeUnit) << u.pref;
  }
  // A missing file and an unreadable one both give 1002; a list that parses but has no dictionary
  // at its root gives 1005.
  EXPECT_EQ(1002, s.LoadPreset(TempDir() + "/no-such-preset.vtp"));
  EXPECT_EQ(1002, s.LoadPreset(WriteText("garbage.vtp", "garbage")));
  EXPECT_EQ(1005, s.LoadPreset(WriteText("array.vtp", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>")));
}

TEST(FilterBatchSettingsTest, LiveObjectsAreKnown) {
  // Plain pointers, because the test has to end each object's life at a chosen moment and then ask
  // about its address.
  auto* first = new FilterBatchSettings();
  auto* second = new FilterBatchSettings();
  EXPECT_TRUE(FilterBatchSettings::IsObjectOK(first));
  EXPECT_TRUE(FilterBatchSettings::IsObjectOK(second));
  EXPECT_EQ("MyFile.jpg", second->mSettings.mSampleFileName);
  // Gives back the pointer passed in when it belongs to a live object.
  EXPECT_EQ(first, FilterBatchSettings::GetSettingObject(first));
  delete first;
  // The object is gone here, so the answer has to come from the address alone, without reading
  // what it points to.
  EXPECT_FALSE(FilterBatchSettings::IsObjectOK(first));
  // Deleting one object must take only its own entry off the list.
  EXPECT_TRUE(FilterBatchSettings::IsObjectOK(second));
  delete second;
  EXPECT_FALSE(FilterBatchSettings::IsObjectOK(second));
  EXPECT_FALSE(FilterBatchSettings::IsObjectOK(nullptr));
  int notOne = 0;
  // An address that was never registered is turned down, even though it points to valid memory of
  // another type.
  EXPECT_FALSE(FilterBatchSettings::IsObjectOK(&notOne));
}

}  // namespace
