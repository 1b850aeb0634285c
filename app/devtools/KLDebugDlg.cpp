/*
 * Shows the debug switches and runs diagnostic dumps of the preview model, the composite image and
 * the video memory tiles. The switches come from tables that pair a check box name with a settings
 * field: loadControls copies the fields into the boxes, and acceptedSlot copies them back and
 * saves when the user presses OK. The dump buttons act at once; they read their numbers and the
 * output folder straight from the line edits, so nothing has to be accepted first. Dialogs, file
 * writing, the camera list and the document preview are reached through KLDebugDlgEnvironment,
 * which a caller can fill with its own functions.
 */
#include "KLDebugDlg.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRImaging/ZRPreviewModel.h>
#include <ZRImaging/ZRPreviewView.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRQtErrorText.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelPreviewWidget.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>

namespace {

// The preview switches: a check box per cached setting.
struct Switch {
  // Also the key by which loadControls and acceptedSlot find the box again.
  const char* objectName;
  const char* text;
  // A pointer to the member, not to a value: combined with the settings object at run time, it
  // lets one loop read and write every switch.
  KLAtomicSetting<int> KLSettings::*setting;
  // Null when the box has no tooltip.
  const char* tooltip;
};

const char kTileBoundsTip[] =
    "Draw a red line around each individual tile\nin the previewer. Also include row and column\nvalues for each tile.";

// buildForm places these two by index between the buttons. A further entry needs its own addSwitch
// call there, because loadControls goes through the whole table and would find no box for it.
const Switch kMiscSwitches[] = {
    {"mCheckBoxDumpPurgeInfo", "Dump Purge Info", &KLSettings::mZRImageDumpPurgeInfo, nullptr},
    {"mCheckBoxBrowseDebug", "Browse Debug", &KLSettings::mBrowseDebug, nullptr},
};

// The first two entries stand above the note about the log file and the rest below it. An entry
// added at the end is picked up by the loops in buildForm, loadControls and acceptedSlot without
// further work.
const Switch kImagingSwitches[] = {
    {"mCheckBoxPreviewShowTileBoundsAndInfo", "Show Preview Tile Bounds", &KLSettings::mPreviewShowTileBoundsAndInfo,
     kTileBoundsTip},
    {"mCheckBoxPreviewShowFrameRate", "Show Preview Debug Decal", &KLSettings::mPreviewShowFrameRate,
     "Displays information about each preview\nredraw in a 'decal' or floating box above\nthe previewer in the bottom "
     "right corner."},
    {"mCheckBoxDumpNodesInActiveFacet", "Dump Preview Layer Tree", &KLSettings::mPreviewDumpNodesInActiveFacet,
     "Display a tree representing all layers and\nlayer groups defining the current layer stack.\nIncludes hidden "
     "layer 'cache' groups used to\nincrease compositing performance."},
    {"mCheckBoxDumpRenderNodeList", "Dump Render Node List", &KLSettings::mPreviewDumpRenderNodeList,
     "Display the list of 'nodes' or layers to\nbe rendered in the current draw cycle."},
    {"mCheckBoxPreviewShowTileManifest", "Dump Tile Manifest Details", &KLSettings::mPreviewShowTileManifest,
     "Display a list of the results of the \n'conversation' between plug-in and\npreviewer regarding which tiles "
     "are\n'ready' and which are 'incomplete'.\nThe resulting data is used to decide\nwhich tiles (if any) will be "
     "drawn deferred."},
    {"mCheckBoxPreviewShowTileManifestAsBitmap", "Dump Tile Manifest Bitmap",
     &KLSettings::mPreviewShowTileManifestAsBitmap,
     "Display an ASCII bitmap showing the\nresults of the 'conversation' between\nplug-in and previewer regarding "
     "which\ntiles are 'ready' and which are\n'incomplete'. The resulting data is\nused to decide which tiles (if "
     "any)\nwill be drawn deferred."},
    {"mCheckBoxPreviewShowTileDatabaseAsBitmap", "Dump Tile DB Bitmap", &KLSettings::mPreviewShowTileDatabaseAsBitmap,
     "Display an ASCII bitmap of the state\nof the VRAM tile database."},
    {"mCheckBoxPreviewShowTileCoords", "Show Tile Coords", &KLSettings::mPreviewShowTileCoords, kTileBoundsTip},
    {"mCheckBoxPreviewShowTileCanvasCoords", "Show Canvas Coords", &KLSettings::mPreviewShowTileCanvasCoords,
     kTileBoundsTip},
    {"mCheckBoxPreviewShowTileDrawState", "Show Draw State", &KLSettings::mPreviewShowTileDrawState, kTileBoundsTip},
};

// The names do real work in this dialog: checkBox, lineEdit and button look the widgets up by
// them.
template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The current preview model, held (+1) for one call.
using CurrentModel = ZRHeld<__ZRPreviewModel, ZRPreviewModelRelease>;
// Adds the reference that CurrentModel gives back at the end of its scope, so the model stays
// alive during a dump even if another one becomes current. Without a current model nothing is
// retained and the result is null.
__ZRPreviewModel* currentModelCopy() {
  __ZRPreviewModel* model = ZRPreviewModelCurrentModel();
  return model != nullptr ? ZRPreviewModelRetain(model) : nullptr;
}

// A failed dump goes to the log and shows no message box; success is silent.
void logDumpResult(const char* what, int32_t code) {
  if (code != 0) ZRLogUTF8("KLDebugDlg: %s failed (%d)\n", what, code);
}

}  // namespace

