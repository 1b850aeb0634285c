#include <ZRWidgets/MavrelPane.h>

#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelPaneControlsWidget.h>
#include <ZRWidgets/ZRTheme.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

MavrelPane::MavrelPane(QWidget* parent)
    : MavrelPaneBase(parent),
      mLayout(new QVBoxLayout(this)),
      mHeader(new QWidget(this)),
      mHeaderLayout(new QHBoxLayout(mHeader)),
      mExpander(new QToolButton(mHeader)),
      mTitle(new MavrelLabel(mHeader)) {
  setBorderStyle(kLineBorder);
  mLayout->setContentsMargins(0, 0, 0, 0);
  mLayout->setSpacing(0);
  mHeader->setObjectName(QStringLiteral("MavrelPaneHeader"));
  mHeader->setAutoFillBackground(true);
  QPalette palette = mHeader->palette();
  palette.setColor(QPalette::Window, ZRTheme::HEADER_BACKGROUND_COLOR);
  palette.setColor(QPalette::WindowText, ZRTheme::TEXT_COLOR);
  mHeader->setPalette(palette);
  mHeader->setMinimumHeight(24);
  mHeaderLayout->setContentsMargins(4, 0, 4, 0);
  mHeaderLayout->setSpacing(4);
  mExpander->setAutoRaise(true);
  mExpander->setArrowType(Qt::DownArrow);
  mExpander->setFocusPolicy(Qt::NoFocus);
  mTitle->setFont(MavrelFont::kOswaldFont);
  mHeaderLayout->addWidget(mExpander);
  mHeaderLayout->addWidget(mTitle, 1);
  mLayout->addWidget(mHeader);
  mHeader->installEventFilter(this);
  mTitle->installEventFilter(this);
  connect(mExpander, &QToolButton::clicked, this, [this] {
    if (mContent) mContent->toggleExpanded();
  });
}

void MavrelPane::setControlsWidget(MavrelPaneControlsWidget* widget) {
  if (mContent == widget) return;
  if (mContent) {
    disconnect(mContent, nullptr, this, nullptr);
    disconnect(mContent, nullptr, mHeader, nullptr);
    disconnect(mContent, nullptr, mExpander, nullptr);
    mHeader->setVisible(true);
    mExpander->setEnabled(true);
    mLayout->removeWidget(mContent);
    MavrelCheckBox* box = mContent->onOffCheckBox();
    mHeaderLayout->removeWidget(box);
    box->setParent(mContent);
    box->hide();
    if (mFooter) {
      mLayout->removeWidget(mFooter);
      mFooter->setParent(nullptr);
    }
    mContent->setParent(nullptr);
  }
  mContent = widget;
  if (!widget) {
    updateTitle();
    return;
  }
  mLayout->addWidget(widget);
  // The content's on/off box shows in the header, before the title.
  MavrelCheckBox* box = widget->onOffCheckBox();
  mHeaderLayout->insertWidget(mHeaderLayout->indexOf(mTitle), box);
  box->setVisible(widget->isOnOffVisible());
  if (QWidget* header = widget->createHeader()) setHeaderWidget(header);
  if (QWidget* footer = widget->createFooter()) {
    mFooter = footer;
    mLayout->addWidget(footer);
  }
  connect(widget, &MavrelPaneControlsWidget::expandedChanged, this, &MavrelPane::updateExpanded);
  connect(widget, &MavrelPaneControlsWidget::windowTitleChanged, this, &MavrelPane::updateTitle);
  connect(widget, &MavrelPaneControlsWidget::onOffVisibilityChanged, box, &QWidget::setVisible);
  mExpander->setEnabled(widget->isShowHideButtonEnabled());
  connect(widget, &MavrelPaneControlsWidget::showHideButtonEnabledChanged, mExpander, &QWidget::setEnabled);
  mHeader->setVisible(widget->isHeaderVisible());
  connect(widget, &MavrelPaneControlsWidget::headerVisibilityChanged, mHeader, &QWidget::setVisible);
  widget->show();
  updateTitle();
  updateExpanded(widget->isExpanded());
}

void MavrelPane::setLeftHeaderWidget(QWidget* widget) {
  if (mLeft) mHeaderLayout->removeWidget(mLeft);
  mLeft = widget;
  if (widget) mHeaderLayout->insertWidget(1, widget);
}

void MavrelPane::setRightHeaderWidget(QWidget* widget) {
  if (mRight) mHeaderLayout->removeWidget(mRight);
  mRight = widget;
  if (widget) mHeaderLayout->addWidget(widget);
}

void MavrelPane::setHeaderWidget(QWidget* widget) {
  if (mHeaderWidget) mHeaderLayout->removeWidget(mHeaderWidget);
  mHeaderWidget = widget;
  if (widget) mHeaderLayout->insertWidget(mHeaderLayout->indexOf(mTitle) + 1, widget, 1);
  mTitle->setVisible(!widget);
}

void MavrelPane::setBorderStyle(int style) {
  mBorderStyle = style;
  setFrameShape(style == kNoBorder ? QFrame::NoFrame : QFrame::Box);
  setLineWidth(1);
}

QString MavrelPane::title() const { return mContent ? mContent->windowTitle() : QString(); }

void MavrelPane::updateTitle() { mTitle->setText(title().toUpper()); }

void MavrelPane::updateExpanded(bool expanded) {
  if (mContent) mContent->setVisible(expanded);
  if (mFooter) mFooter->setVisible(expanded);
  mExpander->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
}

bool MavrelPane::eventFilter(QObject* watched, QEvent* event) {
  // A double click on the header opens or closes the pane, as the expander does.
  if ((watched == mHeader || watched == mTitle) && event->type() == QEvent::MouseButtonDblClick && mContent) {
    mContent->toggleExpanded();
    return true;
  }
  return MavrelPaneBase::eventFilter(watched, event);
}
