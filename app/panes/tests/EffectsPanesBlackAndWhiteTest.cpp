// The effects Black & White pane: the conversion chooser, the toner presets against the
// bundle's toner values ("Custom" for values of no preset), previews of the open preset
// list, the toner chooser's cancel, Auto tone against hand-set values, film grain and the
// sections.
#include "DevelopPaneTestSupport.h"

#include "ZRCoreStackBundleEffectsBlackAndWhite.h"
#include "ZRCoreStackPaneEffectsBlackAndWhite.h"

#include <ZRWidgets/MavrelAdvancedWidget.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <CoreFoundation/CFNumber.h>

#include <QLineEdit>
#include <QSignalBlocker>
#include <ZRQtStack/ZRFilterParameterKeys.h>

namespace {

using namespace developtest;

using Record = ZRCoreStackPaneColorData::ColorData;

// The pane is the last member because it takes the stack, the bundle and the controller, and so it
// goes before them. The tone item is looked up once, with a test for a bundle that could not be
// added.
struct BlackAndWhite {
  DevelopStack stack{"group_effects"};
  SessionController controller;
  ZRCoreStackBundleEffectsBlackAndWhite* bundle =
      stack.add<ZRCoreStackBundleEffectsBlackAndWhite>("bundle_effects_black_and_white");
  ZRCoreStackItem* tone = bundle ? bundle->blackAndWhiteStackItem() : nullptr;
  PaneOn<ZRCoreStackPaneEffectsBlackAndWhite> pane{stack, bundle, &controller};
  Ui_ZRCoreStackPaneEffectsBlackAndWhite* ui() const { return pane->ui(); }
  MavrelComboBox* presets() const { return ui()->tonerTypeComboBox; }

