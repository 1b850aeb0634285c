// The Document Size pane's half that belongs to the shared crop presets, on a visit: the
// menu it builds from a store of the test's own, what a choice sends to the controller,
// the internal "Custom" size a typed size or a loaded preset fills, the custom sizes
// dialog, and the fields following the crop tool's bar.
#include "ModuleTestSupport.h"

#include "DialogMessage.h"
#include "KRPaneDocumentSize.h"
#include "ScaleDialog.h"
#include "ScaleDialogController.h"

#include <ResizeSettings/ScaleDialogModel.h>

#include <HBX/HBXCropPresets.h>

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelCustomSizesDialog.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelMenu.h>
#include <ZRWidgets/MavrelPopupMenuButton.h>

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// Passes every message on to the visit's controller and remembers it with both values.
class Recorder : public PublishSubscribe {
 public:
  // With a null target the messages are recorded and go no further. Nothing reacts to them then,
  // so the list holds what the pane sends of its own accord, without echoes.
  explicit Recorder(PublishSubscribe* to) : mTo(to) {}
  long HandleMessage(int message, long intArg, double realArg) override {
    // Recorded before it is passed on, so a message sent in answer to this one comes after it in
    // the list. The tests on order rely on that.
    sent.emplace_back(message, intArg, realArg);
    return mTo ? mTo->SendMessage(message, intArg, realArg) : 0;
  }
  std::vector<std::tuple<int, long, double>> sent;
  // The messages of one kind.
  std::vector<std::tuple<int, long, double>> of(int message) const {
    std::vector<std::tuple<int, long, double>> found;
    for (const auto& m : sent)
      if (std::get<0>(m) == message) found.push_back(m);
    return found;
  }

 private:
  PublishSubscribe* mTo;
};

// A message carries a preset as its address in the integer argument. Comparing addresses checks
// that the very object of the store was sent, not one with equal values.
long Address(const HBXCropToolData* preset) { return static_cast<long>(reinterpret_cast<intptr_t>(preset)); }

// Lists one level only: a submenu appears as its title, a separator as "-".
QStringList Texts(const QMenu* menu) {
  QStringList texts;
  for (const QAction* action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return texts;
}

// With a submenu given, finds it by its title and searches inside it with the name left empty,
// which selects the second test. Returns null when either the submenu or the entry is missing.
QAction* Entry(QMenu* menu, const QString& submenu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (!submenu.isEmpty() && action->menu() && action->text() == submenu) return Entry(action->menu(), QString(), text);
    if (submenu.isEmpty() && action->text() == text) return action;
  }
  return nullptr;
}

class ResizeCropPresets : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, visit.enter());
    pane = visit.plugin->documentSizePane();
    ASSERT_NE(nullptr, pane);
    // The recorder sits between the pane and the real controller, so the messages still take
    // effect while they are noted.
    recorder = std::make_unique<Recorder>(visit.plugin->controller());
    HBXCropToolData poster(QStringLiteral("Poster"), kHBXCropModeSize, kHBXCropDimensionUnitsInches, 24, 36);
    ASSERT_EQ(0, store.SaveUserPresets({&poster}));
    // The store is set before Init, which shows the None preset from it. This second Init also
    // points the pane at the recorder.
    pane->setCropPresetStore(&store);
    pane->Init(visit.plugin->dialog(), recorder.get(), &visit.crop);
  }
  // The store is declared after the visit and so is destroyed before it. The pane, which is
  // reached through the visit, must let go of the store first.
  void TearDown() override { pane->setCropPresetStore(nullptr); }
  // Returns the store's hidden size and fills in the key, category and index, under which the pane
  // reports it as current.
  HBXCropToolData* internal(QString& category, int& index) { return store.GetInternalCustomPreset(category, index); }

  krtest::Visit visit;
  HBXCropPresets store{QString()};  // no file: the catalogue and the sizes given
  KRPaneDocumentSize* pane = nullptr;
  std::unique_ptr<Recorder> recorder;
};
using resize_panes_crop_presets = ResizeCropPresets;

