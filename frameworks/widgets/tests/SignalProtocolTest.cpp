// The signal rules callers rely on: a drag gives valueChanging for each step and one
// valueChanged at the release; setters named ...AndBlockSignals emit nothing while the
// plain setters emit; an open combo list emits highlighted per entry and one change at
// the choice.
#include <ZRWidgets/MavrelBrushSizeHS.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelIntLineEditBase.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelPaneControlsWidget.h>
#include <ZRWidgets/MavrelPopupSliderEditWidget.h>

#include "support/WidgetsTestSupport.h"
#include "QtTestPrinters.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Drives sliders, line edits, a combo, a check box and a pane through simulated input and through
// their setters, and counts with QSignalSpy what each one emits. Two tests run from tables of
// cases: a factory builds the widget, further functions cast it back to its real type, and one
// loop body checks them all through a base pointer. Spies count from their creation on, so each
// setup step that may emit comes before them. In the loops the widget sits in a unique_ptr
// declared ahead of its spies, so the spies go first.
class SignalProtocolTest : public ::testing::Test {
 protected:
  // A QWidget cannot be built without an application object, so it is obtained before a test body
  // creates its first widget.
  void SetUp() override { widgetstest::App(); }
};

// Drags the slider through the positions as the mouse would: press, the moves, release.
void Drag(QSlider* slider, const std::vector<int>& positions) {
  // Setting the down state emits sliderPressed and later sliderReleased, and positions set in
  // between count as drag moves. QAbstractSlider ignores a position equal to the current one, so
  // each entry must differ from the one before it, and the first from the slider's starting
  // position, or the step count comes out short.
  slider->setSliderDown(true);
  for (int p : positions) slider->setSliderPosition(p);
  slider->setSliderDown(false);
}

// Every member of the family that carries int values, with the positions of a drag and
// the values they stand for.
struct DragCase {
  const char* name;
  std::function<QWidget*()> make;
  // Casts down without a check, so it must name a class that the object from make really has.
  std::function<QSlider*(QWidget*)> slider;
  std::vector<int> positions;
  // Runs parallel to positions: values[i] is what the widget reports at positions[i], so both need
  // the same length.
  std::vector<int> values;
};

