// KLExternalEditorMgr: hands photos selected in the browser to another application. The
// applications are the desktop entries of the known products found in the XDG application
// folders (highest version of each product) and the entries the user picked by hand (kept
// in the settings). It fills the Send-to entries of the browse menus, prepares the photos
// (the photo itself, a copy the document manager makes, or duplicates of read-only photos),
// embeds the catalogue's metadata, and starts the application with them — its Exec line
// split by the desktop-entry rules, without a shell.
//
// The roads to the user and the file system that tests replace are the hooks below.
//
// Main thread only; nothing is locked.
#pragma once

#include "KLServiceAsk.h"
#include "KLExternalEditor.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdint.h>

class QAction;
class QMenu;
class QFileInfo;

class KLExternalEditorMgr : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    // Starts the program; false when it could not start.
    std::function<bool(const QString& program, const QStringList& arguments)> launch;
    // Whether the photo may be handed over as it is (not in the extras, folder writeable).
    std::function<bool(const ZRQtPath& path)> writeable;
    // "Duplicate the selected items(s)?"
    std::function<bool()> agreeToDuplicate;
    // The folder for duplicates; empty when none was chosen.
    std::function<QString()> chooseFolder;
    // A desktop entry the user picks; empty when cancelled.
    std::function<QString()> chooseApplication;
    // Copies the photos (with their sidecars) into the folder: 0 and the copies' paths in
    // order, or the failure.
    std::function<int32_t(const QList<ZRQtPath>& photos, const QString& folder, QList<ZRQtPath>& copies)> copy;
    // Embeds the catalogue's metadata into the photos: 0, a failed check (1), or the failure.
    std::function<int32_t(const QList<ZRQtPath>& photos)> embed;
    // Opens the photos for the editor through the document manager: false when refused or
    // cancelled; `loaded` holds the copies the edit options made.
    std::function<bool(const QString& editor, const QList<ZRQtPath>& photos, QList<ZRQtPath>& loaded)> loadDoc;
    // Tells the user that the application did not start.
    std::function<void(const QString& text)> warn;
  };

  // The manager of the process, owned by the application's services (KLAppServices), which
  // make it with create and load it on first use.
  static KLExternalEditorMgr* sharedInstance();
  // A manager over the desktop's application folders and the program's own hooks, not yet
  // loaded.
  static KLExternalEditorMgr* create(const KLAppContext& context);

  // A manager over the folders of desktop entries (tests); load() searches them. The stored
  // user editors are those of the settings of `context`, asked at each use.
  KLExternalEditorMgr(const KLAppContext& context, const QStringList& applicationFolders, const Hooks& hooks);
  ~KLExternalEditorMgr() override;

  // Searches the application folders, then adds the stored user editors (paths that no
  // longer exist are removed from the settings).
  void load();

  QList<QAction*> fillMenu(QMenu* menu, KLPathProvider* provider, bool enabled);
  void editItems(QList<ZRQtPath>& paths, const QString& name);
  KLExternalEditor* editorWithName(const QString& name) const;
  KLEditorType productsWeAreLookingFor(const QString& name, bool = false) const;
  QString keyForType(KLEditorType type) const;
  // +1, or null when the file is no usable desktop entry.
  KLExternalEditor* createExternalEditor(const QString& entryPath, bool recordOnMatch, KLEditorType type) const;
  KLExternalEditor* addExternalEditorDynamic(const QString& entryPath, KLEditorType type);
  KLExternalEditor* addExternalEditorStatic(const QString& entryPath);
  void addExternalEditorDisplay(KLExternalEditor* editor);
  static int indexOfEditor(const QList<KLExternalEditor*>& list, KLExternalEditor::Comparator comparator,
                           const KLExternalEditor* editor, bool* found);
  void searchForApps();

  bool copyItemsToEditableLocation(const QString& name, QList<ZRQtPath>& paths, QList<ZRQtPath>& out);
  // 0 with the duplicates appended to `out`; 1 when no usable folder was chosen, or the
  // copy's failure.
  int32_t processCopies(QList<ZRQtPath>& readOnly, QList<ZRQtPath>& out);

  const QList<KLExternalEditor*>& editors() const { return mEditors; }
  const QList<KLExternalEditor*>& displayEditors() const { return mDisplayEditors; }
  const QList<KLExternalEditorDesc>& knownEditors() const { return mKnownEditors; }
  Hooks& hooks() { return mHooks; }

 signals:
  void favoriteAdded(const ZRQtPath& path);

 public slots:
  void onExternalEditorClicked();
  void onExternalEditorOtherClicked();

 private:
  // The roads of the application's services of `context`.
  static Hooks applicationHooks(const KLAppContext& context);
  void searchFolder(const QString& folder, int depth);

  const KLServiceAsk<KLSettings&> mSettings;
  QStringList mFolders;
  Hooks mHooks;
  QList<KLExternalEditorDesc> mKnownEditors;
  QList<KLExternalEditor*> mEditors;         // one reference each; name then version
  QList<KLExternalEditor*> mDisplayEditors;  // one reference each; display name
};
