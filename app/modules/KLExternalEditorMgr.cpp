/*
 * Finds the applications photos can be sent to, offers them in menus and starts the chosen one on
 * editable files. load() searches the application folders for known products and then adds the
 * entries remembered in the settings. mEditors is sorted by name and version and serves lookups;
 * mDisplayEditors holds the same records sorted by display name for fillMenu(). A click reaches
 * editItems(), which has the photos made editable, reads the desktop entry again and launches its
 * commands. Dialogs, copying, documents and process starts all go through the hooks built in
 * applicationHooks().
 */
#include "KLExternalEditorMgr.h"

#include "KLAppServiceProvider.h"

#include "BREmbedMetaData.h"
#include "KLAppWindow.h"
#include "KLDesktopEntry.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLFileOpItem.h"
#include "KLFileOpItemGroup.h"
#include "KLFileOpItemGroups.h"
#include "KLFileOpService.h"
#include "KLFileUtils.h"
#include "KLHostConfig.h"
#include "KLOpenInfo.h"
#include "KLSendToExternalAppDlg.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>

namespace {


// Desktop entries may sit in vendor folders below an application folder.
constexpr int kMaxSearchDepth = 3;

// The version of an entry: up to three dot-separated numbers; what is missing or not a
// number counts as 0.
void parseVersion(const QString& text, uint32_t& major, uint32_t& minor, uint32_t& third) {
  // "12.1" gives 12, 1, 0 and "12.0.3b" gives 12, 0, 0, because a part has to be a number as a
  // whole. Parts after the third are ignored.
  const QStringList parts = text.split(QLatin1Char('.'));
  uint32_t* out[] = {&major, &minor, &third};
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    const uint value = i < parts.size() ? parts[i].trimmed().toUInt(&ok) : 0;
    *out[i] = ok ? value : 0;
  }
}

QString normalized(const QString& path) { return QDir::fromNativeSeparators(path); }

}  // namespace

KLExternalEditorMgr* KLExternalEditorMgr::sharedInstance() {
  return &KLAppServiceProvider::process("external editors").externalEditors();
}

KLExternalEditorMgr* KLExternalEditorMgr::create(const KLAppContext& context) {
  return new KLExternalEditorMgr(context, QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation),
                                 applicationHooks(context));
}

// Nothing is searched here; the lists stay empty until load() runs. Folders and hooks come from
// the caller, so the class can work without the real application folders and dialogs.
KLExternalEditorMgr::KLExternalEditorMgr(const KLAppContext& context, const QStringList& applicationFolders,
                                         const Hooks& hooks)
    : mSettings(context, &KLAppContext::settings), mFolders(applicationFolders), mHooks(hooks) {
  qRegisterMetaType<KLExternalEditorData>("KLExternalEditorData");
  // The order is the matching priority: the longer names of one maker come first.
  const QString nik = QStringLiteral("Nik Collection");
  // For example, "Adobe Photoshop Lightroom 5" also starts with "Adobe Photoshop"; it is
  // recognised as Lightroom only because that row is tested first. A new row whose prefix begins
  // with another row's prefix must stand above it.
  mKnownEditors = {
      {{QStringLiteral("Adobe Lightroom"), QStringLiteral("Adobe Photoshop Lightroom")}, kKLEditorLightroom, QStringLiteral("Lightroom")},
      {{QStringLiteral("Adobe Photoshop Elements")}, kKLEditorElements, QStringLiteral("Elements")},
      {{QStringLiteral("Adobe Photoshop")}, kKLEditorPhotoshop, QStringLiteral("Photoshop")},
      {{QStringLiteral("Aperture")}, kKLEditorAperture, QStringLiteral("Aperture")},
      {{nik, QStringLiteral("Analog Efex Pro")}, kKLEditorNikAnalog, QStringLiteral("NikAnalog")},
      {{nik, QStringLiteral("Color Efex Pro")}, kKLEditorNikColor, QStringLiteral("NikColor")},
      {{nik, QStringLiteral("Dfine2")}, kKLEditorNikDfine, QStringLiteral("NikDfine")},
      {{nik, QStringLiteral("HDR Efex Pro")}, kKLEditorNikHDR, QStringLiteral("NikHDR")},
      {{nik, QStringLiteral("Sharpener Pro 3 Output")}, kKLEditorNikSharpenerOutput, QStringLiteral("NikSharpenerOutput")},
      {{nik, QStringLiteral("Sharpener Pro 3 Raw")}, kKLEditorNikSharpenerRaw, QStringLiteral("NikSharpenerRaw")},
      {{nik, QStringLiteral("Silver Efex")}, kKLEditorNikSilver, QStringLiteral("NikSilver")},
      {{nik, QStringLiteral("Viveza")}, kKLEditorNikViveza, QStringLiteral("NikViveza")},
  };
}

