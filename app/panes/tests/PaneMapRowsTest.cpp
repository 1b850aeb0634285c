// The rows a pane's form builds from its control map: the field class each kind of entry
// gets, the labels and words, runs of rows between the form's own rows, and the faults a
// map or a form can make.
#include "PaneTestSupport.h"

#include "ZRCorePaneMapRows.h"

#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QFormLayout>
#include <QWidget>

#include <memory>

namespace {

// A one-row map and a fresh form are built for each table entry, so a row left by one case cannot
// satisfy another. The table pairs the plain and the gradient form of the slider kinds, because
// the class depends on both item_type and gradient_colors.
TEST(pane_map_rows, EachKindOfEntryGetsItsFieldClassBesideItsLabel) {
  panetest::App();
  const struct {
    const char* entry;
    const char* fieldClass;
  } cases[] = {
      {R"("item_type": "sliderFloat")", "MavrelHSliderEditWidget"},
      {R"("item_type": "sliderInt")", "MavrelHSliderEditWidget"},
      {R"("item_type": "sliderFloat", "gradient_colors": [[0,0,0],[9,9,9]])", "MavrelGradientHSliderEditWidget"},
      {R"("item_type": "sliderInt", "gradient_colors": [[0,0,0],[9,9,9]])", "MavrelGradientHSliderEditWidget"},
      {R"("item_type": "sliderSteppedFloat")", "MavrelSteppedHSliderEditWidget"},
      {R"("item_type": "sliderSteppedFloat", "gradient_colors": [[0,0,0],[9,9,9]])",
       "MavrelGradientSteppedHSliderEditWidget"},
      {R"("item_type": "sliderSteppedDouble")", "MavrelSteppedHSliderDoubleEditWidget"},
      {R"("item_type": "sliderSteppedDouble", "gradient_colors": [[0,0,0],[9,9,9]])",
       "MavrelGradientSteppedHSliderDoubleEditWidget"},
      {R"("item_type": "combo")", "MavrelComboBox"},
      {R"("item_type": "checkbox")", "MavrelCheckBox"},
      // An empty gradient is no gradient.
      {R"("item_type": "sliderFloat", "gradient_colors": [])", "MavrelHSliderEditWidget"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // The table holds only the part that varies. For the combo case the pieces join to [{"widget":
    // "field", "label": "fieldLabel", "item_type": "combo"}], so an entry must carry neither
    // braces nor a trailing comma.
    const QByteArray map = QByteArray(R"([{"widget": "field", "label": "fieldLabel", )") + c.entry + "}]";
    QWidget pane;
    auto* form = new QFormLayout(&pane);
    ZRCorePaneMapRows rows(map.constData(), "test");
    // Asserted rather than expected, since the lines below dereference the items of row 0.
    ASSERT_TRUE(rows.addRows(&pane, form));
    ASSERT_EQ(1, form->rowCount());
    QWidget* field = form->itemAt(0, QFormLayout::FieldRole)->widget();
    QWidget* label = form->itemAt(0, QFormLayout::LabelRole)->widget();
    ASSERT_NE(nullptr, field);
    ASSERT_NE(nullptr, label);
    // The name in the meta-object is that of the object's own class. A qobject_cast would also
    // accept a subclass, and so could not tell a specialised slider from a class it derives from.
    EXPECT_STREQ(c.fieldClass, field->metaObject()->className());
    EXPECT_EQ(QStringLiteral("field"), field->objectName());
    EXPECT_EQ(QStringLiteral("fieldLabel"), label->objectName());
    EXPECT_NE(nullptr, qobject_cast<MavrelLabel*>(label));
    EXPECT_EQ(&pane, field->parentWidget());
    // The sizes every row of the panes has.
    EXPECT_EQ(154, field->minimumWidth());
    EXPECT_EQ(78, label->minimumWidth());
  }
}

// The map has four entries but three rows, because styleGroupWidget has no label. The form adds a
// row of its own after the first run, and the second run has to continue below it.
TEST(pane_map_rows, OnlyLabelledEntriesAreRowsBuiltInMapOrderInRunsAndTheTabChainFollows) {
  panetest::App();
  const char* map = R"([
    {"widget": "a", "label": "aLabel", "item_type": "sliderFloat"},
    {"widget": "styleGroupWidget", "item_type": "groupButtons"},
    {"widget": "b", "label": "bLabel", "item_type": "combo"},
    {"widget": "c", "label": "cLabel", "item_type": "checkbox"}
  ])";
  QWidget pane;
  auto* form = new QFormLayout(&pane);
  ZRCorePaneMapRows rows(map, "test");
  // Counts the labelled entries of the map, before any row is built; builtCount below follows what
  // has been put into the form.
  EXPECT_EQ(3, rows.rowCount());
  // The last argument is the length of the run. Each call goes on from where the previous one
  // stopped: this one builds a, and the call for 2 after the form's own row builds b and c.
  ASSERT_TRUE(rows.addRows(&pane, form, 1));
  auto* between = new QWidget(&pane);
  between->setObjectName(QStringLiteral("between"));
  form->addRow(between);
  ASSERT_TRUE(rows.addRows(&pane, form, 2));
  EXPECT_EQ(3, rows.builtCount());
  // More rows than are left: nothing more is built.
  EXPECT_FALSE(rows.addRows(&pane, form, 1));
  EXPECT_EQ(3, rows.builtCount());
  // Asking for no rows succeeds even when none are left, unlike asking for one.
  EXPECT_TRUE(rows.addRows(&pane, form, 0));

