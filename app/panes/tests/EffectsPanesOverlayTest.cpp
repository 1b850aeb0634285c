// The Textures and Borders panes over extras on disk: quarter turns and flips, the
// colorize colour from the chooser, the hue fill slider and the dropper (live, committed,
// cancelled, cut short by another tool), the extras manager's changes, browsing the
// category combo, and the undo steps all of these leave. Both panes share the behaviour,
// so each test runs on both.
#include "DevelopPaneTestSupport.h"
#include "ShippedExtrasSupport.h"

#include "KLAssetMgr.h"
#include "PCEmitter.h"
#include "ZRCoreStackPaneBorders.h"
#include "ZRCoreStackPaneOverlayEdits.h"
#include "ZRCoreStackPaneTextures.h"

#include <HBX/HBXAssetPath.h>
#include <TestKit/FakeHost.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRWidgets/MavrelTransformButtons.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QToolButton>

#include <deque>
#include <functional>
#include <memory>

namespace {

using namespace developtest;

// The extras both kinds get: Canvas {Burlap.jpg}, Paper {Linen.png, Rice.png},
// Stone {Rice.png}, all the user's own.
QString UserKindFolder(int32_t kind) {
  // EXPECT rather than ASSERT here: the fatal macros return without a value, which only a void
  // function allows.
  QString folder;
  EXPECT_EQ(0, HBXAssetPath(QStringLiteral("Corvane Layers"), kind, 0, true).createStandardPath(folder));
  return folder;
}

// QImage::save with no format given goes by the file's suffix, so Burlap.jpg really is a JPEG and
// the others PNG. The category folder is made on the way. A failed ASSERT leaves only this helper;
// the test that called it runs on, marked as failed.
void WriteImage(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(QColor(20, 40, 200));
  ASSERT_TRUE(image.save(path));
}

// A personality controller with a host whose extras manager is the application's.
class HostController : public SessionController {
 public:
  // The same manager object is used on both sides: a dialog runner that a test sets on
  // KLAssetMgr::sharedInstance() is set on the manager reached through this host.
  HostController() { fakeHost.assetMgr = KLAssetMgr::sharedInstance(); }
  FakeHost fakeHost;
  // In a const method the member is const too, yet the interface wants a mutable host. The
  // fixture's controller is not a const object, so casting the const away is allowed.
  HBXHost* host() const override { return const_cast<FakeHost*>(&fakeHost); }
};

// What differs between the panes, under names both structs share; the tests reach it through
// TypeParam, the fixture through T. Another pane joins by offering the same names and being added
// to OverlayPanes. The item combo needs a function because its widget has a different name in each
// pane's ui.
struct TexturesPane {
  using Pane = ZRCoreStackPaneTextures;
  static constexpr const char* kBundle = "bundle_textures";
  static constexpr int32_t kKind = 8;
  static constexpr const char* kCategory = ZRPARAM_TexturizerCategoryName;
  static constexpr const char* kName = ZRPARAM_TexturizerTextureName;
  static constexpr const char* kUser = ZRPARAM_TexturizerUserTexture;
  static constexpr const char* kColor = ZRPARAM_TexturizerColorizeColor;
  static constexpr const char* kColorize = ZRPARAM_TexturizerTextureColorize;
  static constexpr const char* kRotation = ZRPARAM_TexturizerRotation;
  static constexpr const char* kFlipH = ZRPARAM_TexturizerFlipHorizontal;
  static constexpr const char* kFlipV = ZRPARAM_TexturizerFlipVertical;
  static QComboBox* items(Pane* pane) { return pane->ui()->textureComboBox; }
};

// Has to keep the same member names as TexturesPane: the typed tests are compiled once for each
// struct, so a name present in only one of them does not build.
struct BordersPane {
  using Pane = ZRCoreStackPaneBorders;
  static constexpr const char* kBundle = "bundle_borders";
  static constexpr int32_t kKind = 6;
  static constexpr const char* kCategory = ZRPARAM_BordersCategory;
  static constexpr const char* kName = ZRPARAM_BordersName;
  static constexpr const char* kUser = ZRPARAM_BordersUser;
  static constexpr const char* kColor = ZRPARAM_BordersColorizeColor;
  static constexpr const char* kColorize = ZRPARAM_BordersColorize;
  static constexpr const char* kRotation = ZRPARAM_BordersRotation;
  static constexpr const char* kFlipH = ZRPARAM_BordersFlipHorizontal;
  static constexpr const char* kFlipV = ZRPARAM_BordersFlipVertical;
  static QComboBox* items(Pane* pane) { return pane->ui()->borderComboBox; }
};

// One parameter key as the filter takes it.
struct Key {
  // CFSTR takes only literals, and these keys arrive as char pointers, so a string is created and
  // owned here. A temporary Key lives to the end of the full expression, which covers the call it
  // is passed to; a CFStringRef taken from it must not be kept longer.
  CF<CFStringRef> ref;
  explicit Key(const char* text) : ref(CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8)) {}
  operator CFStringRef() const { return ref.get(); }
};

