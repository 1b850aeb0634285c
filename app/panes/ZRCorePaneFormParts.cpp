#include "ZRCorePaneFormParts.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QFont>
#include <QFormLayout>

namespace paneforms {

MavrelLabel* MakeLabel(QWidget* parent, const char* name) {
  auto* label = new MavrelLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setMinimumWidth(78);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

MavrelHSliderEditWidget* MakeSlider(QWidget* parent, const char* name, int pointSize) {
  auto* slider = new MavrelHSliderEditWidget(parent);
  slider->setObjectName(QString::fromLatin1(name));
  slider->setMinimumWidth(154);
  if (pointSize > 0) {
    QFont font = slider->font();
    font.setPointSize(pointSize);
    slider->setFont(font);
  }
  return slider;
}

QFormLayout* MakeForm(QWidget* parent, const char* name) {
  auto* form = new QFormLayout(parent);
  form->setObjectName(QString::fromLatin1(name));
  form->setHorizontalSpacing(2);
  form->setVerticalSpacing(2);
  form->setContentsMargins(0, 0, 0, 0);
  return form;
}

MavrelButton* MakeButton(QWidget* parent, const char* name) {
  auto* button = new MavrelButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setMinimumHeight(20);
  return button;
}

}  // namespace paneforms
