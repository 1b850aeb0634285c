// PCMenuController: the menu controller a personality's controller makes in its startup:
// it owns the personality's menu view and the settings-menu context handed to the
// settings service, builds the menus once, adds and removes them with the personality,
// and destroys them. The develop and effects personalities' controllers are this class
// with a DPMenuView (DPMenuController, KEMenuController).
//
// Reference counted (CBaseCore); main thread.
#pragma once

#include <ZRCore/CBaseCore.h>

#include <QObject>

#include <stdint.h>

class PCController;
class PCMenuView;
class PCNDMenuContext;
class QMenu;

class PCMenuController : public QObject, public CBaseCore {
  Q_OBJECT

 public:
  // `controller` borrowed; `view` taken over (null: the subclass gives it with setView).
  PCMenuController(PCController* controller, PCMenuView* view);

  PCController* controller() const { return mController; }
  PCMenuView* view() const { return mView; }
  PCNDMenuContext* menuContext() const { return mMenuContext; }
  bool menusBuilt() const { return mMenusBuilt; }

  // The first call builds the menus (the view's result); later calls answer 0 until
  // destroyMenus.
  int32_t initializeMenus();
  // The view's destroyMenus when built, else 0.
  int32_t destroyMenus();
  virtual int32_t addMenus();
  virtual int32_t removeMenus();
  virtual int32_t validateEditMenu();
  QMenu* getMaskMenu() const;

 protected:
  ~PCMenuController() override;
  // Takes the view over (the subclasses make theirs once the base exists).
  void setView(PCMenuView* view);

 private:
  PCController* mController;
  PCMenuView* mView;  // owned
  bool mMenusBuilt = false;
  PCNDMenuContext* mMenuContext;  // one reference
};
