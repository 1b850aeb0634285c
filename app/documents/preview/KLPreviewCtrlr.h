// KLPreviewCtrlr: keeps floating widgets (progress spinners, notices) centred on the
// preview while the window moves or resizes, and hands the mouse and focus events of a
// watched widget to the main window. One instance, made on first use; main thread only.
//
// KLPreviewObject: one such widget (not owned) and where it goes (1 centred on the preview).
#pragma once

#include <ZRCore/CBaseCore.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

class QMainWindow;

typedef int32_t PreviewObjectPos;
enum : PreviewObjectPos { kPreviewObjectPosNone = 0, kPreviewObjectPosCentered = 1 };

class KLPreviewObject : public CBaseCore {
 public:
  KLPreviewObject(QWidget* widget, PreviewObjectPos position) : mWidget(widget), mPosition(position) {}
  QWidget* widget() const { return mWidget; }
  PreviewObjectPos position() const { return mPosition; }

 private:
  QPointer<QWidget> mWidget;
  PreviewObjectPos mPosition;
};

class KLPreviewCtrlr : public QObject {
  Q_OBJECT

 public:
  KLPreviewCtrlr() = default;
  ~KLPreviewCtrlr() override;

  // Watches the main window, the preview and the watched widget (any may be null): 0.
  int32_t initialize(QMainWindow* mainWindow, QWidget* preview, QWidget* watched = nullptr);
  void addObject(QWidget* widget, PreviewObjectPos position);
  // Subtracted (halved) from the preview's centre when an object is placed.
  void setSize(const QSize& size) { mSize = size; }
  void positionObjects();
  void centerObject(KLPreviewObject* object);
  int objectCount() const { return static_cast<int>(mObjects.size()); }

  // The progress hooks of deferred drawing; nothing shows for them.
  void addProgress() {}
  void startProgress() {}
  void stopProgress() {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:

  QPointer<QWidget> mPreview;
  QPointer<QMainWindow> mMainWindow;
  QPointer<QWidget> mWatched;
  QSize mSize{0, 0};
  QList<KLPreviewObject*> mObjects;  // retained
};