  QStringList order;
  for (int row = 0; row < form->rowCount(); ++row) {
    // Only a row filled by a single widget answers to the spanning role. The continue keeps that
    // widget from being listed again as a field.
    if (QLayoutItem* span = form->itemAt(row, QFormLayout::SpanningRole)) {
      order << span->widget()->objectName();
      continue;
    }
    if (QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole)) order << label->widget()->objectName();
    if (QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole)) order << field->widget()->objectName();
  }
  EXPECT_EQ(QStringList({"aLabel", "a", "between", "bLabel", "b", "cLabel", "c"}), order);

  // The fields take the keyboard focus in the map's order.
  pane.show();
  QStringList chain;
  // The focus chain is a ring, so the walk ends on coming back to the pane. It also passes labels,
  // the widget between the runs and any inner widgets of the fields; keeping only names of one
  // character leaves a, b and c.
  for (QWidget* w = pane.nextInFocusChain(); w && w != &pane; w = w->nextInFocusChain())
    if (!w->objectName().isEmpty() && w->objectName().size() == 1) chain << w->objectName();
  EXPECT_EQ(QStringList({"a", "b", "c"}), chain);
}

// The four entries cover the forms of field_tip: absent, so the field repeats the label's tip;
// false, so the field has none; and a string, which replaces the tip on the field only. The last
// entry has no tip at all, which leaves both empty.
TEST(pane_map_rows, WordsComeFromTheEntryWithTheToolTipOnLabelAndFieldUnlessTheEntrySaysOtherwise) {
  panetest::App();
  const char* map = R"([
    {"widget": "both", "label": "bothLabel", "item_type": "sliderFloat", "text": "Both", "tip": "Tip of both"},
    {"widget": "labelOnly", "label": "labelOnlyLabel", "item_type": "sliderFloat", "text": "Label", "tip": "Label tip", "field_tip": false},
    {"widget": "own", "label": "ownLabel", "item_type": "sliderFloat", "text": "Own", "tip": "Label's ", "field_tip": "Field's"},
    {"widget": "none", "label": "noneLabel", "item_type": "sliderFloat", "text": "None"}
  ])";
  QWidget pane;
  auto* form = new QFormLayout(&pane);
  ZRCorePaneMapRows rows(map, "test");
  ASSERT_TRUE(rows.addRows(&pane, form));
  // Words are checked only after this call; addRows comes first so that there are labels and
  // fields to receive them.
  rows.retranslate();
  const struct {
    const char* field;
    const char* text;
    const char* labelTip;
    const char* fieldTip;
  } cases[] = {
      {"both", "Both", "Tip of both", "Tip of both"},
      {"labelOnly", "Label", "Label tip", ""},
      {"own", "Own", "Label's ", "Field's"},
      {"none", "None", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    MavrelLabel* label = nullptr;
    MavrelHSliderEditWidget* field = nullptr;
    // Asserted because label and field start as null and are dereferenced right after.
    ASSERT_TRUE(rows.take(c.field, label, field));
    EXPECT_EQ(QString::fromUtf8(c.text), label->text());
    // The tip "Label's " ends in a space, and the comparison includes it, so the text must arrive
    // untrimmed.
    EXPECT_EQ(QString::fromUtf8(c.labelTip), label->toolTip());
    EXPECT_EQ(QString::fromUtf8(c.fieldTip), field->toolTip());
  }
}

TEST(pane_map_rows, FaultsOfTheMapOrTheFormBuildNothingFalseAndGiveNullMembers) {
  panetest::App();
  {
    QWidget pane;
    auto* form = new QFormLayout(&pane);
    // The text breaks off inside an object and does not parse. The constructor has no result to
    // report that, so the fault shows in addRows, which must leave the form without rows.
    ZRCorePaneMapRows rows("[{", "test");
    EXPECT_FALSE(rows.addRows(&pane, form));
    EXPECT_EQ(0, form->rowCount());
  }
  {
    // A kind that names no widget class: the rows before it stay, nothing of it is left.
    QWidget pane;
    auto* form = new QFormLayout(&pane);
    ZRCorePaneMapRows rows(R"([{"widget": "a", "label": "aLabel", "item_type": "combo"},
                              {"widget": "b", "label": "bLabel", "item_type": "knob"}])",
                           "test");
    EXPECT_FALSE(rows.addRows(&pane, form));
    // The count is 1 because row a was complete before the unknown kind "knob" was reached; a
    // failed call does not take back earlier rows.
    EXPECT_EQ(1, form->rowCount());
    // A label made before the field's kind was found to be unknown would still be a child of the
    // pane, even without a row in the form. The search by name would find it.
    EXPECT_EQ(nullptr, pane.findChild<QWidget*>(QStringLiteral("bLabel")));
  }
  {
    QWidget pane;
    auto* form = new QFormLayout(&pane);
    ZRCorePaneMapRows rows(R"([{"widget": "a", "label": "aLabel", "item_type": "combo"}])", "test");
    ASSERT_TRUE(rows.addRows(&pane, form));
    MavrelLabel* label = nullptr;
    MavrelHSliderEditWidget* slider = nullptr;
    // The member's class is not the field's, or no row holds the name.
    EXPECT_FALSE(rows.take("a", label, slider));
    // The name "a" does have a label, yet it is not handed out: a mismatch of the field's class
    // gives neither pointer, so a caller never holds half a row.
    EXPECT_EQ(nullptr, label);
    EXPECT_EQ(nullptr, slider);
    MavrelComboBox* combo = nullptr;
    EXPECT_FALSE(rows.take("b", label, combo));
    // The refused calls before this one did not use up the row, so it can still be taken with the
    // right class.
    EXPECT_TRUE(rows.take("a", label, combo));
    EXPECT_NE(nullptr, label);
    EXPECT_NE(nullptr, combo);
  }
}

}  // namespace
