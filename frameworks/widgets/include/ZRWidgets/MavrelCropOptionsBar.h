// MavrelCropOptionsBar: the controls of a crop tool's options bar: a preset menu (items,
// separators and submenus, each item carrying its data), width and height fields with a
// dimension unit, a swap button, a resolution field with its unit, a level (straighten)
// button, an angle slider of -45 .. 45, rotate-left and rotate-right buttons, and Apply and
// Cancel. Every user action is a signal; every "AndBlockSignals" setter shows a value
// without one. The menu's unit and resolution-unit choices are the indexes of their lists
// (pixels, inches, cm, mm, percent; pixels/inch, pixels/cm). Main thread.
#pragma once

#include <ZRWidgets/MavrelToolOptionsBar.h>

#include <QStringList>
#include <QVariant>

class MavrelDoubleLineEditBase;
class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QToolButton;

class ZRWIDGETS_EXPORT MavrelCropOptionsBar : public MavrelToolOptionsBar {
  Q_OBJECT

 public:
  explicit MavrelCropOptionsBar(QWidget* parent = nullptr);
  ~MavrelCropOptionsBar() override;

  // ---- The preset menu ----
  void clearPresetCombo();
  QAction* addPreset(const QString& text, const QVariant& data);
  void addSeparator();
  // A submenu of items with their data (texts and data of one length).
  void addPresetCategory(const QString& text, const QStringList& texts, const QList<QVariant>& data);
  void setCurrentPresetAndBlockSignals(const QString& text);
  QString currentPresetText() const;
  QMenu* presetMenu() const { return mMenu; }

  // ---- Values ----
  void setWidthAndBlockSignals(double width);
  void setHeightAndBlockSignals(double height);
  void setUnitsAndBlockSignals(int index);
  void setResolutionAndBlockSignals(int resolution);
  void setResolutionUnitsAndBlockSignals(int index);
  void setAngleAndBlockSignals(int angle);
  void setLevelAndBlockSignals(bool on);
  bool isLevelChecked() const;
  double widthValue() const;
  double heightValue() const;
  int unitsIndex() const;
  int resolutionValue() const;
  int angleValue() const;

  // ---- What may be used ----
  void setResolutionVisible(bool visible);
  void setDimensionUnitsVisible(bool visible);
  void enableWidthHeight(bool enabled);
  void enableApplyReset(bool enabled);
  void enableFlipWidthHeight(bool enabled);
  void enableDocumentRotation(bool enabled);
  bool isApplyResetEnabled() const;

  // The controls, for the module's layout and tests (lent).
  QPushButton* applyButton() const { return mApply; }
  QPushButton* cancelButton() const { return mCancel; }

 signals:
  void presetChangedSignal(QAction* action);
  void widthChangedSignal(double width);
  void heightChangedSignal(double height);
  void flipWidthHeightClickedSignal();
  void dimensionUnitsChangedSignal(int index);
  void resolutionChangedSignal(int resolution);
  void resolutionUnitsChangedSignal(int index);
  void levelClickedSignal();
  void angleChangingSignal(int angle);
  void angleChangedSignal(int angle);
  void rotateDocumentCWClickedSignal();
  void rotateDocumentCCWClickedSignal();
  void applyClickedSignal();
  void cancelClickedSignal();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fitSettingsArea();

  QWidget* mSettings = nullptr;          // the crop's settings, in the area
  QScrollArea* mSettingsArea = nullptr;  // scrolls them sideways in a narrow row
  QToolButton* mPresetButton = nullptr;
  QMenu* mMenu = nullptr;
  MavrelDoubleLineEditBase* mWidth = nullptr;
  MavrelDoubleLineEditBase* mHeight = nullptr;
  QComboBox* mUnits = nullptr;
  QToolButton* mFlip = nullptr;
  QSpinBox* mResolution = nullptr;
  QComboBox* mResolutionUnits = nullptr;
  QToolButton* mLevel = nullptr;
  QSlider* mAngle = nullptr;
  QToolButton* mRotateCCW = nullptr;
  QToolButton* mRotateCW = nullptr;
  QPushButton* mApply = nullptr;
  QPushButton* mCancel = nullptr;
};
