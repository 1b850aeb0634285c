// The converter's runs over temporary folders and an in-memory preset service: the folder
// walk (skipped folders, renamed categories, existing names in any case, links, the report
// line), one file with its result codes and the replacement of an existing preset, hostile
// files that must leave nothing behind, the master opacity in place of the overall
// settings, a run refused beneath a running one, and a converted preset rendering on a
// photo.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "BundleTestSupport.h"
#include "EditingTestSupport.h"
#include "LegacyRecordsTestSupport.h"

#include "PCStackCtrlr.h"
#include "KLHostConfig.h"
#include "KLMainWindow.h"
#include "ZRPresetConverter.h"

#include <HBX/HBXAssetPath.h>
#include <TestKit/FakeNDService.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRImage.h>
#include <ZRQtNd/IZRNDServicePresetIterator.h>
#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRCoreFilterAssets.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QStandardPaths>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using legacytest::Dict;
using legacytest::Int;
using legacytest::Real;
using legacytest::Text;
using zrtest::LogCapture;

// The body is raw property-list XML placed after the filterType entry, so several values are
// passed by joining the strings of Int, Real, Text and Dict.
std::string Layer(const std::string& filter, const std::string& body = std::string()) {
  return "<dict>" + Text("filterType", filter) + body + "</dict>";
}

// Each entry goes into the array unchanged, so a caller can also pass something that is no
// dictionary, such as a bare string. An empty vector gives a valid file whose layerList has no
// entries.
std::string PresetFile(const std::vector<std::string>& layers) {
  std::string body;
  for (const std::string& layer : layers) body += layer;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>layerList</key><array>" + body +
         "</array></dict></plist>";
}

// The smallest content that converts: its result can be recognised by "bundle_sunshine" in the
// stored data.
const std::string kSunshine = PresetFile({Layer("filterSunshine", Int("amount", 60))});

// A preset of a user category as the service stores it.
struct Stored {
  // The fields are copies, so a Stored stays usable after the service objects it was read from
  // have been released.
  QString name;
  QString uuid;
  int32_t usage;
  QStringList plugins;
  // Empty when the preset has no data. addPreset sets none, so empty data marks a preset the
  // converter has not written to.
  QByteArray data;
};

