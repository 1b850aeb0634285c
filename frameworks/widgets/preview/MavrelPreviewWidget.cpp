#include <ZRWidgets/MavrelPreviewWidget.h>

MavrelPreviewWidget::MavrelPreviewWidget(QWidget* parent) : MavrelImagingWidget(parent) {}

MavrelPreviewWidget::~MavrelPreviewWidget() = default;