// Fills in the real file dialogs, file writer, camera list and preview lookup. The settings are
// kept as a plain pointer, so they must outlive the dialog that uses this environment.
KLDebugDlgEnvironment KLDebugDlgEnvironment::standard(const KLAppContext& context) {
  KLDebugDlgEnvironment environment;
  environment.settings = &context.settings();
  // QFileDialog returns an empty string when the user cancels, and the callers take that as the
  // sign to stop.
  environment.chooseFolder = [](const QString& title) {
    return QFileDialog::getExistingDirectory(nullptr, title, QString(),
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
  };
  environment.chooseSaveFile = [](const QString& title) { return QFileDialog::getSaveFileName(nullptr, title); };
  // The path is converted to the file system's own encoding, while the bytes go through unchanged.
  // The result code travels back through writeCameraList to the user, with 0 for success.
  environment.replaceFile = [](const QString& path, const QByteArray& bytes) {
    return CBaseSafeFileReplace::ReplaceContents(QFile::encodeName(path).constData(), bytes.constData(),
                                                 static_cast<size_t>(bytes.size()));
  };
  environment.rawCameras = [](QStringList& names) {
    CFArrayRef list = nullptr;
    const int32_t result = ZRImageFormatGetRawCameraListCopy(&list);
    // A call that succeeds but gives no list is turned into an error, so that an empty camera list
    // is not written as if it were a result.
    if (result != 0 || list == nullptr) return result != 0 ? result : static_cast<int32_t>(kZRNoResultErr);
    for (CFIndex i = 0; i < CFArrayGetCount(list); ++i) {
      auto value = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(list, i));
      // The array can hold values of other types in principle, and CFGetTypeID must not be given
      // null, so both are checked before the cast. The values are borrowed from the array and are
      // not released one by one.
      if (value != nullptr && CFGetTypeID(value) == CFStringGetTypeID())
        names.append(ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(value)));
    }
    // The list came from a Copy function, so it is released here once the names have been copied
    // into QStrings.
    CFRelease(list);
    return static_cast<int32_t>(0);
  };
  // The current document's preview, when it shows in the old previewer (the core view of
  // the editing module has no preview view of the imaging library to dump).
  environment.currentPreviewView = [context]() -> __ZRPreviewView* {
    // Looked up at each call, since the current document can change between two dumps.
    KLDoc* doc = context.docMgr().current();
    if (doc == nullptr || doc->previewType() != kHBXPreviewerOld) return nullptr;
    MavrelPreviewWidget* preview = doc->previewWidget();
    // The view is lent: the caller uses it at once and does not release it.
    return preview != nullptr ? preview->imagingViewRef() : nullptr;
  };
  return environment;
}