// Each test gets a new fixture and with it an empty temporary folder and an empty fake service,
// installed as the shared service that the converter saves into. The helpers go to that service
// directly, so they see what was really stored rather than what the converter reports.
class LegacyConversionRun : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    // The stack's node types and tables, as start-up registers them.
    ASSERT_EQ(0, edittest::RegisterStackModelOnce());
    ASSERT_TRUE(mDir.isValid());
    mService = new FakeNDService();
    ZRNDService::setSharedInstance(mService);
  }
  void TearDown() override {
    // The shared pointer is cleared before the fixture gives up the reference it got from new, so
    // no later code finds the service through it.
    ZRNDService::setSharedInstance(nullptr);
    mService->Release();
  }

  QString path(const QString& relative) const { return mDir.filePath(relative); }
  // A failed ASSERT in here ends only this helper: the failure is recorded, but the calling test
  // goes on.
  void write(const QString& relative, const std::string& content) const {
    // The parent folders are made first, so a test can name a nested file without preparing its
    // folders.
    QDir().mkpath(QFileInfo(path(relative)).path());
    ASSERT_EQ(0, CBaseSafeFileReplace::ReplaceContents(QFile::encodeName(path(relative)).constData(), content.data(),
                                                       content.size()));
  }
  // The type "User" matters: the lookups in addPreset, presets and hasCategory ask for a category
  // by that type and its name.
  void addCategory(const QString& name) const {
    auto* category = new ZRNDPresetCategory();
    category->setName(name);
    category->setType(QStringLiteral("User"));
    category->setUsage(2);
    category->setVisibleToUser(true);
    ASSERT_EQ(0, mService->saveCategory(category));
    category->Release();
  }
  // A preset of the category, made the way a user would have saved one.
  QString addPreset(const QString& categoryName, const QString& name) const {
    // The lookup hands over a category that the caller must release, as the Copy in its name
    // suggests and the Release calls here, in presets and in hasCategory do.
    ZRNDPresetCategory* category = nullptr;
    EXPECT_EQ(0, mService->getCategoryByNameCopy(QStringLiteral("User"), categoryName, category, 0));
    if (!category) return QString();
    auto* preset = new ZRNDPresetWrapper();
    preset->setUsage(2);
    preset->setName(name);
    // Membership is recorded by the category's uuid and not by its name, so the category has to
    // exist before a preset can be added to it.
    preset->addCategoryMembership(category->uuid());
    EXPECT_EQ(0, mService->savePreset(preset, false));
    const QString uuid = preset->uuid();
    preset->Release();
    category->Release();
    return uuid;
  }
  // A category that does not exist gives an empty list and no failure. The lookup must therefore
  // answer 0 with a null category, as when the result table asks for "Mine" before any row has
  // created it.
  std::vector<Stored> presets(const QString& categoryName) const {
    std::vector<Stored> out;
    ZRNDPresetCategory* category = nullptr;
    EXPECT_EQ(0, mService->getCategoryByNameCopy(QStringLiteral("User"), categoryName, category, 0));
    if (!category) return out;
    IZRNDServicePresetIterator* iterator = nullptr;
    EXPECT_EQ(0, mService->presetsByCategoryCopy(category, iterator));
    // A null iterator ends the loop at once. The presets from next() are used without a Release,
    // while the iterator and the category are released below.
    while (ZRNDPresetWrapper* preset = iterator ? iterator->next() : nullptr) {
      // The data is used without being released, and QByteArray copies the bytes, so nothing in
      // the returned list points into the preset.
      CFDataRef data = preset->data();
      out.push_back({preset->name(), preset->uuid(), preset->usage(), preset->pluginIDs(),
                     data ? QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), CFDataGetLength(data))
                          : QByteArray()});
    }
    if (iterator) iterator->Release();
    category->Release();
    return out;
  }
  QStringList names(const QString& categoryName) const {
    QStringList list;
    for (const Stored& preset : presets(categoryName)) list << preset.name;
    return list;
  }
  // The pointer alone decides, and the result code is ignored. This tells a missing category from
  // an empty one, which names() cannot do because both give an empty list.
  bool hasCategory(const QString& name) const {
    ZRNDPresetCategory* category = nullptr;
    mService->getCategoryByNameCopy(QStringLiteral("User"), name, category, 0);
    const bool found = category != nullptr;
    if (category) category->Release();
    return found;
  }

  QTemporaryDir mDir;
  FakeNDService* mService = nullptr;
};

using legacy_conversion_run = LegacyConversionRun;

