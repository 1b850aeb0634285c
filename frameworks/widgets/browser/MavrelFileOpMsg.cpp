/*
 * Registers the message type by name with Qt's meta-type system, once per process.
 */
#include <ZRWidgets/MavrelFileOpMsg.h>

#include <QMetaType>

void MavrelFileOpMsg::registerMetaType() {
  static const int sRegistered = qRegisterMetaType<MavrelFileOpMsg>("MavrelFileOpMsg");
  (void)sRegistered;
}
