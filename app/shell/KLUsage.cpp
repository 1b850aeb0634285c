/*
 * Answers --help and --version as text, using the product registry and file manager to show the
 * paths that hold for this user. requested() scans the arguments, makes a configuration only when
 * one of the two is present and passes it to the matching text builder. The helpers above it each
 * work out one path or product and answer an empty text or null when the lookup gives nothing, so
 * a text is still built without a registered product.
 */
#include "KLUsage.h"

#include <memory>

#include "KLHostConfig.h"
#include "KLSettings.h"

#include <HBX/HBXSettings.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CFURL.h>

#include <QFile>

#ifndef ZR_BUILD_ID
// Stands in when the build does not define an id, so the version text always has one to print.
#define ZR_BUILD_ID "unknown"
#endif

namespace {

// Folder kinds of the product registry and the file manager (as KLPluginMgr uses them).
constexpr ZRProductSupportType kSupportProductFolder = 1;
constexpr ZRFolderType kBuiltInPluginsFolder = 7;

// Leaves its argument unreleased, so it suits strings that the product registry still owns;
// pathOf() below does the opposite.
QString q(CFStringRef text) { return text != nullptr ? ZRQtStringUtils::createQStringFromCFStringRef(text) : QString(); }

// Takes over the reference and releases it, so a caller must pass a URL it owns and not use it
// afterwards.
QString pathOf(CFURLRef url) {
  if (url == nullptr) return QString();
  const QString path = ZRQtStringUtils::createQStringFromFileSystemRepresentation(url);
  CFRelease(url);
  return path;
}

__ZRProduct* product(const KLHostConfig& config) {
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(config.productKey());
  __ZRProduct* found = key != nullptr ? ZRProductGetProduct(key) : nullptr;
  // Only the key was created here and is released once the lookup is done. The product found
  // belongs to the registry and is not released by callers.
  if (key != nullptr) CFRelease(key);
  return found;
}

// The folders are worked out as the application would, without making any of them.
QString productFolder(const KLHostConfig& config) {
  CFURLRef url = nullptr;
  // The product is tested first, so the folder is never asked for with a null product. Any result
  // other than 0 counts as a failure and gives an empty path.
  if (product(config) == nullptr || ZRProductGetSupportURLCopy(product(config), true, kSupportProductFolder, nullptr, false, url) != 0)
    return QString();
  return pathOf(url);
}

// Looks up the product by the settings key, not the product key used by product(), so the settings
// file can belong to a different product than the log does.
QString settingsFile(const KLHostConfig& config) {
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(config.settingsKey());
  __ZRProduct* settingsProduct = key != nullptr ? ZRProductGetProduct(key) : nullptr;
  if (key != nullptr) CFRelease(key);
  return settingsProduct != nullptr ? HBXSettings::storeFileName(q(ZRProductGetPrefName(settingsProduct))) : QString();
}

QString modulesFolder() {
  CFURLRef url = nullptr;
  // The result is not tested: url starts as null, and pathOf() turns a URL left null into an empty
  // text.
  ZRFileMgrGetFolderPathCopy(nullptr, kBuiltInPluginsFolder, nullptr, url);
  return pathOf(url);
}

}  // namespace

// The first of the known options decides: "--version --help" prints the version. Other arguments
// are passed over, and an empty answer means that neither was given.
QString KLUsage::requested(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    const bool help = argument == QLatin1String("--help") || argument == QLatin1String("-h");
    if (!help && argument != QLatin1String("--version")) continue;
    // Answered before the application and its services exist: the product's configuration
    // is read here for this answer alone.
    const std::unique_ptr<const KLHostConfig> config(KLHostConfig::create());
    // The text is complete before the configuration is destroyed on return, so nothing in it may
    // refer back to the configuration.
    return help ? helpText(*config) : versionText(*config);
  }
  return QString();
}

QString KLUsage::versionText(const KLHostConfig& config) {
  // Without a registered product the name comes from the configuration itself.
  const QString name = product(config) != nullptr ? q(ZRProductGetDisplayName(product(config))) : config.productName();
  return QStringLiteral("%1 (corvane-lumex, build %2)\n").arg(name, QLatin1String(ZR_BUILD_ID));
}