// Each list gives back its own reference; a record that is in both was counted twice.
KLExternalEditorMgr::~KLExternalEditorMgr() {
  for (KLExternalEditor* editor : mEditors) editor->Release();
  for (KLExternalEditor* editor : mDisplayEditors) editor->Release();
}

void KLExternalEditorMgr::load() {
  // The search comes first, so a remembered entry that equals a found one in name and version
  // joins that record instead of adding a second one.
  searchForApps();
  QStringList stored;
  mSettings().externalEditors(stored);
  for (const QString& path : stored) {
    if (QFileInfo::exists(path)) {
      addExternalEditorStatic(path);
    } else {
      // An entry whose file is gone is forgotten for good. The loop walks its own copy of the
      // list, so changing the settings here does not disturb it.
      mSettings().removeExternalEditor(path);
    }
  }
}

KLEditorType KLExternalEditorMgr::productsWeAreLookingFor(const QString& name, bool) const {
  for (const KLExternalEditorDesc& row : mKnownEditors)
    if (row.matches(name)) return row.type;
  return kKLEditorNone;
}

QString KLExternalEditorMgr::keyForType(KLEditorType type) const {
  for (const KLExternalEditorDesc& row : mKnownEditors)
    if (row.type == type) return row.key;
  return QString();
}

// The caller receives the record with one reference, and must either put it into a list or release
// it. Null when the file is no acceptable desktop entry.
KLExternalEditor* KLExternalEditorMgr::createExternalEditor(const QString& entryPath, bool recordOnMatch,
                                                            KLEditorType type) const {
  const std::optional<KLDesktopEntry> entry = KLDesktopEntry::read(entryPath);
  if (!entry) return nullptr;
  auto* editor = new KLExternalEditor();
  // A known product gets its table key as name, so "Adobe Photoshop CS5" and "Adobe Photoshop CS4"
  // are both "Photoshop" and compare as versions of one product. The entry's own name lives on in
  // mDisplayName.
  editor->name = type != kKLEditorNone ? keyForType(type) : entry->name();
  editor->path = entryPath;
  parseVersion(entry->version(), editor->major, editor->minor, editor->third);
  editor->recordOnMatch = recordOnMatch;
  editor->type = type;
  editor->mDisplayName = entry->name();
  // These releases carry no usable version of their own.
  static const struct {
    const char* name;
    uint32_t major;
  } kFixed[] = {{"Adobe Photoshop CS5", 12}, {"Adobe Photoshop CS4", 11}, {"Adobe Photoshop CS3", 10}, {"Adobe Photoshop CS2", 9}};
  for (const auto& fixed : kFixed) {
    // The name must match exactly, including case; the fixed number then replaces whatever the
    // entry said. This ranks CS5 (12) above CS4 (11).
    if (editor->mDisplayName == QLatin1String(fixed.name)) {
      editor->major = fixed.major;
      editor->minor = 0;
      editor->third = 0;
    }
  }
  return editor;
}

// Binary search for the first record that is not less than the given one, which is also where it
// has to be inserted. In A, B, D a search for C looks at B, then at D, and answers 2 with found
// false. The list must already be sorted in an order that agrees with the comparator.
int KLExternalEditorMgr::indexOfEditor(const QList<KLExternalEditor*>& list, KLExternalEditor::Comparator comparator,
                                       const KLExternalEditor* editor, bool* found) {
  if (found != nullptr) *found = false;
  if (list.isEmpty() || comparator == nullptr) return 0;
  int low = 0, high = static_cast<int>(list.size());
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (comparator(list[middle], editor) < 0) low = middle + 1;
    else high = middle;
  }
  if (found != nullptr) *found = low < list.size() && comparator(list[low], editor) == 0;
  return low;
}