// Delegates to the other constructor, so the form and the settings are set up the same way with
// the standard environment as with a supplied one.
KLDebugDlg::KLDebugDlg(const KLAppContext& context, QWidget* parent)
    : KLDebugDlg(parent, KLDebugDlgEnvironment::standard(context)) {}

KLDebugDlg::KLDebugDlg(QWidget* parent, const KLDebugDlgEnvironment& environment)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      mEnv(environment) {
  buildForm();
  // Needs the finished form, because the boxes are found by name among the dialog's children.
  loadControls();
  // QDialog emits accepted for OK and not for Cancel, so a cancelled dialog leaves the switches in
  // the settings as they were.
  connect(this, &QDialog::accepted, this, &KLDebugDlg::acceptedSlot);
}

// The widgets are created without a parent; the layouts give them one when their group box joins
// the dialog. That must have happened before findChild can reach them, so a group left out of the
// outer layout would be invisible to loadControls as well.
void KLDebugDlg::buildForm() {
  setObjectName(QStringLiteral("KLDebugDlg"));
  setWindowTitle(tr("Debug Options"));
  resize(510, 673);
  auto* outer = new QVBoxLayout(this);
  auto addSwitch = [](QLayout* layout, const Switch& s) {
    auto* box = named(new MavrelCheckBox(tr(s.text)), s.objectName);
    if (s.tooltip != nullptr) box->setToolTip(tr(s.tooltip));
    layout->addWidget(box);
  };
  // Returns the button so that the caller can connect it in the same statement.
  auto addButton = [](QLayout* layout, const char* name, const char* text) {
    auto* b = named(new QPushButton(tr(text)), name);
    layout->addWidget(b);
    return b;
  };

  auto* misc = new QGroupBox(tr("Miscellaneous"));
  auto* miscLayout = new QVBoxLayout(misc);
  connect(addButton(miscLayout, "mButtonDumpTileStore", "Dump Tile Store"), &QPushButton::clicked, this,
          &KLDebugDlg::dumpTileStoreSlot);
  addSwitch(miscLayout, kMiscSwitches[0]);
  connect(addButton(miscLayout, "mButtonChoosePluginsPath", "Choose Plugins Folder..."), &QPushButton::clicked, this,
          &KLDebugDlg::choosePluginsPath);
  connect(addButton(miscLayout, "mButtonExportCameraList", "Export Camera List..."), &QPushButton::clicked, this,
          &KLDebugDlg::exportCameraList);
  // Not a table entry, because its setting is reached through a getter and a setter and not
  // through a KLAtomicSetting field. loadControls and acceptedSlot treat it separately.
  miscLayout->addWidget(named(new MavrelCheckBox(tr("Show Stamp Preset Button")), "mCheckBoxShowBugStampPreset"));
  addSwitch(miscLayout, kMiscSwitches[1]);
  connect(addButton(miscLayout, "mButtonFixPresets", "Fix Presets"), &QPushButton::clicked, this,
          &KLDebugDlg::fixPresetsSlot);
  miscLayout->addWidget(named(new MavrelCheckBox(tr("Dump Module Switching Info")), "mCheckBoxModuleSwitchInfo"));
  outer->addWidget(misc);

  auto* imaging = new QGroupBox(QStringLiteral("ZRImaging"));
  auto* imagingLayout = new QVBoxLayout(imaging);
  addSwitch(imagingLayout, kImagingSwitches[0]);
  addSwitch(imagingLayout, kImagingSwitches[1]);
  auto* note = named(new QLabel(tr("All output appears in the file Corvane Layers Log.txt")), "label");
  QFont small = note->font();
  small.setPointSize(10);
  note->setFont(small);
  note->setAlignment(Qt::AlignCenter);
  note->setWordWrap(true);
  imagingLayout->addWidget(note);
  // Starts at 2, as entries 0 and 1 were added above the note.
  for (size_t i = 2; i < std::size(kImagingSwitches); ++i) addSwitch(imagingLayout, kImagingSwitches[i]);
  outer->addWidget(imaging);

  auto* dumps = new QGroupBox(tr("Raw image dumps (use Tovel for viewing)"));
  auto* dumpsLayout = new QVBoxLayout(dumps);
  auto* folderForm = new QFormLayout;
  folderForm->addRow(tr("Output directory"), named(new QLineEdit, "mLineEditDumpLayerFullPath"));
  dumpsLayout->addLayout(folderForm);
  // Builds one titled box: first a row for each pair of field name and caption, then a button for
  // each pair of button name and slot. The slots take no arguments, so the checked flag of the
  // clicked signal is dropped.
  auto group = [&](const QString& title, std::initializer_list<std::pair<const char*, const char*>> fields,
                   std::initializer_list<std::pair<const char*, void (KLDebugDlg::*)()>> buttons) {
    auto* box = new QGroupBox(title);
    auto* form = new QFormLayout(box);
    for (const auto& field : fields) form->addRow(tr(field.second), named(new QLineEdit, field.first));
    for (const auto& b : buttons) {
      // The caption is the same on these buttons, so the object name and the position tell them
      // apart.
      auto* push = named(new QPushButton(tr("Dump")), b.first);
      connect(push, &QPushButton::clicked, this, b.second);
      // The empty caption puts the button into the column of the line edits.
      form->addRow(QString(), push);
    }
    dumpsLayout->addWidget(box);
  };
  // Both buttons share the Layer ID and Mip Level fields; the Mask ID is read by the mask dump
  // alone.
  group(tr("Dump the contents of a given layer"),
        {{"mLineEditDumpLayerID", "Layer ID"}, {"mLineEditDumpLayerMipLevel", "Mip Level"},
         {"mLineEditDumpLayerMaskID", "Mask ID"}},
        {{"mButtonDumpImageForLayer", &KLDebugDlg::dumpImageForLayer},
         {"mButtonDumpMaskForLayer", &KLDebugDlg::dumpMaskForLayer}});
  group(tr("Dump the composite image"), {{"mLineEditDumpCompositeMipLevel", "Mip Level"}},
        {{"mButtonDumpCompositeImage", &KLDebugDlg::dumpCompositeImage}});
  // Two independent dumps in one box: the first reads row, column and mip level, the second just
  // the texture ID.
  group(tr("Dump VRAM Tiles"),
        {{"mLineEditDumpCompositeVRAMTileRow", "Row"}, {"mLineEditDumpCompositeVRAMTileCol", "Col"},
         {"mLineEditDumpCompositeVRAMTileMip", "Mip Level"}, {"mLineEditDumpVRAMTileTexName", "Tile With Texture ID"}},
        {{"mButtonDumpCompositeVRAMTileRowCol", &KLDebugDlg::dumpCompositeVRAMTileRowCol},
         {"mButtonDumpVRAMTileWithTexName", &KLDebugDlg::dumpVRAMTileWithTexName}});
  outer->addWidget(dumps);

  mButtonBox = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel), "buttonBox");
  connect(mButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(mButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  outer->addWidget(mButtonBox);
}

// Gives null for an unknown name. The callers here use the result without a test, so the names
// they pass must match those set in buildForm.
MavrelCheckBox* KLDebugDlg::checkBox(const char* objectName) const {
  return findChild<MavrelCheckBox*>(QString::fromLatin1(objectName));
}
QLineEdit* KLDebugDlg::lineEdit(const char* objectName) const {
  return findChild<QLineEdit*>(QString::fromLatin1(objectName));
}
QPushButton* KLDebugDlg::button(const char* objectName) const {
  return findChild<QPushButton*>(QString::fromLatin1(objectName));
}

void KLDebugDlg::loadControls() {
  KLSettings* settings = mEnv.settings;
  // The two tables differ in length, so the loop runs over pointers to their first entries and the
  // address decides which count applies.
  for (const auto* table : {&kMiscSwitches[0], &kImagingSwitches[0]}) {
    const size_t count = table == &kMiscSwitches[0] ? std::size(kMiscSwitches) : std::size(kImagingSwitches);
    for (size_t i = 0; i < count; ++i) checkBox(table[i].objectName)->setChecked((settings->*table[i].setting) != 0);
  }
  checkBox("mCheckBoxShowBugStampPreset")->setChecked(settings->isMaskingBugStampPresetButtonVisible());
  checkBox("mCheckBoxModuleSwitchInfo")->setChecked(settings->mDumpPluginSwitchInfo != 0);
  // The folder used last is offered again, and the dumps read it from this field and not from the
  // settings.
  lineEdit("mLineEditDumpLayerFullPath")->setText(settings->mDebugOutputPath);
}

// The counterpart of loadControls: a setting added to one must be added to the other, or the box
// would show a value that is not stored, or store one that was not shown.
void KLDebugDlg::acceptedSlot() {
  KLSettings* settings = mEnv.settings;
  for (const auto* table : {&kMiscSwitches[0], &kImagingSwitches[0]}) {
    const size_t count = table == &kMiscSwitches[0] ? std::size(kMiscSwitches) : std::size(kImagingSwitches);
    for (size_t i = 0; i < count; ++i)
      settings->*table[i].setting = checkBox(table[i].objectName)->isChecked() ? 1 : 0;
  }
  // Stored as typed, without a check, since outputFolder trims and tests the text when a dump
  // starts.
  settings->mDebugOutputPath = lineEdit("mLineEditDumpLayerFullPath")->text();
  settings->setMaskingBugStampPresetButtonVisible(checkBox("mCheckBoxShowBugStampPreset")->isChecked());
  settings->mDumpPluginSwitchInfo = checkBox("mCheckBoxModuleSwitchInfo")->isChecked() ? 1 : 0;
  // Comes last, after every value has been set, so one write covers them together.
  settings->saveToDisk();
}

void KLDebugDlg::warn(const QString& title, const QString& text) {
  MavrelMessageBox::warning(this, title, text, MavrelMessageBox::Ok);
}

// Returns the folder as UTF-8 for the dump functions. An empty result means that the user has
// already been warned, so the callers simply return.
QByteArray KLDebugDlg::outputFolder() {
  // Dumps never land in the working folder: an output folder must be named and exist.
  const QString folder = lineEdit("mLineEditDumpLayerFullPath")->text().trimmed();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    warn(windowTitle(), tr("Choose an existing output directory first."));
    return QByteArray();
  }
  return folder.toUtf8();
}

