// KLColorDaemon: the colour daemon's profiles (colord, on a D-Bus bus, asked only when it
// runs: a call to it by name would have the bus start one): the default profile of the
// first display device that has one, or of the device with a given id (a printer's is
// "cups-" and its queue name, as the print server registers it).
//
// The daemon names files; they are outside input: only a regular file of at most 64 MiB
// that starts like an ICC profile is read. A daemon that hangs is given two seconds a call.
//
// Any thread with its own connection.
#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QString>

class KLColorDaemon {
 public:
  // The ICC bytes, or empty when the daemon is not on the bus, answers nothing in time or
  // names no readable profile file.
  static QByteArray displayProfile(const QDBusConnection& bus);
  static QByteArray deviceProfile(const QDBusConnection& bus, const QString& deviceId);
  // The bytes of a profile file read under those bounds (also for the files other
  // services name); empty when it does not qualify.
  static QByteArray readProfileFile(const QString& path);
};
