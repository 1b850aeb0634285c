/*
 * Sends the user's tiling choices to the controller as dialog messages and shows the model's
 * tiling state in the fields. Signals from the widgets end in send; refreshFromModel goes the
 * other way with signals blocked, so a repaint does not come back as an edit. The size fields have
 * two meanings, lengths in a unit or numbers of columns and rows, and the model's m_tileUseCount
 * decides which. Init must supply the controller and model before either direction works. The
 * folder takes its own path: it is read from the model at Init, after a successful prompt and
 * after a reset.
 */
#include "KRPaneTiling.h"

#include "DialogMessage.h"
#include "KRPaneSupport.h"
#include "KRPlugin.h"
#include "PublishSubscribe.h"
#include "ScaleDialog.h"

#include <ResizeSettings/ScaleDialogModel.h>

#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelGroupLabel.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelLineEdit.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A length as the fields show it: whole (cut toward zero) in pixels, else single precision.
double Shown(double value, TileUnits unit) {
  // 12.9 pixels shows as 12, not 13, while 12.9 inches keeps its fraction.
  return unit == TU_PIXELS ? std::trunc(value) : static_cast<double>(static_cast<float>(value));
}

// The row is created without a parent; the form's addRow takes it over, and the layout then places
// the two widgets side by side.
QHBoxLayout* Pair(QWidget* edit, QWidget* units) {
  auto* row = new QHBoxLayout();
  row->addWidget(edit);
  row->addWidget(units);
  return row;
}

}  // namespace

