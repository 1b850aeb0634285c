// KLPrinterProfile: the colour profile the print system keeps for a printer, through which
// a print with printer-managed colour is converted before it reaches the printer.
//
// It is the colour daemon's default profile of the printer's device ("cups-" and the queue
// name, as the print server registers it; a profile the user assigned is the default),
// else the profile that the printer's PPD names with "*cupsICCProfile" for the PPD's
// default colour model, media type and resolution: of the entries whose qualifiers are
// either that default or empty, the most specific (the colour model counts most, then the
// media type, then the resolution). The PPD is the print server's copy ("ppd/<queue>.ppd"
// in $CUPS_SERVERROOT, else /etc/cups); a profile file named without a folder lies in
// "profiles" in $CUPS_DATADIR, else /usr/share/cups.
//
// PPDs and profiles are outside input: a queue name that could leave the PPD folder is
// refused, only regular files of bounded size are read, and only an RGB profile the colour
// engine loads is taken (a photo is converted into RGB numbers).
//
// Any thread.
#pragma once

#include <ZRCore/CColorProfileTypes.h>

#include <QByteArray>
#include <QDBusConnection>
#include <QString>

class KLPrinterProfile {
 public:
  // The printer's profile (+1), or null when the print system gives none that loads; the
  // colour daemon is asked on the system bus, or on `bus`.
  static __ZRColorProfile* create(const QString& printer);
  static __ZRColorProfile* create(const QString& printer, const QDBusConnection& bus);
  // The profile file a PPD's text names for its defaults (joined to `profileFolder` when
  // relative); empty when it names none.
  static QString profileFileInPpd(const QByteArray& ppd, const QString& profileFolder);
  // Whether ICC bytes are those of an RGB profile (by their header).
  static bool isRGBProfile(const QByteArray& icc);
};