// Drags each slider once, then presses without moving, then steps it by an action, with the same
// spies counting throughout; the later expectations are therefore running totals, not fresh
// counts.
TEST_F(SignalProtocolTest, ADragGivesOneChangingPerStepAndOneChangedAtTheRelease) {
  // In the stepped widgets a slider position is not the value itself: position 10 stands for -50
  // and position 30 for -10, so the first ten positions cover 50 units and the next twenty only
  // 40. For brush sizes position 2 gives 3, while position 31 gives 1000.
  const DragCase cases[] = {
      {"plain", [] { return new MavrelGradientHSliderEditWidget(); },
       [](QWidget* w) { return static_cast<MavrelHSliderEditWidgetBase*>(w)->slider(); }, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {"stepped -100..100", [] {
         auto* w = new MavrelGradientSteppedHSliderEditWidget();
         w->initMinus100toPlus100SteppedValues();
         return w;
       },
       [](QWidget* w) { return static_cast<MavrelSteppedHSliderEditWidgetBase*>(w)->slider(); }, {0, 10, 30},
       {-100, -50, -10}},
      {"brush sizes", [] { return new MavrelBrushSizeHS(); },
       [](QWidget* w) { return static_cast<MavrelSteppedHSliderEditWidgetBase*>(w)->slider(); }, {1, 2, 31},
       {2, 3, 1000}},
      {"pop-up", [] { return new MavrelPopupSliderEditWidget(); },
       [](QWidget* w) { return static_cast<MavrelPopupSliderEditWidget*>(w)->slider(); }, {5, 6, 7}, {5, 6, 7}},
  };
  for (const DragCase& c : cases) {
    std::unique_ptr<QWidget> widget(c.make());
    // The signals are named by string because the table hands out plain QWidget pointers, which
    // declare no valueChanging to take the address of. A signal the widget lacks leaves its spy
    // empty, and the counts below then fail.
    QSignalSpy changing(widget.get(), SIGNAL(valueChanging(int)));
    QSignalSpy changed(widget.get(), SIGNAL(valueChanged(int)));
    QSignalSpy pressed(widget.get(), SIGNAL(sliderPressed()));
    QSignalSpy released(widget.get(), SIGNAL(sliderReleased()));
    Drag(c.slider(widget.get()), c.positions);
    // An assertion, since the loop below indexes the spy by the length of values; a failure here
    // also ends the test for the remaining cases.
    ASSERT_EQ(changing.size(), static_cast<int>(c.values.size())) << c.name;
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(changing.at(static_cast<int>(i)).at(0).toInt(), c.values[i]) << c.name;
    ASSERT_EQ(changed.size(), 1) << c.name;
    // The release reports the value of the last step: -10 for the drag that ends at position 30.
    EXPECT_EQ(changed.at(0).at(0).toInt(), c.values.back()) << c.name;
    EXPECT_EQ(pressed.size(), 1) << c.name;
    EXPECT_EQ(released.size(), 1) << c.name;

    // A press and release without a move is no change.
    Drag(c.slider(widget.get()), {});
    // Still the one change from the drag before; the press and release alone added none.
    EXPECT_EQ(changed.size(), 1) << c.name;
    // A step of the slider outside a drag (a click on the track, a key) is one change alone.
    c.slider(widget.get())->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // The drag moved upwards, so it ended above the slider's minimum and a step down has room to
    // change the value. The changing count stays at the drag's total while the changed count goes
    // from 1 to 2.
    EXPECT_EQ(changing.size(), static_cast<int>(c.values.size())) << c.name;
    EXPECT_EQ(changed.size(), 2) << c.name;
  }
}

TEST_F(SignalProtocolTest, ATypedValueIsOneChangeAndTheStepsKeepItExactly) {
  MavrelGradientSteppedHSliderEditWidget slider;
  slider.initMinus100toPlus100SteppedValues();
  QSignalSpy changing(&slider, SIGNAL(valueChanging(int)));
  QSignalSpy changed(&slider, SIGNAL(valueChanged(int)));
  QLineEdit* edit = slider.lineEdit();
  edit->setText(QStringLiteral("-63"));
  // setText does not emit editingFinished, so the test emits it as Return or leaving the field
  // would.
  emit edit->editingFinished();
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed.at(0).at(0).toInt(), -63) << "a value between two steps is kept as typed";
  EXPECT_EQ(slider.value(), -63);
  // Typing has no intermediate steps, so it gives the final signal alone.
  EXPECT_EQ(changing.size(), 0);
  edit->setText(QStringLiteral("500"));  // beyond the table: clamped to its end
  emit edit->editingFinished();
  EXPECT_EQ(slider.value(), 100);
  edit->setText(QStringLiteral("abc"));  // no number: the value stays
  emit edit->editingFinished();
  EXPECT_EQ(slider.value(), 100);
  // The rejected text is replaced as well, so the field shows the value still in force.
  EXPECT_EQ(edit->text(), QStringLiteral("100"));
  // One change for -63 and one for 500 clamped to 100; the rejected text adds none.
  EXPECT_EQ(changed.size(), 2);

  MavrelHSliderEditWidget plain;
  plain.setRange(-10, 10);
  MavrelLabel label(QStringLiteral("Amount"));
  plain.linkLabel(&label);
  plain.setDefaultValue(3);
  // Created after the range, the label and the default are set, so only the double click is
  // counted.
  QSignalSpy plainChanged(&plain, SIGNAL(valueChanged(int)));
  emit label.doubleClicked();  // the caption label resets the slider to its default
  ASSERT_EQ(plainChanged.size(), 1);
  EXPECT_EQ(plain.value(), 3);
  plain.unlinkLabel();
  // Moves the value away from the default of 3, so that a reset still connected would show.
  plain.setValue(-4);
  emit label.doubleClicked();
  EXPECT_EQ(plain.value(), -4) << "an unlinked label no longer resets the slider";
}

