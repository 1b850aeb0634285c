#include "BRUtils.h"

#include "KLAppWindow.h"
#include "KLUtils.h"

#include <ZRCore/ZRLog.h>
#include <ZRQtCore/ZRExploreAlbum.h>
#include <ZRQtCore/ZRExploreService.h>
#include <ZRQtCore/ZRQtErrorText.h>
#include <ZRQtCore/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/ZRWidgetsSort.h>

#include <QPushButton>

#include <algorithm>

QString BRUtils::errorSource(const QString& title, const QString& details) {
  QString source = tr("Photo Error");
  if (!title.isEmpty()) source += QStringLiteral(" %1").arg(title);
  if (!details.isEmpty()) source += QStringLiteral(" (%1)").arg(details);
  return source;
}

void BRUtils::reportError(int32_t code, const QString& title, const QString& details) {
  if (code == 0 || code == kUserCancelledErr) return;
  const QString message = ZRQtErrorText::instance()->getFileSystemErrorText(code);
  CFStringRef source = ZRQtStringUtils::createCFStringRefFromQString(errorSource(title, details));
  CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(message);
  // The message is data: it goes through a fixed pattern.
  ZRLogWithParams(1, source, code, CFSTR("%@"), text);
  if (source) CFRelease(source);
  if (text) CFRelease(text);
  MavrelMessageBox box(KLAppWindow::dialogParent());
  box.setWindowTitle(title);
  box.setText(message);
  box.setIcon(QMessageBox::Warning);
  box.addButton(tr("Close"), QMessageBox::AcceptRole);
  QPushButton* showLog = box.addButton(tr("Show Log"), QMessageBox::RejectRole);
  box.exec();
  if (box.clickedButton() == showLog) KLUtils::openLog();
}

bool BRUtils::isVisible(const QString& name) {
  if (name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const char* suffix : {".app", ".aplibrary", ".lrdata", ".pkg", ".mpkg"})
    if (name.endsWith(QLatin1String(suffix), Qt::CaseSensitive)) return false;
  if (name == QLatin1String("Photo Booth Library")) return false;
  return !name.startsWith(QLatin1Char('.'));
}

QString BRUtils::trFilterPanePresetDisplayName(const QString& name) {
  static const char* const kPresets[] = {
      "\u2605 and higher", "\u2605\u2605 and higher", "\u2605\u2605\u2605 and higher",
      "\u2605\u2605\u2605\u2605 and higher", "\u2605\u2605\u2605\u2605\u2605", "Disliked (Rejects)",
      "Liked and Not Set", "Liked", "Recent Likes", "Red Label"};
  for (const char* preset : kPresets)
    if (name == QString::fromUtf8(preset)) return tr(preset);
  return name;
}

void BRUtils::sortAlbums(QList<ZRExploreAlbum*>& albums) {
  std::sort(albums.begin(), albums.end(), [](ZRExploreAlbum* a, ZRExploreAlbum* b) {
    return NaturalStringCompare(a->name(), b->name(), Qt::CaseInsensitive) < 0;
  });
}

int32_t BRUtils::getAllAlbumsSorted(QList<ZRExploreAlbum*>& albums) {
  ZRExploreService* service = ZRExploreService::sharedInstance();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  const int32_t result = service->getAllAlbums(albums);
  if (result != 0) return result;
  sortAlbums(albums);
  return 0;
}