// Builds one bundle with its pane over a freshly written extras folder. Helpers that set values
// write straight to the filter and leave no undo step, so a test can count steps from zero. Inside
// the typed tests the members need this->, because the base class depends on the type parameter.
template <class T>
class effects_panes_2_overlay : public ::testing::Test {
 protected:
  using Pane = typename T::Pane;

  void SetUp() override {
    // The collections hold only what the tests lay out.
    extrastest::installWithoutShippedExtras();
    panetest::App();
    ASSERT_TRUE(extrastest::shippedExtrasHidden());
    folder = UserKindFolder(T::kKind);
    // Files left by a run that was cut short would change the counts the tests expect, so the
    // folder is emptied before it is filled.
    QDir(folder).removeRecursively();
    // The tests depend on this layout. Rice.png lies in both Paper and Stone, so a change of
    // category can keep the name; Canvas has no Rice.png, and its Burlap.jpg is the first item of
    // the first category, which is where a removed choice ends up. The files are in place before
    // the pane is built.
    for (const char* file : {"Canvas/Burlap.jpg", "Paper/Linen.png", "Paper/Rice.png", "Stone/Rice.png"})
      WriteImage(folder + QLatin1Char('/') + QLatin1String(file));
    bundle = stack.add(T::kBundle);
    ASSERT_NE(nullptr, bundle);
    filter = bundle->stackItemAtIndex(0);
    ASSERT_NE(nullptr, filter);
    pane = std::make_unique<PaneOn<Pane>>(stack, bundle, &controller);
    ASSERT_EQ(0, pane->result);
    // Colorize on: the colour's controls are enabled only then.
    filter->setParamBool(Key(T::kColorize), true);
    showAsset("Paper", "Rice.png");
  }
  // The pane goes first, while the manager, the stack and the files it was built over still exist.
  // The runner and the chooser outlive a test, and their lambdas capture the test's locals by
  // reference, so both are cleared before the next test could call them.
  void TearDown() override {
    pane.reset();
    KLAssetMgr::sharedInstance()->setDialogRunner(nullptr);
    MavrelColorPickerButton::setChooser(nullptr);
    QDir(folder).removeRecursively();
  }