// The report's numbers add up as 7 found = 4 converted (Grey, Warm, A.B, Ünïcode) + 2 errors
// (Unknown, Broken) + 1 left alone (Existing). Fav in the skipped FAVORITES folder, readme.txt and
// the two links are not even counted as found.
TEST_F(legacy_conversion_run, AFolderOfCategoryFoldersBecomesUserPresets) {
  write("old/FAVORITES/Fav.ZREffects", kSunshine);
  write("old/Black and White/Grey.ZREffects", PresetFile({Layer("filterBlackWhite")}));
  write("old/Looks/Warm.ZREffects", kSunshine);
  // Only the last extension may be cut off: the preset has to be called "A.B", not "A".
  write("old/Looks/A.B.ZREffects", kSunshine);
  write("old/Looks/Ünïcode.ZREffects", kSunshine);
  write("old/Looks/Existing.ZREffects", kSunshine);
  // Neither entry gives a layer: the first has a filter type without a conversion, the second is
  // no dictionary and so has no filterType. With nothing left to save, the file counts as an
  // error.
  write("old/Looks/Unknown.ZREffects", PresetFile({Layer("filterGroup"), "<string>filterSunshine</string>"}));
  write("old/Looks/Broken.ZREffects", "not a property list");
  write("old/Looks/readme.txt", kSunshine);
  write("elsewhere/Outside.ZREffects", kSunshine);
  write("elsewhere/Folder/Inside.ZREffects", kSunshine);
  // Both links lead to valid presets outside the tree, so following either one would raise the
  // found count above 7 and show up as an extra preset or category.
  ASSERT_EQ(0, ::symlink(QFile::encodeName(path("elsewhere/Outside.ZREffects")).constData(),
                         QFile::encodeName(path("old/Looks/Linked.ZREffects")).constData()));
  ASSERT_EQ(0, ::symlink(QFile::encodeName(path("elsewhere/Folder")).constData(),
                         QFile::encodeName(path("old/Linked Folder")).constData()));
  addCategory("Looks");
  // It differs from "Existing" only in case, so the converter must compare names without regard to
  // case to leave this one alone.
  addPreset("Looks", "EXISTING");

  LogCapture log;
  ZRPresetConverter converter;
  converter.noOverwrite = true;
  EXPECT_TRUE(converter.convert(path("old")));

  // Found: the six files of "Looks" and the one of "Black and White"; links and other
  // extensions are no presets of the tree.
  EXPECT_EQ(1, log.count("Legacy Effects Conversion Report.  Old Presets Found: 7. Converted: 4.  Errors: 2.")) << log.all();
  EXPECT_EQ(1, log.count("Not converting preset 'Existing' because it already exists in category 'Looks'"));
  EXPECT_EQ(1, log.count("Could not convert preset file '"));
  EXPECT_EQ(1, log.count("Could not find layers list in preset 'Broken' for category 'Looks'"));
  EXPECT_EQ(1, log.count("Unsupported filter type 'filterGroup'"));
  EXPECT_EQ(1, log.count("FilterTypeKey not found 'filterType'"));

  QStringList looks = names("Looks");
  // Sorted so that the check does not depend on the order in which the service returns presets.
  // The sort is case-sensitive, which puts "EXISTING" before "Warm" and the name starting with Ü
  // last.
  looks.sort();
  EXPECT_EQ(looks, QStringList({"A.B", "EXISTING", "Warm", QString::fromUtf8("Ünïcode")}));
  EXPECT_EQ(names("Black & White"), QStringList({"Grey"}));
  EXPECT_FALSE(hasCategory("Black and White"));
  EXPECT_FALSE(hasCategory("FAVORITES"));
  EXPECT_FALSE(hasCategory("Linked Folder"));
  for (const Stored& preset : presets("Looks")) {
    if (preset.name == "EXISTING") {
      EXPECT_TRUE(preset.data.isEmpty()) << "the existing preset is left as it was";
      continue;
    }
    SCOPED_TRACE(preset.name.toStdString());
    EXPECT_EQ(preset.usage, 2);
    EXPECT_EQ(preset.plugins, QStringList({ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDProcess)}));
    EXPECT_TRUE(preset.data.contains("bundle_sunshine"));
  }
}