// Reads a decimal number and checks it against limits that are both allowed values. With a minimum
// of 0, the text "abc" gives 0 and passes, while "-1" brings up the warning and returns false.
// Digits too large for an int also fail to convert and so count as 0. The caller must not use the
// value after false, as it holds the rejected number.
bool KLDebugDlg::readNumber(const char* field, const QString& name, int minimum, int maximum, int& value) {
  // Text that is no number reads as 0, as an empty field does.
  bool ok = false;
  const int number = lineEdit(field)->text().trimmed().toInt(&ok, 10);
  value = ok ? number : 0;
  if (value < minimum || value > maximum) {
    warn(windowTitle(), tr("%1 must be between %2 and %3.").arg(name).arg(minimum).arg(maximum));
    return false;
  }
  return true;
}

void KLDebugDlg::dumpTileStoreSlot(bool) { ZRImageDumpCacheInfo(); }

// Checks in a fixed order: the numbers, the folder, then the model. The first number out of range
// ends the test, so the user sees one warning at a time. Without a current model the dump ends
// silently. The mask and tile dumps follow the same pattern.
void KLDebugDlg::dumpImageForLayer() {
  int layer = 0, mip = 0;
  if (!readNumber("mLineEditDumpLayerID", tr("Layer ID"), 0, INT32_MAX, layer) ||
      !readNumber("mLineEditDumpLayerMipLevel", tr("Mip Level"), 0, kMaxMipLevel, mip))
    return;
  const QByteArray folder = outputFolder();
  if (folder.isEmpty()) return;
  const CurrentModel model(currentModelCopy());
  if (model.get() == nullptr) return;
  logDumpResult("layer dump", ZRPreviewModelDebugDumpImageForLayer(model.get(), layer, mip, folder.constData()));
}

