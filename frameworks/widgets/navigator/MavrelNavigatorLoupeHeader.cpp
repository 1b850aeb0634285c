#include <ZRWidgets/MavrelNavigatorLoupeHeader.h>

#include <algorithm>

#include <QButtonGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QToolButton>

MavrelNavigatorLoupeHeader::MavrelNavigatorLoupeHeader(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  mGroup = new QButtonGroup(this);
  mGroup->setExclusive(true);
  const QPair<MavrelNavigatorModeType, QString> tabs[] = {{kMavrelNavigatorModeNavigator, tr("NAVIGATOR")},
                                                          {kMavrelNavigatorModeLoupe, tr("LOUPE")},
                                                          {kMavrelNavigatorModeHistogram, tr("HISTOGRAM")},
                                                          {kMavrelNavigatorModeInfo, tr("INFO")}};
  for (const auto& tab : tabs) {
    auto* button = new QToolButton(this);
    button->setText(tab.second);
    button->setCheckable(true);
    button->setAutoRaise(true);
    mGroup->addButton(button, tab.first);
    layout->addWidget(button);
  }
  layout->addStretch(1);
  connect(mGroup, &QButtonGroup::idClicked, this, [this](int id) { announce(id); });
}

MavrelNavigatorLoupeHeader::~MavrelNavigatorLoupeHeader() = default;

QToolButton* MavrelNavigatorLoupeHeader::button(MavrelNavigatorModeType mode) const {
  return qobject_cast<QToolButton*>(mGroup->button(mode));
}

void MavrelNavigatorLoupeHeader::selectTab(MavrelNavigatorModeType mode) {
  QToolButton* tab = button(mode);
  if (!tab || tab->isHidden()) return;
  tab->setChecked(true);
  announce(mode);
}

void MavrelNavigatorLoupeHeader::announce(MavrelNavigatorModeType mode) {
  mCurrent = mode;
  switch (mode) {
    case kMavrelNavigatorModeNavigator:
      emit navigatorSelected();
      break;
    case kMavrelNavigatorModeLoupe:
      emit loupeSelected();
      break;
    case kMavrelNavigatorModeHistogram:
      emit histogramSelected();
      break;
    case kMavrelNavigatorModeInfo:
      emit infoSelected();
      break;
    default:
      break;
  }
}

void MavrelNavigatorLoupeHeader::setButtonsEnabled(bool enabled) {
  for (QAbstractButton* tab : mGroup->buttons()) tab->setEnabled(enabled);
}

void MavrelNavigatorLoupeHeader::hideNavigatorPaneButton(bool hide) {
  button(kMavrelNavigatorModeNavigator)->setHidden(hide);
  fitTabs();
}

void MavrelNavigatorLoupeHeader::hideLoupePaneButton(bool hide) {
  button(kMavrelNavigatorModeLoupe)->setHidden(hide);
  fitTabs();
}

void MavrelNavigatorLoupeHeader::hideHistogramPaneButton(bool hide) {
  button(kMavrelNavigatorModeHistogram)->setHidden(hide);
  fitTabs();
}

void MavrelNavigatorLoupeHeader::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitTabs();
}

void MavrelNavigatorLoupeHeader::fitTabs() {
  const QList<QAbstractButton*> tabs = mGroup->buttons();
  QFont font = this->font();
  const qreal base = font.pointSizeF();
  if (base <= 0) return;  // a font sized in pixels is left as it is
  const int spacing = layout() != nullptr ? layout()->spacing() : 0;
  for (qreal size = base; size > 7; size -= 0.5) {
    font.setPointSizeF(size);
    const QFontMetrics metrics(font);
    int needed = 0, shown = 0;
    for (QAbstractButton* tab : tabs) {
      if (tab->isHidden()) continue;
      // The style's margins around the name stay what they are at any size.
      const int margins = tab->sizeHint().width() - tab->fontMetrics().horizontalAdvance(tab->text());
      needed += metrics.horizontalAdvance(tab->text()) + margins;
      ++shown;
    }
    needed += spacing * std::max(0, shown - 1);
    if (needed <= width()) break;
  }
  for (QAbstractButton* tab : tabs)
    if (tab->font() != font) tab->setFont(font);
}