KRPaneTiling::KRPaneTiling(KRPlugin* plugin, QWidget* parent) : MavrelPaneControlsWidget(parent), mPlugin(plugin) {
  auto* main = new QVBoxLayout(this);
  auto* size = new QFormLayout();
  main->addLayout(size);
  mSizeHeading = new MavrelGroupLabel(this);
  mSizeHeading->setObjectName(QStringLiteral("titleTileSizeLabel"));
  size->addRow(mSizeHeading);
  // Both helpers parent the widget to the pane, so Qt deletes it, and give it the object name it
  // can be found by.
  const auto edit = [this](const char* name) {
    auto* e = new MavrelDoubleLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    return e;
  };
  const auto units = [this](const char* name) {
    auto* c = new MavrelComboBox(this);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumSize(76, 22);
    return c;
  };
  mWidthLabel = KRPaneSupport::makeLabel("widthLabel", this);
  mWidth = edit("widthEdit");
  mWidthUnits = units("widthComboBox");
  size->addRow(mWidthLabel, Pair(mWidth, mWidthUnits));
  mHeightLabel = KRPaneSupport::makeLabel("heightLabel", this);
  mHeight = edit("heightEdit");
  mHeightUnits = units("heightComboBox");
  size->addRow(mHeightLabel, Pair(mHeight, mHeightUnits));
  mOverlapLabel = KRPaneSupport::makeLabel("overlapLabel", this);
  mOverlap = edit("overlapEdit");
  mOverlapUnits = units("overlapComboBox");
  size->addRow(mOverlapLabel, Pair(mOverlap, mOverlapUnits));

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  main->addWidget(line);
  auto* output = new QFormLayout();
  main->addLayout(output);
  mOutputHeading = new MavrelGroupLabel(this);
  mOutputHeading->setObjectName(QStringLiteral("titleOutputLabel"));
  output->addRow(mOutputHeading);
  mCountTitle = KRPaneSupport::makeLabel("titleTileCountLabel", this);
  mCount = new MavrelLabel(this);
  mCount->setObjectName(QStringLiteral("tileCountLabel"));
  mCount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  mCount->setMinimumWidth(160);
  output->addRow(mCountTitle, mCount);
  mFileTypeLabel = KRPaneSupport::makeLabel("fileTypeLabel", this);
  mFileType = new MavrelComboBox(this);
  mFileType->setObjectName(QStringLiteral("fileTypeComboBox"));
  mFileType->setMinimumWidth(160);
  output->addRow(mFileTypeLabel, mFileType);
  mPathLabel = KRPaneSupport::makeLabel("locationLabel", this);
  mPath = new MavrelLineEdit(this);
  mPath->setObjectName(QStringLiteral("filePathLineEdit"));
  mPath->setMinimumSize(32, 22);
  mPathButton = new MavrelButton(this);
  mPathButton->setObjectName(QStringLiteral("filePathButton"));
  QFont small = mPathButton->font();
  small.setPointSize(11);
  mPathButton->setFont(small);
  output->addRow(mPathLabel, Pair(mPath, mPathButton));
  mReset = new MavrelButton(this);
  mReset->setObjectName(QStringLiteral("resetButton"));
  auto* resetRow = new QHBoxLayout();
  resetRow->addStretch(1);
  resetRow->addWidget(mReset);
  output->addRow(resetRow);
  // Fills the combo boxes as well as the captions, so it comes after all widgets exist and before
  // any signal is connected.
  retranslateUi();

  setTabFocusChildrenOnly(true);
  MavrelFont::setFont(MavrelFont::kFont, this);
  const QString border = ZRWidgetsGetStyleSheet(QStringLiteral(":/ZRWidgets/StyleSheets/MavrelLineEditBorder.stylesheet"));
  // One upper limit serves every meaning of a field: 30000 bounds pixels, percent, inches, cm and
  // also columns or rows.
  for (MavrelDoubleLineEdit* e : {mWidth, mHeight, mOverlap}) {
    e->setStyleSheet(border);
    e->setMaximum(30000);
  }
  // A tile needs some extent and at least one column and row, so these start at 1, whereas tiles
  // may have no overlap at all.
  mWidth->setMinimum(1);
  mHeight->setMinimum(1);
  mOverlap->setMinimum(0);
  setOnOffVisible(true);
  mReset->setButtonStyle(MavrelButton::kTextOnlyStyle);
  resetSettings();
  mWidth->setToolTip(tr("Set width or number of columns"));
  mWidthUnits->setToolTip(tr("Select units or columns"));
  mHeight->setToolTip(tr("Set height or number of rows"));
  mHeightUnits->setToolTip(tr("Select units or rows"));
  mOverlap->setToolTip(tr("Set the amount the tiles overlap or repeat"));
  mOverlapUnits->setToolTip(tr("Select inches, cm or pixels"));
  mCount->setToolTip(tr("This is the number of tiles or files that will be created"));
  mFileType->setToolTip(tr("Select the file type for the saved tile files"));
  mPath->setToolTip(tr("File Path where the tile files are saved"));
  mPathButton->setToolTip(tr("Select where the tile files are saved"));
  mReset->setToolTip(tr("Resets the Tiling options"));

  // The two signals of each size field go to separate messages, so the receiver can tell a value
  // still being typed from a finished one.
  connect(mWidth, &MavrelDoubleLineEditBase::valueChanged, this, &KRPaneTiling::onWidthEditValueChanged);
  connect(mWidth, &MavrelDoubleLineEditBase::valueChanging, this, &KRPaneTiling::onWidthEditValueChanging);
  connect(mHeight, &MavrelDoubleLineEditBase::valueChanged, this, &KRPaneTiling::onHeightEditValueChanged);
  connect(mHeight, &MavrelDoubleLineEditBase::valueChanging, this, &KRPaneTiling::onHeightEditValueChanging);
  // Unlike activated, currentIndexChanged also fires when code changes the selection. That is why
  // every later fill or selection of these boxes blocks signals.
  connect(mWidthUnits, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KRPaneTiling::onWidthComboBoxCurrentIndexChanged);
  connect(mHeightUnits, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KRPaneTiling::onHeightComboBoxCurrentIndexChanged);
  connect(mOverlap, &MavrelDoubleLineEditBase::valueChanged, this, &KRPaneTiling::onOverlapEditValueChanged);
  connect(mOverlap, &MavrelDoubleLineEditBase::valueChanging, this, &KRPaneTiling::onOverlapEditValueChanging);
  connect(mOverlapUnits, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KRPaneTiling::onOverlapComboBoxCurrentIndexChanged);
  connect(mFileType, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KRPaneTiling::onFileTypeComboBoxCurrentIndexChanged);
  connect(mPathButton, &MavrelButton::clicked, this, &KRPaneTiling::onFilePathButtonClicked);
  connect(mReset, &MavrelButton::clicked, this, &KRPaneTiling::onResetButtonClicked);
}

void KRPaneTiling::retranslateUi() {
  setWindowTitle(tr("Tiling"));
  mSizeHeading->setText(tr("Tile Size:"));
  mWidthLabel->setText(tr("Width"));
  mHeightLabel->setText(tr("Height"));
  mOverlapLabel->setText(tr("Overlap"));
  mOutputHeading->setText(tr("Output:"));
  mCountTitle->setText(tr("Tile Count"));
  mFileTypeLabel->setText(tr("File Type"));
  mPathLabel->setText(tr("Location"));
  mPathButton->setText(tr("Choose..."));
  mReset->setText(tr("Reset"));
  // A refill must not reach the model as a choice of the first entry.
  KRPaneSupport::refill(mWidthUnits, {tr("pixels"), tr("percent"), tr("inches"), tr("cm"), tr("columns")});
  // refreshFromModel uses the model's unit value directly as the index, so the first four entries
  // must keep the order of those values. Entry 4 is the count mode in both size lists.
  KRPaneSupport::refill(mHeightUnits, {tr("pixels"), tr("percent"), tr("inches"), tr("cm"), tr("rows")});
  // No fifth entry here: an overlap is a length or a percentage and has no count mode.
  KRPaneSupport::refill(mOverlapUnits, {tr("pixels"), tr("percent"), tr("inches"), tr("cm")});
  // The position is the value sent and read back as the file type, so TIFF must stay 0 and JPEG 1.
  KRPaneSupport::refill(mFileType, {tr("TIFF"), tr("JPEG")});
}

