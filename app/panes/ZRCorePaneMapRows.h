// ZRCorePaneMapRows: the labelled rows of a pane's form, built from the pane's control map,
// so a row is described once: the map entry that binds it also names its label, its field
// and its words. An entry with a "label" is a row; its field's class follows from the
// entry: "combo" a MavrelComboBox, "checkbox" a MavrelCheckBox, the sliders a plain,
// stepped or stepped-double slider, the gradient kind when the entry has "gradient_colors".
// The row's words are the entry's "text" (the label) and "tip" (the tool tip of the label
// and the field; "field_tip" false leaves the field without one, a string gives the field
// its own).
//
// The form keeps what the map cannot say: the style row, lines and headings between the
// rows, rows of other widgets, the Reset row, and any size or range set on a built widget.
// It adds the map's rows in runs (addRows(count)) between its own rows, in the map's order,
// which is also the order of the tab chain. Main thread.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

class MavrelLabel;
class QFormLayout;
class QWidget;

class ZRCorePaneMapRows {
 public:
  struct Look {
    int labelPointSize = 0;  // > 0: the labels' smaller font
  };

  ZRCorePaneMapRows() = default;
  // `textContext` is the translation context of the rows' words.
  ZRCorePaneMapRows(const char* controlMap, const char* textContext);

  // Builds the next `count` rows of the map (all that are left when negative) into `form`,
  // each a label and its field made children of `pane`. False (logged) when the map is not
  // a JSON array, an entry's field class cannot be told, or fewer rows are left.
  bool addRows(QWidget* pane, QFormLayout* form, int count, const Look& look);
  bool addRows(QWidget* pane, QFormLayout* form, int count = -1);

  // Sets the words of every row built so far.
  void retranslate() const;

  // The label and field of the built row whose field is named `widget`, for the form's
  // members. False (logged; both null) when no such row was built or the field is not a
  // `Field`.
  template <class Field>
  bool take(const char* widget, MavrelLabel*& label, Field*& field) const {
    QWidget* built = nullptr;
    const bool found = find(widget, label, built);
    field = qobject_cast<Field*>(built);
    if (found && field) return true;
    label = nullptr;
    field = nullptr;
    return misses(widget);
  }

  // The number of rows the map describes and the number built so far.
  int rowCount() const { return int(mEntries.size()); }
  int builtCount() const { return int(mBuilt.size()); }

 private:
  struct Row {
    QJsonObject entry;
    MavrelLabel* label = nullptr;
    QWidget* field = nullptr;
  };

  bool find(const char* widget, MavrelLabel*& label, QWidget*& field) const;
  bool misses(const char* widget) const;
  QString text(const QString& source) const;

  QVector<QJsonObject> mEntries;
  QVector<Row> mBuilt;
  QByteArray mContext;
  bool mValid = false;
};
