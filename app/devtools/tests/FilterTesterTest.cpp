// The filter tester: chains saved and loaded, panes that follow the stack, the brush, the
// generated panes, the photo export and the module's registration and menus.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "FTCtrlr.h"
#include "FTModel.h"
#include "FTPane.h"
#include "FTPlugin.h"
#include "FTView.h"
#include "KLPluginMgr.h"
#include "KLRawEngine.h"
#include "LumexTestDng.h"
#include "KLSettings.h"

#include <HBX/HBXRunInfo.h>
#include <HBX/HBXUndoStack.h>
#include <TestKit/FakeHost.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRProduct.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZREffects/ZREffectsKernels.h>
#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCmdBundleDelete.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRCoreStackModel.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewOverlayRoundBrush.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelPanes.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>

#include <vector>

namespace {

// Each test gets its own controller, started on a fake host, with the file dialogs replaced by
// functions that answer mAnswer. Tests drive the controller and then compare the stack's bundles,
// the panes, the undo stack and the rendered samples.
class filter_tester : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    ASSERT_TRUE(mFolder.isValid());
    ASSERT_EQ(0, mCtrlr.startup(&mHost));
    FTCtrlr::Choosers choosers;
    // An empty mAnswer plays the cancelled dialog. It has to become an empty list here, because a
    // list holding one empty string would count as a chosen file.
    choosers.openFiles = [this](QWidget*, const QString&, const QString&, const QString&) {
      ++mDialogs;
      return mAnswer.isEmpty() ? QStringList() : QStringList{mAnswer};
    };
    choosers.openFile = [this](QWidget*, const QString&, const QString&, const QString&) {
      ++mDialogs;
      return mAnswer;
    };
    // Besides answering, this one keeps the folder the dialog was asked to start in, so a test can
    // check it after a cancelled save.
    choosers.saveFile = [this](QWidget*, const QString&, const QString& folder, const QString&) {
      ++mDialogs;
      mFolderAsked = folder;
      return mAnswer;
    };
    mCtrlr.setChoosers(choosers);
  }
  QString path(const QString& name) const { return mFolder.filePath(name); }
  ZRCoreStackGroup* group() const { return mCtrlr.stackCtrlr()->mainGroup(); }
  // The whole chain rendered at full size, as float samples.
  QByteArray render() {
    ZRCoreStackCreateImageParams params;
    params.name = QStringLiteral("test");
    ZRCoreImage* image = nullptr;
    // Each failure in this method returns an empty array. Two failed renders would therefore
    // compare equal, so a test checks that a render is not empty before it relies on equality.
    if (mCtrlr.stackCtrlr()->createImage(params, image) != 0) return QByteArray();
    __ZRImage* pixels = nullptr;
    const int32_t result =
        ZRCoreContext::createZRImageFromRect(image, mCtrlr.stackCtrlr()->origImageRectAt100(), 1, 0, nullptr, pixels);
    // The stack image is released before the result is looked at, so both the failing and the
    // successful path give it back; pixels is released separately once its samples have been read.
    image->Release();
    if (result != 0) return QByteArray();
    const ZRRect bounds = ZRImageGetBounds(pixels);
    // Four floats per pixel: the 900 by 600 test photo takes 2,160,000 floats, with 3,600 floats
    // from one row to the next. The cast to size_t comes first so that the whole product is
    // computed in that type.
    std::vector<float> samples(size_t(bounds.width) * bounds.height * 4);
    const zreffects::FloatView view{samples.data(), bounds, 4, int64_t{bounds.width} * 4};
    const int32_t read = zreffects::readPixelsRGBA(pixels, ZRImageGetNumPlanes(pixels), view);
    ZRImageRelease(pixels);
    // The factor 4 is the size of a float in bytes, not the channel count. QByteArray copies the
    // bytes, so the result outlives the vector.
    return read == 0 ? QByteArray(reinterpret_cast<const char*>(samples.data()), int(samples.size() * 4)) : QByteArray();
  }
  // Panes and bundles are in step: pane i shows bundle i.
  void expectPanesFollowBundles() {
    // A failed ASSERT leaves only this helper, not the test that called it; the calling test runs
    // on with the failure recorded.
    ASSERT_NE(nullptr, group());
    // Three lists have to agree: the bundles of the group, the panes the controller holds and the
    // frames the view's pane stack shows. The counts are asserted first because the loop indexes
    // all three with one counter.
    ASSERT_EQ(group()->bundleCount(), mCtrlr.panes().size());
    ASSERT_EQ(group()->bundleCount(), mCtrlr.view()->paneStack()->paneCount());
    for (int i = 0; i < mCtrlr.panes().size(); ++i) {
      EXPECT_EQ(group()->bundleAtIndex(i), mCtrlr.panes()[i]->bundle()) << i;
      // The view does not hold the controller's pane directly but a frame around it, so the
      // comparison goes through the frame's controls widget.
      auto* frame = qobject_cast<MavrelPane*>(mCtrlr.view()->paneStack()->paneAt(i));
      ASSERT_NE(nullptr, frame);
      EXPECT_EQ(mCtrlr.panes()[i], frame->controlsWidget()) << i;
    }
  }
  // Writes to the first stack item of the bundle directly and pushes no undo command itself, so
  // tests that count undo steps are not disturbed by it.
  void setParam(int bundleIndex, CFStringRef key, float value) {
    ZRCoreStackItem* item = group()->bundleAtIndex(bundleIndex)->stackItemAtIndex(0);
    // The box blur radius is set as an integer, so a fraction would be cut off; every other key,
    // and a radius the item does not know, goes through the float setter.
    if (item->paramInfoWithKey(key) && CFStringCompare(key, CFSTR(ZRPARAM_BoxBlurRadius), 0) == kCFCompareEqualTo)
      item->setParamInt(key, int32_t(value));
    else
      item->setParamFloat(key, value);
  }

  QTemporaryDir mFolder;
  FakeHost mHost;
  // Declared after mHost, so it is destroyed before the host it was started with.
  FTCtrlr mCtrlr{FTServices(apptest::context())};
  QString mAnswer;
  QString mFolderAsked;
  // Counts the calls of all three choosers, which lets a test prove that no dialog was asked for.
  int mDialogs = 0;
};