// Takes in an entry met by the folder search. It returns the record only if that was inserted or
// replaced an older version, otherwise null.
KLExternalEditor* KLExternalEditorMgr::addExternalEditorDynamic(const QString& entryPath, KLEditorType type) {
  KLExternalEditor* editor = createExternalEditor(entryPath, true, type);
  if (editor == nullptr) return nullptr;
  bool found = false;
  // Compares by name alone, so another version of the same product counts as found.
  const int index = indexOfEditor(mEditors, &KLExternalEditor::cfCompareName, editor, &found);
  if (!found) {
    mEditors.insert(index, editor);
    return editor;
  }
  // Only the highest version of each product stays.
  if (editor->compare(*mEditors[index]) > 0) {
    mEditors[index]->Release();
    mEditors[index] = editor;
    return editor;
  }
  editor->Release();
  return nullptr;
}

// Takes in an entry the user chose or the settings remember. Unlike the folder search it accepts
// unknown products, and it compares by name and version, so several versions of one product can
// stand side by side. The returned record belongs to the lists; the caller must not release it.
KLExternalEditor* KLExternalEditorMgr::addExternalEditorStatic(const QString& entryPath) {
  const std::optional<KLDesktopEntry> entry = KLDesktopEntry::read(entryPath);
  if (!entry) return nullptr;
  KLExternalEditor* editor = createExternalEditor(entryPath, true, productsWeAreLookingFor(entry->name()));
  if (editor == nullptr) return nullptr;
  bool found = false;
  const int index = indexOfEditor(mEditors, &KLExternalEditor::cfCompare, editor, &found);
  if (found) {
    KLExternalEditor* existing = mEditors[index];
    // The flag lets the first match write the path to the settings and keeps later matches from
    // writing again.
    if (existing->recordOnMatch) {
      existing->recordOnMatch = false;
      mSettings().addExternalEditor(entryPath);
    }
    editor->Release();
    return existing;
  }
  // The reference from creation passes to mEditors; the display list takes another one of its own.
  // Both lists must receive the record, as the menu is filled from one and clicks are looked up in
  // the other.
  mEditors.insert(index, editor);
  addExternalEditorDisplay(editor);
  mSettings().addExternalEditor(entryPath);
  return editor;
}

void KLExternalEditorMgr::addExternalEditorDisplay(KLExternalEditor* editor) {
  // Records with the same display name are all kept; a new one goes in front of its equals.
  const int index = indexOfEditor(mDisplayEditors, &KLExternalEditor::cfCompareDisplayName, editor, nullptr);
  editor->AddRef();
  mDisplayEditors.insert(index, editor);
}

void KLExternalEditorMgr::searchForApps() {
  for (const QString& folder : mFolders) searchFolder(folder, 0);
  // Only done once all folders are searched: until then a higher version may still replace and
  // release a record, and the display list would go on showing the old one.
  for (KLExternalEditor* editor : mEditors) addExternalEditorDisplay(editor);
}

void KLExternalEditorMgr::searchFolder(const QString& folder, int depth) {
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& info : entries) {
    if (info.isDir()) {
      // With a limit of 3, the folder itself and two levels below it are searched. Linked folders
      // are skipped, so a link that points back up cannot lead the search in circles.
      if (depth + 1 < kMaxSearchDepth && !info.isSymLink()) searchFolder(info.filePath(), depth + 1);
      continue;
    }
    if (info.suffix() != QLatin1String("desktop")) continue;
    const std::optional<KLDesktopEntry> entry = KLDesktopEntry::read(info.filePath());
    if (!entry) continue;
    const KLEditorType type = productsWeAreLookingFor(entry->name());
    // The search takes only products from the table; other applications get in through "Send to
    // Other Application..." or the settings.
    if (type == kKLEditorNone) continue;
    addExternalEditorDynamic(info.filePath(), type);
  }
}

// The name is the display name, compared exactly, as fillMenu() stored it in the action. The
// pointer is lent without an additional reference.
KLExternalEditor* KLExternalEditorMgr::editorWithName(const QString& name) const {
  for (KLExternalEditor* editor : mEditors)
    if (editor->displayName() == name) return editor;
  return nullptr;
}