// Changes no tiling value despite its name: it sets the path field's hint and makes the field
// read-only, so a folder can be picked only with the button. The Reset button takes a different
// route, through a message.
void KRPaneTiling::resetSettings() {
  mPath->setPlaceholderText(tr("File Path"));
  mPath->setReadOnly(true);
}

// Paints only the folder; the other controls keep their state until refreshFromModel is called. A
// null model leaves the path field untouched.
void KRPaneTiling::Init(ScaleDialog* dialog, PublishSubscribe* controller, ScaleDialogModel* model) {
  mController = controller;
  mModel = model;
  if (dialog) dialog->setTilingPane(this);
  if (model) setPath(modelFolder());
}

// fromStdString decodes the stored folder as UTF-8. Without a model the result is an empty string.
QString KRPaneTiling::modelFolder() const {
  return mModel ? QString::fromStdString(mModel->m_tileFolder) : QString();
}

// Keeps the full path in mShownPath, because the text in the field may be shortened and cannot be
// turned back into a folder. The temporary label exists only to run the shortening that works on
// labels, and its text is then copied to the field.
void KRPaneTiling::setPath(const QString& path) {
  mShownPath = path;
  QLabel label;
  setLabelElidedText(&label, path);
  mPath->setText(label.text());
}

// Desktop and Pictures paths are replaced by their system display string before shortening. The
// cut is made in the middle, so the beginning and the final folder name stay readable.
void KRPaneTiling::setLabelElidedText(QLabel* label, const QString& path) {
  const QString shown = ZRQtPathUtils::isDesktopPath(path) || ZRQtPathUtils::isPicturesPath(path)
                            ? ZRQtPathUtils::getSystemPathDisplayString(path)
                            : path;
  MavrelLabel::setElidedText(label, shown, Qt::ElideMiddle);
}

// Every setter here blocks signals; a plain setter would send the model's own values back to it as
// edits, and a unit change halfway through could alter the model while it is being read.
void KRPaneTiling::refreshFromModel() {
  if (mModel == nullptr) return;
  ScaleDialogModel& m = *mModel;
  setOnOffCheckedAndBlockSignals(m.m_tilingEnabled);
  if (m.m_tileUseCount) {
    // Index 4 is columns in one list and rows in the other. The fields then hold whole numbers,
    // such as 3 and 2, and need no unit conversion.
    mWidthUnits->setCurrentIndexAndBlockSignals(4);
    mHeightUnits->setCurrentIndexAndBlockSignals(4);
    mWidth->setValueAndBlockSignals(m.m_tileColumns);
    mHeight->setValueAndBlockSignals(m.m_tileRows);
  } else {
    // The model keeps one unit for both directions, so the two boxes always show the same choice
    // after a refresh.
    const TileUnits unit = m.m_tileSizeUnits;
    mWidthUnits->setCurrentIndexAndBlockSignals(unit);
    mHeightUnits->setCurrentIndexAndBlockSignals(unit);
    mWidth->setValueAndBlockSignals(Shown(m.TileWidth(unit), unit));
    mHeight->setValueAndBlockSignals(Shown(m.TileHeight(unit), unit));
  }
  const TileUnits overlapUnit = m.m_tileOverlapUnits;
  mOverlapUnits->setCurrentIndexAndBlockSignals(overlapUnit);
  mOverlap->setValueAndBlockSignals(Shown(m.TileOverlap(overlapUnit), overlapUnit));
  mFileType->setCurrentIndexAndBlockSignals(m.m_tileFileType);
  // Comes after the fields, but reads the model and not the widgets, so it can also be called by
  // itself.
  refreshTileCount();
  enableControls(m.m_tilingEnabled);
}