  Pane* p() const { return pane->get(); }
  auto* ui() const { return p()->ui(); }
  QComboBox* items() const { return T::items(p()); }
  QString text(const char* key) const {
    return ZRQtStringUtils::createQStringFromCFStringRef(filter->paramCFString(Key(key)));
  }
  int integer(const char* key) const { return filter->paramInt(Key(key)); }
  bool flag(const char* key) const { return filter->paramBool(Key(key)); }
  // The filter holds three floats from 0 to 1. Adding 0.5 before the cut to int rounds to the
  // nearest step: 200 is stored as about 0.7843, comes back as about 200.0, and becomes 200 even
  // if the float lies a hair below. Alpha is not stored, so it is always 255 here.
  ZRColor colour() const {
    const ZRVec3F v = filter->paramZRVec3F(Key(T::kColor));
    return ZRColor(int(v.x * 255 + 0.5f), int(v.y * 255 + 0.5f), int(v.z * 255 + 0.5f), 255);
  }
  // Changes the filter only: no undo step, and the widgets keep their old colour until reload().
  // Tests that look at the button or the hue slider therefore reload after it.
  void setColour(const ZRColor& c) { filter->setParamZRVec3F(Key(T::kColor), c.rgbF()); }
  // The bundle names a user texture or border, and the pane shows it.
  void showAsset(const char* category, const char* name) {
    filter->setParamCFString(Key(T::kCategory), QString::fromLatin1(category));
    filter->setParamCFString(Key(T::kName), QString::fromLatin1(name));
    filter->setParamBool(Key(T::kUser), true);
    p()->reload();
  }
  int categoryRow(const QString& name) const {
    return ui()->categoryComboBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
  }

  // Members are destroyed in reverse order, so the pane, declared last, goes before the controller
  // and the stack it refers to. TearDown normally has emptied it by then.
  DevelopStack stack{"group_effects"};
  HostController controller;
  QString folder;
  ZRCoreStackBundle* bundle = nullptr;
  ZRCoreStackItem* filter = nullptr;
  std::unique_ptr<PaneOn<Pane>> pane;
};

using OverlayPanes = ::testing::Types<TexturesPane, BordersPane>;
TYPED_TEST_SUITE(effects_panes_2_overlay, OverlayPanes);

TYPED_TEST(effects_panes_2_overlay, TheCombosShowTheExtrasAndTheBundlesChoice) {
  QComboBox* categories = this->ui()->categoryComboBox;
  // The heading row, then the user's categories.
  ASSERT_EQ(4, categories->count());
  // Row 0 is the heading, told apart by having no item data; Canvas, Paper and Stone make up the
  // other three of the four rows.
  EXPECT_FALSE(categories->itemData(0).isValid());
  EXPECT_EQ(QStringLiteral("Paper"), categories->currentText());
  EXPECT_EQ(QStringList({"Linen.png", "Rice.png"}), [&] {
    QStringList names;
    for (int i = 0; i < this->items()->count(); ++i) names << this->items()->itemData(i).toString();
    return names;
  }());
  EXPECT_EQ(QStringLiteral("Rice.png"), this->items()->currentText());
  EXPECT_FALSE(this->items()->itemIcon(this->items()->currentIndex()).isNull());
  EXPECT_EQ(0, this->stack.undo.count());
  // A picture for looking at, named after the bundle so that the two panes do not overwrite each
  // other's. The result of save() is not checked, so a picture that cannot be written fails
  // nothing.
  this->p()->resize(this->p()->sizeHint());
  this->p()->grab().save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/overlay-pane-") +
                         QString::fromLatin1(TypeParam::kBundle) + QStringLiteral(".png"));

  // A name that is no item of the collection, a path among them, shows no entry.
  for (const char* name : {"../Paper/Rice.png", "Gone.png"}) {
    SCOPED_TRACE(name);
    this->showAsset("Paper", name);
    EXPECT_EQ(-1, this->items()->currentIndex());
  }
  // An unknown category goes further than an unknown name: neither combo has a choice, and the
  // item list is empty because there is no category to list.
  this->showAsset("Nowhere", "Rice.png");
  EXPECT_EQ(-1, categories->currentIndex());
  EXPECT_EQ(0, this->items()->count());
  EXPECT_EQ(0, this->stack.undo.count());
}

