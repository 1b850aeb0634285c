// ZRSelectionFactory: makes the selection objects (IZRSelection) through which views and
// iterators read and change a browser's selection without knowing the browser. One per
// process, made on first use and kept to the end. Main thread.
#pragma once

#include <ZRWidgets/ZRSelectionDescription.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRCore/CBaseCore.h>

#include <QPointer>

class IZRSelection;
class MavrelBrowserController;

class ZRWIDGETS_EXPORT ZRSelectionFactory : public CBaseCore {
 public:
  // The process's factory (lent).
  static ZRSelectionFactory* sharedInstance();
  // The same with one reference for the caller.
  static ZRSelectionFactory* sharedInstanceAddRef();

  // +1: a selection of the description's kind; null (1005 logged) for an unknown kind. A
  // kind-1 selection asked for when no browser exists yet is empty and refuses changes.
  IZRSelection* makeSelection(const ZRSelectionDescription& description);

  // The browser whose selection kind-1 selections of other owners get; null when none.
  MavrelBrowserController* currentBrowser() const;

 private:
  ZRSelectionFactory() = default;
  QPointer<MavrelBrowserController> mBrowser;
};