// A plain setter emits its change signal once; the matching AndBlockSignals setter emits
// nothing at all.
struct SetterCase {
  const char* name;
  std::function<QObject*()> make;
  std::function<void(QObject*)> plain;
  // Must set a value other than the one plain has set, as with 40 and then 60: setting the same
  // value again would be silent even without blocking and prove nothing.
  std::function<void(QObject*)> blocked;
  // The string made by SIGNAL(), kept as text because the signals differ in class and in argument
  // type.
  const char* signal;
};

TEST_F(SignalProtocolTest, AndBlockSignalsSettersEmitNothing) {
  const SetterCase cases[] = {
      {"slider", [] { return new MavrelHSliderEditWidget(); },
       [](QObject* o) { static_cast<MavrelHSliderEditWidget*>(o)->setValue(40); },
       [](QObject* o) { static_cast<MavrelHSliderEditWidget*>(o)->setValueAndBlockSignals(60); },
       SIGNAL(valueChanged(int))},
      {"stepped slider", [] { return new MavrelGradientSteppedHSliderEditWidget(); },
       [](QObject* o) { static_cast<MavrelGradientSteppedHSliderEditWidget*>(o)->setValue(40); },
       [](QObject* o) { static_cast<MavrelGradientSteppedHSliderEditWidget*>(o)->setValueAndBlockSignals(60); },
       SIGNAL(valueChanged(int))},
      {"stepped double slider", [] { return new MavrelGradientSteppedHSliderDoubleEditWidget(); },
       [](QObject* o) { static_cast<MavrelGradientSteppedHSliderDoubleEditWidget*>(o)->setValue(2.5); },
       [](QObject* o) { static_cast<MavrelGradientSteppedHSliderDoubleEditWidget*>(o)->setValueAndBlockSignals(7.0); },
       SIGNAL(valueChanged(double))},
      {"pop-up slider", [] { return new MavrelPopupSliderEditWidget(); },
       [](QObject* o) { static_cast<MavrelPopupSliderEditWidget*>(o)->setValue(40); },
       [](QObject* o) { static_cast<MavrelPopupSliderEditWidget*>(o)->setValueAndBlockSignals(60); },
       SIGNAL(valueChanged(int))},
      {"double edit", [] { return new MavrelDoubleLineEdit(); },
       [](QObject* o) { static_cast<MavrelDoubleLineEdit*>(o)->setValue(12.5); },
       [](QObject* o) { static_cast<MavrelDoubleLineEdit*>(o)->setValueAndBlockSignals(13.25); },
       SIGNAL(valueChanged(double))},
      {"int edit", [] { return new MavrelIntLineEditBase(); },
       [](QObject* o) { static_cast<MavrelIntLineEditBase*>(o)->setValue(12); },
       [](QObject* o) { static_cast<MavrelIntLineEditBase*>(o)->setValueAndBlockSignals(13); },
       SIGNAL(valueChanged(int))},
      {"combo", [] {
         // An empty combo makes its first entry current when entries are added. That change
         // happens here, before a spy exists, and leaves index 1 as a real change for the plain
         // setter.
         auto* combo = new MavrelComboBox();
         combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
         return combo;
       },
       [](QObject* o) { static_cast<MavrelComboBox*>(o)->setCurrentIndex(1); },
       [](QObject* o) { static_cast<MavrelComboBox*>(o)->setCurrentIndexAndBlockSignals(2); },
       SIGNAL(currentIndexChanged(int))},
      {"check box", [] { return new MavrelCheckBox(); },
       [](QObject* o) { static_cast<MavrelCheckBox*>(o)->setChecked(true); },
       [](QObject* o) { static_cast<MavrelCheckBox*>(o)->setCheckedAndBlockSignals(false); },
       SIGNAL(stateChanged(int))},
      {"pane on/off", [] {
         auto* pane = new MavrelPaneControlsWidget();
         pane->setOnOffVisible(true);
         return pane;
       },
       [](QObject* o) { static_cast<MavrelPaneControlsWidget*>(o)->setOnOffChecked(true); },
       [](QObject* o) { static_cast<MavrelPaneControlsWidget*>(o)->setOnOffCheckedAndBlockSignals(false); },
       SIGNAL(onOffChanged(bool))},
  };
  for (const SetterCase& c : cases) {
    std::unique_ptr<QObject> object(c.make());
    // Every signal the object has, so that no other signal slips out of a blocked setter.
    std::vector<std::unique_ptr<QSignalSpy>> all;
    const QMetaObject* meta = object->metaObject();
    // Starts at 0, not at methodOffset(), so signals inherited from the base classes are watched
    // too.
    for (int i = 0; i < meta->methodCount(); ++i) {
      const QMetaMethod method = meta->method(i);
      if (method.methodType() != QMetaMethod::Signal || method.access() == QMetaMethod::Private) continue;
      if (method.name() == "destroyed" || method.name() == "objectNameChanged") continue;
      // Held by pointer because a QSignalSpy is a QObject and can be neither copied nor moved into
      // the vector.
      all.push_back(std::make_unique<QSignalSpy>(object.get(), method));
    }
    QSignalSpy named(object.get(), c.signal);
    c.plain(object.get());
    EXPECT_EQ(named.size(), 1) << c.name << ": the plain setter emits";
    // The plain setter has just filled these spies; without clearing, its signals would be blamed
    // on the blocked setter.
    for (auto& spy : all) spy->clear();
    c.blocked(object.get());
    for (auto& spy : all)
      EXPECT_EQ(spy->size(), 0) << c.name << ": " << spy->signal().toStdString() << " from the blocked setter";
  }
}

