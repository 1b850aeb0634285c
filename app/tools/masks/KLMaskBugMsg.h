// KLMaskBugMsg: the mask bug tools' change message (HBXMaskBugMsg), filled field by field.
// KLMaskBugEmitter relays such messages. Main thread.
#pragma once

#include <HBX/HBXMaskBugMsg.h>

#include <QObject>

class KLMaskBugMsg : public HBXMaskBugMsg {
 public:
  void setFeather(int feather) { mFeather = feather; }
  void setOpacity(int opacity) { mOpacity = opacity; }
  void setFlags(uint32_t flags) { mFlags = flags; }
  void setMessage(uint32_t message) { mMessage = message; }
  void setShape(ZRPreviewBugShape shape) { mShape = shape; }
  void setPreset(HBXMaskBugPreset preset) { mPreset = preset; }
};

class KLMaskBugEmitter : public QObject {
  Q_OBJECT

 public:
  explicit KLMaskBugEmitter(QObject* parent) : QObject(parent) {}
  void emitMaskBugMsg(HBXMaskBugMsg& message) { emit maskBugMsg(message); }

 signals:
  void maskBugMsg(HBXMaskBugMsg message);
};