// The milestone's check: a chain on a test picture, saved and loaded again, renders the same.
TEST_F(filter_tester, AChainSavedAndLoadedAgainRendersTheSame) {
  ASSERT_EQ(0, mCtrlr.openSmall());
  ASSERT_EQ(1, group()->bundleCount());
  EXPECT_EQ(QStringLiteral("ZRCoreFilterBoxBlur"), group()->bundleAtIndex(0)->classID());
  // The host knows the environment by a registered widget; looking up its window id must lead back
  // to the controller's own view.
  EXPECT_EQ(QWidget::find(mHost.registeredEnvironment(QString::fromLatin1(FTCtrlr::kFilterTesterEnvironment))->winId()),
            mCtrlr.view());
  // Index -1 adds the filter at the end: the blur stays bundle 0 and the vignette becomes bundle
  // 1, which the next two calls rely on.
  ASSERT_EQ(0, mCtrlr.insertFilterWithParams(CFSTR("ZRCoreFilterVignette"), nullptr, -1));
  setParam(0, CFSTR(ZRPARAM_BoxBlurRadius), 6);
  setParam(1, CFSTR(ZRPARAM_VignetteBrightness), -0.6f);
  expectPanesFollowBundles();
  const QByteArray before = render();
  // Without this check a render that failed both times would pass the final comparison.
  ASSERT_FALSE(before.isEmpty());

  // The name is given without an extension, which saveChain has to add.
  mAnswer = path(QStringLiteral("blur and vignette"));
  ASSERT_EQ(0, mCtrlr.saveChain());
  EXPECT_TRUE(QFile::exists(mAnswer + QStringLiteral(".chain")));
  ASSERT_EQ(0, mCtrlr.resetChain());
  EXPECT_EQ(0, group()->bundleCount());
  // Shows that the two filters really change the picture; otherwise the equal renders after
  // loading would prove nothing.
  EXPECT_NE(before, render());

  // Loading takes the name of the file as it is on disk, so the extension added by the save is put
  // on the answer.
  mAnswer += QStringLiteral(".chain");
  ASSERT_EQ(0, mCtrlr.loadChain());
  ASSERT_EQ(2, group()->bundleCount());
  expectPanesFollowBundles();
  EXPECT_EQ(before, render());
  // Loading a chain leaves an empty undo history, although the reset before it had added a step.
  EXPECT_EQ(0, mCtrlr.undoStack()->count());
}

