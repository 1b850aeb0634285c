/*
 * Supplies the shared look and building blocks of the export panes: the themed style sheet, header
 * and row labels, the form layout, the preview box and the Reset row. A subclass calls the helpers
 * while building its column and keeps the returned widgets; connecting them is left to the
 * subclass. The static helpers work on any widget handed to them.
 */
#include "KLExportPane.h"

#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QColor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QVBoxLayout>

// The style sheet lives in this library's resources, which a static link keeps only when
// something names them.
static void initExportStyles() { Q_INIT_RESOURCE(KLExportStyles); }

QString KLExportPane::themedStyleSheet() {
  // A static local runs the resource registration once, on the first call, and before the style
  // sheet is looked up by its resource path.
  static const bool initialised = (initExportStyles(), true);
  (void)initialised;
  return ZRWidgetsGetThemedStyleSheet(QStringLiteral(":/KestinLayers/Stylesheets/ExportPane.stylesheet"));
}

KLExportPane::KLExportPane(QWidget* /*parent*/, QWidget* dialog) : MavrelPaneControlsWidget(nullptr), mDialog(dialog) {
  setStyleSheet(themedStyleSheet());
}

QLabel* KLExportPane::createHeaderLabel(QWidget* pane, const QString& text) {
  auto* label = new MavrelLabel(pane);
  label->setStyleSheet(QString());
  label->setText(text);
  label->setObjectName(QStringLiteral("mSummaryPaneLabel"));
  label->setFont(MavrelFont::kLargeFont);
  // A summary (a folder path, say) never widens the pane: it is elided to what is left.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // The cast gives null for a plain widget or a null pane; the label is then returned without
  // being installed.
  if (auto* frame = qobject_cast<MavrelPane*>(pane)) frame->setHeaderWidget(label);
  return label;
}

// The stretch before the button takes the spare width and pushes it to the right edge. The layout
// must belong to this pane, which is the button's parent.
MavrelButton* KLExportPane::addResetRow(QVBoxLayout* layout) {
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* button = new MavrelButton(this);
  button->setObjectName(QStringLiteral("mResetButton"));
  button->setText(tr("Reset"));
  row->addWidget(button);
  layout->addLayout(row);
  return button;
}

MavrelLabel* KLExportPane::makeRowLabel(QWidget* parent, const QString& text) {
  auto* label = new MavrelLabel(parent);
  label->setText(text);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumSize(78, 22);
  return label;
}

void KLExportPane::showPreviewNotice(QLabel* label, QSize box, const QString& text) {
  label->setGeometry(QRect(QPoint(0, 0), box));
  QPalette palette = label->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    palette.setColor(group, QPalette::WindowText, QColor(250, 250, 250));
  label->setPalette(palette);
  label->setFont(MavrelFont::kFontPlus);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  // The picture is cleared before the text is set, because a QLabel shows one or the other and
  // setPixmap would wipe the text.
  label->setPixmap(QPixmap());
  label->setText(text);
}

QFormLayout* KLExportPane::makeRowForm(QWidget* body) {
  auto* form = new QFormLayout(body);
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setHorizontalSpacing(10);
  form->setVerticalSpacing(2);
  return form;
}

// The label is a child of the box but in no layout, so its place must be set by geometry, as
// showPreviewNotice does. The box gets the stretch and so takes the column's spare height.
QWidget* KLExportPane::addPreviewBox(QVBoxLayout* layout, QLabel*& label) {
  auto* box = new QWidget(this);
  box->setObjectName(QStringLiteral("widgetPreview"));
  box->setMinimumSize(320, 320);
  label = new QLabel(box);
  label->setObjectName(QStringLiteral("labelPreview"));
  label->setText(tr("Image"));
  layout->addWidget(box, 1);
  return box;
}

void KLExportPane::setLabelElidedText(QLabel* label, const QString& path) {
  if (!label) return;
  QString text = path;
  if (!path.isEmpty() && (ZRQtPathUtils::isDesktopPath(path) || ZRQtPathUtils::isPicturesPath(path))) {
    text = ZRQtPathUtils::getSystemPathDisplayString(path);
  }
  // The single space keeps the label from being empty, also when the system gives no display name.
  if (text.isEmpty()) text = QStringLiteral(" ");
  MavrelLabel::setElidedText(label, text, Qt::ElideMiddle);
}