TYPED_TEST(effects_panes_2_overlay, RotateCyclesAndEachUndoAndRedoRestoresThePushedState) {
  QToolButton* rotate = this->ui()->transformButtons->rotateClockwiseButton();
  // The pane is never shown in this test, so isVisible() would be false for every button.
  // isVisibleTo() asks whether the button would show if the pane did.
  EXPECT_FALSE(this->ui()->transformButtons->rotateCounterClockwiseButton()->isVisibleTo(this->p()));
  // pushed[n] is the bundle's state after n clicks, with pushed[0] the state before the first.
  // Four clicks give five entries, which the undo loop walks from 3 down to 0 and the redo loop
  // from 1 up to 4.
  std::deque<CF<CFMutableDictionaryRef>> pushed;  // built in place: CF does not move
  pushed.emplace_back(Snapshot(this->bundle));
  const int renders = this->stack.renders.renders;
  for (int expected : {1, 2, 3, 0}) {
    rotate->click();
    EXPECT_EQ(expected, this->integer(TypeParam::kRotation));
    pushed.emplace_back(Snapshot(this->bundle));
  }
  EXPECT_EQ(4, this->stack.undo.count());
  EXPECT_EQ(renders + 4, this->stack.renders.renders);
  for (int step = 3; step >= 0; --step) {
    this->stack.undo.undo();
    CF<CFMutableDictionaryRef> now(Snapshot(this->bundle));
    EXPECT_TRUE(SameState(pushed[step].get(), now.get())) << "undo to " << step;
  }
  for (int step = 1; step <= 4; ++step) {
    this->stack.undo.redo();
    CF<CFMutableDictionaryRef> now(Snapshot(this->bundle));
    EXPECT_TRUE(SameState(pushed[step].get(), now.get())) << "redo to " << step;
  }
}

TYPED_TEST(effects_panes_2_overlay, TwoFlipsInOneDirectionRestoreTheOverlay) {
  const struct {
    QToolButton* button;
    const char* key;
  } rows[] = {
      {this->ui()->transformButtons->flipHorizontalButton(), TypeParam::kFlipH},
      {this->ui()->transformButtons->flipVerticalButton(), TypeParam::kFlipV},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    // Counted afresh for each row, since the steps of the horizontal row are still on the stack
    // when the vertical one starts.
    const int steps = this->stack.undo.count();
    row.button->click();
    EXPECT_TRUE(this->flag(row.key));
    row.button->click();
    EXPECT_FALSE(this->flag(row.key));
    EXPECT_EQ(steps + 2, this->stack.undo.count());
    // Undoing the second flip brings the first back, which shows that the two clicks were not
    // merged into one step. The redo then leaves the flag off again for the next row.
    this->stack.undo.undo();
    EXPECT_TRUE(this->flag(row.key));
    this->stack.undo.redo();
  }
}

TYPED_TEST(effects_panes_2_overlay, AChooserIsOneStepFromTheColourBeforeItAndACancelNone) {
  this->setColour(ZRColor(10, 20, 30, 255));
  this->p()->reload();
  // Stands in for the colour dialog: step reports a live colour, the last parameter takes the
  // chosen one, and the return value tells chosen from cancelled. Two live colours come before the
  // cancel, so going back merely to the previous one, 200, 0, 0, would be noticed.
  MavrelColorPickerButton::setChooser([&](QWidget*, const QColor&, const auto& step, QColor&) {
    step(QColor(200, 0, 0));
    EXPECT_EQ(ZRColor(200, 0, 0, 255), this->colour());  // previewed live
    step(QColor(0, 200, 0));
    return false;
  });
  this->ui()->colorButton->click();
  EXPECT_EQ(ZRColor(10, 20, 30, 255), this->colour());
  EXPECT_EQ(QColor(10, 20, 30), this->ui()->colorButton->color());
  EXPECT_EQ(0, this->stack.undo.count());
  EXPECT_FALSE(this->p()->edits()->hasPendingCommand());

  // A cancel with no live colour before it changes nothing either.
  emit this->ui()->colorButton->colorPickerCanceled();
  EXPECT_EQ(ZRColor(10, 20, 30, 255), this->colour());

  MavrelColorPickerButton::setChooser([](QWidget*, const QColor&, const auto& step, QColor& chosen) {
    step(QColor(1, 2, 3));
    chosen = QColor(40, 50, 60);
    return true;
  });
  this->ui()->colorButton->click();
  EXPECT_EQ(ZRColor(40, 50, 60, 255), this->colour());
  ASSERT_EQ(1, this->stack.undo.count());
  // The undo has to land on 10, 20, 30, the colour before the chooser opened, and not on the live
  // 1, 2, 3 that was stored just before the choice.
  this->stack.undo.undo();
  EXPECT_EQ(ZRColor(10, 20, 30, 255), this->colour());
  this->stack.undo.redo();
  EXPECT_EQ(ZRColor(40, 50, 60, 255), this->colour());
}

