/*
 * Sorts a list of arguments into a host, a plugin ID, flags, arguments to open and ignored ones.
 * parse has isValid check the whole list before it reads any of it, then goes through it once. The
 * first matching branch wins, so the known options must stay ahead of the general test for a
 * leading "-".
 */
#include "KLLaunchArguments.h"

#include "KLUtils.h"

#include <ZRCore/ZRLog.h>

bool KLLaunchArguments::isValid(const QStringList& arguments) {
  if (arguments.size() > kMaxCount) return false;
  qint64 total = 0;
  for (const QString& argument : arguments) {
    const QByteArray bytes = argument.toUtf8();
    if (bytes.size() > kMaxArgumentBytes || bytes.contains('\0')) return false;
    // The extra byte stands for the NUL that ends each argument on a command line: "ab" and "c"
    // count 3 + 2 = 5.
    total += bytes.size() + 1;
    if (total > kMaxTotalBytes) return false;
  }
  return true;
}

KLLaunchArguments KLLaunchArguments::parse(const QStringList& arguments) {
  KLLaunchArguments out;
  if (!isValid(arguments)) {
    ZRLogUTF8("KLApplication: launch arguments refused (outside the limits of a command line)\n");
    return out;
  }
  for (const QString& argument : arguments) {
    const QString lower = argument.toLower();
    if (lower.startsWith(QLatin1String("--host="))) {
      // 7 is the length of "--host=". "--host=MyPhotoshop" gives "myphotoshop" and selects
      // kPhotoshop; an unknown name leaves the host as it was.
      const QString name = lower.mid(7);
      if (name.endsWith(QLatin1String("photoshop")))
        out.host = kPhotoshop;
      else if (name.endsWith(QLatin1String("lightroom")))
        out.host = kLightroom;
      else if (name.endsWith(QLatin1String("aperture")))
        out.host = kAperture;
      else if (name.endsWith(QLatin1String("photos")))
        out.host = kPhotos;
      else
        out.ignored.append(argument);
    } else if (lower.startsWith(QLatin1String("--plugin="))) {
      // Cut from the original argument, not the lower-cased one, so the ID keeps its case. Only
      // the first "=" separates: "--plugin=A=b" gives "A=b".
      out.pluginID = argument.mid(argument.indexOf(QLatin1Char('=')) + 1);
      out.openArguments.append(argument);
    } else if (lower == QLatin1String("--one-plugin")) {
      out.onePlugin = true;
    } else if (lower == QLatin1String("--disable-highdpi")) {
      out.disableHighDPI = true;
    } else if (lower.startsWith(QLatin1String("--firstrun"))) {
      out.firstRun = true;
      out.openArguments.append(argument);
    } else if (argument == QLatin1String("-lightroom") || argument == QLatin1String("-aperture")) {
      // Compared with case, unlike the options above: "-Lightroom" falls through to the next
      // branch and is recorded as ignored.
      ZRLogUTF8("KLMainWindow::fileOpen() ignoring argument: %s\n", KLUtils::logText(argument).constData());
    } else if (argument.startsWith(QLatin1Char('-')) || argument.isEmpty()) {
      out.ignored.append(argument);
    } else {
      out.openArguments.append(argument);
    }
  }
  // Arguments may come from a second start's request: a few are named, the rest counted.
  for (int i = 0; i < out.ignored.size() && i < KLUtils::kLoggedEntries; ++i)
    ZRLogUTF8("KLApplication: ignoring argument %s\n", KLUtils::logText(out.ignored[i]).constData());
  if (out.ignored.size() > KLUtils::kLoggedEntries)
    ZRLogUTF8("KLApplication: ignoring %d more arguments\n", static_cast<int>(out.ignored.size() - KLUtils::kLoggedEntries));
  return out;
}