TEST_F(resize_panes_crop_presets, TheMenuListsTheCategoriesAndTheCustomSizesWithoutTheInternalOne) {
  EXPECT_EQ((QStringList{"Freeform", "None", "Ratio", "Inches", "Centimeters", "-", "Custom"}), Texts(pane->presetMenu()));
  QAction* custom = pane->presetMenu()->actions().last();
  ASSERT_NE(nullptr, custom->menu());
  EXPECT_EQ((QStringList{"Poster", "Manage Custom Sizes"}), Texts(custom->menu()));
  // Each entry carries its key as a list of two strings, the category and the index in it. 8 x 10
  // in is the third of the inches, hence "2".
  EXPECT_EQ((QStringList{"Inches", "2"}), Entry(pane->presetMenu(), "Inches", "8 x 10 in")->data().toStringList());
  EXPECT_EQ(QStringLiteral("None"), pane->presetButton()->text()) << "Init shows the None preset";

  // The store's change rebuilds the menu; the old submenus go with it.
  HBXCropToolData a(QStringLiteral("A"), kHBXCropModeSize, kHBXCropDimensionUnitsCentimeters, 10, 20);
  HBXCropToolData b(QStringLiteral("B"), kHBXCropModeSize, kHBXCropDimensionUnitsCentimeters, 30, 40);
  store.SaveUserPresets({&a, &b});
  // Objects given to deleteLater() go only when the event loop handles that event, and no loop
  // runs here. Sending the events by hand removes the old submenus, so that the count of children
  // below sees the new ones alone.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ((QStringList{"A", "B", "Manage Custom Sizes"}), Texts(pane->presetMenu()->actions().last()->menu()));
  EXPECT_EQ(5, pane->presetMenu()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size());

  // Without a crop tool there is no menu and a choice does nothing.
  pane->Init(visit.plugin->dialog(), recorder.get(), nullptr);
  EXPECT_TRUE(pane->presetMenu()->actions().isEmpty());
}

TEST_F(resize_panes_crop_presets, AChoiceFromTheMenuGoesToTheCropToolAndABadOneIsIgnored) {
  // Drops whatever the setup sent, so the list holds the messages of this choice only.
  recorder->sent.clear();
  QAction* ratio = Entry(pane->presetMenu(), "Ratio", "4 x 5");
  ASSERT_NE(nullptr, ratio);
  emit pane->presetButton()->actionChosen(ratio);
  // From the menu even a ratio goes itself, to the crop tool.
  using M = std::tuple<int, long, double>;
  // The real value is 1.0 for a choice from the menu. The same message has 0.0 when a preset is
  // set for the resize, as another test here shows.
  EXPECT_EQ((std::vector<M>{M{DM_DOCUMENT_SIZE_POPUP_CHANGED, Address(store.GetPresetData("Ratio", 4)), 1.0}}),
            recorder->of(DM_DOCUMENT_SIZE_POPUP_CHANGED));
  EXPECT_EQ(QStringLiteral("Ratio"), pane->currentCategory());
  EXPECT_EQ(4, pane->currentIndex());
  EXPECT_EQ(QStringLiteral("4 x 5"), pane->presetButton()->text());

  // Data that is no key, and a key the store does not know, change nothing.
  recorder->sent.clear();
  QAction bad;
  // In turn: no data at all, a list without an index, an index that is no number, and one string
  // where a list is needed.
  for (const QVariant& data : {QVariant(), QVariant(QStringList{"Ratio"}), QVariant(QStringList{"Ratio", "x"}),
                               QVariant(QStringLiteral("Ratio,1"))}) {
    bad.setData(data);
    emit pane->presetButton()->actionChosen(&bad);
  }
  // Index 99 lies past the end of a known category, and the next call names an unknown one. Both
  // must leave the Ratio choice made above in place.
  pane->setCropPreset(QStringLiteral("Inches"), 99, true, false);
  pane->setCropPreset(QStringLiteral("Nowhere"), 0, true, false);
  EXPECT_TRUE(recorder->sent.empty());
  EXPECT_EQ(QStringLiteral("Ratio"), pane->currentCategory());
  EXPECT_EQ(QStringLiteral("4 x 5"), pane->presetButton()->text());
}

