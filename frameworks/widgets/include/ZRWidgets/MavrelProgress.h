// MavrelProgress: the kit's progress window: a title, a stage name, a bar and a Cancel
// button that emits progressCanceled(). Two display options: the stage name line
// (setShowStageName) and the Cancel button (setShowCancelButton); both are on by
// default, and the progress type chooses them when the manager makes the window.
#pragma once

#include <ZRWidgets/MavrelProgressBase.h>

class QLabel;
class QProgressBar;
class QPushButton;

class ZRWIDGETS_EXPORT MavrelProgress : public MavrelProgressBase {
  Q_OBJECT

 public:
  explicit MavrelProgress(QWidget* parent = nullptr);

  void setProgressTitle(const QString& title) override;
  void setStageName(const QString& name) override;
  void setStageValue(int value, int count) override;
  void setCancelEnabled(bool enabled) override;

  void setShowStageName(bool show);
  void setShowCancelButton(bool show);

  QString progressTitle() const;
  QString stageName() const;
  QProgressBar* bar() const { return mBar; }
  QPushButton* cancelButton() const { return mCancel; }

 protected:
  // Closing the window asks to cancel, as the button does; the manager decides when it goes.
  void reject() override;

 private:
  QLabel* mTitle;
  QLabel* mStage;
  QProgressBar* mBar;
  QPushButton* mCancel;
};
