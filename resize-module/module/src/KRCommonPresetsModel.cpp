#include "KRCommonPresetsModel.h"

#include "KREmitter.h"
#include "KRLog.h"

#include <ZRWidgets/MavrelFilePathValidator.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFile.h>
#include <ZRCore/ZRPresetManager.h>

#include <CoreFoundation/CoreFoundation.h>

#include <QImage>

namespace {

ZRString Z(const QString& text) { return ZRQtStringUtils::createZRStringFromQString(text); }

// The file path of a preset of a store; empty for a refused name.
QString PresetFile(ZRPresetManager& store, const QString& category, const QString& name) {
  CFURLRef url = store.copyPresetURL(Z(category), Z(name));
  if (url == nullptr) return QString();
  char path[4096];
  const bool ok = CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path);
  CFRelease(url);
  return ok ? QString::fromUtf8(path) : QString();
}

// A key made of file names, short and without control characters, for a log line.
QString Short(const QString& text) {
  QString shown = text.left(64);
  for (QChar& c : shown)
    if (c.category() == QChar::Other_Control) c = QLatin1Char('?');
  return text.size() > 64 ? shown + QStringLiteral("...") : shown;
}

}  // namespace

KRCommonPresetsModel::KRCommonPresetsModel(QObject* parent) : MavrelCommonPresetsModel(nullptr, parent) {}

QImage KRCommonPresetsModel::imageForItem(const ZRExploreKey&, const QSize&, bool) { return QImage(); }

void KRCommonPresetsModel::toggleFavorite(const ZRExploreKey& key) {
  ZRPresetManager* favourites = favoritesManager();
  if (favourites == nullptr || !hasItem(key)) return;
  const QString name = itemName(key);
  QString favourite = name;
  bool remove = favourites->checkFavorites(Z(name));  // the item is a favourite itself
  if (!remove) {
    ZRPresetManager* holder = presetManagerForID(key);
    if (holder == nullptr) return;
    const ZRExploreKey categoryKey = parent(key);
    const QString category = categoryKey.isValid() ? itemName(categoryKey) : QString();
    if (!category.isEmpty()) favourite = QStringLiteral("%1 - %2").arg(category, name);
    remove = favourites->checkFavorites(Z(favourite));
    if (!remove) {
      // Category and name come from folder and file names, but joined they may be too
      // long for one file name.
      const QString extension = ZRQtStringUtils::createQStringFromZRString(favourites->getFileExtension());
      const QString source = PresetFile(*holder, category, name);
      const QString target = PresetFile(*favourites, QString(), favourite);
      if (!MavrelFilePathValidator::isValidFileName(favourite + extension) || source.isEmpty() || target.isEmpty()) {
        KRLog("KRCommonPresetsModel::toggleFavorite() the favourite cannot be named", kZRBadArgumentErr);
        return;
      }
      // The preset's preview picture stays behind: the module shows none.
      if (!ZRFile::copy(Z(source), Z(target))) KRLog("KRCommonPresetsModel::toggleFavorite() copy failed", kZRUnexpectedErr);
    }
  }
  if (remove && !favourites->deletePreset(ZRString(), Z(favourite)))
    KRLog(QStringLiteral("Failed to deletePreset in BWModel::toggleFavorite for %1").arg(Short(key.show())), kZRUnexpectedErr);
  KREmitter::instance()->emitFavoritesChanged();
}
