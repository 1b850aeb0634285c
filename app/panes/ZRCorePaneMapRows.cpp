/*
 * Builds the label and field rows of a pane from a JSON control map. The constructor parses the
 * map and keeps the entries that have a label; addRows then builds the next ones in map order, so
 * a form can call it several times and add rows of its own in between. The number of rows built is
 * also the read position in the entries. retranslate and find work on built rows only, so they
 * come after addRows.
 */
#include "ZRCorePaneMapRows.h"

#include "ZRCorePaneFormParts.h"

#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelSteppedHSliderEditWidget.h>

#include <ZRCore/ZRLog.h>

#include <QCoreApplication>
#include <QFont>
#include <QFormLayout>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

// The field of an entry, or null when its kind names no widget class. The maps are the
// program's own constants, so a null here is a fault of the form, found by its tests.
QWidget* makeField(QWidget* pane, const QJsonObject& entry) {
  // Kept in a variable so that constData() stays valid through the calls below.
  const QByteArray name = entry.value(QLatin1String("widget")).toString().toLatin1();
  const QString kind = entry.value(QLatin1String("item_type")).toString();
  // A missing key reads as an empty array, so an entry without gradient colours gets the plain
  // slider.
  const bool gradient = !entry.value(QLatin1String("gradient_colors")).toArray().isEmpty();
  using paneforms::MakeField;
  // Float and int entries share one widget class. The cast gives both branches of the conditional
  // the common type QWidget*.
  if (kind == QLatin1String("sliderFloat") || kind == QLatin1String("sliderInt"))
    return gradient ? static_cast<QWidget*>(MakeField<MavrelGradientHSliderEditWidget>(pane, name.constData()))
                    : MakeField<MavrelHSliderEditWidget>(pane, name.constData());
  if (kind == QLatin1String("sliderSteppedFloat"))
    return gradient ? static_cast<QWidget*>(MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, name.constData()))
                    : MakeField<MavrelSteppedHSliderEditWidget>(pane, name.constData());
  if (kind == QLatin1String("sliderSteppedDouble"))
    return gradient
               ? static_cast<QWidget*>(MakeField<MavrelGradientSteppedHSliderDoubleEditWidget>(pane, name.constData()))
               : MakeField<MavrelSteppedHSliderDoubleEditWidget>(pane, name.constData());
  if (kind == QLatin1String("combo")) return MakeField<MavrelComboBox>(pane, name.constData());
  if (kind == QLatin1String("checkbox")) return MakeField<MavrelCheckBox>(pane, name.constData());
  return nullptr;
}

}  // namespace

// Null arguments count as empty strings. An empty map does not parse, so a null one leaves the
// object invalid and addRows refuses to build.
ZRCorePaneMapRows::ZRCorePaneMapRows(const char* controlMap, const char* textContext)
    : mContext(textContext ? textContext : "") {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray(controlMap ? controlMap : ""), &error);
  // A JSON object would parse without error as well, hence the second test. An empty array is
  // valid and simply yields no rows.
  mValid = error.error == QJsonParseError::NoError && document.isArray();
  if (!mValid) {
    ZRLogUTF8("pane rows of %s: the control map is not a JSON array", mContext.constData());
    return;
  }
  for (const QJsonValue& value : document.array()) {
    // A value that is not an object turns into an empty one and is dropped for want of a label.
    // Row counts passed to addRows therefore count labelled entries only.
    const QJsonObject entry = value.toObject();
    if (entry.contains(QLatin1String("label"))) mEntries.append(entry);
  }
}

bool ZRCorePaneMapRows::addRows(QWidget* pane, QFormLayout* form, int count) {
  return addRows(pane, form, count, Look());
}

bool ZRCorePaneMapRows::addRows(QWidget* pane, QFormLayout* form, int count, const Look& look) {
  if (!mValid || !pane || !form) return false;
  // With 7 entries and 3 rows built, 4 are left: a negative count builds those 4, while a count of
  // 5 is refused before anything is built.
  const int left = int(mEntries.size()) - int(mBuilt.size());
  if (count < 0) count = left;
  if (count > left) {
    ZRLogUTF8("pane rows of %s: %d rows asked for, %d left", mContext.constData(), count, left);
    return false;
  }
  for (int i = 0; i < count; ++i) {
    // Indexed by the rows built so far, not by i, because earlier calls may have taken entries;
    // the append at the end of the loop moves it on.
    const QJsonObject& entry = mEntries.at(mBuilt.size());
    Row row;
    row.entry = entry;
    row.label = paneforms::MakeRowLabel(pane, entry.value(QLatin1String("label")).toString().toLatin1().constData(),
                                        look.labelPointSize);
    row.field = makeField(pane, entry);
    if (!row.field) {
      ZRLogUTF8("pane rows of %s: no widget class for the kind of %s", mContext.constData(),
                entry.value(QLatin1String("widget")).toString().toLatin1().constData());
      // The label already belongs to the pane but to no layout, so it would stay behind as a stray
      // child. Rows finished earlier in this call remain in the form, and a later call meets the
      // same entry again.
      delete row.label;
      return false;
    }
    form->addRow(row.label, row.field);
    mBuilt.append(row);
  }
  return true;
}

// The source text comes from the map at run time; Qt returns it unchanged when the context has no
// translation for it.
QString ZRCorePaneMapRows::text(const QString& source) const {
  const QByteArray utf8 = source.toUtf8();
  return QCoreApplication::translate(mContext.constData(), utf8.constData());
}

void ZRCorePaneMapRows::retranslate() const {
  for (const Row& row : mBuilt) {
    row.label->setText(text(row.entry.value(QLatin1String("text")).toString()));
    const QString source = row.entry.value(QLatin1String("tip")).toString();
    // Without a tip both tool tips stay as they are, and field_tip is not looked at either.
    if (source.isEmpty()) continue;
    const QString tip = text(source);
    row.label->setToolTip(tip);
    // A string gives the field its own tip and false gives it none; when the key is absent,
    // toBool(true) yields true and the field shares the label's tip.
    const QJsonValue fieldTip = row.entry.value(QLatin1String("field_tip"));
    if (fieldTip.isString())
      row.field->setToolTip(text(fieldTip.toString()));
    else if (fieldTip.toBool(true))
      row.field->setToolTip(tip);
  }
}

bool ZRCorePaneMapRows::find(const char* widget, MavrelLabel*& label, QWidget*& field) const {
  const QString name = QString::fromLatin1(widget);
  for (const Row& row : mBuilt) {
    if (row.field->objectName() != name) continue;
    label = row.label;
    field = row.field;
    return true;
  }
  // Both results are cleared on failure, so the caller is not left with pointers from an earlier
  // lookup.
  label = nullptr;
  field = nullptr;
  return false;
}

// Returns false in every case, so a failed lookup can log and report failure in one return
// statement.
bool ZRCorePaneMapRows::misses(const char* widget) const {
  ZRLogUTF8("pane rows of %s: no built row of the class asked for holds %s", mContext.constData(), widget);
  return false;
}