// The folders searched lie in the application's data locations and not in mDir, so the test builds
// absolute paths itself; path() and write() take only names relative to the temporary folder. The
// first call expects 0, so no TestPresets folder may exist there beforehand.
TEST_F(legacy_conversion_run, TheDevelopersTestRunConvertsEveryTestPresetsFolderOfTheDataLocations) {
  KLMainWindow window{apptest::context()};
  EXPECT_EQ(0, window.onTestPresetConverter()) << "no folder, nothing run";
  const QString data =
      ZRQtPathUtils::getUserAppDataPathForProduct(KLHostConfig::sharedInstance()->productKey()).text();
  ASSERT_FALSE(data.isEmpty());
  const QString generic = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // A valid preset in the wrong place: if this folder were searched too, the next call would no
  // longer return 0 and a category "Elsewhere" would appear.
  const QString elsewhere = generic + QStringLiteral("/TestPresets/Elsewhere/Cold.ZREffects");
  QDir().mkpath(QFileInfo(elsewhere).path());
  ASSERT_EQ(0, CBaseSafeFileReplace::ReplaceContents(QFile::encodeName(elsewhere).constData(), kSunshine.data(),
                                                     kSunshine.size()));
  EXPECT_EQ(0, window.onTestPresetConverter()) << "the generic application folder is not the product's";
  const QString looks = data + QStringLiteral("/TestPresets/Looks/Warm.ZREffects");
  QDir().mkpath(QFileInfo(looks).path());
  ASSERT_EQ(0, CBaseSafeFileReplace::ReplaceContents(QFile::encodeName(looks).constData(), kSunshine.data(),
                                                     kSunshine.size()));
  EXPECT_EQ(1, window.onTestPresetConverter());
  EXPECT_EQ(names("Looks"), QStringList({"Warm"}));
  EXPECT_TRUE(names("Elsewhere").isEmpty());
  // The run has to end its progress display as well, or the program would still count as busy
  // after it returned.
  EXPECT_FALSE(MavrelProgressMgr::sharedInstance()->progressRunning());
}