// A mask is addressed by layer and mask together, so the Layer ID field of the image dump is read
// here too.
void KLDebugDlg::dumpMaskForLayer() {
  int layer = 0, mask = 0, mip = 0;
  if (!readNumber("mLineEditDumpLayerID", tr("Layer ID"), 0, INT32_MAX, layer) ||
      !readNumber("mLineEditDumpLayerMaskID", tr("Mask ID"), 0, INT32_MAX, mask) ||
      !readNumber("mLineEditDumpLayerMipLevel", tr("Mip Level"), 0, kMaxMipLevel, mip))
    return;
  const QByteArray folder = outputFolder();
  if (folder.isEmpty()) return;
  const CurrentModel model(currentModelCopy());
  if (model.get() == nullptr) return;
  logDumpResult("mask dump", ZRPreviewModelDebugDumpMaskForLayer(model.get(), layer, mask, mip, folder.constData()));
}

// Unlike the other dumps, this one needs a view and not a model: the composite is made by the
// current document's preview.
void KLDebugDlg::dumpCompositeImage() {
  int mip = 0;
  if (!readNumber("mLineEditDumpCompositeMipLevel", tr("Mip Level"), 0, kMaxMipLevel, mip)) return;
  const QByteArray folder = outputFolder();
  if (folder.isEmpty()) return;
  // The function itself may be unset in a supplied environment; calling an empty std::function
  // would throw.
  __ZRPreviewView* view = mEnv.currentPreviewView ? mEnv.currentPreviewView() : nullptr;
  // Also the result when the document uses a previewer other than the old one, or when no document
  // is open.
  if (view == nullptr) {
    ZRLogUTF8("KLDebugDlg: no document preview to dump\n");
    return;
  }
  __ZRImage* image = nullptr;
  const int32_t result = ZRPreviewViewCreateCompositeImage(view, mip, 1, 1, &image);
  // Success without an image is logged as kZRNoResultErr, so the log does not stay empty when
  // nothing was dumped.
  if (result != 0 || image == nullptr) {
    logDumpResult("composite dump", result != 0 ? result : kZRNoResultErr);
    return;
  }
  // Mip level 2 gives the name "composite_at_mip2". The temporary bytes live until the end of the
  // whole statement, so the pointer stays valid during the call.
  ZRImageDumpPathUTF8(image, QStringLiteral("composite_at_mip%1").arg(mip).toUtf8().constData(), folder.constData());
  // The image was created for this dump, and its reference ends here.
  ZRImageRelease(image);
}

