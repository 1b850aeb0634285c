// KLLaunchArguments: the application's launch arguments, from the process, from
// "CmdLineArgs.plist" or from a second start handed over by the instance guard. Every
// source is validated like a command line (bounded count and sizes, no NUL) and parsed the
// same way: "--host=<name>" (a lower-cased value ending in "photoshop", "lightroom",
// "aperture" or "photos" selects the host), "--plugin=<id>", "--one-plugin",
// "--disable-highdpi", "--firstRun", "-lightroom", "-aperture", and paths of photos and
// presets. Other arguments starting with "-" are logged and ignored.
#pragma once

#include <QString>
#include <QStringList>

#include <stdint.h>

class KLLaunchArguments {
 public:
  // Limits of a Linux command line.
  static constexpr int kMaxArgumentBytes = 128 * 1024 - 1;
  static constexpr int kMaxTotalBytes = 2 * 1024 * 1024;
  static constexpr int kMaxCount = 65536;

  enum HostType : int32_t { kStandalone = 0, kPhotoshop = 1, kLightroom = 2, kAperture = 3, kPhotos = 4 };

  // Whether the list keeps to the limits above.
  static bool isValid(const QStringList& arguments);
  // Parses the arguments (without the program name); an invalid list parses as empty.
  static KLLaunchArguments parse(const QStringList& arguments);

  HostType host = kStandalone;
  QString pluginID;
  bool onePlugin = false;
  bool disableHighDPI = false;
  bool firstRun = false;
  // The arguments that name files (photos, presets, folders), in order; also "--plugin=" and
  // "--firstRun", which the open request reads again.
  QStringList openArguments;
  QStringList ignored;
};
