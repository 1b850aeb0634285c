#include <ZRWidgets/ZRSelectionFactory.h>

#include "MavrelBrowserSelection.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRServiceDoor.h>

ZRSelectionFactory* ZRSelectionFactory::sharedInstance() {
  ZRServiceDoor::reached("selections");
  // Kept to the end of the process: selections made from it may outlive any owner.
  static ZRSelectionFactory* const sFactory = new ZRSelectionFactory();
  return sFactory;
}

ZRSelectionFactory* ZRSelectionFactory::sharedInstanceAddRef() {
  ZRSelectionFactory* factory = sharedInstance();
  factory->AddRef();
  return factory;
}

IZRSelection* ZRSelectionFactory::makeSelection(const ZRSelectionDescription& description) {
  if (description.type != kZRSelectionTypeBrowser) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
  if (auto* browser = qobject_cast<MavrelBrowserController*>(description.owner)) {
    mBrowser = browser;
    return new MavrelBrowserSelection(browser);
  }
  return new MavrelBrowserSelection(mBrowser);
}

// Out of line: the guarded pointer's conversion needs the whole controller class.
MavrelBrowserController* ZRSelectionFactory::currentBrowser() const { return mBrowser; }
