// The controller of the wait dialog: a window with the message, a progress bar with its
// title (both hidden until progress has gone on for a while) and a Cancel button, run in a
// modal loop of its own on the main thread. The loop is a Qt event loop, so calls queued
// for the main thread keep running while the dialog waits.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QObject>
#include <QProgressBar>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>


class QEventLoop;


class ZRActivationNotifier;

class ZRWaitDlgCtrlr10 : public QObject {
  Q_OBJECT

 public:
  typedef void (*Callback)(void* context);
  // Seconds on a clock that only moves forward; settable so that tests need not wait.
  typedef std::function<double()> Clock;

  ZRWaitDlgCtrlr10();
  ~ZRWaitDlgCtrlr10() override;

  void setProductName(const QString& name) { mProductName = name; }
  void setVisible(bool visible) { mVisible = visible; }
  void setActivate(bool activate) { mActivate = activate; }
  void setProgressmax(int32_t maximum) { mProgressMax = maximum; }
  void setCB(Callback callback, void* context) {
    mCB = callback;
    mContext = context;
  }

  // Shows the window and runs it modally; the result is mAction.
  int32_t run();
  void stop(int32_t value);
  void beginProgress(int32_t maximum);
  void updateProgress(int32_t value);
  void endProgress();
  // The Cancel button: ends the loop without touching mAction.
  void cancel();
  // The window's update: the first time it shows, the callback runs once.
  void windowDidUpdate();
  void appActivating();
  void appDeactivating();

  // For tests: the clock, and what the window shows now.
  static void setClock(const Clock& clock);
  static double now();
  QDialog* window() const { return mWindow; }
  bool progressShown() const;
  int32_t progressValue() const;
  int32_t progressMaximum() const;
  QString message() const;

 private:
  void buildWindow();

  int32_t mAction = 0;
  bool mActivate = true;
  QString mProductName;
  bool mVisible = false;
  int32_t mProgressMax = 0;
  Callback mCB = nullptr;
  void* mContext = nullptr;
  QPointer<QDialog> mWindow;
  QPointer<QLabel> mTextFieldMain;
  QPointer<QProgressBar> mProgress;
  QPointer<QLabel> mTextFieldProgressTitle;
  double mStartTime = 0;
  bool mRanPlugin = false;
  // How long progress runs before the bar shows, in seconds.
  double mProgressDelay = 2.0;
  QEventLoop* mLoop = nullptr;
  std::unique_ptr<ZRActivationNotifier> mNotifier;
};