QList<QAction*> KLExternalEditorMgr::fillMenu(QMenu* menu, KLPathProvider* provider, bool enabled) {
  QList<QAction*> actions;
  if (menu == nullptr) return actions;
  for (KLExternalEditor* editor : mDisplayEditors) {
    // The desktop file may have been deleted since load(). The record stays in the lists and is
    // only left out of this menu.
    if (!editor->exists()) continue;
    QString shown = editor->displayName();
    // A single "&" in a menu text marks the shortcut letter and would not be shown; doubled, it
    // appears as itself.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* action = menu->addAction(tr("Send to %1").arg(shown));
    // The action carries the name without the doubled "&", since editorWithName() has to find it
    // again. The provider is only pointed to and must live as long as the action can be triggered.
    action->setData(QVariant::fromValue(KLExternalEditorData(editor->displayName(), provider)));
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, &KLExternalEditorMgr::onExternalEditorClicked);
    actions.append(action);
  }
  QAction* other = menu->addAction(tr("Send to Other Application..."));
  other->setData(QVariant::fromValue(KLExternalEditorData(QString(), provider)));
  other->setEnabled(enabled);
  connect(other, &QAction::triggered, this, &KLExternalEditorMgr::onExternalEditorOtherClicked);
  actions.append(other);
  menu->addSeparator();
  return actions;
}

void KLExternalEditorMgr::onExternalEditorClicked() {
  // The sender is known only while a signal is being delivered; called directly, the slot does
  // nothing.
  auto* action = qobject_cast<QAction*>(sender());
  if (action == nullptr) return;
  const KLExternalEditorData data = action->data().value<KLExternalEditorData>();
  if (data.pathProvider == nullptr) return;
  // The paths are requested at the click, not when the menu was filled, so the provider can answer
  // with the selection of that moment.
  QList<ZRQtPath> paths = data.pathProvider->paths();
  editItems(paths, data.editorName);
}

void KLExternalEditorMgr::onExternalEditorOtherClicked() {
  auto* action = qobject_cast<QAction*>(sender());
  if (action == nullptr || !mHooks.chooseApplication) return;
  const KLExternalEditorData data = action->data().value<KLExternalEditorData>();
  const QString chosen = mHooks.chooseApplication();
  // Cancelling the dialog gives an empty name. The ending is checked here as well because a file
  // name can be typed in past the dialog's filter.
  if (chosen.isEmpty() || !chosen.endsWith(QLatin1String(".desktop"))) return;
  // This also remembers the application, so menus filled from now on list it by itself.
  KLExternalEditor* editor = addExternalEditorStatic(chosen);
  if (editor == nullptr || data.pathProvider == nullptr) return;
  QList<ZRQtPath> paths = data.pathProvider->paths();
  // Uses the name of the returned record: if an equal one was already listed, that is the one that
  // gets started.
  editItems(paths, editor->displayName());
}

// Photos are made editable first, and nothing starts if that fails or is declined. The program and
// its arguments are then taken from the desktop file as it is now, because the record keeps only
// its path.
void KLExternalEditorMgr::editItems(QList<ZRQtPath>& paths, const QString& name) {
  KLExternalEditor* editor = editorWithName(name);
  if (editor == nullptr) return;
  QList<ZRQtPath> out;
  if (!copyItemsToEditableLocation(name, paths, out)) return;
  const std::optional<KLDesktopEntry> entry = KLDesktopEntry::read(editor->path);
  if (!entry) {
    ZRLogUTF8("KLExternalEditorMgr: %s is no application entry any more\n", KLUtils::logText(editor->path).constData());
    return;
  }
  QStringList files;
  for (const ZRQtPath& path : out) {
    if (path.text().isEmpty()) continue;
    // Announced for each file before any program starts, so it does not tell whether the launch
    // succeeded.
    emit favoriteAdded(path);
    files.append(path.text());
  }
  for (const KLDesktopEntry::Command& command : entry->commandsFor(files)) {
    // The first failed start ends the loop with one warning, so an entry that needs one start per
    // photo does not warn once for each. Programs already started keep running.
    if (mHooks.launch && mHooks.launch(command.program, command.arguments)) continue;
    ZRLogUTF8("KLExternalEditorMgr: %s did not start\n", KLUtils::logText(command.program).constData());
    if (mHooks.warn) mHooks.warn(tr("%1 could not be started.").arg(editor->displayName()));
    return;
  }
}

