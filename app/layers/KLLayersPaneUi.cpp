/*
 * Builds the Layers pane's widgets in code and draws its button icons with QPainter, so no form or
 * image resource is loaded. setupUi stacks three blocks in one vertical layout, separated by
 * lines: opacity and blending, the layer list, and the buttons. Widgets are created with a Qt
 * parent inside the pane, which therefore owns them, while the struct's pointers only refer to
 * them. setupUi ends by calling retranslateUi, which fills in the texts and must not run before
 * the widgets exist.
 */
#include "KLLayersPaneUi.h"

#include "KLLayersTreeView.h"

#include <ZRWidgets/MavrelBlendModeComboBox.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelPaneControlsWidget.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/ZRTheme.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The buttons' faces, drawn in the theme's text colour on a 24-pixel square.
enum class Face { Duplicate, Delete, Merge, Fill, Smart };

// Draws one button icon. The colour is read from the theme at this moment and fixed in the pixmap,
// so a later theme change needs the icon drawn again.
QIcon drawFace(Face face) {
  QPixmap pixmap(48, 48);
  // 48 device pixels at ratio 2 make 24 logical units, the space all coordinates below use. It has
  // to be set before the painter opens, or the drawing would fill only the top left quarter of the
  // pixmap.
  pixmap.setDevicePixelRatio(2.0);
  // A new QPixmap holds undefined pixels, so it must be cleared before drawing.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = ZRTheme::TEXT_COLOR.color();
  painter.setPen(QPen(ink, 1.5));
  switch (face) {
    case Face::Duplicate:
      painter.drawRect(QRectF(4.5, 4.5, 11, 11));
      painter.fillRect(QRectF(8.5, 8.5, 11, 11), ink);
      break;
    case Face::Delete:
      painter.drawRect(QRectF(7.5, 8.5, 9, 11));
      painter.drawLine(QPointF(5.5, 6.5), QPointF(18.5, 6.5));
      painter.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
      break;
    case Face::Merge: {
      painter.drawRect(QRectF(4.5, 4.5, 15, 5));
      painter.drawRect(QRectF(4.5, 14.5, 15, 5));
      // A triangle pointing down, since y grows downwards: its tip is at y 13 and its base at
      // 10.5, inside the gap between the bars, which runs from 9.5 to 14.5.
      QPainterPath arrow;
      arrow.moveTo(12, 13);
      arrow.lineTo(9, 10.5);
      arrow.lineTo(15, 10.5);
      arrow.closeSubpath();
      painter.fillPath(arrow, ink);
      break;
    }
    case Face::Fill:
      painter.drawEllipse(QRectF(5.5, 5.5, 13, 13));
      painter.setBrush(ink);
      // drawPie counts in sixteenths of a degree, anticlockwise from three o'clock. Starting at 90
      // degrees and spanning 180 fills the left half; the circle was drawn before the brush was
      // set, so its right half stays hollow.
      painter.drawPie(QRectF(5.5, 5.5, 13, 13), 90 * 16, 180 * 16);
      break;
    case Face::Smart:
      painter.drawRect(QRectF(4.5, 4.5, 15, 15));
      // Set only after the square is drawn, so the square stays an outline and just the dot is
      // filled.
      painter.setBrush(ink);
      painter.drawEllipse(QRectF(13, 13, 6, 6));
      break;
  }
  return QIcon(pixmap);
}

// Makes a flat button with a drawn icon. With fixedSize the button is 32 pixels square, leaving 4
// around the 24-pixel icon; without it the layout and the button's own size hint decide.
MavrelToolButton* makeButton(QWidget* parent, const char* name, Face face, bool fixedSize) {
  auto* button = new MavrelToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(drawFace(face));
  button->setIconSize(QSize(24, 24));
  button->setAutoRaise(true);
  if (fixedSize) button->setFixedSize(32, 32);
  return button;
}

