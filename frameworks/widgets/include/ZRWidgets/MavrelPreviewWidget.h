// MavrelPreviewWidget: the preview widget of an open document in the Layers module and
// the modules that draw on the old preview, over the imaging widget whose operations it
// offers (MavrelImagingWidget). Main thread (see the base for calls from other threads).
#pragma once

#include <ZRWidgets/MavrelImagingWidget.h>

class ZRWIDGETS_EXPORT MavrelPreviewWidget : public MavrelImagingWidget {
  Q_OBJECT

 public:
  explicit MavrelPreviewWidget(QWidget* parent = nullptr);
  ~MavrelPreviewWidget() override;
};
