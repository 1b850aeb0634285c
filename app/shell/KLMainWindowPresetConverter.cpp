// The developers' preset-converter run: every "TestPresets" folder of the application's
// data locations is converted on a worker thread while the main thread shows a busy
// progress, as a user's legacy presets would be.
#include "KLMainWindow.h"

#include "ZRPresetConverter.h"

#include <ZRCore/ZRLog.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QStandardPaths>

#include <thread>

int KLMainWindow::onTestPresetConverter() {
  const QStringList folders = QStandardPaths::locateAll(QStandardPaths::AppDataLocation, QStringLiteral("TestPresets"),
                                                        QStandardPaths::LocateDirectory);
  if (folders.isEmpty()) {
    ZRLogUTF8("Test presets: no \"TestPresets\" folder in the data locations.\n");
    return 0;
  }
  MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
  const bool shown = progress->beginProgress(this, nullptr, kMavrelProgressTypeBusy) == 0;
  int converted = 0;
  std::thread worker([&folders, &converted, progress, shown] {
    for (const QString& folder : folders) {
      ZRPresetConverter converter;
      if (converter.convert(folder)) ++converted;
    }
    if (shown) progress->endProgress();
  });
  if (shown) progress->runProgressIndeterminate(tr("Converting presets"));
  worker.join();
  if (shown) progress->endProgress();
  return converted;
}
