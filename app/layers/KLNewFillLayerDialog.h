// KLNewFillLayerDialog: the modal dialog of a colour fill layer. It works on one layer of
// the document: every change of colour, blend mode or opacity shows on that layer at once,
// and resting on an entry of the preset menu previews that preset after a short pause. The
// caller makes the result undoable when the dialog is accepted, or puts the layer back;
// an accepted dialog also keeps its values as the next dialog's start.
//
// Main thread only (a dialog over the document's preview).
#pragma once

#include "KLLayersServices.h"

#include <ZRCore/ZRPresetManager.h>
#include <ZRDocument/ZRDocTypes.h>

#include <QColor>
#include <QDialog>

#include <deque>

class KLDoc;
class MavrelBlendModeComboBoxBase;
class MavrelColorPickerButton;
class MavrelComboBoxBase;
class MavrelHSliderEditWidgetBase;
class QComboBox;
class QDialogButtonBox;
class QTimer;

class KLNewFillLayerDialog : public QDialog {
  Q_OBJECT

 public:
  // How long an entry of the preset menu is rested on before it is previewed.
  static constexpr int kPresetPreviewDelayMs = 333;

  // The values kept for the next dialog and the factory presets are those of the settings and
  // the product `services` answer (copied).
  KLNewFillLayerDialog(const KLLayersServices& services, KLDoc* doc, int layerIndex, ZRBlendMode mode, int opacity,
                       QWidget* parent = nullptr);
  ~KLNewFillLayerDialog() override;

  QColor color() const { return mColor; }
  ZRBlendMode blendMode() const { return mBlendMode; }
  int opacity() const { return mOpacity; }

  QComboBox* presetComboBox() const;
  MavrelColorPickerButton* colorButton() const { return mColorButton; }
  MavrelBlendModeComboBoxBase* blendModeComboBox() const { return mBlendCombo; }
  MavrelHSliderEditWidgetBase* opacityWidget() const { return mOpacityWidget; }
  QDialogButtonBox* buttonBox() const { return mButtons; }
  // The pause before a rested-on entry is previewed (single-shot).
  QTimer* presetPreviewTimer() const { return mPresetTimer; }

 public slots:
  void onAccepted();
  void onValueChanging(int entry);
  void onPresetChanging();
  void onPresetChanged(int entry);
  void onColorChanged(const QColor& color);
  void onBlendingChanged(ZRBlendMode mode);
  void onOpacityChanged(int opacity);

 private:
  void loadPresets();
  void setupPresetComboBox(QComboBox* combo, const std::deque<ZRPreset*>& presets);
  void setOpacityValue(int opacity);
  void deletePresets();

  const KLLayersServices mServices;
  KLDoc* mDoc;  // borrowed; outlives the dialog
  int mLayerIndex;
  QColor mColor;
  ZRBlendMode mBlendMode;
  int mOpacity;
  std::deque<ZRPreset*> mPresets;  // owned, in custom sort order
  int mHighlighted = 0;            // the preset menu entry last rested on
  QTimer* mPresetTimer = nullptr;  // child of the dialog
  MavrelComboBoxBase* mPresetCombo = nullptr;
  MavrelColorPickerButton* mColorButton = nullptr;
  MavrelBlendModeComboBoxBase* mBlendCombo = nullptr;
  MavrelHSliderEditWidgetBase* mOpacityWidget = nullptr;
  QDialogButtonBox* mButtons = nullptr;
};
