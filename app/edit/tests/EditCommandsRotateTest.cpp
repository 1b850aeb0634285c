// The rotate command: catalogue photos turned with their settings, a run that fails part
// way turning back what it turned, Photoshop documents left alone, undo turning the other
// way; and the open photo turned through its stack.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "BrowseDetailTestSupport.h"
#include "EditCommandsTestSupport.h"
#include "PCRotateViews.h"
#include "PCUndoCmdRotate.h"

#include <TestKit/FakeCatalogue.h>

#include <HBX/HBXUndoStack.h>

#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDTypes.h>
#include <ZRWidgets/MavrelBrowserPreviewParams.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRDocRawData.h>

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace edittest;

struct Shape {
  int32_t orientation;
  int32_t width, height;
  bool operator==(const Shape& o) const { return orientation == o.orientation && width == o.width && height == o.height; }
};
// Lets a failed comparison print a shape as {6, 400x600} instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Shape& s) {
  return out << "{" << s.orientation << ", " << s.width << "x" << s.height << "}";
}

// The service scope is a member, so it is there before SetUp and outlasts TearDown. The catalogue
// is counted by hand: the fixture holds one reference from SetUp until TearDown, which clears the
// shared pointer first.
class edit_commands_rotate : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    mCatalogue = new FakeCatalogue();
    ZRExploreService::setSharedInstance(mCatalogue);
  }
  void TearDown() override {
    ZRExploreService::setSharedInstance(nullptr);
    mCatalogue->Release();
  }

  // A catalogued photo of the orientation and size; its key.
  ZRExploreKey photo(const char* name, int32_t orientation, int32_t width, int32_t height) {
    ZRExploreBaseItem* item = nullptr;
    bool made = false;
    EXPECT_EQ(0, mCatalogue->makePhoto(ZRQtPath(QStringLiteral("/trip/") + QLatin1String(name), false), item, made,
                                        nullptr));
    auto* photo = static_cast<ZRExplorePhoto*>(item);
    auto* properties = new ZRExploreMetadataProperties();
    properties->setOrientation(orientation);
    properties->setDimensions(width, height);
    photo->setMetadataProperties(properties);
    properties->Release();
    // Writes the orientation and size to the catalogue. The command and shapeOf() get the photo
    // from there and not from this object, which is released below.
    EXPECT_EQ(0, mCatalogue->update(photo, kExploreUpdateMetadata));
    const ZRExploreKey key = photo->key();
    // The later helpers look the guid up by the bare name; for a name not entered here they would
    // get an empty guid.
    mGuids.insert(QLatin1String(name), photo->guid());
    photo->Release();
    return key;
  }
  Shape shapeOf(const char* name) {
    ZRExplorePhoto* photo = nullptr;
    EXPECT_EQ(0, mCatalogue->readPhotoCopy(mGuids.value(QLatin1String(name)), photo, nullptr));
    // Orientation -1 stands for a photo or properties that could not be read. No test expects it,
    // so a failed read cannot pass for a match.
    Shape shape{-1, 0, 0};
    if (photo) {
      if (ZRExploreMetadataProperties* p = photo->getMetadataProperties()) {
        shape = Shape{p->orientation(), p->width(), p->height()};
        // The properties come with a reference of their own, released here apart from the photo's.
        p->Release();
      }
      photo->Release();
    }
    return shape;
  }
  // Settings of the module made for a photo of that orientation and size.
  void settings(const char* name, int32_t orientation, int32_t width, int32_t height) {
    // The stack gets the size and orientation given here, not those of the catalogued photo, so a
    // test can store settings that do not fit their photo.
    Ref<PCStackCtrlr> stack = NewStack(static_cast<float>(width), static_cast<float>(height));
    stack->model()->setOrientation(orientation);
    AddBundle(stack.get(), PCModel::kGroupEffects, PCModel::kBundleVignette);
    CF<CFDataRef> archive(ArchiveOf(stack.get()));
    Ref<ZRNDPresetWrapper> record(RecordOf(archive.get()));
    ASSERT_EQ(0, mService->setSettingForPhoto(mGuids.value(QLatin1String(name)), ProcessType(), record.get(), false,
                                              QString()));
  }
  Shape settingsShapeOf(const char* name) {
    Ref<PCStackCtrlr> stack = mService->stackOf(mGuids.value(QLatin1String(name)));
    if (!stack.get()) return Shape{-1, 0, 0};
    return Shape{stack->settingsOrientation(), stack->settingsDimension().width, stack->settingsDimension().height};
  }

  FakeCatalogue* mCatalogue = nullptr;
  ServiceScope mService;
  QMap<QString, QString> mGuids;
};