TEST_F(resize_panes_crop_presets, AFreeformOrRatioForTheResizeGoesThroughTheInternalSize) {
  QString category;
  int index = 0;
  // Fetched before the call, which fills this same object in place. That is why its address can be
  // compared with the one in the message and its values read afterwards.
  HBXCropToolData* custom = internal(category, index);
  recorder->sent.clear();
  // The ratio at index 2 is 2 x 3. The hidden size takes over the mode as well as the two numbers,
  // so the receiver sees a ratio and not a size of 2 by 3.
  pane->setCropPresetToResize(QStringLiteral("Ratio"), 2, kHBXCropDimensionUnitsNone, false);
  using M = std::tuple<int, long, double>;
  // The internal size takes the ratio's values and goes in its place.
  EXPECT_EQ((std::vector<M>{M{DM_DOCUMENT_SIZE_POPUP_CHANGED, Address(custom), 0.0}}), recorder->sent);
  EXPECT_EQ(QStringLiteral("Custom"), custom->presetName());
  EXPECT_EQ(kHBXCropModeRatio, custom->cropMode());
  EXPECT_EQ(2.0f, custom->horizontalValue());
  EXPECT_EQ(3.0f, custom->verticalValue());
  EXPECT_EQ(category, pane->currentCategory());
  EXPECT_EQ(index, pane->currentIndex());

  // A size preset goes itself, with the document unit of the crop unit after it.
  recorder->sent.clear();
  pane->setCropPresetToResize(QStringLiteral("Inches"), 2, kHBXCropDimensionUnitsCentimeters, false);
  // (The refresh that follows echoes the menus' new unit; the controller's gate drops it.)
  ASSERT_LE(2u, recorder->sent.size());
  // The preset has to go before the unit. The unit message carries the row of the units menu, 2
  // for centimeters, and not the crop unit's own constant.
  EXPECT_EQ((M{DM_DOCUMENT_SIZE_POPUP_CHANGED, Address(store.GetPresetData("Inches", 2)), 0.0}), recorder->sent[0]);
  EXPECT_EQ((M{DM_DOC_UNITS_POPUP_CHANGED, 2, 0.0}), recorder->sent[1]) << "the cm entry";
  EXPECT_EQ(2, pane->widthComboBox()->currentIndex());

  // With the resolution: its unit, then its number; a field without a number sends none.
  Recorder alone(nullptr);
  pane->Init(visit.plugin->dialog(), &alone, &visit.crop);
  pane->resolutionEdit()->setValueAndBlockSignals(240);
  pane->setCropPresetToResize(QStringLiteral("Inches"), 2, kHBXCropDimensionUnitsNone, true);
  // The list was not cleared after Init, so a message sent by Init would also break the count of
  // 3.
  ASSERT_EQ(3u, alone.sent.size());
  EXPECT_EQ((M{DM_DOC_RES_UNITS_POPUP_CHANGED, 0, 0.0}), alone.sent[0]);
  EXPECT_EQ((M{DM_RES_TEXT_CHANGED, 0, 240.0}), alone.sent[1]);
  // Text that is no number holds back the resolution value alone; its unit is still sent.
  pane->resolutionEdit()->setText(QStringLiteral("x"));
  alone.sent.clear();
  pane->setCropPresetToResize(QStringLiteral("Inches"), 2, kHBXCropDimensionUnitsNone, true);
  EXPECT_TRUE(alone.of(DM_RES_TEXT_CHANGED).empty());
  EXPECT_EQ(1u, alone.of(DM_DOC_RES_UNITS_POPUP_CHANGED).size());
}