// Row and column have no upper limit of their own here, so a tile position outside the picture is
// left to the dump function to judge.
void KLDebugDlg::dumpCompositeVRAMTileRowCol() {
  int row = 0, column = 0, mip = 0;
  if (!readNumber("mLineEditDumpCompositeVRAMTileRow", tr("Row"), 0, INT32_MAX, row) ||
      !readNumber("mLineEditDumpCompositeVRAMTileCol", tr("Col"), 0, INT32_MAX, column) ||
      !readNumber("mLineEditDumpCompositeVRAMTileMip", tr("Mip Level"), 0, kMaxMipLevel, mip))
    return;
  const QByteArray folder = outputFolder();
  if (folder.isEmpty()) return;
  const CurrentModel model(currentModelCopy());
  if (model.get() == nullptr) return;
  logDumpResult("tile dump",
                ZRPreviewModelDebugDumpCompositeVRAMTiles(model.get(), row, column, mip, folder.constData()));
}

// The texture ID identifies the tile alone, so the row, column and mip fields beside it are not
// read.
void KLDebugDlg::dumpVRAMTileWithTexName() {
  int texture = 0;
  if (!readNumber("mLineEditDumpVRAMTileTexName", tr("Tile With Texture ID"), 0, INT32_MAX, texture)) return;
  const QByteArray folder = outputFolder();
  if (folder.isEmpty()) return;
  const CurrentModel model(currentModelCopy());
  if (model.get() == nullptr) return;
  logDumpResult("tile dump",
                ZRPreviewModelDebugDumpCompositeVRAMTileWithTexName(model.get(), texture, folder.constData()));
}

