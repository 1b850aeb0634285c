// ZRCoreStackListener: what a stack controller tells its listeners, always on the main
// thread: structural changes (a change message, lent for the call), a request to render
// again (whole stack or not), a new target bundle (lent, may be null) and a change of the
// retouch stage. The base does nothing in each.
#pragma once

#include <ZRQtStack/ZRQtStackExport.h>

class ZRCoreStackBundle;
class ZRCoreStackChangeMsg;

class ZRQTSTACK_EXPORT ZRCoreStackListener {
 public:
  virtual ~ZRCoreStackListener();

  virtual void stackModelDidChange(ZRCoreStackChangeMsg* message);
  virtual void stackDidChange(bool wholeStack);
  virtual void didChangeTargetBundle(ZRCoreStackBundle* bundle);
  virtual void stackDidChangeRetouch();
};
