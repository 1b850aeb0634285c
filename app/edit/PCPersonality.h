// PCPersonality: one working mode of the editing module, develop or effects: its id and
// one reference each to its controller, view, signal hub and tool controller. The setters
// retain the new object, release the old one, then store. Reference counted; main thread.
#pragma once

#include <ZRCore/CBaseCore.h>

#include <QString>

class PCController;
class PCEmitter;
class PCToolController;
class PCView;

class PCPersonality : public CBaseCore {
 public:
  explicit PCPersonality(const QString& id) : mID(id) {}

  QString personalityID() const { return mID; }
  bool isDevelop() const;
  bool isEffects() const;

  PCController* controller() const { return mController; }
  PCView* view() const { return mView; }
  PCEmitter* emitter() const { return mEmitter; }
  PCToolController* toolController() const { return mToolController; }
  void setController(PCController* controller);
  void setView(PCView* view);
  void setEmitter(PCEmitter* emitter);
  void setToolController(PCToolController* toolController);

 protected:
  ~PCPersonality() override;

 private:
  QString mID;
  PCController* mController = nullptr;        // retained
  PCView* mView = nullptr;                    // retained
  PCEmitter* mEmitter = nullptr;              // retained
  PCToolController* mToolController = nullptr;  // retained
};