// A chain file has to be refused before anything of the current state is replaced. Bundles, panes,
// undo steps and rendered samples are compared after each bad file, so a load that fails halfway
// shows up in at least one of them.
TEST_F(filter_tester, ABadChainFileKeepsTheCurrentChainItsPanesAndItsUndoHistory) {
  ASSERT_EQ(0, mCtrlr.openSmall());
  mCtrlr.addFilterFromMenu(QStringLiteral("ZRCoreFilterVignette"));
  ASSERT_EQ(2, group()->bundleCount());
  const QString good = path(QStringLiteral("good.chain"));
  ASSERT_EQ(0, mCtrlr.saveChainTo(good));
  const QByteArray bytes = apptest::readFile(good);
  // The last case changes one class name inside the good file, so the file is still well formed
  // and only names a filter that does not exist. The bytes are copied first because replace
  // changes its array in place.
  const struct {
    const char* name;
    QByteArray contents;
  } cases[] = {{"truncated", bytes.left(bytes.size() / 2)},
               {"empty", QByteArray()},
               {"not an archive", QByteArray("<plist version=\"1.0\"><dict/></plist>")},
               {"an unknown filter class", QByteArray(bytes).replace("ZRCoreFilterVignette", "ZRCoreFilterNoSuchOne")}};
  const QByteArray rendered = render();
  for (const auto& c : cases) {
    const QString file = path(QStringLiteral("bad.chain"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(c.contents);
    // QFile buffers what is written; closing it puts the bytes on disk before the controller opens
    // the same path.
    out.close();
    EXPECT_NE(0, mCtrlr.loadChainFrom(file)) << c.name;
    EXPECT_EQ(2, group()->bundleCount()) << c.name;
    expectPanesFollowBundles();
    // The one step is the vignette added from the menu. A successful load empties the history, so
    // a count of 0 here would mean that a refused file had got that far.
    EXPECT_EQ(1, mCtrlr.undoStack()->count()) << c.name;
    EXPECT_EQ(rendered, render()) << c.name;
  }
}

TEST_F(filter_tester, ChainFilesGetTheExtensionOnceAndAFailedSaveKeepsTheOldFile) {
  EXPECT_EQ(QStringLiteral("x.chain"), FTCtrlr::chainFileName(QStringLiteral("x")));
  EXPECT_EQ(QStringLiteral("x.chain"), FTCtrlr::chainFileName(QStringLiteral("x.chain")));
  ASSERT_EQ(0, mCtrlr.openSmall());
  // The dialog starts in the chain folder of the product's data folder.
  mAnswer.clear();
  // A cancelled dialog is not an error: the save returns 0.
  EXPECT_EQ(0, mCtrlr.saveChain());
  EXPECT_TRUE(mFolderAsked.endsWith(QStringLiteral("/Filter Chains"))) << mFolderAsked.toStdString();
  EXPECT_TRUE(QDir(mFolderAsked).exists());
  // A name that cannot be replaced (a folder of that name) fails and leaves it as it was.
  const QString folder = path(QStringLiteral("taken.chain"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // The target is a folder, so the file cannot be put in its place and the save has to report
  // that.
  EXPECT_NE(0, mCtrlr.saveChainTo(folder));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  // An existing chain is replaced whole.
  const QString file = path(QStringLiteral("old.chain"));
  {
    // The end of the block closes the file, so the old bytes are on disk before saveChainTo
    // replaces them.
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old chain bytes that are longer than nothing");
  }
  ASSERT_EQ(0, mCtrlr.saveChainTo(file));
  // Only the start is compared: the XML declaration stands where the old text began.
  EXPECT_TRUE(apptest::readFile(file).startsWith("<?xml"));
}

TEST_F(filter_tester, PanesFollowMenuAddsPaneDeletesMovesResetAndTheirUndo) {
  ASSERT_EQ(0, mCtrlr.openSmall());
  mCtrlr.addFilterFromMenu(QStringLiteral("ZRCoreFilterVignette"));
  mCtrlr.addFilterFromMenu(QStringLiteral("ZRCoreFilterFilmGrain"));
  ASSERT_EQ(3, group()->bundleCount());
  // A filter from the menu goes to the front, unlike an insert at -1. After the two adds the order
  // is film grain, vignette, box blur, so the delete below takes the vignette at index 1.
  EXPECT_EQ(QStringLiteral("ZRCoreFilterFilmGrain"), group()->bundleAtIndex(0)->classID());
  expectPanesFollowBundles();
  // The delete button of a pane.
  mCtrlr.undoStack()->push(new ZRCoreStackCmdBundleDelete(mCtrlr.stackCtrlr(), group(), group()->bundleAtIndex(1)));
  ASSERT_EQ(2, group()->bundleCount());
  expectPanesFollowBundles();
  mCtrlr.undo();
  ASSERT_EQ(3, group()->bundleCount());
  expectPanesFollowBundles();
  // A drag of a pane to another place moves its bundle.
  ZRCoreStackBundle* moved = group()->bundleAtIndex(0);
  mCtrlr.onTargetPaneMoved(0, 2);
  // The same bundle object has to arrive at index 2; the move must not delete it and make a new
  // one.
  EXPECT_EQ(moved, group()->bundleAtIndex(2));
  expectPanesFollowBundles();
  mCtrlr.didMoveBundle(moved, 7, 1);  // an index outside the panes changes nothing
  expectPanesFollowBundles();
  // Reset is one undo step.
  const int steps = mCtrlr.undoStack()->index();
  ASSERT_EQ(0, mCtrlr.resetChain());
  EXPECT_EQ(0, group()->bundleCount());
  expectPanesFollowBundles();
  // index() counts the steps that are done and not undone. Removing three bundles may advance it
  // by one only, so that the single undo below brings all three back.
  EXPECT_EQ(steps + 1, mCtrlr.undoStack()->index());
  mCtrlr.undo();
  EXPECT_EQ(3, group()->bundleCount());
  expectPanesFollowBundles();
  mCtrlr.redo();
  EXPECT_EQ(0, group()->bundleCount());
  expectPanesFollowBundles();
  // A new photo discards the chain: one box blur after openBig twice... with the small one.
  ASSERT_EQ(0, mCtrlr.openSmall());
  EXPECT_EQ(1, group()->bundleCount());
  expectPanesFollowBundles();
}

TEST_F(filter_tester, BrushRingsFollowSizeAndFeather) {
  // The outer ring is the brush size and the inner ring is the size times (1 - feather / 100):
  // size 200 with feather 25 gives 150 and 200, feather 100 shrinks the inner ring to 0, and size
  // 0 gives 0 for both.
  const struct {
    float size, feather, inner, outer;
  } cases[] = {{150, 0, 150, 150}, {150, 100, 0, 150}, {0, 50, 0, 0}, {200, 25, 150, 200}};
  for (const auto& c : cases) {
    mCtrlr.setBrushSize(c.size);
    mCtrlr.setFeatherPercent(c.feather);
    EXPECT_FLOAT_EQ(c.inner, mCtrlr.innerRing()) << c.size << " " << c.feather;
    EXPECT_FLOAT_EQ(c.outer, mCtrlr.outerRing()) << c.size << " " << c.feather;
    // The overlay that draws the rings has to follow the setters too, not just the controller's
    // own values.
    EXPECT_FLOAT_EQ(c.inner, mCtrlr.brushOverlay()->innerRadius());
  }
}

TEST_F(filter_tester, PanesMakeOneControlPerNumberOrSwitchAndCountEveryParameter) {
  ASSERT_EQ(0, mCtrlr.openSmall());
  // Takes away the pane openSmall made, so the film grain pane is the only one and has index 0.
  mCtrlr.removeAllPanes();
  ASSERT_EQ(0, mCtrlr.insertFilterWithParams(CFSTR("ZRCoreFilterFilmGrain"), nullptr, -1));
  ASSERT_EQ(1, mCtrlr.panes().size());
  FTPane* pane = mCtrlr.panes()[0];
  // A text parameter and two floats: two sliders, 3 × 28 + 48.
  EXPECT_EQ(2, pane->findChildren<MavrelHSliderEditWidget*>().size());
  // The text parameter gets no slider and no binding, yet its row counts for the height: with the
  // two sliders alone it would be 2 × 28 + 48 = 104.
  EXPECT_EQ(132, pane->maximumHeight());
  EXPECT_EQ(2, pane->bindings().size());
  ASSERT_EQ(0, mCtrlr.insertFilterWithParams(CFSTR("ZRCoreFilterClippingMask"), nullptr, -1));
  // A filter without parameters leaves just the fixed part: 0 × 28 + 48.
  EXPECT_EQ(48, mCtrlr.panes()[1]->maximumHeight());
  EXPECT_TRUE(mCtrlr.panes()[1]->bindings().isEmpty());
}

TEST_F(filter_tester, ConfiguringAgainAddsNoSecondGroupAndNamedImagesAreRefused) {
  ASSERT_EQ(0, mCtrlr.openSmall());
  ASSERT_EQ(0, mCtrlr.stackCtrlr()->configure());
  ASSERT_EQ(0, mCtrlr.stackCtrlr()->configure());
  // Groups are counted by class name among the model's top nodes, since mainGroup() returns one
  // group and would not reveal a second.
  int groups = 0;
  for (int32_t i = 0; i < mCtrlr.stackCtrlr()->model()->childCount(); ++i)
    groups += mCtrlr.stackCtrlr()->model()->nodeAtIndex(i)->classID() == FTModel::kFTGroupName ? 1 : 0;
  EXPECT_EQ(1, groups);
  EXPECT_FALSE(mCtrlr.stackCtrlr()->rawState());
  EXPECT_EQ(nullptr, group()->bundleWithClassID(FTModel::kRawDecodeClassID));
  // Starts as a non-null value that is never dereferenced, so the null check at the end proves
  // that the refused call itself cleared the pointer.
  ZRCoreImage* image = reinterpret_cast<ZRCoreImage*>(1);
  EXPECT_EQ(1006, mCtrlr.stackCtrlr()->createNamedImage(QStringLiteral("full_stack"), ZRCoreStackCreateImageParams(), image));
  EXPECT_EQ(nullptr, image);
}

// A camera raw photo's chain starts with the raw decode stage, once, and keeps it: the photo
// opened by the tester brings its raw data, which the stage develops.
TEST_F(filter_tester, ARawPhotosChainStartsWithOneRawStageThatStays) {
  ASSERT_EQ(0, ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)));
  // The camera files have to be in the folder before the raw engine is initialized on that same
  // folder.
  ASSERT_TRUE(lumextest::WriteCameraFiles(mFolder.path().toStdString(), "Acme Snapper 5", ""));
  ASSERT_EQ(0, KLInitializeRawEngine(mFolder.path()));
  const QString dng = path(QStringLiteral("frame.dng"));
  ASSERT_TRUE(lumextest::WriteCFADng(dng.toStdString()));
  // Opened as the window's Open opens it: the developed photo with its raw data.
  ASSERT_EQ(0, mCtrlr.loadOrigImage(ZRQtPath(dng)));
  ASSERT_TRUE(mCtrlr.stackCtrlr()->rawState());
  // Configuring twice: one group, one stage.
  ASSERT_EQ(0, mCtrlr.stackCtrlr()->configure());
  ASSERT_EQ(0, mCtrlr.stackCtrlr()->configure());
  // This way of opening adds no box blur as openSmall does, so the raw stage is the only bundle.
  ASSERT_EQ(1, group()->bundleCount());
  ZRCoreStackBundle* raw = group()->bundleAtIndex(0);
  EXPECT_EQ(FTModel::kRawDecodeClassID, raw->classID());
  EXPECT_TRUE(raw->isNonDeletable());
  expectPanesFollowBundles();
  ASSERT_EQ(0, mCtrlr.insertFilterWithParams(CFSTR("ZRCoreFilterVignette"), nullptr, -1));
  // A pane's delete leaves the stage; Reset takes the filters and leaves it too.
  mCtrlr.undoStack()->push(new ZRCoreStackCmdBundleDelete(mCtrlr.stackCtrlr(), group(), raw));
  // The raw stage and the vignette are both still there: the command was pushed, but a bundle
  // marked as not deletable stays.
  EXPECT_EQ(2, group()->bundleCount());
  ASSERT_EQ(0, mCtrlr.resetChain());
  ASSERT_EQ(1, group()->bundleCount());
  // Comparing the pointers shows that Reset kept the stage itself and did not remove it and create
  // another.
  EXPECT_EQ(raw, group()->bundleAtIndex(0));
  expectPanesFollowBundles();
  EXPECT_FALSE(render().isEmpty());
}

TEST_F(filter_tester, ExportWritesTheRenderedPhotoAsAPhotoshopFile) {
  // Before a photo there is nothing to save and no dialog.
  EXPECT_EQ(0, mCtrlr.save());
  EXPECT_EQ(0, mDialogs);
  ASSERT_EQ(0, mCtrlr.openSmall());
  setParam(0, CFSTR(ZRPARAM_BoxBlurRadius), 3);
  mAnswer = path(QStringLiteral("export.psd"));
  ASSERT_EQ(0, mCtrlr.save());
  EXPECT_EQ(1, mDialogs);
  // The file is read by an independent library, psd_tools, which has to find 900 by 600 pixels and
  // exactly one top-level layer. The merged image is called composite or compose depending on the
  // library's version, so the script takes the one that exists.
  const QString script = QStringLiteral(
      "import sys\nfrom psd_tools import PSDImage\np = PSDImage.open(sys.argv[1])\n"
      "assert (p.width, p.height) == (900, 600), (p.width, p.height)\nassert len(list(p)) == 1\n"
      "c = p.composite() if hasattr(p, 'composite') else p.compose()\n"
      "assert c.size == (900, 600)\n");
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, mAnswer});
  // The limit is in milliseconds, two minutes in all.
  ASSERT_TRUE(python.waitForFinished(120000));
  // A failed assert, or a missing psd_tools, ends Python with a non-zero code, and its error text
  // becomes the message of this check.
  EXPECT_EQ(0, python.exitCode()) << python.readAllStandardError().toStdString();
}

