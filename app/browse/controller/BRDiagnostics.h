// BRDiagnostics: the browse module's metadata diagnostics for developers: the text form of
// a photo's catalogued metadata, shown in a box (as plain text: metadata comes from the
// files) or saved to a file. Main thread.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <QString>

#include <memory>
#include <stdint.h>

class KLAppContext;
class MavrelMessageBox;
class QWidget;

class BRDiagnostics {
 public:
  // The catalogue's metadata of the photo as text; an error text when a step fails; empty
  // for an empty path.
  static QString prepareMetaDataDump(const KLAppContext& context, const ZRQtPath& path);
  // The box that shows a photo's metadata: its text is never read as markup.
  static std::unique_ptr<MavrelMessageBox> metadataBox(const ZRQtPath& path, const QString& dump);
  // Shows the metadata of the path in that box.
  static void showMetaData(const KLAppContext& context, const ZRQtPath& path);
  // Writes the dump to the file as UTF-8 through a temporary file: 0 or the error.
  static int32_t writeMetaDataDump(const QString& dump, const QString& file);
  // Catalogues an already scanned folder four levels deep: empty text, or the warning
  // that tells why it was not done.
  static QString catalogFolder(const KLAppContext& context, const ZRQtPath& folder);
};
