// KLUtils: small helpers of the application shell: the products' settings stores, paths,
// writeability and the log.
#pragma once

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRQtBase/ZRQtPath.h>

#include <CoreFoundation/CFString.h>

#include <QList>
#include <QString>
#include <QStringList>

class HBXSettings;
class KLSettings;
class QComboBox;
class QWidget;

class KLUtils {
 public:
  // A new settings object (the caller owns it) over the store of the product named by its
  // settings key; null (logged) when the store cannot be made.
  static HBXSettings* CreateSettingsForProduct(const QString& name);
  // The same for the product whose module identifier is `pluginID` (borrowed).
  static HBXSettings* CreateSettingsForProductByID(CFStringRef pluginID);

  // The absolute paths of the entries that are existing files (folders and missing
  // entries dropped), order kept.
  static QStringList getFilesInList(const QStringList& paths);
  // Whether the file can be opened for writing.
  static bool isFileWriteable(const QString& path);
  // Whether the location can be written; an empty path never can.
  static bool isPathWriteable(const ZRQtPath& path);
  static bool isPathWriteable(const QString& path);
  // The local files on the clipboard (mode Clipboard) that still exist, in clipboard
  // order, folders marked as folders. URLs of other kinds are never taken for files.
  static QList<ZRQtPath> clipboardPaths();
  // The running product's user application-data folder.
  static ZRQtPath userAppDataPath();
  // The running product's log file.
  static QString logFilePath();
  // Shows the log in the desktop's viewer; when no viewer can be started (a system without
  // the desktop's opener), tells the user in words where the log file is.
  static void openLog();
  static bool isShiftKeyPressed();

  // The local folders of the cloud services: the bookmark setting when its folder exists,
  // else the usual places under the home folder, the first that exists. `path` is emptied
  // first; true when a folder was found.
  static bool getDropboxPath(QString& path);
  static bool getGooglePath(QString& path);
  static bool getOneDrivePath(QString& path);
  // The two largest preview sizes for the screens (first: large thumbnail, second: preview):
  // 830 x 854 each, or with screens a square of their largest available side less 25
  // divided by the whole part of "MagicSizePreviewFactor" (first) and
  // "MagicSizePreviewFactorBig" (second) when that is above 0; then times the device pixel
  // ratio. `largestSide` and `ratio` are the screens' values (0 largest side: no screen).
  static void calculateMaxPreviewSize(ZRSize& first, ZRSize& second);
  // The same with the factors of `settings`.
  static void calculateMaxPreviewSize(const KLSettings& settings, ZRSize& first, ZRSize& second);
  static void calculateMaxPreviewSize(ZRSize& first, ZRSize& second, int largestSide, double factor, double factorBig,
                                      double ratio);
  static bool isOptionKeyPressed();
  // Whether the folders tree may show the folder: false for the system's kernel and
  // device folders ("/proc", "/sys", "/dev", "/run" and everything below them), which hold
  // nothing to browse and are expensive to list; true otherwise.
  static bool isPathDisplayable(const ZRQtPath& path);
  // Whether a browser may go to the folder: false for a network share named by its server
  // ("//server/share", "\\\\server\\share"), which must be mounted first; unless `quiet`
  // the user is told so over `parent` ("Network Share is not Mounted").
  static bool canBrowsePath(const ZRQtPath& path, QWidget* parent, bool quiet);
  // Whether the path lies in the extras folders (by whole components): the shared extras
  // root and, unless `factoryOnly`, the user's too. False when the running product has none.
  static bool isExtrasPath(const ZRQtPath& path, bool factoryOnly);
  // Shows the items in the desktop's file manager (paths handed over as data).
  static void showInFileBrowser(const QList<ZRQtPath>& paths);

  // +1 in `thumbnail`: the image scaled to fit `size` with its sides in proportion, its
  // bounds' origin centring it in a frame of that size; with `checkerboard` laid over a
  // checkerboard. 1005 for no image or an empty size.
  static int32_t CreateThumbnailImage(ZRSize size, __ZRImage* image, __ZRImage*& thumbnail, bool checkerboard);

  // The cells of the size x size grid (aligned at multiples of size) that cover `area`, each
  // cut to `bounds`, row by row; cells outside the bounds are left out. Empty for an empty
  // area or a size below 1.
  static QList<ZRRect> getIntersectedTiles(const ZRRect& area, const ZRRect& bounds, int size);

  // Tells the user where a folder is that could not be shown (no file manager, no opener).
  static void tellNotShown(const QString& folder);
  // The entry that shows items in the desktop's file manager, in the desktop's words.
  static QString showInFileManagerText();

  // Text from outside (a request, an argument, a received path) as the log may hold it:
  // UTF-8, at most 256 characters, control characters escaped (ZRLogEscapeOutsideText).
  static QByteArray logText(const QString& outside);
  // How many entries of a list from outside are logged one by one; the rest are counted.
  static constexpr int kLoggedEntries = 10;

  // Colour profile lists. fillColorProfilePopup appends one item per installed profile
  // (text its display name, data its name), leaving out nameless profiles and the
  // working space "ProPhoto(2.2) RGB", and selects the item of `name` (ignoring case),
  // else the first; it does not clear the box. The result of reading the profile list.
  static int32_t fillColorProfilePopup(QComboBox* box, const QString& name);
  // The translated "Import Color Profile...", the last entry of such lists.
  static QString kImportColorProfileMenuItemText();
  // When `chosen` is the import entry: asks for an RGB profile file, imports it into the
  // user's profiles, adds it before the separator above the import entry (once) and selects
  // it; a cancel or a refused file selects `previous` again (a refusal says why). Other
  // choices stay. The box's signals are blocked while it changes. 0, 1007 for a cancel, or
  // the failure. A refusal is told under `productName`.
  static int32_t checkForColorProfileImport(QWidget* parent, QComboBox* box, const QString& chosen,
                                            const QString& previous, const QString& productName);
};
