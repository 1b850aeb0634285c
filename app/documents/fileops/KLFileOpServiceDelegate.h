// KLFileOpServiceDelegate: what the file-operation service asks of the browser it works for
// (one registered at a time): told when an operation begins, completes and ends, whether a
// path may be written (a refusal is explained to the user by the delegate itself), and
// which window parents the service's dialogs. The defaults do nothing, allow everything
// and parent to the application's active window.
//
// Reference counted; the service holds one reference while the delegate is registered.
// Main thread.
#pragma once

#include "KLFileOpMsg.h"

#include <ZRCore/CBaseCore.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QApplication>
#include <QWidget>

class KLFileOpServiceDelegate : public CBaseCore {
 public:
  virtual int32_t fileOperationBegin(KLFileOpMsg&) { return 0; }
  virtual int32_t fileOperationComplete(KLFileOpMsg&) { return 0; }
  virtual int32_t fileOperationEnd(KLFileOpMsg&) { return 0; }
  virtual bool isPathWriteable(const ZRQtPath&) { return true; }
  virtual QWidget* parentWindow() { return QApplication::activeWindow(); }

 protected:
  ~KLFileOpServiceDelegate() override = default;
};
