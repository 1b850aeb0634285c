/*
 * Lists the entries of a source folder into a member list and the debug output. A missing folder
 * leaves the list as it was, and calling initialize again appends the same entries a second time.
 */
#include "TLFileTest.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

TLFileTest::TLFileTest(const QString& sourceFolder, const QString& destinationFolder)
    : mSourceFolder(sourceFolder), mDestinationFolder(destinationFolder) {}

TLFileTest::~TLFileTest() = default;

void TLFileTest::initialize() {
  if (mSourceFolder.isEmpty() || !QFileInfo(mSourceFolder).isDir()) return;
  const QDir folder(mSourceFolder);
  const QStringList names =
      folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
  for (const QString& name : names) {
    const QString path = folder.filePath(name);
    mSourceEntries.append(path);
    qDebug().noquote() << path;
  }
}

void TLFileTest::run() { initialize(); }