TEST_F(edit_commands_rotate, AFailureAtTheThirdPhotoTurnsTheFirstTwoBackAndLeavesNoStep) {
  const QList<ZRExploreKey> keys{photo("a.jpg", 1, 600, 400), photo("b.jpg", 0, 600, 400), photo("c.jpg", 1, 600, 400),
                                 photo("d.jpg", 1, 600, 400)};
  // Only a and c get settings; b and d turn, or stay, without any.
  settings("a.jpg", 1, 600, 400);
  // c's settings were made for the photo standing upright: they do not fit it.
  settings("c.jpg", 6, 400, 600);
  apptest::ScopedAnswerer answerer({0});
  HBXUndoStack stack;
  auto* command = new PCUndoCmdRotate(PCServices{apptest::context()});
  ASSERT_EQ(0, command->initialize(nullptr, keys, kZRCoreRotate90));
  stack.push(command);
  // The failed run makes the command obsolete and the stack deletes it during the push, so the
  // command pointer must not be used from here on.
  EXPECT_EQ(0, stack.count()) << "a rotation that did not happen is no undo step";
  EXPECT_EQ(Shape({1, 600, 400}), shapeOf("a.jpg"));
  // That the stored 0 became 1 shows that b really was turned before c failed; a would look the
  // same if nothing had run.
  EXPECT_EQ(Shape({1, 600, 400}), shapeOf("b.jpg")) << "orientation 0 counted as 1, turned and turned back";
  EXPECT_EQ(Shape({1, 600, 400}), shapeOf("c.jpg"));
  EXPECT_EQ(Shape({1, 600, 400}), shapeOf("d.jpg"));
  EXPECT_EQ(Shape({1, 600, 400}), settingsShapeOf("a.jpg")) << "the settings turned back with their photo";
  // c's settings keep the shape they were stored with: the mismatch is found before they are
  // turned.
  EXPECT_EQ(Shape({6, 400, 600}), settingsShapeOf("c.jpg"));
  ASSERT_EQ(1u, answerer.requests.size()) << "the message once, and no second error box";
  EXPECT_EQ(QStringLiteral("warning"), answerer.requests[0].kind);
  EXPECT_EQ(QStringLiteral("Rotate Photo"), answerer.requests[0].title);
  // The text is compared character by character, with its line breaks, tabs and double spaces.
  EXPECT_EQ(QStringLiteral("The orientation of the settings do not match the orientation of the photo.  The photo can "
                           "not be rotated.\n\t\t\n\t\tPhoto - Orientation: 6 Width: 600 Height:400\n\t\tSettings - "
                           "Orientation: 6 Width: 400 Height: 600"),
            answerer.requests[0].text);

  // A command whose run fails reports its code; the next run starts without the message.
  PCUndoCmdRotate direct{PCServices{apptest::context()}};
  // This command is never pushed, so it outlives its failed run and its result and message can be
  // read.
  ASSERT_EQ(0, direct.initialize(nullptr, {keys[2]}, kZRCoreRotate90));
  direct.redo();
  EXPECT_EQ(1075, direct.result());
  EXPECT_FALSE(direct.message().isEmpty());
  // Without settings there is nothing left that could disagree with the photo, so the same command
  // succeeds on its second run.
  ASSERT_EQ(0, mService->removeSettingForPhoto(mGuids.value("c.jpg"), ProcessType()));
  direct.redo();
  EXPECT_EQ(0, direct.result());
  EXPECT_TRUE(direct.message().isEmpty()) << "cleared at each run";
}