  // Goes through the bundle's setters and not through the pane, so the combo does not follow until
  // the test calls reload().
  void setToner(const Record& r) {
    bundle->updateTonerType(r.balance, r.highlightAmount, r.shadowAmount);
    bundle->setTonerHiliteColor(r.highlightColor);
    bundle->setTonerShadowColor(r.shadowColor);
  }
  // Gathers the five toner values into one record: the three amounts come back through reference
  // arguments, the colours from their own getters. The tests can then compare a whole toner with a
  // preset in one step.
  Record toner() const {
    Record r;
    bundle->getTonerType(r.balance, r.highlightAmount, r.shadowAmount);
    r.highlightColor = bundle->tonerHiliteColor();
    r.shadowColor = bundle->tonerShadowColor();
    return r;
  }
  // The list opened: the pointer passes over entries.
  void hover(std::initializer_list<int> entries) {
    // Sends the signal for passing over an entry without changing the combo's current index, which
    // keeps a preview apart from a choice.
    for (int entry : entries) emit presets()->highlighted(entry);
  }
  // The tests call this before they set the chosen index, so the pane sees the list close first
  // and learns of the choice afterwards.
  void close() { emit presets()->hidingPopup(); }
};

// Written out here and not read from the combo, so a changed value in the preset list makes the
// tests fail. The amounts are fractions of 1: a balance of 65 percent is 0.65.
Record Sepia2() {
  Record r;
  r.balance = 65 / 100.0f;
  r.highlightAmount = 10 / 100.0f;
  r.highlightColor = ZRColor(255, 244, 208, 255);
  r.shadowAmount = 10 / 100.0f;
  r.shadowColor = ZRColor(182, 78, 5, 255);
  return r;
}

TEST(effects_panes_black_and_white, TonerValuesSelectTheirPresetAndValuesOfNoPresetShowCustom) {
  BlackAndWhite p;
  ASSERT_EQ(0, p.pane.result);
  // A new bundle's toner is no preset's.
  ASSERT_EQ(31, p.presets()->count());
  // Thirty presets take the indexes 0 to 29. "Custom" is appended as entry 30, and that makes the
  // count 31.
  EXPECT_EQ(QStringLiteral("Custom"), p.presets()->currentText());
  EXPECT_EQ(QStringLiteral("None"), p.presets()->itemText(0));
  EXPECT_EQ(QStringLiteral("Sepia 3"), p.presets()->itemText(29));

  p.setToner(Sepia2());
  p.pane->reload();
  EXPECT_EQ(28, p.presets()->currentIndex());
  EXPECT_EQ(QStringLiteral("Sepia 2"), p.presets()->currentText());
  // With a matching preset there is no "Custom" left in the list, so the count is back to 30.
  EXPECT_EQ(30, p.presets()->count());

  // The balance moved by hand: no preset has these values.
  emit p.ui()->balanceSlider->valueChanged(p.ui()->balanceSlider->value() + 3);
  // The other four values are still those of Sepia 2; a single differing value is enough to lose
  // the match.
  EXPECT_EQ(31, p.presets()->count());
  EXPECT_EQ(QStringLiteral("Custom"), p.presets()->currentText());
  EXPECT_TRUE(p.presets()->itemIcon(30).isNull());
  // Reloads keep one "Custom".
  p.pane->reload();
  p.pane->reload();
  EXPECT_EQ(31, p.presets()->count());

  // "Custom" in the open list previews and chooses nothing.
  const int entries = p.stack.undo.count();
  CF<CFMutableDictionaryRef> custom(Snapshot(p.bundle));
  p.hover({30});
  // Entry 30 has no preset behind it, so passing over it must not start a preview that closing the
  // list would then have to undo.
  EXPECT_FALSE(p.pane->isPreviewingPreset());
  p.close();
  p.presets()->setCurrentIndex(30);
  CF<CFMutableDictionaryRef> after(Snapshot(p.bundle));
  EXPECT_TRUE(SameState(custom.get(), after.get()));
  EXPECT_EQ(entries, p.stack.undo.count());

  // A preset chosen: "Custom" goes.
  p.hover({5, 28});
  p.close();
  p.presets()->setCurrentIndex(28);
  // The two previews leave no trace on the stack; the choice alone adds to it.
  EXPECT_EQ(entries + 1, p.stack.undo.count());
  EXPECT_EQ(30, p.presets()->count());
  EXPECT_EQ(28, p.presets()->currentIndex());
  // All five values match, so nothing of preset 5, which was previewed on the way, is left in the
  // toner.
  EXPECT_TRUE(p.toner() == Sepia2());
}

// A preview writes the preset into the bundle so that it can be seen, yet outside the undo stack.
// The pane therefore has to remember the toner from before the first preview, both to restore it
// on closing and to give a later choice its undo state.
TEST(effects_panes_black_and_white, PreviewsEndWithTheListAndAChoiceIsOneEntryFromTheTonerBeforeIt) {
  BlackAndWhite p;
  const Record start = p.toner();
  CF<CFMutableDictionaryRef> before(Snapshot(p.bundle));
  const int renders = p.stack.renders.renders;
  p.hover({3, 14, 20});
  EXPECT_TRUE(p.pane->isPreviewingPreset());
  // Compared with the count taken before the hover: previews have to cause rendering, as a preset
  // merely noted in the pane would show the user nothing.
  EXPECT_GT(p.stack.renders.renders, renders);
  Record shown;
  // The entries carry their preset as item data, so the expected toner of the last entry passed
  // over can be read from the combo itself.
  shown = p.presets()->itemData(20).value<Record>();
  EXPECT_TRUE(p.toner() == shown);
  // Closed without a choice: the toner before the list, no entry, nothing pending.
  p.close();
  EXPECT_FALSE(p.pane->isPreviewingPreset());
  EXPECT_EQ(0, p.stack.undo.count());
  CF<CFMutableDictionaryRef> closed(Snapshot(p.bundle));
  // The whole bundle is compared, so a value outside the toner that a preview had touched would be
  // noticed as well.
  EXPECT_TRUE(SameState(before.get(), closed.get()));

  // Previews, then a choice: one entry whose undo is the toner before the list opened.
  p.hover({7, 9, 16});
  p.close();
  p.presets()->setCurrentIndex(16);
  ASSERT_EQ(1, p.stack.undo.count());
  EXPECT_TRUE(p.toner() == p.presets()->itemData(16).value<Record>());
  // Undo has to give the toner from before the list opened, not presets 7 or 9, which were in the
  // bundle for a while as previews.
  p.stack.undo.undo();
  EXPECT_TRUE(p.toner() == start);
  p.stack.undo.redo();
  EXPECT_TRUE(p.toner() == p.presets()->itemData(16).value<Record>());

  // The keyboard on the closed list: no preview, still one entry with the preset.
  p.presets()->setCurrentIndex(4);
  ASSERT_EQ(2, p.stack.undo.count());
  EXPECT_TRUE(p.toner() == p.presets()->itemData(4).value<Record>());
  // With no preview before it, the entry starts from the toner in the bundle at that moment, so
  // undo returns to preset 16 and not to the starting toner.
  p.stack.undo.undo();
  EXPECT_TRUE(p.toner() == p.presets()->itemData(16).value<Record>());
}

// The bundle keeps the conversion as two separate flags while the combo shows a single choice. A
// choice has to set both flags in one entry, and undo and redo have to move them together.
TEST(effects_panes_black_and_white, ChannelMixerIsOneEntryThatSwitchesTheConversionAndItsRows) {
  BlackAndWhite p;
  // Both enabled: the colour response wins.
  p.bundle->setChannelMixerEnabled(true);
  p.pane->updatePane();
  EXPECT_EQ(ZRCoreStackPaneEffectsBlackAndWhite::kColorResponse, p.ui()->colorResponseComboBox->currentIndex());
  EXPECT_FALSE(p.ui()->colorResponseWidget->isHidden());
  EXPECT_TRUE(p.ui()->channelMixerWidget->isHidden());
  // Back to the colour response alone, so that the choice below starts from a clear state and its
  // undo has just one flag to show as enabled.
  p.bundle->setChannelMixerEnabled(false);

  p.ui()->colorResponseComboBox->setCurrentIndex(ZRCoreStackPaneEffectsBlackAndWhite::kChannelMixer);
  ASSERT_EQ(1, p.stack.undo.count());
  EXPECT_FALSE(p.bundle->isColorResponseEnabled());
  EXPECT_TRUE(p.bundle->isChannelMixerEnabled());
  // The rows are brought up to date from the bundle's flags before their hidden state is read.
  p.pane->updatePane();
  EXPECT_TRUE(p.ui()->colorResponseWidget->isHidden());
  EXPECT_FALSE(p.ui()->channelMixerWidget->isHidden());
  p.stack.undo.undo();
  EXPECT_TRUE(p.bundle->isColorResponseEnabled());
  EXPECT_FALSE(p.bundle->isChannelMixerEnabled());
  p.stack.undo.redo();
  EXPECT_FALSE(p.bundle->isColorResponseEnabled());
  EXPECT_TRUE(p.bundle->isChannelMixerEnabled());
}

TEST(effects_panes_black_and_white, ACancelledTonerChooserRestoresTheColourWithoutAnEntry) {
  BlackAndWhite p;
  // Kept to compare with after the cancel; the live colours below overwrite the highlight colour
  // in the bundle.
  const ZRColor start = p.bundle->tonerHiliteColor();
  CF<CFMutableDictionaryRef> before(Snapshot(p.bundle));
  MavrelColorPickerButton* chooser = p.ui()->hiliteColorButton;
  for (const QColor& colour : {QColor(240, 20, 20), QColor(20, 20, 240)}) emit chooser->colorChanging(colour);
  // The second live colour has replaced the first, so the cancel must go back past both of them to
  // the colour before the chooser.
  EXPECT_EQ(240, p.bundle->tonerHiliteColor().blue());
  emit chooser->colorPickerCanceled();
  EXPECT_TRUE(p.bundle->tonerHiliteColor() == start);
  EXPECT_EQ(0, p.stack.undo.count());
  CF<CFMutableDictionaryRef> after(Snapshot(p.bundle));
  EXPECT_TRUE(SameState(before.get(), after.get()));
  // A chosen colour is one entry; double-clicking the shadow hue resets the shadow alone.
  emit chooser->colorChanged(QColor(10, 200, 30));
  EXPECT_EQ(1, p.stack.undo.count());
  // Read before any change to the shadow, so this is the value of a new bundle and the one the
  // reset is expected to bring back.
  const ZRColor shadow = p.bundle->tonerShadowColor();
  emit p.ui()->shadowColorButton->colorChanged(QColor(90, 10, 120));
  emit p.ui()->shadowHueLabel->doubleClicked();
  // Three entries: the highlight choice, the shadow choice and the reset by double click.
  EXPECT_EQ(3, p.stack.undo.count());
  EXPECT_TRUE(p.bundle->tonerShadowColor() == shadow);
  EXPECT_EQ(200, p.bundle->tonerHiliteColor().green());
}

// Auto tone supplies six values, but switching it off has to restore seven, because the detail can
// be changed by hand while it is on.
TEST(effects_panes_black_and_white, AutoToneRestoresAllSevenValuesAndAHandSetValueEndsItAlsoOnRedo) {
  BlackAndWhite p;
  // The detail stands last, at index 6, so a loop up to 6 covers what auto tone supplies and a
  // loop up to 7 covers the whole tone section.
  const CFStringRef keys[7] = {CFSTR(ZRPARAM_BlackAndWhiteBrightness), CFSTR(ZRPARAM_BlackAndWhiteContrast),
                               CFSTR(ZRPARAM_BlackAndWhiteHilites),    CFSTR(ZRPARAM_BlackAndWhiteShadows),
                               CFSTR(ZRPARAM_BlackAndWhiteWhites),     CFSTR(ZRPARAM_BlackAndWhiteBlacks),
                               CFSTR(ZRPARAM_BlackAndWhiteDetail)};
  // The values run from 0.05 to 0.35 and all differ, so two parameters swapped on restoring would
  // be caught.
  for (int i = 0; i < 7; ++i) p.tone->setParamFloat(keys[i], 0.05f * float(i + 1));
  auto giveAutoTone = [&] {
    CF<CFMutableDictionaryRef> values(
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    for (int i = 0; i < 6; ++i) {
      float value = -0.3f;
      CF<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberFloatType, &value));
      // The dictionary was made with the CFType callbacks and retains the number, so the wrapper
      // may release its own reference at the end of the pass.
      CFDictionarySetValue(values.get(), keys[i], number.get());
    }
    p.bundle->setAutoToneValues(values.get());
  };
  giveAutoTone();
  p.ui()->autoToneButton->click();
  ASSERT_EQ(1, p.stack.undo.count());
  ASSERT_TRUE(p.bundle->autoTone());
  EXPECT_FLOAT_EQ(-0.3f, p.tone->paramFloat(keys[0]));
  // Auto tone leaves the detail as it was.
  EXPECT_FLOAT_EQ(0.35f, p.tone->paramFloat(keys[6]));
  // Changed while auto tone is on. The loop below expects 0.35 again for the detail, so switching
  // off must restore it too and not just the six supplied values.
  p.tone->setParamFloat(keys[6], 0.9f);
  p.ui()->autoToneButton->click();
  EXPECT_EQ(2, p.stack.undo.count());
  EXPECT_FALSE(p.bundle->autoTone());
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(0.05f * float(i + 1), p.tone->paramFloat(keys[i])) << i;