TEST_F(resize_panes_crop_presets, ATypedSizeBecomesTheCurrentInternalSize) {
  pane->widthComboBox()->setCurrentIndex(0);
  pane->setCropPreset(QStringLiteral("Inches"), 1);
  EXPECT_FALSE(pane->typedSize());
  recorder->sent.clear();
  pane->widthEdit()->setText(QStringLiteral("40"));
  // Setting the text and emitting the signal by hand together stand for a keystroke, so the pane
  // finds 40 both in the field and in the signal.
  emit pane->widthEdit()->valueChanging(40);
  QString category;
  int index = 0;
  HBXCropToolData* custom = internal(category, index);
  EXPECT_EQ(kHBXCropModeSize, custom->cropMode());
  EXPECT_EQ(40.0f, custom->horizontalValue());
  // The hidden size takes its unit from the units menu, which was put on pixels at the start, and
  // not from the inches preset that was current until now.
  EXPECT_EQ(kHBXCropDimensionUnitsPixels, custom->dimensionUnits());
  EXPECT_EQ(category, pane->currentCategory());
  EXPECT_EQ(index, pane->currentIndex());
  EXPECT_EQ(QStringLiteral("Custom"), pane->presetButton()->text());
  EXPECT_TRUE(pane->typedSize());
  ASSERT_FALSE(recorder->sent.empty());
  EXPECT_EQ((std::tuple<int, long, double>{DM_WIDTH_TEXT_CHANGING, 0, 40.0}), recorder->sent.front());

  // Once typed, the current key decides, not a preset the store kept.
  QString c;
  int i = -1;
  // Null with a filled key is a valid answer here: it tells the caller to look the preset up by
  // category and index.
  EXPECT_EQ(nullptr, pane->getCurrentCropPreset(c, i, true));
  EXPECT_EQ(category, c);
  EXPECT_EQ(index, i);
  // Choosing a preset after typing changes the key at once, and the answer still comes by key.
  pane->setCropPreset(QStringLiteral("Inches"), 1);
  EXPECT_EQ(nullptr, pane->getCurrentCropPreset(c, i, true)) << "the caller uses the key";
  EXPECT_EQ(QStringLiteral("Inches"), c);
  EXPECT_EQ(1, i);
}

TEST_F(resize_panes_crop_presets, NoneAndFreeformAreTheFieldsSize) {
  pane->widthComboBox()->setCurrentIndex(2);  // cm
  // The fields are filled with their signals blocked, so this does not count as typing and the
  // hidden size is not touched yet.
  pane->widthEdit()->setValueAndBlockSignals(12);
  pane->heightEdit()->setValueAndBlockSignals(8);
  // Neither preset has a size of its own. The pane answers with the hidden size, filled from the
  // fields and the units menu: 12 x 8 cm, under the category "Custom".
  for (const char* key : {"None", "Freeform"}) {
    pane->setCropPreset(QString::fromLatin1(key), 0);
    QString category;
    int index = -1;
    HBXCropToolData* preset = pane->getCurrentCropPreset(category, index, false);
    ASSERT_NE(nullptr, preset) << key;
    EXPECT_EQ(QStringLiteral("Custom"), category);
    EXPECT_EQ(kHBXCropModeSize, preset->cropMode());
    EXPECT_EQ(12.0f, preset->horizontalValue());
    EXPECT_EQ(8.0f, preset->verticalValue());
    EXPECT_EQ(kHBXCropDimensionUnitsCentimeters, preset->dimensionUnits());
  }
}

TEST_F(resize_panes_crop_presets, ResetShowsFreeformAndSendsOnlyTheReset) {
  pane->setCropPreset(QStringLiteral("Inches"), 1);
  recorder->sent.clear();
  emit pane->resetButton()->clicked();
  EXPECT_EQ(QStringLiteral("Freeform"), pane->presetButton()->text());
  EXPECT_EQ(QStringLiteral("Freeform"), pane->currentCategory());
  // Freeform is shown without being sent as a choice, so the controller gets the reset and no
  // preset change along with it.
  EXPECT_TRUE(recorder->of(DM_DOCUMENT_SIZE_POPUP_CHANGED).empty());
  ASSERT_FALSE(recorder->sent.empty());
  EXPECT_EQ((std::tuple<int, long, double>{DM_RESET_BUTTON_PRESSED, 0, 1.0}), recorder->sent.front());
}

