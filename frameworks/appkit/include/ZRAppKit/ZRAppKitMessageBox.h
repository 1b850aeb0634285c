// The core library's alerts (ZRUtilsMessageBoxOK) shown as Qt message boxes: a warning box
// with one OK button, the title as its text and the message as its informative text. The
// alert answerer is asked first; without one, the box shows on the application's thread
// (an alert raised on another thread waits there until the box is closed). Without a
// widgets application the alert is only logged.
#pragma once

class ZRAppKitMessageBox {
 public:
  ZRAppKitMessageBox() = delete;

  // Sets the core library's alert handler to this one; `install` false removes it.
  static void installCoreAlertHandler(bool install = true);
};
