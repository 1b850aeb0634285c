// Ctrl+Z and Ctrl+Shift+Z take the editing module's last step back and bring it again from
// wherever the keyboard focus rests: a number field after its value was entered (it has no
// typing of its own left to undo), a style button clicked after a value was entered in
// another pane, a slider, the presets list. A field still being typed in keeps the keys for
// its own typing.
#include "DevelopSupport.h"
#include "LayersWindowSupport.h"
#include "ModulePlacesSupport.h"

#include "KLMainWindow.h"

#include <ZRWidgets/MavrelGraphicsView.h>
#include <ZRWidgets/MavrelToolButtonItem.h>

#include <QLineEdit>
#include <QSlider>

namespace {

class UndoFromAnyFocus : public modplaces::PlacesTest {};

QString text(const char* field) { return devtest::editOf(QString::fromLatin1(field))->text(); }

const char* focusName() {
  QWidget* focus = QApplication::focusWidget();
  return focus != nullptr ? focus->metaObject()->className() : "nothing";
}

// Undo then Redo with the keys where the focus is: `field` shows `before` after the one and
// `after` after the other.
void expectUndoRedo(const char* where, const char* field, const QString& before, const QString& after) {
  SCOPED_TRACE(where);
  const std::string focus = focusName();
  wintest::key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(wintest::waitUntil([&] { return text(field) == before; }, 5000))
      << "Ctrl+Z with the focus on " << focus << " left " << field << " at " << text(field).toStdString();
  wintest::key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(wintest::waitUntil([&] { return text(field) == after; }, 5000))
      << "Ctrl+Shift+Z with the focus on " << focus << " left " << field << " at " << text(field).toStdString();
}

TEST_F(UndoFromAnyFocus, UndoAndRedoReachDevelopFromFieldsButtonsSlidersAndLists) {
  ASSERT_TRUE(reach(modplaces::Place::Develop));
  layerswin::activateMainWindow();
  ASSERT_NE(nullptr, devtest::editOf(QStringLiteral("exposureSlider")));
  ASSERT_NE(nullptr, devtest::editOf(QStringLiteral("sharpnessSlider")));
  const QString exposure0 = text("exposureSlider");

  // A value entered in a number field, which keeps the focus.
  wintest::typeInto(devtest::editOf(QStringLiteral("exposureSlider")), QStringLiteral("0.5"));
  ASSERT_TRUE(wintest::waitUntil([&] { return text("exposureSlider") != exposure0; }, 5000));
  const QString exposure1 = text("exposureSlider");
  shot(QStringLiteral("exposure-entered"));
  expectUndoRedo("number field", "exposureSlider", exposure0, exposure1);

  // A style of another pane clicked right after the value was entered.
  auto* high = qobject_cast<MavrelToolButtonItem*>(wintest::named(QStringLiteral("highButton")));
  ASSERT_NE(nullptr, high);
  const QString sharpness0 = text("sharpnessSlider");
  devtest::chooseStyle(high);
  ASSERT_TRUE(wintest::waitUntil([&] { return text("sharpnessSlider") != sharpness0; }, 5000));
  const QString sharpness1 = text("sharpnessSlider");
  shot(QStringLiteral("style-chosen"));
  expectUndoRedo("style button", "sharpnessSlider", sharpness0, sharpness1);
  EXPECT_EQ(exposure1, text("exposureSlider")) << "Undo went past the style";

  // A slider clicked: it holds the focus.
  QSlider* slider = devtest::sliderOf(QStringLiteral("exposureSlider"));
  ASSERT_NE(nullptr, slider);
  wintest::click(slider, QPoint(slider->width() / 5, slider->height() / 2));
  ASSERT_TRUE(wintest::waitUntil([&] { return text("exposureSlider") != exposure1; }, 5000));
  const QString exposure2 = text("exposureSlider");
  expectUndoRedo("slider", "exposureSlider", exposure1, exposure2);

  // The presets list clicked where it shows no preset.
  auto* presets = wintest::find<MavrelGraphicsView>([](MavrelGraphicsView* view) { return view->isVisible(); });
  ASSERT_NE(nullptr, presets);
  wintest::click(presets->viewport(), QPoint(presets->viewport()->width() / 2, presets->viewport()->height() - 10));
  wintest::settle(300);
  expectUndoRedo("presets list", "exposureSlider", exposure1, exposure2);

  // A field being typed in keeps the keys for its typing: the module's step stays.
  QLineEdit* field = devtest::editOf(QStringLiteral("sharpnessSlider"));
  wintest::click(field);
  field->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(field, Qt::Key_End);
  QTest::keyClicks(field, QStringLiteral("9"));
  ASSERT_EQ(sharpness1 + QStringLiteral("9"), field->text());
  wintest::key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(sharpness1, field->text()) << "the field's own typing was not taken back";
  QTest::keyClick(field, Qt::Key_Escape);
  wintest::settle(300);
  EXPECT_EQ(exposure2, text("exposureSlider")) << "the module's step was taken back as well";
  shot(QStringLiteral("after-typing"));
  EXPECT_TRUE(wintest::messagesShown().isEmpty()) << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