TEST_F(SignalProtocolTest, AnOpenComboHighlightsEachEntryAndChangesOnceAtTheChoice) {
  MavrelComboBox combo;
  combo.addItems({QStringLiteral("Normal"), QStringLiteral("Multiply"), QStringLiteral("Screen"),
                  QStringLiteral("Overlay")});
  combo.show();
  QSignalSpy highlighted(&combo, SIGNAL(highlighted(int)));
  // Created after the entries were added, so the first entry becoming current is not counted.
  QSignalSpy changed(&combo, SIGNAL(currentIndexChanged(int)));
  QSignalSpy shown(&combo, SIGNAL(aboutToShowPopup()));
  QSignalSpy hiding(&combo, SIGNAL(hidingPopup()));

  combo.showPopup();
  EXPECT_EQ(shown.size(), 1);
  QAbstractItemView* list = combo.view();
  // Opening the list may already highlight the current entry, so the key presses are counted from
  // this base.
  const int before = highlighted.size();
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);
  ASSERT_EQ(highlighted.size() - before, 3);
  // Three steps down from entry 0 pass 1 and 2 and end on 3.
  EXPECT_EQ(highlighted.last().at(0).toInt(), 3);
  EXPECT_EQ(changed.size(), 0) << "moving over entries changes nothing yet";
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 3);
  EXPECT_EQ(hiding.size(), 1);

  // Closed without a choice: highlights, no change, one hidingPopup.
  combo.showPopup();
  QTest::keyClick(combo.view(), Qt::Key_Up);
  // Up has moved the highlight off entry 3, yet Escape drops it: the current index stays 3 and the
  // change count stays 1, while the hiding count reaches 2.
  QTest::keyClick(combo.view(), Qt::Key_Escape);
  EXPECT_EQ(changed.size(), 1);
  EXPECT_EQ(hiding.size(), 2);
  EXPECT_EQ(combo.currentIndex(), 3);
}

}  // namespace
