// KLPreviewWidget: the preview widget a document tab makes for a document of the old
// previewer. It follows the application's preview settings (background colour,
// compatibility mode) through the signal hub and announces when it has been resized.
// Main thread only.
#pragma once

#include <ZRWidgets/MavrelPreviewWidget.h>

class KLDoc;

class KLPreviewWidget : public MavrelPreviewWidget {
  Q_OBJECT

 public:
  explicit KLPreviewWidget(QWidget* parent = nullptr);

  // The current document (lent), or null.
  KLDoc* layerDoc() const;

 public slots:
  // State flag 2 of the current preview model: the preview draws in its compatible way.
  void setCompatibilityMode(bool on);

 signals:
  void afterPreviewResizeEvent();

 protected:
  void resizeEvent(QResizeEvent* event) override;
};