// The files cover three kinds of failure, told apart by code in the table: 1005 for unusable
// arguments, 1016 for a file that cannot be read as a list of layers or has too many, and 1003 for
// a readable list from which no layer could be converted.
TEST_F(legacy_conversion_run, OneFileItsResultsAndNothingHalfSaved) {
  write("Warm.ZREffects", kSunshine);
  write("Unknown.ZREffects", PresetFile({Layer("filterAdjustmentBrush"), Layer("filterNothing")}));
  write("Empty.ZREffects", PresetFile({}));
  write("Array.ZREffects", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>" + Layer("filterSunshine") +
                               "</array></plist>");
  write("String.ZREffects", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" +
                                Text("layerList", "filterSunshine") + "</dict></plist>");
  // The text breaks off inside the array, so it starts like a real preset but does not parse.
  write("Broken.ZREffects", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>layerList</key><array>");
  // One layer over the limit, so the check fails if the limit is moved up by even one.
  write("Many.ZREffects", PresetFile(std::vector<std::string>(ZRPresetConverter::kMaxLayers + 1, Layer("filterSunshine"))));
  write("NaN.ZREffects", PresetFile({Layer("filterVignette", Real("brightness", "nan") + Real("midPoint", "inf"))}));
  struct Row {
    const char* what;
    QString category, name, file;
    int32_t result;
    bool saved;
  };
  // The order counts. All rows share one service, and the failing rows check that their name is
  // absent from "Mine", so the row that really saves "Warm" has to stay last. The long name is 128
  // characters of é, two bytes each in UTF-8, so 256 bytes: the length limit is on bytes, not
  // characters.
  const std::vector<Row> rows = {
      {"empty category", "", "Warm", "Warm.ZREffects", 1005, false},
      {"empty name", "Mine", "", "Warm.ZREffects", 1005, false},
      {"empty path", "Mine", "Warm", "", 1005, false},
      {"a name with a slash", "Mine", "a/b", "Warm.ZREffects", 1005, false},
      {"a category of two dots", "..", "Warm", "Warm.ZREffects", 1005, false},
      {"a name of 256 bytes", "Mine", QString(128, QChar(0xE9)), "Warm.ZREffects", 1005, false},
      {"no such file", "Mine", "Gone", "Gone.ZREffects", 1016, false},
      {"not a property list", "Mine", "Broken", "Broken.ZREffects", 1016, false},
      {"top level an array", "Mine", "Array", "Array.ZREffects", 1016, false},
      {"layerList a string", "Mine", "String", "String.ZREffects", 1016, false},
      {"too many layers", "Mine", "Many", "Many.ZREffects", 1016, false},
      {"only layers without a conversion", "Mine", "Unknown", "Unknown.ZREffects", 1003, false},
      {"no layers", "Mine", "Empty", "Empty.ZREffects", 1003, false},
      {"NaN and infinite reals take the defaults", "Mine", "NaN", "NaN.ZREffects", 0, true},
      {"a plain preset", "Mine", "Warm", "Warm.ZREffects", 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ZRPresetConverter converter;
    converter.noOverwrite = true;
    // An empty file name is passed on as an empty string, because path() would turn it into the
    // temporary folder's own path and the empty-path case would not be tested.
    EXPECT_EQ(converter.convertAPreset(row.category, row.name, row.file.isEmpty() ? QString() : path(row.file)),
              row.result);
    EXPECT_EQ(names("Mine").contains(row.name), row.saved);
  }
  EXPECT_EQ(names("Mine"), QStringList({"NaN", "Warm"})) << "a failing file leaves no preset and no other change";
}

// The same conversion runs twice against a preset that differs only in case, first with
// noOverwrite and then with the converter's default, which replaces.
TEST_F(legacy_conversion_run, AnExistingNameIsKeptOrReplacedUnderItsUuid) {
  write("Warm.ZREffects", kSunshine);
  addCategory("Mine");
  const QString uuid = addPreset("Mine", "warm");
  {
    ZRPresetConverter converter;
    converter.noOverwrite = true;
    // The result is 0 although nothing was written, so a caller cannot take 0 to mean that the
    // preset was saved.
    EXPECT_EQ(0, converter.convertAPreset("Mine", "Warm", path("Warm.ZREffects")));
    ASSERT_EQ(presets("Mine").size(), 1u);
    EXPECT_TRUE(presets("Mine").front().data.isEmpty()) << "left alone";
  }
  ZRPresetConverter converter;
  EXPECT_EQ(0, converter.convertAPreset("Mine", "Warm", path("Warm.ZREffects")));
  const std::vector<Stored> stored = presets("Mine");
  ASSERT_EQ(stored.size(), 1u) << "replaced, not added";
  // Keeping the uuid means that whatever refers to the preset by it still finds it. The name, in
  // contrast, takes the new file's spelling: "warm" becomes "Warm".
  EXPECT_EQ(stored.front().uuid, uuid);
  EXPECT_EQ(stored.front().name, "Warm");
  EXPECT_TRUE(stored.front().data.contains("bundle_sunshine"));
}

// The master opacity stands between two ordinary layers in the file. After loading, it must be
// gone from the effects group and be the only bundle of the overall settings, with its strength of
// 40 percent stored as 0.4.
TEST_F(legacy_conversion_run, TheMasterOpacityTakesThePlaceOfTheOverallSettings) {
  write("Layers.ZREffects",
        PresetFile({Layer("filterSunshine"),
                    Layer("filterMasterOpacity", Dict("blendingOptions", Int("strength", 40))),
                    Layer("filterVintage")}));
  ZRPresetConverter converter;
  ASSERT_EQ(0, converter.convertAPreset("Mine", "Layers", path("Layers.ZREffects")));
  ASSERT_EQ(presets("Mine").size(), 1u);
  const QByteArray bytes = presets("Mine").front().data;
  // CFDataCreate copies the bytes and returns an object owned here, which is released once the
  // archive is loaded.
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  bundletest::Ref<PCStackCtrlr> stack(new PCStackCtrlr());
  // The stack gets its image rectangle and is configured before the archive is loaded, the same
  // order RenderedMean uses.
  stack->setOrigImageRectAt100(ZRRectF{0, 0, 60, 40});
  ASSERT_EQ(0, stack->configure());
  ASSERT_EQ(0, stack->loadArchive(data));
  CFRelease(data);
  ZRCoreStackGroup* effects = stack->effectsGroup();
  ASSERT_NE(nullptr, effects);
  QStringList ids;
  for (int32_t i = 0; i < effects->bundleCount(); ++i) ids << effects->bundleAtIndex(i)->classID();
  EXPECT_EQ(ids, QStringList({"bundle_sunshine", "bundle_vintage"})) << "the other layers keep the file's order";
  ZRCoreStackGroup* overall = stack->overallSettingsGroup();
  ASSERT_NE(nullptr, overall);
  ASSERT_EQ(1, overall->bundleCount());
  ZRCoreFilter* opacity = overall->bundleAtIndex(0)->stackItemAtIndex(0)->filter();
  EXPECT_FLOAT_EQ(opacity->paramFloat(CFSTR(ZRPARAM_BlendingOptionsOpacity)), 0.4f);
}

TEST_F(legacy_conversion_run, ARunStartedFromAnEventOfARunningOneIsRefused) {
  write("Warm.ZREffects", kSunshine);
  write("Other.ZREffects", kSunshine);
  // Both start with values that the checks at the end reject, so the test also fails if the timer
  // never fires during the outer run.
  int32_t inner = -1;
  bool innerFolder = true;
  // Posted before the run: the first turn of the event loop inside the run delivers it.
  QTimer::singleShot(0, [&] {
    // The nested converter is a separate object, so the refusal has to rest on state shared by all
    // converters and not on a member of one. "Other" is a valid file, which rules out the file
    // itself as the reason for the refusal.
    ZRPresetConverter nested;
    inner = nested.convertAPreset("Mine", "Other", path("Other.ZREffects"));
    innerFolder = nested.convert(mDir.path());
  });
  ZRPresetConverter converter;
  EXPECT_EQ(0, converter.convertAPreset("Mine", "Warm", path("Warm.ZREffects")));
  EXPECT_EQ(inner, 1025);
  EXPECT_FALSE(innerFolder);
  // The refused run must leave nothing behind, and the outer run must still finish its own preset.
  EXPECT_EQ(names("Mine"), QStringList({"Warm"}));
  // Once the run is over, a new one goes ahead.
  EXPECT_EQ(0, ZRPresetConverter().convertAPreset("Mine", "Other", path("Other.ZREffects")));
}

// The mean of a rendered float image.
double Mean(__ZRImage* image) {
  const int32_t width = ZRImageGetWidth(image), height = ZRImageGetHeight(image);
  // Three floats for each pixel, which makes a row width * 12 bytes, the figure passed to the read
  // below. The cast comes first so that the product is computed in size_t.
  std::vector<float> pixels(static_cast<size_t>(width) * height * 3);
  EXPECT_EQ(0, ZRImageRead2(image, ZRRect{0, 0, width, height}, 0, 2, pixels.data(), width * 12, 0));
  double sum = 0;
  for (float value : pixels) sum += value;
  return sum / static_cast<double>(pixels.size());
}

// The mean of the photo rendered with the preset's settings (none: the plain photo).
double RenderedMean(const QByteArray& settings) {
  // A new stack for every call, so one preset's settings cannot carry over into the next
  // rendering.
  bundletest::Ref<PCStackCtrlr> stack(new PCStackCtrlr());
  stack->setOrigImageRectAt100(ZRRectF{0, 0, 64, 48});
  EXPECT_EQ(0, stack->configure());
  __ZRImage* photo = nullptr;
  EXPECT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 64, 48}, 32, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled,
                                        &photo));
  std::vector<float> pixels(64 * 48 * 3);
  // A horizontal ramp, equal in all three channels: i / 3 is the pixel and % 64 its column, so
  // column 0 gets 0.25 and column 63 gets 0.25 + 0.5 = 0.75. The mean is 0.5, which leaves room
  // for a change in either direction.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0.25f + 0.5f * static_cast<float>((i / 3) % 64) / 63.0f;
  EXPECT_EQ(0, ZRImageWrite(photo, ZRRect{0, 0, 64, 48}, 0, 2, pixels.data(), 64 * 12));
  stack->setBaseImage(photo);
  // The photo is released before it is rendered, so this relies on the stack holding its own
  // reference to the base image.
  ZRImageRelease(photo);
  if (!settings.isEmpty()) {
    CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(settings.constData()), settings.size());
    // As the editing module applies a preset: on top of the photo's own settings.
    EXPECT_EQ(0, stack->applyArchive(data, PCStackCtrlr::kUsagePhotoSettings));
    CFRelease(data);
  }
  ZRCoreStackCreateImageParams params;
  params.name = QStringLiteral("view");
  __ZRImage* image = nullptr;
  EXPECT_EQ(0, stack->createZRImage(params, nullptr, image));
  // Without an image the mean is -1, which would pass a "darker than" check; the failure is
  // reported by the EXPECT_EQ on createZRImage.
  const double mean = image ? Mean(image) : -1;
  if (image) ZRImageRelease(image);
  return mean;
}