// Fills out with the files the editor shall open; false means that nothing may be sent. If all
// photos are writeable, the document hook may replace them with edited copies. If even one is not,
// the user is asked for duplicates instead and the document hook is not used.
bool KLExternalEditorMgr::copyItemsToEditableLocation(const QString& name, QList<ZRQtPath>& paths, QList<ZRQtPath>& out) {
  QList<ZRQtPath> readOnly;
  for (const ZRQtPath& path : paths) {
    // Without a writeable hook each photo counts as read-only.
    if (mHooks.writeable && mHooks.writeable(path)) out.append(path);
    else readOnly.append(path);
  }
  auto embed = [this](const QList<ZRQtPath>& photos) {
    if (photos.isEmpty() || !mHooks.embed) return true;
    const int32_t result = mHooks.embed(photos);
    // A photo that cannot be written only skips the embedding (the check said so).
    return result == 0 || result == 1;
  };
  if (readOnly.isEmpty()) {
    QList<ZRQtPath> loaded;
    if (!mHooks.loadDoc || !mHooks.loadDoc(name, paths, loaded)) return false;
    if (!loaded.isEmpty()) {
      // The saved copies take the place of the originals collected above. An empty list means that
      // the originals themselves are to be edited, and these get their metadata embedded first.
      out = loaded;
      return true;
    }
    return embed(out);
  }
  if (!mHooks.agreeToDuplicate || !mHooks.agreeToDuplicate()) {
    // Declined: nothing is sent, so nothing is embedded either.
    return false;
  }
  // The copies are appended after the writeable photos, so with a mixed selection the editor may
  // receive the files in another order than they were selected.
  if (processCopies(readOnly, out) != 0) return false;
  return embed(out);
}

// Copies the read-only photos into a folder the user picks and adds the copies to out; out stays
// unchanged on any failure. The folder must pass the same test as the photos, or the copies could
// not be edited either.
int32_t KLExternalEditorMgr::processCopies(QList<ZRQtPath>& readOnly, QList<ZRQtPath>& out) {
  const QString folder = mHooks.chooseFolder ? mHooks.chooseFolder() : QString();
  // Without a folder to copy into nothing can be sent: a failure, or the editor would start
  // without the read-only photos.
  if (folder.isEmpty() || !mHooks.writeable || !mHooks.writeable(ZRQtPath(folder, true))) return 1;
  QList<ZRQtPath> copies;
  const int32_t result = mHooks.copy ? mHooks.copy(readOnly, folder, copies) : kZRNotSupportedErr;
  if (result != 0) return result;
  out.append(copies);
  return 0;
}

// ---- The application's roads ------------------------------------------------------------------------