TEST_F(edit_commands_rotate, TurnsPhotosAndTheirSettingsLeavesPhotoshopDocumentsAndUndoesTheOtherWay) {
  // The document stands between the two photos, so the run has to go on after skipping it. A
  // clockwise quarter turn takes orientation 1 to 6 and 8 to 1, and swaps width and height:
  // 600x400 becomes 400x600.
  const QList<ZRExploreKey> keys{photo("a.jpg", 1, 600, 400), photo("layers.psd", 1, 300, 200),
                                 photo("b.jpg", 8, 400, 600)};
  settings("a.jpg", 1, 600, 400);
  apptest::ScopedAnswerer answerer({0});
  HBXUndoStack stack;
  auto* command = new PCUndoCmdRotate(PCServices{apptest::context()});
  ASSERT_EQ(0, command->initialize(nullptr, keys, kZRCoreRotate90));
  stack.push(command);
  ASSERT_EQ(1, stack.count());
  EXPECT_TRUE(answerer.requests.empty());
  EXPECT_EQ(0, command->result());
  EXPECT_EQ(Shape({6, 400, 600}), shapeOf("a.jpg"));
  EXPECT_EQ(Shape({6, 400, 600}), settingsShapeOf("a.jpg"));
  EXPECT_EQ(Shape({1, 300, 200}), shapeOf("layers.psd")) << "a Photoshop document is not turned";
  EXPECT_EQ(Shape({1, 600, 400}), shapeOf("b.jpg"));
  // Three keys went in and two items came out. Item 0 is a.jpg, which went from 1 to 6.
  ASSERT_EQ(2, command->items().size()) << "the document is not among the turned photos";
  EXPECT_EQ(1, command->items()[0].orientationBefore);
  EXPECT_EQ(6, command->items()[0].orientation);

  stack.undo();
  EXPECT_EQ(Shape({1, 600, 400}), shapeOf("a.jpg")) << "undo of a clockwise turn turns counter-clockwise";
  EXPECT_EQ(Shape({1, 600, 400}), settingsShapeOf("a.jpg"));
  // b goes back from 1 to 8, the orientation it had at first, and its size swaps back with it.
  EXPECT_EQ(Shape({8, 400, 600}), shapeOf("b.jpg"));
  stack.redo();
  EXPECT_EQ(Shape({6, 400, 600}), shapeOf("a.jpg"));

  // A key the catalogue does not hold fails the initialisation.
  PCUndoCmdRotate unknown{PCServices{apptest::context()}};
  // Only a code other than 0 is asked for. The command is neither pushed nor run after this.
  EXPECT_NE(0, unknown.initialize(nullptr, {ZRExploreKey(QStringLiteral("/nowhere.jpg"))}, kZRCoreRotate90));
}

TEST_F(edit_commands_rotate, TheOpenPhotoTurnsThroughItsStack) {
  Ref<PCStackCtrlr> open = NewStack(600, 400);
  HBXUndoStack stack;
  auto* command = new PCUndoCmdRotate(PCServices{apptest::context()});
  // This form takes the open stack and a direction, with no keys, so no catalogue photo is
  // involved.
  ASSERT_EQ(0, command->initialize(open.get(), kZRCoreRotateMinus90));
  stack.push(command);
  ASSERT_EQ(1, stack.count());
  // Counter-clockwise takes orientation 1 to 8, and the 600x400 image becomes 400 wide.
  EXPECT_EQ(8, open->orientation());
  EXPECT_FLOAT_EQ(400, open->origImageRectAt100().width);
  stack.undo();
  EXPECT_EQ(1, open->orientation());
  EXPECT_FLOAT_EQ(600, open->origImageRectAt100().width);
}