QFrame* makeLine(QWidget* parent, const char* name) {
  auto* line = new QFrame(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

// Meant to run once for each pane: a widget takes only one layout, and a second call would create
// every control again.
void Ui_KLLayersPane::setupUi(MavrelPaneControlsWidget* pane) {
  // A name the pane already has is kept.
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("KLLayersPane"));
  pane->setMinimumHeight(158);
  verticalLayout = new QVBoxLayout(pane);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(2);
  verticalLayout->setContentsMargins(0, 4, 0, 4);

  widget1 = new QWidget(pane);
  widget1->setObjectName(QStringLiteral("widget1"));
  formLayout = new QFormLayout(widget1);
  formLayout->setObjectName(QStringLiteral("formLayout"));
  formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  formLayout->setHorizontalSpacing(2);
  formLayout->setVerticalSpacing(2);
  formLayout->setContentsMargins(0, 0, 6, 0);
  // A copy of the pane's font with only the size changed, shared by the two input controls; the
  // labels keep their own font.
  QFont small = pane->font();
  small.setPointSize(10);
  mOpacityLabel = new MavrelLabel(widget1);
  mOpacityLabel->setObjectName(QStringLiteral("mOpacityLabel"));
  mOpacityLabel->setMinimumWidth(78);
  mOpacityLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  mOpacityWidget = new MavrelHSliderEditWidget(widget1);
  mOpacityWidget->setObjectName(QStringLiteral("mOpacityWidget"));
  mOpacityWidget->setMinimumWidth(160);
  mOpacityWidget->setFont(small);
  mOpacityWidget->setRange(0, 100);
  // Starts at full opacity, the upper end of the range set just before.
  mOpacityWidget->setValueAndBlockSignals(100);
  formLayout->addRow(mOpacityLabel, mOpacityWidget);
  mBlendingLabel = new MavrelLabel(widget1);
  mBlendingLabel->setObjectName(QStringLiteral("mBlendingLabel"));
  mBlendingLabel->setMinimumWidth(78);
  mBlendingLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  mBlendingModePopupMenu = new MavrelBlendModeComboBox(widget1);
  mBlendingModePopupMenu->setObjectName(QStringLiteral("mBlendingModePopupMenu"));
  mBlendingModePopupMenu->setMinimumWidth(160);
  mBlendingModePopupMenu->setFont(small);
  formLayout->addRow(mBlendingLabel, mBlendingModePopupMenu);
  verticalLayout->addWidget(widget1);

  line1 = makeLine(pane, "line1");
  verticalLayout->addWidget(line1);

  widget2 = new QWidget(pane);
  widget2->setObjectName(QStringLiteral("widget2"));
  horizontalLayout_2 = new QHBoxLayout(widget2);
  horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  horizontalLayout_2->setSpacing(0);
  horizontalLayout_2->setContentsMargins(4, 0, 4, 0);
  mLayersTreeView = new KLLayersTreeView(widget2);
  mLayersTreeView->setObjectName(QStringLiteral("mLayersTreeView"));
  mLayersTreeView->setFocusPolicy(Qt::StrongFocus);
  mLayersTreeView->setFrameShape(QFrame::NoFrame);
  mLayersTreeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mLayersTreeView->setDragEnabled(true);
  // Dragging reorders rows inside this list; drops from other widgets are not accepted.
  mLayersTreeView->setDragDropMode(QAbstractItemView::InternalMove);
  // Shift and Ctrl extend the selection, which the actions on several layers, such as merging,
  // depend on.
  mLayersTreeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // KLLayersPane::maskOffset() and inMaskImageRect() halve this width to find the mask part of the
  // thumbnail, so changing it also moves the area that opens the masking menu.
  mLayersTreeView->setIconSize(QSize(106, 48));
  mLayersTreeView->setRootIsDecorated(false);
  // Rows may differ in height, so the view has to measure each one instead of reusing the first
  // row's height.
  mLayersTreeView->setUniformRowHeights(false);
  mLayersTreeView->setHeaderHidden(true);
  horizontalLayout_2->addWidget(mLayersTreeView);
  // The stretch of 1 gives the list the spare height when the pane grows; the other blocks have
  // none.
  verticalLayout->addWidget(widget2, 1);

  line2 = makeLine(pane, "line2");
  verticalLayout->addWidget(line2);

  widget3 = new QWidget(pane);
  widget3->setObjectName(QStringLiteral("widget3"));
  horizontalLayout = new QHBoxLayout(widget3);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setContentsMargins(4, 0, 4, 0);
  mCopyButton = makeButton(widget3, "mCopyButton", Face::Duplicate, true);
  mDeleteButton = makeButton(widget3, "mDeleteButton", Face::Delete, true);
  mMergeButton = makeButton(widget3, "mMergeButton", Face::Merge, true);
  mFillButton = makeButton(widget3, "mFillButton", Face::Fill, true);
  mSmartLayerButton = makeButton(widget3, "mSmartLayerButton", Face::Smart, false);
  // The leading stretch takes the spare width and pushes the buttons to the right edge.
  horizontalLayout->addStretch(1);
  for (MavrelToolButton* button : {mCopyButton, mDeleteButton, mMergeButton, mFillButton, mSmartLayerButton})
    horizontalLayout->addWidget(button);
  verticalLayout->addWidget(widget3);

  retranslateUi(pane);
}

// Sets the visible texts and can be called again after a language change. The context name is
// passed explicitly because this struct is not a QObject and has no tr() of its own.
void Ui_KLLayersPane::retranslateUi(MavrelPaneControlsWidget* pane) {
  auto tr = [](const char* text) { return QCoreApplication::translate("KLLayersPane", text); };
  pane->setWindowTitle(tr("Layers"));
  mOpacityLabel->setText(tr("Layer Opacity"));
  mOpacityLabel->setToolTip(tr("Adjust the layer opacity"));
  mOpacityWidget->setToolTip(tr("Adjust the layer opacity"));
  mBlendingLabel->setText(tr("Blending"));
  mBlendingLabel->setToolTip(tr("Adjust the layer blending mode"));
  mBlendingModePopupMenu->setToolTip(tr("Adjust the layer blending mode"));
  mCopyButton->setToolTip(tr("Duplicate layer"));
  mDeleteButton->setToolTip(tr("Delete layer (delete)"));
  mMergeButton->setToolTip(tr("Merge layer"));
  mFillButton->setToolTip(tr("New color fill layer"));
}