TEST_F(resize_panes_crop_presets, ALoadedCropSizeFillsTheInternalSizeWithoutTheButton) {
  // Puts a known name on the button, so that it can be seen to stay while the current key moves to
  // the hidden size.
  pane->updatePreset(QStringLiteral("Ratio"));
  // The last argument is a row of the units menu, where 1 is inches, so the hidden size becomes 5
  // x 7 in.
  pane->onUpdateInternalCropPreset(QStringLiteral("Custom"), 5, 7, 1);
  QString category;
  int index = 0;
  HBXCropToolData* custom = internal(category, index);
  EXPECT_EQ(5.0f, custom->horizontalValue());
  EXPECT_EQ(7.0f, custom->verticalValue());
  EXPECT_EQ(kHBXCropDimensionUnitsInches, custom->dimensionUnits());
  EXPECT_EQ(category, pane->currentCategory());
  EXPECT_EQ(QStringLiteral("Ratio"), pane->presetButton()->text());
  EXPECT_FALSE(pane->typedSize());
  // Not typed: the store's named internal size is preferred.
  QString c;
  int i = -1;
  // The same call returned null after typing. Here the values were loaded, typedSize() is false,
  // and the object itself comes back.
  EXPECT_EQ(custom, pane->getCurrentCropPreset(c, i, true));
}

TEST_F(resize_panes_crop_presets, TheManageEntryEditsTheCustomSizesAndACancelKeepsThem) {
  QAction* manage = Entry(pane->presetMenu(), "Custom", "Manage Custom Sizes");
  ASSERT_NE(nullptr, manage);
  int shown = 0;
  const auto answer = [&shown](bool accept, bool addRow) {
    // The dialog blocks the code that opens it, so the answer is queued first and runs inside the
    // dialog's own event loop. The two flags are captured by value because the callback runs after
    // this lambda has returned.
    QTimer::singleShot(0, [&shown, accept, addRow] {
      auto* dialog = qobject_cast<MavrelCustomSizesDialog*>(QApplication::activeModalWidget());
      // If another window or none is up, nothing is counted, and the check on shown fails.
      if (dialog == nullptr) return;
      ++shown;
      if (addRow) dialog->addSize();
      accept ? dialog->accept() : dialog->reject();
    });
  };
  // Cancel: the store keeps Poster alone.
  answer(false, true);
  emit pane->presetButton()->actionChosen(manage);
  EXPECT_EQ(1, shown);
  EXPECT_EQ((QStringList{"Poster", "Manage Custom Sizes"}), Texts(pane->presetMenu()->actions().last()->menu()));
  // OK with a new row, which starts at the fields' size.
  pane->widthComboBox()->setCurrentIndex(1);
  pane->widthEdit()->setValueAndBlockSignals(6);
  pane->heightEdit()->setValueAndBlockSignals(4);
  answer(true, true);
  // The entry is looked up afresh and not taken from manage, because a rebuild of the menu
  // replaces the submenus together with their entries.
  emit pane->presetButton()->actionChosen(Entry(pane->presetMenu(), "Custom", "Manage Custom Sizes"));
  EXPECT_EQ(2, shown);
  const std::vector<HBXCropToolData*> sizes = store.GetPresetsForCategory(QStringLiteral("Custom"));
  // The store counts all four, while the menu checked at the end shows three: the hidden size is
  // never listed.
  ASSERT_EQ(4u, sizes.size()) << "two sizes, the manage entry and the internal one";
  EXPECT_EQ(QStringLiteral("Poster"), sizes[0]->presetName());
  EXPECT_EQ(6.0f, sizes[1]->horizontalValue());
  EXPECT_EQ(4.0f, sizes[1]->verticalValue());
  EXPECT_EQ(kHBXCropDimensionUnitsInches, sizes[1]->dimensionUnits());
  EXPECT_EQ(3, Texts(pane->presetMenu()->actions().last()->menu()).size());
}