// Takes no folder and reads no field, so it works without an output directory.
void KLDebugDlg::dumpResidentTileDB() {
  const CurrentModel model(currentModelCopy());
  if (model.get() != nullptr) ZRPreviewModelDebugDumpResidentTileDB(model.get());
}

// The new folder goes into the settings at once, without waiting for OK, and Cancel does not take
// it back. Cancelling the folder dialog changes nothing.
void KLDebugDlg::choosePluginsPath() {
  const QString folder = mEnv.chooseFolder(tr("Browse Directory"));
  if (folder.isEmpty()) return;
  ZRBookmark* bookmark = nullptr;
  // Both the code and the pointer are tested, so the settings are not handed a null bookmark after
  // a failure.
  if (ZRBookmark::create(folder, true, bookmark) != 0 || bookmark == nullptr) {
    warn(tr("Plugin Path Error"), tr("Failed to acquire the plugin path"));
    return;
  }
  mEnv.settings->setPluginsPath(bookmark);
  // Gives up the reference obtained from create, once the settings have been given the bookmark.
  bookmark->Release();
}

// Collects the whole list in memory and writes it in one go, so an error in the listing or a list
// that is too long leaves an existing file untouched. Each name ends with CR and LF: two names of
// 4 and 6 letters in plain ASCII give 14 bytes.
int32_t KLDebugDlg::writeCameraList(const QString& path) {
  QStringList names;
  const int32_t listed = mEnv.rawCameras(names);
  if (listed != 0) return listed;
  QByteArray bytes;
  for (const QString& name : names) {
    bytes.append(name.toUtf8());
    bytes.append("\r\n");
    // Tested after each name, so a list of exactly kMaxPresetBytes still passes and the buffer
    // outgrows the limit by one entry at most.
    if (bytes.size() > kMaxPresetBytes) return kZRBlockTooLongErr;
  }
  return mEnv.replaceFile(path, bytes);
}

// An empty path means that the user cancelled, which is not an error and brings no message.
void KLDebugDlg::exportCameraList() {
  const QString path = mEnv.chooseSaveFile(tr("Choose export file"));
  if (path.isEmpty()) return;
  const int32_t result = writeCameraList(path);
  if (result != 0) {
    ZRLogUTF8("KLDebugDlg: the camera list could not be written to %s (%d)\n", KLUtils::logText(path).constData(),
              result);
    // The message carries the number as well as its text, so it can be matched with the line in
    // the log, where the path is named too.
    warn(windowTitle(), tr("The camera list could not be written (%1).").arg(result) + QLatin1Char(' ') + ZRQtErrorText::instance()->getResultText(result));
  }
}