// Views that record what a turn asks of them (from the worker, then the main thread, never
// at once).
class RecordingViews : public PCRotateViews {
 public:
  QSet<ZRExploreKey> shown;
  // One log for the different calls, so that a test can check their order as well as their number.
  QStringList calls;
  QList<ZRExploreKey> oriented;
  int32_t serial = 0;

  QSet<ZRExploreKey> detailViewKeys() const override { return shown; }
  void setPauseFileWatcher(bool pause) override { calls << QString::fromLatin1(pause ? "pause" : "resume"); }
  // Counts up from 1 whatever the key is; the log entry does not say which photo asked.
  int32_t makeSerial(const ZRExploreKey&) override {
    calls << QStringLiteral("serial");
    return ++serial;
  }
  void updateOrientation(const QList<PCUndoCmdRotateItem>& items) override {
    calls << QStringLiteral("orientation");
    // Keeps the keys of the latest turn only, in the order of the items.
    oriented.clear();
    for (const PCUndoCmdRotateItem& item : items) oriented << item.key;
  }
  void updatePresetBrowserOrientation(const QList<PCUndoCmdRotateItem>& items) override {
    calls << QStringLiteral("presets %1").arg(items.size());
  }
};

TEST_F(edit_commands_rotate, TheViewsThatShowThePhotosFollowTheTurnWhileTheyLast) {
  const QList<ZRExploreKey> keys{photo("a.jpg", 1, 600, 400), photo("b.jpg", 1, 600, 400)};
  auto views = std::make_shared<RecordingViews>();
  // The detail view shows b only, so of the two items just the second should carry a document.
  views->shown = {keys[1]};
  apptest::ScopedAnswerer answerer({0});
  HBXUndoStack stack;
  auto* command = new PCUndoCmdRotate(PCServices{apptest::context()});
  ASSERT_EQ(0, command->initialize(views, keys, kZRCoreRotate90));
  stack.push(command);
  ASSERT_EQ(0, command->result());
  // The serials come first, one per photo, then a single update each for the orientation and the
  // preset browsers, both with the two photos together. The watcher resumes last, after the views
  // have been told.
  EXPECT_EQ((QStringList{"pause", "serial", "serial", "orientation", "presets 2", "resume"}), views->calls)
      << "the watcher is paused for the whole run and every turned photo gets a new serial";
  EXPECT_EQ(keys, views->oriented);
  ASSERT_EQ(2, command->items().size());
  EXPECT_EQ(nullptr, command->items()[0].photo());
  EXPECT_NE(nullptr, command->items()[1].photo()) << "the photo the detail view shows is drawn again turned";

  // The command stays on the stack after the views are gone: it turns without them.
  std::weak_ptr<RecordingViews> gone = views;
  // The test's pointer is the last strong one if the command holds the views weakly. If the
  // command shared ownership, the weak pointer would not expire and the next line would fail.
  views.reset();
  ASSERT_TRUE(gone.expired()) << "the command keeps no hold on the views";
  stack.undo();
  EXPECT_EQ(0, command->result());
  EXPECT_EQ(Shape({1, 600, 400}), shapeOf("a.jpg"));
  EXPECT_EQ(Shape({1, 600, 400}), shapeOf("b.jpg"));
  // The undo fills the items again, so what is read here belongs to the second run and not to the
  // first.
  ASSERT_EQ(2, command->items().size());
  EXPECT_EQ(nullptr, command->items()[1].photo()) << "without views no detail document is made";
}

}  // namespace

