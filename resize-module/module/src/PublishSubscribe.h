// The receivers of dialog messages. A sender holds a PublishSubscribe pointer and calls
// SendMessage, which hands the message straight to the same object's HandleMessage on the
// caller's thread and returns its result: no subscribers, no queue, nothing copied.
//
// - DialogBaseController: the base of the one concrete receiver, the scale dialog
//   controller.
// - DialogBase: the base of dialog views; it ignores every message (answers 0). Init
//   answers 0, Destroy does nothing, DoModal is the view's own.
// - DialogBaseModel: the root of the settings models a dialog works on.
//
// Main thread only.
#pragma once

#include <QObject>

class PublishSubscribe : public QObject {
  Q_OBJECT

 public:
  PublishSubscribe() : QObject(nullptr) {}
  ~PublishSubscribe() override = default;

  virtual long HandleMessage(int message, long intArg, double realArg) = 0;
  virtual long SendMessage(int message, long intArg, double realArg) { return HandleMessage(message, intArg, realArg); }
};

class DialogBaseController : public PublishSubscribe {
  Q_OBJECT
};

class DialogBase : public PublishSubscribe {
  Q_OBJECT

 public:
  long HandleMessage(int, long, double) override { return 0; }
  virtual int Init() { return 0; }
  virtual void Destroy() {}
  virtual int DoModal() = 0;
};

class DialogBaseModel {
 public:
  virtual ~DialogBaseModel() = default;
};