// This follows a preset all the way from an old folder through the converter and the service to
// rendered pixels, so it also fails when a preset is stored well but its texture cannot be found
// on rendering.
TEST_F(legacy_conversion_run, AConvertedVintageAndTexturizerPresetRendersOnAPhoto) {
  // The user's texture "Paper/Paper.png" (black), listed to the filters as the texture
  // collection lists its items.
  QString textures;
  ASSERT_EQ(0, HBXAssetPath(QStringLiteral("Corvane Layers"), 8, 0, true).createStandardPath(textures));
  // Clears whatever an earlier run left, so that the texture folder holds only the file made here.
  QDir(textures).removeRecursively();
  QDir().mkpath(textures + "/Paper");
  QImage black(8, 8, QImage::Format_RGB32);
  black.fill(Qt::black);
  ASSERT_TRUE(black.save(textures + "/Paper/Paper.png"));
  const QString file = textures + "/Paper/Paper.png";
  // The lister is shared by the whole process and is called after this statement is over, so it
  // captures the path by value. It is taken out again at the end of the test so that it does not
  // serve others.
  ZRCoreFilterAssets::setLister([file](ZRCoreFilterAssets::Kind kind, const QString& category, bool user) {
    QVector<ZRCoreFilterAssets::Item> items;
    // The item is listed with its extension, while the presets name the texture just "Paper", so
    // finding it has to bridge that difference.
    if (kind == ZRCoreFilterAssets::kTexture && user && category == QLatin1String("Paper"))
      items.push_back({QStringLiteral("Paper.png"), file});
    return items;
  });

  write("old/Old Looks/Vintage Paper.ZREffects",
        PresetFile({Layer("filterVintage", Int("vintageAmount", 80)),
                    Layer("filterTexturizer", Text("textureCategory", "Paper") + Text("textureFile", "Paper") +
                                                  Int("textureUser", 1) + Int("strength", 100) +
                                                  Int("texturizerVersion", 8) + Int("mode", KEBlendMode("mul ")))}));
  // No other layer and no blend mode: any darkening here can come only from the texture, whereas
  // in the first preset the vintage layer could contribute too.
  write("old/Old Looks/Paper Only.ZREffects",
        PresetFile({Layer("filterTexturizer", Text("textureCategory", "Paper") + Text("textureFile", "Paper") +
                                                  Int("textureUser", 1) + Int("strength", 100) +
                                                  Int("texturizerVersion", 8))}));
  {
    ZRPresetConverter converter;
    converter.noOverwrite = true;
    ASSERT_TRUE(converter.convert(path("old")));
  }
  // What the preset browser lists: the user category and its presets.
  const std::vector<Stored> stored = presets("Old Looks");
  ASSERT_EQ(stored.size(), 2u);
  // The plain photo goes through the same stack and rendering, so whatever the stack does without
  // a preset affects both means alike and does not count as darkening.
  const double plain = RenderedMean(QByteArray());
  for (const Stored& preset : stored) {
    SCOPED_TRACE(preset.name.toStdString());
    const double mean = RenderedMean(preset.data);
    // The margin of 0.05 is a tenth of the ramp's mean of 0.5, which keeps small rounding
    // differences from passing as an effect.
    EXPECT_LT(mean, plain - 0.05) << "the black texture darkens the photo";
  }
  ZRCoreFilterAssets::setLister(nullptr);
  QDir(textures).removeRecursively();
}

}  // namespace