// This test makes its own hosts and modules without the fixture. It needs a suite name of its own,
// because googletest does not allow TEST and TEST_F in the same suite.
TEST(filter_tester_module, RegisteredOnlyUnderTheDeveloperSwitchAndMenusMadeOnce) {
  apptest::App();
  KLPluginMgr manager{apptest::context()};
  KLSettings::sharedInstance()->mShowDebug = 0;
  EXPECT_FALSE(FTPlugin::registerDeveloperModule(&manager));
  EXPECT_TRUE(manager.plugins().isEmpty());
  KLSettings::sharedInstance()->mShowDebug = 1;
  // The switch is read at the moment of registering: the manager that was refused with 0 accepts
  // the module with 1, and the second attempt below adds nothing.
  EXPECT_TRUE(FTPlugin::registerDeveloperModule(&manager));
  EXPECT_FALSE(FTPlugin::registerDeveloperModule(&manager));
  ASSERT_EQ(1, manager.plugins().size());

  FTPlugin plugin{FTServices(apptest::context())};
  HBXPluginInfo info;
  ASSERT_EQ(0, plugin.info(info));
  EXPECT_EQ(QStringLiteral("Tester"), info.buttonName);
  EXPECT_EQ(QString::fromLatin1(FTCtrlr::kFilterTesterEnvironment), info.environment);
  for (bool analytics : {false, true}) {
    FakeHost host;
    // Set before startup, since the help menu has one entry more when the host has analytics.
    host.analytics = analytics;
    FTPlugin module{FTServices(apptest::context())};
    ASSERT_EQ(0, module.startup(&host, nullptr));
    HBXRunInfo run;
    ASSERT_EQ(0, module.activate(run));
    QMenu* help = module.helpMenu();
    EXPECT_EQ(analytics ? 8 : 7, help->actions().size());
    ASSERT_EQ(0, module.deactivate(run, kHBXExitModeCancel));
    ASSERT_EQ(0, module.activate(run));
    EXPECT_EQ(help, module.helpMenu());
    // Two activations and one deactivation give two adds and one removal of the same menu:
    // activating again puts the existing menu back instead of building another.
    EXPECT_EQ(2, host.count(QStringLiteral("addMenu:Help")));
    EXPECT_EQ(1, host.count(QStringLiteral("removeMenu:Help")));
    EXPECT_EQ(4, module.fileMenu()->actions().size());
    EXPECT_FALSE(module.fileMenu()->actions().at(3)->isEnabled());
  }
}

}  // namespace