QString KLUsage::helpText(const KLHostConfig& config) {
  const QString folder = productFolder(config);
  // A product named "Abc" gives "Abc Log.txt"; the folder is put in front of it when the text is
  // filled in below.
  const QString logName = product(config) != nullptr ? q(ZRProductGetName(product(config))) + QStringLiteral(" Log.txt") : QString();
  QString text = QStringLiteral(
      "Usage: corvane-lumex [option...] [photo | folder | preset...]\n"
      "\n"
      "Starts the photo suite with its main window and opens the photos, folders and presets\n"
      "named. Relative paths are taken from the current folder. When the application is\n"
      "already running, the paths go to the running window and this start ends: with status 0\n"
      "when it took them, else with a message naming each path it refused and status 1.\n"
      "\n"
      "Options:\n"
      "  --plugin=<module id>  start in that module, e.g. --plugin=%1\n"
      "                        (a module that is not installed is ignored)\n"
      "  --one-plugin          run for that module alone: the module buttons stay disabled\n"
      "  --host=<name>         started by a host application: photoshop, lightroom,\n"
      "                        aperture or photos\n"
      "  --disable-highdpi     no high-DPI scaling of the window\n"
      "  --firstRun            pass the first-run request to the module that opens the files\n"
      "  --help, -h            print this text and exit\n"
      "  --version             print the version and exit\n"
      "Other arguments that start with \"-\" are ignored (and logged).\n"
      "\n"
      "Environment:\n"
      "  DISPLAY, WAYLAND_DISPLAY  where the window shows; with neither set, start the\n"
      "                        program on a virtual X server (xvfb-run corvane-lumex)\n"
      "  QT_QPA_PLATFORM       Qt's platform plug-in (\"offscreen\" runs without a window)\n"
      "  XDG_CONFIG_HOME       folder of the settings (default ~/.config)\n"
      "  XDG_DATA_HOME         folder of the log, the data and the caches (default\n"
      "                        ~/.local/share)\n"
      "  XDG_CACHE_HOME        folder of the image scratch files (default ~/.cache)\n"
      "  TMPDIR                folder of temporary files (default /tmp)\n"
      "  ZR_BUNDLE_DIR         install folder, in place of the one above the program's\n"
      "  %2  a property list naming another product to run as\n"
      "                        (\"product_key\"; used by tests)\n"
      "\n"
      "Files (for this user and environment):\n"
      "  settings              %3\n"
      "                        (a file that cannot be read is moved aside to\n"
      "                        <file>.unreadable-<date> and the defaults are used)\n"
      "  log                   %4\n"
      "  browse cache          %5\n"
      "  image scratch files   <XDG_CACHE_HOME>/ZRImageCache-<process id>, removed on exit\n"
      "                        (and at the next start, after a run that was killed)\n"
      "  copies in progress    <XDG_CACHE_HOME>/Corvane/FileCopies/<process id>: the\n"
      "                        folders of hidden partial copies, removed at the next start\n"
      "  running instance      %6\n"
      "  module bundles        %7/*.hbxplugin\n"
      "\n"
      "The configuration dialog: Help > Debug... (with ShowDebug set to 1 in the settings).\n");
  // All seven values go into one arg() call, which fills the places in a single pass. With chained
  // calls, a path that itself contains "%5" would be taken for a place to fill. The order here
  // must match %1 to %7 in the text. The variable's name is padded to 20 characters to keep the
  // column straight: a name of 12 gets 8 spaces, while a longer one is kept whole and pushes its
  // description to the right.
  return text.arg(q(kZRHBXPluginIDKestinResize), QString::fromLatin1(KLHostConfig::kProductFileVariable).leftJustified(20),
                  settingsFile(config), folder + QLatin1Char('/') + logName, KLSettings::DefaultBrowseCachePath(config).text(),
                  folder + QStringLiteral("/ServerData.plist"), modulesFolder());
}