KLExternalEditorMgr::Hooks KLExternalEditorMgr::applicationHooks(const KLAppContext& context) {
  // The hooks outlive this call, which is why each lambda that needs the context captures it by
  // value.
  Hooks hooks;
  hooks.launch = [](const QString& program, const QStringList& arguments) {
    // The program runs independently and goes on when this application ends. The result tells only
    // whether it started, and the arguments are passed as a list, with no shell in between.
    return QProcess::startDetached(program, arguments);
  };
  hooks.writeable = [](const ZRQtPath& path) { return !KLUtils::isExtrasPath(path, false) && KLUtils::isPathWriteable(path); };
  hooks.agreeToDuplicate = [context] {
    return MavrelMessageBox::question(context.dialogParent(), context.hostConfig().productName(),
                                      tr("Duplicate the selected items(s)?")) == QMessageBox::Yes;
  };
  hooks.chooseFolder = [context] {
    return QFileDialog::getExistingDirectory(context.dialogParent(), QStringLiteral("Choose a directory"), QString(),
                                             QFileDialog::ShowDirsOnly);
  };
  hooks.chooseApplication = [context] {
    return QFileDialog::getOpenFileName(context.dialogParent(), tr("Choose the application"),
                                        QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation),
                                        QStringLiteral("*.desktop"));
  };
  hooks.copy = [context](const QList<ZRQtPath>& photos, const QString& folder, QList<ZRQtPath>& copies) -> int32_t {
    KLFileOpItemGroups* groups = KLFileUtils::createFileOperation(photos, ZRQtPath(folder, true));
    if (groups == nullptr) return kZRAllocationErr;
    const int32_t result = context.fileOps().copySelection(groups);
    if (result == 0) {
      for (KLFileOpItemGroup* group : groups->groups()) {
        for (KLFileOpItem* item : group->items()) {
          if (item->role() != 1) continue;
          const QString destination = item->destination().text();
          // If no file lies at the item's planned destination, the path is put together from the
          // folder and the source's file name: "/a/x.jpg" copied to "/b" is then reported as
          // "/b/x.jpg".
          copies.append(QFileInfo(destination).isFile()
                            ? item->destination()
                            : ZRQtPath(folder + QLatin1Char('/') + QFileInfo(item->source().text()).fileName()));
        }
      }
    }
    // Released after success and failure alike, and only once the destinations have been read from
    // its items.
    groups->Release();
    return result;
  };
  hooks.embed = [context](const QList<ZRQtPath>& photos) -> int32_t {
    ZRExploreService* catalogue = context.exploreAddRef();
    if (catalogue == nullptr) return 0;  // nothing catalogued, nothing to embed
    QList<ZRExploreKey> keys;
    for (const ZRQtPath& photo : photos) {
      ZRExploreKey key;
      // Photos the catalogue gives no key for are passed over; if none is left, there is nothing
      // to do and the result is success.
      if (catalogue->keyFromPath(photo, key) == 0) keys.append(key);
    }
    catalogue->Release();
    if (keys.isEmpty()) return 0;
    BREmbedMetaData command(context, keys);
    // 1 is the answer the caller tolerates: the photos are then sent without embedding. Any other
    // failure of burn() stops the sending.
    if (!command.preflight(false)) return 1;
    return command.burn();
  };
  hooks.loadDoc = [context](const QString& editor, const QList<ZRQtPath>& photos, QList<ZRQtPath>& loaded) {
    if (photos.isEmpty()) return false;
    KLDocMgr* docs = &context.docMgr();
    QStringList before;
    // Notes which documents are open beforehand, the only way the loop below can tell the user's
    // documents from those this request opens.
    for (int i = 0; i < docs->count(); ++i) before.append(normalized(docs->docAtIndex(i)->docPath()));
    QStringList requested;
    for (const ZRQtPath& photo : photos) requested.append(photo.text());
    // The "Edit In" dialog decides between the photo itself and a copy, and the copy's form;
    // switched off, the last choice stands.
    KLDocEditOptions options;
    options = context.settings().mDocEditOptions;
    if (context.settings().showDocEditOptions()) {
      KLSendToExternalAppDlg dialog(context, context.dialogParent());
      // Cancelling the dialog returns false, which ends the whole sending; the stored options
      // change only after it was confirmed.
      if (!dialog.run(requested, editor, options)) return false;
      context.settings().mDocEditOptions = options;
    }
    KLOpenInfo request(requested);
    request.mPluginID = editor;
    request.mEditOptions = options;
    request.mShowDialog = false;
    request.mUseLastOptions = false;
    request.mRender = options.mAction != kKLDocEditOriginal;
    request.mExternalEdit = true;
    request.mOpenInTab = false;
    KLDoc* remembered = docs->current();
    const int opened = docs->loadDocs(request);
    if (opened <= 0) return false;
    QList<KLDoc*> ours;
    bool saved = true;
    for (int i = 0; i < docs->count(); ++i) {
      KLDoc* doc = docs->docAtIndex(i);
      const QString path = normalized(doc->docPath());
      if (before.contains(path)) continue;
      ours.append(doc);
      // The photo itself was opened, so no copy has to be saved. It is still in ours and gets
      // closed; with loaded left empty the caller sends the original path.
      if (requested.contains(path)) continue;
      // A copy the edit options made: it must reach its file before the editor opens it.
      docs->setCurrent(doc, false);
      // A failed save does not leave the loop: the remaining documents must still be collected so
      // that all of them are closed. The false at the end then keeps the editor from starting.
      if (docs->save(doc) != 0) saved = false;
      else loaded.append(ZRQtPath(path));
    }
    // Only what this request opened is closed, each once; the user's documents stay.
    docs->setCurrent(docs->indexForDoc(remembered) >= 0 && !ours.contains(remembered) ? remembered : nullptr, false);
    // Closing waits until the loop by index has ended, as removing documents during it would shift
    // the positions still to be visited.
    for (KLDoc* doc : ours) docs->removeDoc(doc, false);
    return saved;
  };
  hooks.warn = [context](const QString& text) {
    MavrelMessageBox::warning(context.dialogParent(), context.hostConfig().productName(), text);
  };
  return hooks;
}