TYPED_TEST(effects_panes_2_overlay, AHueFillDragIsOneStepAndTheColourReadsBackAsStored) {
  this->setColour(ZRColor(200, 100, 100, 255));
  this->p()->reload();
  MavrelGradientHSliderEditWidget* hue = this->ui()->hueColorSlider;
  // 200, 100, 100 has its maximum in red with green and blue equal, so its hue is 0. Its value is
  // 200 and its saturation about half, and these two must survive the drag.
  EXPECT_EQ(0, hue->value());
  for (int h : {60, 120}) emit hue->valueChanging(h);
  EXPECT_EQ(120, QColor(this->colour().red(), this->colour().green(), this->colour().blue()).hsvHue());
  EXPECT_EQ(0, this->stack.undo.count());
  emit hue->valueChanged(240);
  ASSERT_EQ(1, this->stack.undo.count());
  // The expected colour is worked out from the starting colour's saturation and value, so any
  // drift gathered over the live hues 60 and 120 would show. rgb() is compared because QColor's
  // own equality also compares the colour model, and fromHsv gives an HSV colour.
  EXPECT_EQ(QColor::fromHsv(240, QColor(200, 100, 100).hsvSaturation(), 200).rgb(),
            this->ui()->colorButton->color().rgb());
  this->stack.undo.undo();
  EXPECT_EQ(ZRColor(200, 100, 100, 255), this->colour());

  // Read back as value × 255 + 0.5, truncated.
  this->filter->setParamZRVec3F(Key(TypeParam::kColor), ZRVec3F{0.5f, 0.25f, 1.0f});
  this->p()->reload();
  EXPECT_EQ(QColor(128, 64, 255), this->ui()->colorButton->color());
}

TYPED_TEST(effects_panes_2_overlay, ADropperPickIsOneStepAndEndsTheSession) {
  this->setColour(ZRColor(10, 20, 30, 255));
  this->ui()->colorDropper->click();
  ASSERT_EQ(QList<int>{PCToolController::kToolColorDropper}, this->controller.sessions.begun);
  // The changing signal writes the colour without a step; the changed signal below stores the
  // final one and pushes. The single undo then skips the live 90, 60, 30 and returns to the colour
  // from before the pick.
  this->controller.hub.emitDropperColorChanging(ZRColor(90, 60, 30, 255));
  EXPECT_EQ(ZRColor(90, 60, 30, 255), this->colour());
  EXPECT_EQ(0, this->stack.undo.count());
  this->controller.hub.emitDropperColorChanged(ZRColor(100, 110, 120, 255));
  EXPECT_EQ(ZRColor(100, 110, 120, 255), this->colour());
  ASSERT_EQ(1, this->stack.undo.count());
  EXPECT_FALSE(this->ui()->colorDropper->isChecked());
  EXPECT_FALSE(this->controller.sessions.oneShotActive());
  EXPECT_FALSE(this->p()->edits()->isFollowingDropper());
  this->stack.undo.undo();
  EXPECT_EQ(ZRColor(10, 20, 30, 255), this->colour());
}