  giveAutoTone();
  p.ui()->autoToneButton->click();
  giveAutoTone();
  // The film grain is no part of the tone.
  emit p.ui()->amountSlider->valueChanged(p.ui()->amountSlider->value() + 1);
  EXPECT_TRUE(p.bundle->autoTone());
  // Slider units are hundredths, so 40 is stored as 0.4. The same entry has to carry the new
  // brightness and the end of auto tone, as the undo and redo below check the two together.
  emit p.ui()->brightnessSlider->valueChanged(40);
  EXPECT_FALSE(p.bundle->autoTone());
  EXPECT_FALSE(p.ui()->autoToneButton->isChecked());
  EXPECT_NEAR(0.4f, p.tone->paramFloat(keys[0]), 1e-6f);
  p.stack.undo.undo();
  EXPECT_TRUE(p.bundle->autoTone());
  // Redo must clear the flag again as well as set the value; otherwise auto tone would be marked
  // as on beside a brightness set by hand.
  p.stack.undo.redo();
  EXPECT_FALSE(p.bundle->autoTone());
  EXPECT_NEAR(0.4f, p.tone->paramFloat(keys[0]), 1e-6f);
}

TEST(effects_panes_black_and_white, FilmNoneDisablesAmountAndSizeAndSectionsStartCollapsed) {
  BlackAndWhite p;
  Ui_ZRCoreStackPaneEffectsBlackAndWhite* ui = p.ui();
  ASSERT_EQ(QStringLiteral("None"), ui->filmGrainComboBox->itemText(0));
  ui->filmGrainComboBox->setCurrentIndex(0);
  // If "None" was already the current entry, Qt sends no change signal for setCurrentIndex(0). The
  // reload sets the enabled states in that case too.
  p.pane->reload();
  // The labels and sliders are of different classes, and a braced list in a range loop needs one
  // element type, hence the casts to QWidget*.
  for (QWidget* w : {static_cast<QWidget*>(ui->amountLabel), static_cast<QWidget*>(ui->amountSlider),
                     static_cast<QWidget*>(ui->sizeLabel), static_cast<QWidget*>(ui->sizeSlider)})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // The number of films is not taken for granted: with "None" as the single entry there is nothing
  // to switch to, and this part is skipped.
  if (ui->filmGrainComboBox->count() > 1) {
    ui->filmGrainComboBox->setCurrentIndex(1);
    for (QWidget* w : {static_cast<QWidget*>(ui->amountLabel), static_cast<QWidget*>(ui->amountSlider),
                       static_cast<QWidget*>(ui->sizeLabel), static_cast<QWidget*>(ui->sizeSlider)})
      EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    ui->filmGrainComboBox->setCurrentIndex(0);
    EXPECT_FALSE(ui->sizeSlider->isEnabled());
  }

  // The sections start collapsed; collapsing Tone keeps its Auto button.
  p.pane->updatePane();
  // isHidden() gives the section's own state, so the check also holds when the pane itself is not
  // on screen.
  for (QWidget* section : {ui->toneWidget, ui->tonerWidget, ui->filmGrainWidget}) EXPECT_TRUE(section->isHidden());
  ui->toneAdv->setExpanded(true);
  EXPECT_FALSE(ui->toneWidget->isHidden());
  ui->toneAdv->setExpanded(false);
  EXPECT_TRUE(ui->toneWidget->isHidden());
  EXPECT_FALSE(ui->autoToneButton->isHidden());
}

// The two hue edits are missing from the list passed in. The pane adds them to that same list in
// place: four fields go in and six come out, one hue after the detail and the other after the
// balance.
TEST(effects_panes_black_and_white, TheHueEditsFollowDetailAndBalanceInTheTabOrder) {
  BlackAndWhite p;
  QList<QWidget*> list = {p.ui()->detailSlider->lineEdit(), p.ui()->hiliteAmountSlider->lineEdit(),
                          p.ui()->balanceSlider->lineEdit(), p.ui()->shadowAmountSlider->lineEdit()};
  p.pane->setTabFocusList(list);
  const QList<QWidget*> expected = {p.ui()->detailSlider->lineEdit(),   p.ui()->hiliteHueSlider->lineEdit(),
                                    p.ui()->hiliteAmountSlider->lineEdit(), p.ui()->balanceSlider->lineEdit(),
                                    p.ui()->shadowHueSlider->lineEdit(), p.ui()->shadowAmountSlider->lineEdit()};
  EXPECT_EQ(expected, list);
}

}  // namespace
