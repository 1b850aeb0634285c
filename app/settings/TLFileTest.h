// TLFileTest: a small file-operation fixture of the functional-test tooling. The caller
// names the source and destination folders (a harness's temporary folders); initialize
// lists the source folder's entries.
#pragma once

#include <QString>
#include <QStringList>

class TLFileTest {
 public:
  TLFileTest(const QString& sourceFolder, const QString& destinationFolder);
  virtual ~TLFileTest();

  // Appends the path of each entry of the source folder (files and folders, "." and ".."
  // left out, in no particular order) to the list and writes it to the debug output.
  void initialize();
  void run();

  const QString& sourceFolder() const { return mSourceFolder; }
  const QString& destinationFolder() const { return mDestinationFolder; }
  const QStringList& sourceEntries() const { return mSourceEntries; }

 private:
  QString mSourceFolder;
  QString mDestinationFolder;
  QStringList mSourceEntries;
};