// Shows whichever half the user did not enter. With columns and rows given, the line becomes the
// resulting tile size; with a size given, it is the number of tiles. The caption changes with it.
void KRPaneTiling::refreshTileCount() {
  if (mModel == nullptr) return;
  ScaleDialogModel& m = *mModel;
  if (m.m_tileUseCount) {
    mCountTitle->setText(tr("Tile Size"));
    const TileUnits unit = m.m_tileSizeUnits;
    const double w = m.TileWidth(unit), h = m.TileHeight(unit);
    if (unit == TU_PIXELS) {
      // Six significant digits without trailing zeros: 1200 shows as 1200 and 1200.5 as 1200.5, so
      // a fraction that the edit fields cut off can still be seen here.
      mCount->setText(tr("%1 x %2 Pixels").arg(QString::number(w, 'g', 6), QString::number(h, 'g', 6)));
    } else {
      const QString name = unit == TU_PERCENT ? QStringLiteral("%") : unit == TU_INCHES ? tr("inches") : tr("cm");
      // The other units always get two decimals, so 8 by 10.126 inches reads 8.00 x 10.13 inches.
      mCount->setText(QStringLiteral("%1 x %2 %3").arg(QString::number(w, 'f', 2), QString::number(h, 'f', 2), name));
    }
  } else {
    mCountTitle->setText(tr("Tile Count"));
    // The cast comes before the multiplication, which therefore runs in 64 bits: 50000 by 50000
    // gives 2500000000, too large for a 32-bit int. A grid of 4 by 3 shows 12.
    mCount->setText(QString::number(static_cast<qlonglong>(m.GetHorizontalTileCount()) * m.GetVerticalTileCount()));
  }
}

// The header switch is left out of the list on purpose of use: if it were disabled with the rest,
// tiling could not be switched on again.
void KRPaneTiling::enableControls(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{mWidth, mHeight, mOverlap, mWidthUnits, mHeightUnits, mOverlapUnits,
                                                    mFileType, mPath, mPathButton, mReset, mSizeHeading, mWidthLabel,
                                                    mHeightLabel, mOverlapLabel, mOutputHeading, mCountTitle, mCount,
                                                    mFileTypeLabel, mPathLabel})
    w->setEnabled(on);
}

void KRPaneTiling::readSettings() { KRPaneSupport::touchGroup(mPlugin, "Tiling"); }
void KRPaneTiling::writeSettings() { KRPaneSupport::touchGroup(mPlugin, "Tiling"); }

void KRPaneTiling::changeEvent(QEvent* event) {
  MavrelPaneControlsWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) retranslateUi();
}

// Choices and switches travel in value, typed lengths and counts in real; the unused one is zero.
// Nothing is sent once the controller is gone.
void KRPaneTiling::send(int message, long value, double real) {
  if (mController) mController->SendMessage(message, value, real);
}

void KRPaneTiling::onOnOffChanged(bool on) { send(DM_TILING_ENABLED_CHANGED, on ? 1 : 0); }
void KRPaneTiling::onWidthEditValueChanged(double value) { send(DM_TILE_WIDTH_TEXT_CHANGED, 0, value); }
void KRPaneTiling::onWidthEditValueChanging(double value) { send(DM_TILE_WIDTH_TEXT_CHANGING, 0, value); }
void KRPaneTiling::onHeightEditValueChanged(double value) { send(DM_TILE_HEIGHT_TEXT_CHANGED, 0, value); }
void KRPaneTiling::onHeightEditValueChanging(double value) { send(DM_TILE_HEIGHT_TEXT_CHANGING, 0, value); }
// Width and height send the same message, since they share one unit. The index goes out unchanged,
// so 4 stands for the count mode.
void KRPaneTiling::onWidthComboBoxCurrentIndexChanged(int index) { send(DM_TILE_UNITS_POPUP_CHANGED, index); }
void KRPaneTiling::onHeightComboBoxCurrentIndexChanged(int index) { send(DM_TILE_UNITS_POPUP_CHANGED, index); }
// The overlap has no provisional message: typing sends the final one too.
void KRPaneTiling::onOverlapEditValueChanged(double value) { send(DM_TILE_OVERLAP_TEXT_CHANGED, 0, value); }
// Each step of typing is thus handled like a finished entry, unlike width and height.
void KRPaneTiling::onOverlapEditValueChanging(double value) { send(DM_TILE_OVERLAP_TEXT_CHANGED, 0, value); }
void KRPaneTiling::onOverlapComboBoxCurrentIndexChanged(int index) { send(DM_TILE_OVERLAP_UNITS_POPUP_CHANGED, index); }
void KRPaneTiling::onFileTypeComboBoxCurrentIndexChanged(int index) { send(DM_TILING_FILE_TYPE_SELECTED, index); }

void KRPaneTiling::onFilePathButtonClicked() {
  // The prompt starts at the current folder and returns only success or failure. The new path is
  // read from the model afterwards, so the prompt must have stored it there; on failure or cancel
  // the field keeps its text.
  if (mPlugin && mPlugin->promptUserForTileDirectory(modelFolder())) setPath(modelFolder());
}

void KRPaneTiling::onResetButtonClicked() {
  send(DM_TILING_RESET_BUTTON_PRESSED, 0);
  // Read after the message has been sent, so a folder already changed by its handling is the one
  // shown.
  setPath(modelFolder());
}
