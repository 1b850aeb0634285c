// The panel the screenshot test shows: a pane column with one pane of labels, a slider,
// a stepped slider with a gradient, a combo box and a check box, as a filter pane has.
#pragma once

#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelPaneControlsWidget.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRWidgets/ZRTheme.h>

#include <QFormLayout>

namespace widgetstest {

inline QWidget* MakeScreenshotPanel() {
  auto* panes = new MavrelPanes();
  panes->setAutoFillBackground(true);
  QPalette palette = panes->palette();
  palette.setColor(QPalette::Window, ZRTheme::BACKGROUND_COLOR);
  palette.setColor(QPalette::WindowText, ZRTheme::TEXT_COLOR);
  panes->setPalette(palette);
  auto* content = new MavrelPaneControlsWidget();
  content->setWindowTitle(QStringLiteral("Tone & Color"));
  content->setOnOffVisible(true);
  content->setOnOffCheckedAndBlockSignals(true);
  auto* form = new QFormLayout(content);
  auto* exposure = new MavrelHSliderEditWidget(content);
  exposure->setRange(-100, 100);
  exposure->setValueAndBlockSignals(35);
  auto* temperature = new MavrelGradientSteppedHSliderEditWidget(content);
  temperature->initMinus100toPlus100SteppedValues();
  temperature->setGradientColors(QColor(40, 90, 220), QColor(240, 200, 40));
  temperature->setValueAndBlockSignals(-20);
  auto* mode = new MavrelComboBox(content);
  mode->addItems({QStringLiteral("Normal"), QStringLiteral("Soft Light")});
  auto* check = new MavrelCheckBox(QStringLiteral("Protect skin"), content);
  check->setChecked(true);
  form->addRow(new MavrelLabel(QStringLiteral("Exposure"), content), exposure);
  form->addRow(new MavrelLabel(QStringLiteral("Temperature"), content), temperature);
  form->addRow(new MavrelLabel(QStringLiteral("Mode"), content), mode);
  form->addRow(QString(), check);
  panes->addControlsWidget(content);
  panes->resize(300, 190);
  return panes;
}

}  // namespace widgetstest
