#include <ZRWidgets/MavrelAdvancedWidget.h>

#include <ZRWidgets/MavrelButton.h>

#include <QVBoxLayout>

MavrelAdvancedWidget::MavrelAdvancedWidget(QWidget* parent)
    : QWidget(parent), mDisclosure(new MavrelDisclosureButton(this)), mContent(new QWidget(this)),
      mContentLayout(new QVBoxLayout(mContent)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(mDisclosure);
  layout->addWidget(mContent);
  mContentLayout->setContentsMargins(0, 0, 0, 0);
  mContentLayout->setSpacing(2);
  mDisclosure->setCheckable(true);
  mDisclosure->setChecked(true);
  mDisclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  connect(mDisclosure, &QAbstractButton::toggled, this, &MavrelAdvancedWidget::setExpanded);
}

void MavrelAdvancedWidget::setTitle(const QString& title) { mDisclosure->setText(title); }

QString MavrelAdvancedWidget::title() const { return mDisclosure->text(); }

void MavrelAdvancedWidget::setExpanded(bool expanded) {
  if (mExpanded == expanded) return;
  mExpanded = expanded;
  mDisclosure->setChecked(expanded);  // its toggle comes back here and stops at the check above
  mContent->setVisible(expanded);
  emit expandedChanged(expanded);
}
