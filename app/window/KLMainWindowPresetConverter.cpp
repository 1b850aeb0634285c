// The developers' preset-converter run: every "TestPresets" folder in the product's own data
// folders (the user's, then the shared one) is converted on a worker thread while the main
// thread shows a busy progress, as a user's legacy presets would be.
#include "KLMainWindow.h"

#include "KLHostConfig.h"
#include "ZRPresetConverter.h"

#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QFileInfo>

#include <thread>

QStringList KLMainWindow::testPresetFolders() const {
  const QString product = mContext.hostConfig().productKey();
  QStringList folders;
  for (const ZRQtPath& data : {ZRQtPathUtils::getUserAppDataPathForProduct(product),
                               ZRQtPathUtils::getSystemDataPathForProduct(product)}) {
    if (data.text().isEmpty()) continue;
    const QString folder = data.text() + QStringLiteral("/TestPresets");
    if (QFileInfo(folder).isDir() && !folders.contains(folder)) folders.append(folder);
  }
  return folders;
}

int KLMainWindow::onTestPresetConverter() {
  const QStringList folders = testPresetFolders();
  if (folders.isEmpty()) {
    ZRLogUTF8("Test presets: no \"TestPresets\" folder in the product's data folders.\n");
    return 0;
  }
  MavrelProgressMgr* progress = &mContext.progress();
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