TEST_F(resize_panes_crop_presets, TheFieldsFollowTheCropBarOnlyWhileCropping) {
  visit.crop.width = 3000;
  visit.crop.height = 1500;
  visit.crop.resolution = 300;
  visit.crop.resolutionUnits = 1;
  visit.crop.dimensionUnits = kHBXCropDimensionUnitsInches;
  visit.crop.presetName = QStringLiteral("Inches");
  visit.crop.presetIndex = 2;
  // A value that the crop bar would not produce, so that an unwanted update shows. From 3000 px at
  // 300 per inch the field would get 10.
  pane->widthEdit()->setValueAndBlockSignals(1);
  ASSERT_NE(KRPlugin::kToolCrop, visit.plugin->currentTool());
  pane->onToolBarCropChanged();
  EXPECT_EQ(1, pane->widthEdit()->value()) << "not cropping: nothing changes";

  visit.plugin->setCurrentTool(KRPlugin::kToolCrop, true);
  ASSERT_EQ(KRPlugin::kToolCrop, visit.plugin->currentTool());
  // What the user then set on the bar.
  visit.crop.resolution = 300;
  visit.crop.presetName = QStringLiteral("Inches");
  visit.crop.presetIndex = 2;
  recorder->sent.clear();
  visit.crop.changeCrop();  // the tool's notification reaches the pane while cropping
  // 3000 / 300 gives 10 in and 1500 / 300 gives 5 in. Dividing by the resolution a second time
  // would leave about 0.03.
  EXPECT_NEAR(10.0, pane->widthEdit()->value(), 1e-4) << "3000 px at 300 ppi, converted once";
  EXPECT_NEAR(5.0, pane->heightEdit()->value(), 1e-4);
  EXPECT_EQ(1, pane->widthComboBox()->currentIndex());
  EXPECT_EQ(1, pane->heightComboBox()->currentIndex());
  EXPECT_EQ(300, pane->resolutionEdit()->value());
  EXPECT_EQ(QStringLiteral("8 x 10 in"), pane->presetButton()->text());
  EXPECT_EQ(QStringLiteral("Inches"), pane->currentCategory());
  MavrelDoubleLineEdit* pixels = visit.plugin->dialog()->pixelWidthEdit();
  ASSERT_NE(nullptr, pixels);
  // The dialog's pixel field follows as well and shows the crop's 3000 px unconverted.
  EXPECT_EQ(3000, pixels->value());
  // The fields are updated silently. A message sent from here would reach the controller as if the
  // user had edited the size.
  EXPECT_TRUE(recorder->sent.empty()) << "following the bar sends nothing";

  // A ratio on the bar shows as Freeform; pixels per cm divide by 2.54.
  visit.crop.presetName = QStringLiteral("Ratio");
  visit.crop.presetIndex = 3;
  visit.crop.resolutionUnits = 2;
  visit.crop.changeCrop();
  EXPECT_EQ(QStringLiteral("Freeform"), pane->currentCategory());
  // The bar still holds 300 per inch, which is about 118.11 per centimeter. Unit 2 of the bar is
  // row 1 of the pane's menu.
  EXPECT_NEAR(300 / 2.54, pane->resolutionEdit()->value(), 1e-3);
  EXPECT_EQ(1, pane->resolutionComboBox()->currentIndex());

  // Leaving the crop tool stops the notifications.
  visit.plugin->setCurrentTool(KRPlugin::kToolPan, false);
  visit.crop.width = 600;
  visit.crop.changeCrop();
  // A crop of 600 px is a fifth of the earlier width, so a field still at 10 proves that the
  // change did not arrive.
  EXPECT_NEAR(10.0, pane->widthEdit()->value(), 1e-4);
}

}  // namespace