TYPED_TEST(effects_panes_2_overlay, ADropperSessionEndedWithoutAPickPutsTheColourBackAndLeavesNothingOpen) {
  this->setColour(ZRColor(10, 20, 30, 255));
  const struct {
    const char* how;
    std::function<void()> end;
  } rows[] = {
      {"another tool", [&] { this->controller.sessions.setCurrentTool(PCToolController::kToolPanAndZoom, false); }},
      {"another session", [&] { this->controller.sessions.beginOneShotToolSession(PCToolController::kToolBlendDropper); }},
      {"Escape", [&] { this->controller.pressEscape(); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.how);
    const int steps = this->stack.undo.count();
    this->ui()->colorDropper->click();
    this->controller.hub.emitDropperColorChanging(ZRColor(90, 60, 30, 255));
    row.end();
    EXPECT_EQ(ZRColor(10, 20, 30, 255), this->colour());
    EXPECT_EQ(QColor(10, 20, 30), this->ui()->colorButton->color());
    EXPECT_FALSE(this->ui()->colorDropper->isChecked());
    EXPECT_FALSE(this->p()->edits()->hasPendingCommand());
    EXPECT_EQ(steps, this->stack.undo.count());
    // The next edit is a step of its own: its undo leaves the colour alone.
    this->ui()->transformButtons->rotateClockwiseButton()->click();
    ASSERT_EQ(steps + 1, this->stack.undo.count());
    this->stack.undo.undo();
    EXPECT_EQ(ZRColor(10, 20, 30, 255), this->colour());
    // Redone so that the rotation stays on the stack and each row starts one step higher than the
    // last: 0, 1, 2.
    this->stack.undo.redo();
    // The "another session" row leaves the blend dropper's session running; it is closed here so
    // that the next row's click starts from no session.
    this->controller.sessions.endOneShotToolSession();
  }
}

TYPED_TEST(effects_panes_2_overlay, AnotherEditEndsALiveColourFirst) {
  this->setColour(ZRColor(10, 20, 30, 255));
  // Only the live signal is sent, with no commit or cancel after it, so the flip meets a colour
  // that is still open. The colour must go back before the flip takes its step; otherwise the live
  // red would stay or become part of the flip's undo.
  emit this->ui()->colorButton->colorChanging(QColor(200, 0, 0));
  this->ui()->transformButtons->flipVerticalButton()->click();
  EXPECT_EQ(ZRColor(10, 20, 30, 255), this->colour());
  ASSERT_EQ(1, this->stack.undo.count());
  this->stack.undo.undo();
  EXPECT_FALSE(this->flag(TypeParam::kFlipV));
  EXPECT_EQ(ZRColor(10, 20, 30, 255), this->colour());
}

TYPED_TEST(effects_panes_2_overlay, HueFillDoubleClickResetsTheColourInOneStep) {
  this->setColour(ZRColor(10, 20, 30, 255));
  emit this->ui()->hueColorLabel->doubleClicked();
  EXPECT_EQ(ZRColor(255, 255, 255, 255), this->colour());
  ASSERT_EQ(1, this->stack.undo.count());
  this->stack.undo.undo();
  EXPECT_EQ(ZRColor(10, 20, 30, 255), this->colour());
}

TYPED_TEST(effects_panes_2_overlay, TheColorizeCheckEnablesTheColorizeGroup) {
  EXPECT_TRUE(this->ui()->colorizeWidget->isEnabled());
  this->setColour(ZRColor(1, 2, 3, 255));
  this->ui()->cbColorize->click();
  EXPECT_FALSE(this->flag(TypeParam::kColorize));
  EXPECT_FALSE(this->ui()->colorizeWidget->isEnabled());
  EXPECT_EQ(ZRColor(1, 2, 3, 255), this->colour());
  // Undo restores the bundle; the explicit reload() then makes the widgets show that state before
  // they are checked.
  this->stack.undo.undo();
  this->p()->reload();
  EXPECT_TRUE(this->ui()->colorizeWidget->isEnabled());
  // Off and on again: the second click must write the flag back to true and enable the group
  // without a reload in between.
  this->ui()->cbColorize->click();
  this->ui()->cbColorize->click();
  EXPECT_TRUE(this->flag(TypeParam::kColorize));
  EXPECT_TRUE(this->ui()->colorizeWidget->isEnabled());
}

TYPED_TEST(effects_panes_2_overlay, ExtrasChangesFollowTheCollection) {
  MavrelButton* import = this->ui()->btnImport;
  KLAssetMgr* assets = KLAssetMgr::sharedInstance();
  // Closed without changes: Import comes back up and nothing else happens.
  assets->setDialogRunner([&](QWidget*) {
    EXPECT_TRUE(import->isChecked());
    return false;
  });
  import->click();
  EXPECT_FALSE(import->isChecked());
  EXPECT_EQ(0, this->stack.undo.count());

  // A new texture beside the shown one: the lists grow, no step.
  assets->setDialogRunner([&](QWidget*) {
    WriteImage(this->folder + QStringLiteral("/Paper/Straw.png"));
    return true;
  });
  import->click();
  EXPECT_FALSE(import->isChecked());
  EXPECT_EQ(0, this->stack.undo.count());
  EXPECT_EQ(3, this->items()->count());
  EXPECT_EQ(QStringLiteral("Rice.png"), this->items()->currentText());
  EXPECT_EQ(QStringLiteral("Paper"), this->text(TypeParam::kCategory));

  // The shown one removed: the first item of the first category, in one step.
  CF<CFMutableDictionaryRef> before(Snapshot(this->bundle));
  // The runner plays the user's work in the extras dialog: it changes the files while the dialog
  // would be open, and its true says that something changed.
  assets->setDialogRunner([&](QWidget*) {
    EXPECT_TRUE(QFile::remove(this->folder + QStringLiteral("/Paper/Rice.png")));
    return true;
  });
  const int renders = this->stack.renders.renders;
  import->click();
  EXPECT_EQ(QStringLiteral("Canvas"), this->text(TypeParam::kCategory));
  EXPECT_EQ(QStringLiteral("Burlap.jpg"), this->text(TypeParam::kName));
  EXPECT_TRUE(this->flag(TypeParam::kUser));
  EXPECT_EQ(QStringLiteral("Canvas"), this->ui()->categoryComboBox->currentText());
  EXPECT_EQ(QStringLiteral("Burlap.jpg"), this->items()->currentText());
  EXPECT_GT(this->stack.renders.renders, renders);
  ASSERT_EQ(1, this->stack.undo.count());
  // The undo brings back the name Rice.png although its file stays deleted. Only the bundle's
  // state is compared, so the step has to restore the stored choice whether or not the collection
  // still has it.
  this->stack.undo.undo();
  CF<CFMutableDictionaryRef> undone(Snapshot(this->bundle));
  EXPECT_TRUE(SameState(before.get(), undone.get()));
}

TYPED_TEST(effects_panes_2_overlay, BrowsingCategoriesKeepsAnItemOfTheSameNameAndPreviewsTheFirstOtherwise) {
  QComboBox* categories = this->ui()->categoryComboBox;
  // Taken before the first highlight. The highlights below do write to the bundle, so both the
  // step and its undo are measured against this state, Paper with Rice.png, and not against the
  // last category browsed.
  CF<CFMutableDictionaryRef> before(Snapshot(this->bundle));
  // Stone has a Rice.png too: it stays shown, now Stone's.
  emit categories->highlighted(this->categoryRow("Stone"));
  EXPECT_EQ(QStringLiteral("Stone"), this->text(TypeParam::kCategory));
  EXPECT_EQ(QStringLiteral("Rice.png"), this->text(TypeParam::kName));
  EXPECT_EQ(QStringLiteral("Rice.png"), this->items()->currentText());
  // Canvas has none: its first item is previewed.
  emit categories->highlighted(this->categoryRow("Canvas"));
  EXPECT_EQ(QStringLiteral("Canvas"), this->text(TypeParam::kCategory));
  EXPECT_EQ(QStringLiteral("Burlap.jpg"), this->text(TypeParam::kName));
  EXPECT_EQ(0, this->stack.undo.count());

  // Choosing Stone: one step from before the browsing, and the choice stays shown.
  emit categories->highlighted(this->categoryRow("Stone"));
  // A highlight only previews; the change of the current index is the choice, and it alone pushes
  // a step.
  categories->setCurrentIndex(this->categoryRow("Stone"));
  ASSERT_EQ(1, this->stack.undo.count());
  EXPECT_EQ(QStringLiteral("Stone"), this->text(TypeParam::kCategory));
  EXPECT_EQ(QStringLiteral("Rice.png"), this->text(TypeParam::kName));
  // Refills both combos from the bundle, which shows that the choice was stored there and not
  // merely left standing in the widgets.
  this->p()->reload();
  EXPECT_EQ(QStringLiteral("Stone"), categories->currentText());
  EXPECT_EQ(QStringLiteral("Rice.png"), this->items()->currentText());
  this->stack.undo.undo();
  CF<CFMutableDictionaryRef> undone(Snapshot(this->bundle));
  EXPECT_TRUE(SameState(before.get(), undone.get()));

  // The item combo writes the name it stands for.
  this->showAsset("Paper", "Rice.png");
  this->items()->setCurrentIndex(this->items()->findText(QStringLiteral("Linen.png")));
  EXPECT_EQ(QStringLiteral("Linen.png"), this->text(TypeParam::kName));
  EXPECT_EQ(QStringLiteral("Paper"), this->text(TypeParam::kCategory));
}

TYPED_TEST(effects_panes_2_overlay, APaneGoingWithALiveColourLeavesNoStep) {
  emit this->ui()->hueColorSlider->valueChanging(90);
  EXPECT_TRUE(this->p()->edits()->hasPendingCommand());
  // Destroys the pane while the colour command is open; the command must be dropped, not pushed.
  // TearDown's own reset then finds nothing to do.
  this->pane.reset();
  EXPECT_EQ(0, this->stack.undo.count());
  // The dropper's signals reach no pane any more.
  this->controller.hub.emitDropperColorChanged(ZRColor(1, 2, 3, 255));
  EXPECT_EQ(0, this->stack.undo.count());
}

using effects_panes_2_textures = effects_panes_2_overlay<TexturesPane>;

TEST_F(effects_panes_2_textures, StoredTurnsOutsideZeroToThreeStillCycle) {
  const struct {
    // One turn is added and the sum wrapped into 0 to 3. From -1 that is 0; from -2 it is -1,
    // which must become 3, where C++'s % alone would leave -1; from 3 it is 4, which wraps to 0.
    int stored, next;
  } rows[] = {{-1, 0}, {-2, 3}, {3, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored);
    filter->setParamInt(Key(TexturesPane::kRotation), row.stored);
    // Makes sure the filter keeps the odd value as given, so that the wrapping seen below is the
    // work of the click.
    ASSERT_EQ(row.stored, integer(TexturesPane::kRotation));
    ui()->transformButtons->rotateClockwiseButton()->click();
    EXPECT_EQ(row.next, integer(TexturesPane::kRotation));
  }
}

TEST_F(effects_panes_2_textures, EveryModeEntryIsStoredAndShownAsItsValue) {
  MavrelComboBox* mode = ui()->modeComboBox;
  ASSERT_EQ(5, mode->count());
  for (int i = 0; i < mode->count(); ++i) {
    SCOPED_TRACE(mode->itemText(i).toStdString());
    // An entry's row is also its stored value. Setting the row that is already current emits no
    // change signal in Qt, so for such a row the check below rests on the value the filter already
    // holds.
    mode->setCurrentIndex(i);
    EXPECT_EQ(i, integer(ZRPARAM_TexturizerMode));
    p()->reload();
    EXPECT_EQ(i, mode->currentIndex());
  }
}

}  // namespace
