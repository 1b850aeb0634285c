/*
 * Lays out and paints the start screen: a fixed panel with an invitation, a picture and two
 * buttons, centred on a gradient. The constructor first builds the widgets, then fills in style,
 * picture and text, and finally connects the buttons to the command object. That order matters,
 * because building the widgets also clears both labels and sets the object names that the style
 * sheets select by.
 */
#include "BLView.h"

#include "BLCtrlr.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

void Ui_BLView::setupUi(QWidget* view) {
  view->setObjectName(QStringLiteral("BLView"));
  view->resize(683, 490);
  horizontalLayout = new QHBoxLayout(view);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  frameTitle = new QFrame(view);
  frameTitle->setObjectName(QStringLiteral("frameTitle"));
  frameTitle->setFixedSize(300, 300);
  frameTitle->setFrameShape(QFrame::StyledPanel);
  frameTitle->setFrameShadow(QFrame::Raised);
  verticalLayout = new QVBoxLayout(frameTitle);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  labelDragPhotoHere = new QLabel(frameTitle);
  labelDragPhotoHere->setObjectName(QStringLiteral("labelDragPhotoHere"));
  labelDragPhotoHere->setAlignment(Qt::AlignCenter);
  labelDragPhotoHere->setWordWrap(true);
  verticalLayout->addWidget(labelDragPhotoHere);
  label = new QLabel(frameTitle);
  label->setObjectName(QStringLiteral("label"));
  label->setAlignment(Qt::AlignCenter);
  verticalLayout->addWidget(label);
  widget_3 = new QWidget(frameTitle);
  widget_3->setObjectName(QStringLiteral("widget_3"));
  horizontalLayout_5 = new QHBoxLayout(widget_3);
  horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
  widget = new QWidget(widget_3);
  widget->setObjectName(QStringLiteral("widget"));
  // With a spacing of 4 and no margins, at most 156 pixels remain for the two buttons, or 78 each
  // when shared evenly.
  widget->setMaximumWidth(160);
  horizontalLayout_2 = new QHBoxLayout(widget);
  horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  horizontalLayout_2->setSpacing(4);
  horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
  btnQuit = new MavrelButton(widget);
  btnQuit->setObjectName(QStringLiteral("btnQuit"));
  btnQuit->setFixedHeight(20);
  horizontalLayout_2->addWidget(btnQuit);
  btnOpen = new MavrelButton(widget);
  btnOpen->setObjectName(QStringLiteral("btnOpen"));
  btnOpen->setFixedHeight(20);
  horizontalLayout_2->addWidget(btnOpen);
  horizontalLayout_5->addWidget(widget);
  verticalLayout->addWidget(widget_3);
  horizontalLayout->addWidget(frameTitle);
  retranslateUi(view);
}

void Ui_BLView::retranslateUi(QWidget* view) {
  view->setWindowTitle(QCoreApplication::translate("BLView", "Form"));
  // Both labels are emptied here and filled by the BLView constructor. Calling this again later
  // would wipe the invitation and the picture, as QLabel drops its pixmap when a text is set.
  labelDragPhotoHere->setText(QString());
  label->setText(QString());
  btnQuit->setText(QCoreApplication::translate("BLView", "QUIT"));
  btnOpen->setText(QCoreApplication::translate("BLView", "OPEN"));
}

BLView::BLView(BLCtrlr* commands, QWidget* parent)
    : QWidget(parent), mCommands(commands), mUi(std::make_unique<Ui_BLView>()) {
  mUi->setupUi(this);
  // The selector matches the object name given in setupUi(), so the gradient applies to this
  // widget and not to its children. It runs from 53 grey at the bottom edge (y 1) to 83 grey at
  // the top (y 0).
  setStyleSheet(QStringLiteral(
      "QWidget#BLView { background-color: qlineargradient(spread:pad, x1:1, y1:1, x2:1, y2:0, stop:0 "
      "rgba(53,53,53,255), stop:1 rgba(83,83,83,255)); }"));
  // The invitation keeps the height its wrapped lines need, so the picture is drawn at a
  // height the fixed frame has room for beside them.
  mUi->labelDragPhotoHere->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  const QPixmap dropZone = ZRWidgetsLoadPixmap(QStringLiteral(":/ZRWidgets/BrowseLite/dropzone.png"));
  // The picture is only ever shrunk, with its proportions kept: 200 by 144 becomes 100 by 72,
  // while one 60 high stays as it is. A picture that failed to load has height 0 and leaves the
  // label empty.
  mUi->label->setPixmap(dropZone.height() > 72 ? dropZone.scaledToHeight(72, Qt::SmoothTransformation) : dropZone);
  // The translated text is inserted last, so a percent marker inside it would not be taken for one
  // of the template's.
  mUi->labelDragPhotoHere->setText(QStringLiteral("<font color=#D9D9D9 size=%1 face='Proxima Nova'>%2</font>")
                                       .arg(6)
                                       .arg(tr("Drag a photo here to get started")));
  mUi->frameTitle->setStyleSheet(QStringLiteral(
      "QFrame#frameTitle { border: 5px solid rgba(45,45,45,255); border-radius: 10px; "
      "background-color:rgba(45,45,45,255); }"));
  // These explicit connections are the ones that count: setupUi() does not call
  // connectSlotsByName(), which would also match the slot names and run each slot twice per click.
  connect(mUi->btnQuit, &QPushButton::clicked, this, &BLView::on_btnQuit_clicked);
  connect(mUi->btnOpen, &QPushButton::clicked, this, &BLView::on_btnOpen_clicked);
}

// Ui_BLView only points to the widgets. They are children of the view, and QWidget deletes them.
BLView::~BLView() = default;

void BLView::on_btnQuit_clicked() {
  // A view made without commands still shows its buttons; they just do nothing.
  if (mCommands != nullptr) mCommands->quit();
}

void BLView::on_btnOpen_clicked() {
  if (mCommands != nullptr) mCommands->open();
}

// A QWidget subclass with its own meta-object does not draw a style sheet background by itself.
// Without this override the gradient set in the constructor would not appear.
void BLView::paintEvent(QPaintEvent*) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
