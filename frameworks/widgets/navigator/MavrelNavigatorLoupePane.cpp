#include <ZRWidgets/MavrelNavigatorLoupePane.h>

#include <QVBoxLayout>

MavrelNavigatorLoupePane::MavrelNavigatorLoupePane(QWidget* parent)
    : MavrelPaneControlsWidget(parent), mHeader(new MavrelNavigatorLoupeHeader(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  connect(mHeader, &MavrelNavigatorLoupeHeader::navigatorSelected, this, &MavrelNavigatorLoupePane::navigatorSelected);
  connect(mHeader, &MavrelNavigatorLoupeHeader::loupeSelected, this, &MavrelNavigatorLoupePane::loupeSelected);
  connect(mHeader, &MavrelNavigatorLoupeHeader::histogramSelected, this, &MavrelNavigatorLoupePane::histogramSelected);
  connect(mHeader, &MavrelNavigatorLoupeHeader::infoSelected, this, &MavrelNavigatorLoupePane::infoSelected);
}

MavrelNavigatorLoupePane::~MavrelNavigatorLoupePane() = default;

void MavrelNavigatorLoupePane::setContent(QWidget* content) {
  if (content == mContent) return;
  delete mContent;
  mContent = content;
  if (content) layout()->addWidget(content);
}