// What the preset browsers draw a turned photo with: the document's raw data at the new
// orientation, else its best picture, the turned rectangle and the item's settings.
TEST_F(edit_commands_rotate, ATurnedPhotosPresetPreviewCarriesItsSourceAndSettings) {
  // The three pictures are told apart by pointer in the checks. They and the raw data serve
  // several cases, so they are released once, after the loop and the last item.
  __ZRImage* preview = detailtest::Picture(40, 30);
  __ZRImage* composite = detailtest::Picture(80, 60);
  __ZRImage* thumbnail = detailtest::Picture(8, 6);
  CImageDocRawData* raw = ZRDocRawDataCreate(nullptr);
  struct Case {
    const char* name;
    bool raw;
    __ZRImage* preview;
    __ZRImage* composite;
    __ZRImage* thumbnail;
    __ZRImage* expected;  // the base image handed; null for raw data
  } cases[] = {
      {"raw data", true, preview, composite, nullptr, nullptr},
      {"intermediate preview first", false, preview, composite, thumbnail, preview},
      {"then the composite", false, nullptr, composite, thumbnail, composite},
      {"then the thumbnail", false, nullptr, nullptr, thumbnail, thumbnail},
  };
  Ref<PCStackCtrlr> stack = NewStack(600, 400);
  CF<CFDataRef> archive(ArchiveOf(stack.get()));
  for (const Case& c : cases) {
    __ZRDoc* doc = ZRDocCreate();
    // In the first case a preview and a composite are set as well, so it also shows that raw data
    // wins over pictures and that no base image is handed with it.
    if (c.raw) ZRDocSetRawData(doc, raw);
    if (c.preview) ZRDocSetIntermediatePreview(doc, c.preview);
    if (c.composite) ZRDocSetCompositeImage(doc, c.composite);
    if (c.thumbnail) ZRDocSetThumbnail(doc, c.thumbnail);
    PCUndoCmdRotateItem item;
    item.size = ZRSize{400, 600};
    item.orientation = 6;
    item.setDoc(doc);
    item.setSettings(archive.get());
    // The test drops its reference before the parameters are made, so the item has to keep the
    // document alive by itself.
    ZRDocRelease(doc);
    MavrelBrowserPreviewParams* params = nullptr;
    ASSERT_EQ(0, item.createPresetParams(params)) << c.name;
    ASSERT_NE(nullptr, params) << c.name;
    EXPECT_EQ(c.raw, params->isRaw()) << c.name;
    EXPECT_EQ(c.raw ? raw : nullptr, params->rawData()) << c.name;
    // The orientation is checked for raw data only; for the picture cases the test says nothing
    // about it.
    if (c.raw) {
      EXPECT_EQ(6, params->orientation()) << c.name;
    }
    EXPECT_EQ(c.expected, params->baseImage()) << c.name;
    const ZRRect rect = params->rectAt100();
    // The rectangle has the item's size, 400x600 as already turned, and not that of a picture such
    // as the 40x30 preview.
    EXPECT_EQ(400, rect.width) << c.name;
    EXPECT_EQ(600, rect.height) << c.name;
    ZRNDPresetWrapper* settings = params->photoSettings();
    ASSERT_NE(nullptr, settings) << c.name;
    EXPECT_EQ(kZRNDUsagePhotoSettings, settings->usage()) << c.name;
    EXPECT_EQ(QStringList{ProcessType()}, settings->pluginIDs()) << c.name;
    // Compares the contents of the archives, so a copy of the data would pass too.
    EXPECT_TRUE(CFEqual(archive.get(), settings->data())) << c.name;
    params->Release();
  }
  // Without settings the photo has none of its own.
  PCUndoCmdRotateItem bare;
  MavrelBrowserPreviewParams* params = nullptr;
  // An item with neither document nor settings still gets its parameters with code 0; they just
  // hold no image and no settings.
  ASSERT_EQ(0, bare.createPresetParams(params));
  EXPECT_EQ(nullptr, params->photoSettings());
  EXPECT_EQ(nullptr, params->baseImage());
  params->Release();
  ZRDocRawDataRelease(raw);
  ZRImageRelease(preview);
  ZRImageRelease(composite);
  ZRImageRelease(thumbnail);
}

