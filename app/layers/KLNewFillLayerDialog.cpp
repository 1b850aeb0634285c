/*
 * Edits the colour, blending mode and opacity of one fill layer live, in the document itself. Each
 * control reports to a handler that stores the value in a member and passes it to the document; a
 * preset sets the controls and then calls the same handlers. Highlighting a preset does this after
 * a short delay, choosing one does it at once. Accepting writes the members to the settings, while
 * Cancel only rejects the dialog and takes nothing back from the layer here.
 */
#include "KLNewFillLayerDialog.h"

#include "KLDoc.h"
#include "KLHostConfig.h"
#include "KLNewFillLayerPreset.h"
#include "KLSettings.h"
#include "KLSubPresetNames.h"

#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelBlendModeComboBoxBase.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelComboBoxBase.h>
#include <ZRWidgets/MavrelHSliderEditWidgetBase.h>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char* const kPresetCategory = "ColorFillLayerPresets";

QLabel* rowLabel(const QString& text, const char* name) {
  auto* label = new QLabel(text);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// The drawing of the document is held while the dialog sets itself up, so the layer is
// redrawn once with the values it starts with.
class DrawingHeld {
 public:
  // A null document is allowed and makes this a no-op. No earlier state is remembered: the end of
  // the scope switches drawing on, even when the scope is left early. The document must outlive
  // the object.
  explicit DrawingHeld(KLDoc* doc) : mDoc(doc) {
    if (mDoc != nullptr) mDoc->setDrawingEnabled(false);
  }
  ~DrawingHeld() {
    if (mDoc != nullptr) mDoc->setDrawingEnabled(true);
  }

 private:
  KLDoc* mDoc;
};

}  // namespace

KLNewFillLayerDialog::KLNewFillLayerDialog(const KLLayersServices& services, KLDoc* doc, int layerIndex, ZRBlendMode mode,
                                           int opacity, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mServices(services),
      mDoc(doc),
      mLayerIndex(layerIndex),
      mBlendMode(mode),
      mOpacity(opacity) {
  setWindowTitle(tr("Color Fill Layer"));
  auto* layout = new QVBoxLayout(this);
  auto* presetRow = new QHBoxLayout();
  presetRow->setContentsMargins(0, 0, 0, 12);
  presetRow->addWidget(rowLabel(tr("Preset"), "mPresetLabel"));
  mPresetCombo = new MavrelComboBoxBase();
  mPresetCombo->setObjectName(QStringLiteral("mPresetComboBox"));
  presetRow->addWidget(mPresetCombo, 1);
  layout->addLayout(presetRow);

  auto* group = new QGroupBox(tr("Set Layer Properties"));
  group->setObjectName(QStringLiteral("groupBox"));
  auto* form = new QFormLayout(group);
  mColorButton = new MavrelColorPickerButton();
  mColorButton->setObjectName(QStringLiteral("mColorButton"));
  mColorButton->setFixedSize(40, 25);
  form->addRow(rowLabel(tr("Fill Color"), "mFillColorLabel"), mColorButton);
  mBlendCombo = new MavrelBlendModeComboBoxBase();
  mBlendCombo->setObjectName(QStringLiteral("mBlendingModeComboBox"));
  mBlendCombo->setMinimumWidth(200);
  form->addRow(rowLabel(tr("Blending Mode"), "mBlendingModeLabel"), mBlendCombo);
  mOpacityWidget = new MavrelHSliderEditWidgetBase();
  mOpacityWidget->setObjectName(QStringLiteral("mOpacityWidget"));
  mOpacityWidget->setMinimumWidth(200);
  mOpacityWidget->setRange(1, 100);
  form->addRow(rowLabel(tr("Opacity"), "mOpacityLabel"), mOpacityWidget);
  layout->addWidget(group);

  mButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
  mButtons->setObjectName(QStringLiteral("buttonBox"));
  connect(mButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(mButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(mButtons);
  resize(370, 229);
  // The dialog cannot be resized, so it must fit its contents from the start: a size hint of 410
  // by 220 gives 410 by 229, for example, which leaves room for longer translated labels.
  setFixedSize(sizeHint().expandedTo(QSize(370, 229)));

  {
    DrawingHeld held(mDoc);
    mPresetTimer = new QTimer(this);
    mPresetTimer->setSingleShot(true);
    // The presets are loaded before the combo box is filled, because its entries store positions
    // in mPresets.
    loadPresets();
    setupPresetComboBox(mPresetCombo, mPresets);
    connect(this, &QDialog::accepted, this, &KLNewFillLayerDialog::onAccepted);
    // Connected only after the combo box is filled: adding the first entry to an empty combo box
    // makes it current, and Qt reports that as a change.
    connect(mPresetCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &KLNewFillLayerDialog::onPresetChanged);
    connect(mPresetCombo, qOverload<int>(&QComboBox::highlighted), this, &KLNewFillLayerDialog::onValueChanging);
    connect(mPresetTimer, &QTimer::timeout, this, &KLNewFillLayerDialog::onPresetChanging);
    // The changing and changed signals of each control share one handler, so the layer follows a
    // drag as it happens and still gets the final value.
    connect(mColorButton, &MavrelColorPickerButton::colorChanging, this, &KLNewFillLayerDialog::onColorChanged);
    connect(mColorButton, &MavrelColorPickerButton::colorChanged, this, &KLNewFillLayerDialog::onColorChanged);
    connect(mBlendCombo, &MavrelBlendModeComboBoxBase::blendModeChanging, this, &KLNewFillLayerDialog::onBlendingChanged);
    connect(mBlendCombo, &MavrelBlendModeComboBoxBase::blendModeChanged, this, &KLNewFillLayerDialog::onBlendingChanged);
    connect(mOpacityWidget, &MavrelHSliderEditWidgetBase::valueChanging, this, &KLNewFillLayerDialog::onOpacityChanged);
    connect(mOpacityWidget, &MavrelHSliderEditWidgetBase::valueChanged, this, &KLNewFillLayerDialog::onOpacityChanged);
    mBlendCombo->setBlendModeAndBlockSignals(mode);
    mOpacityWidget->setValueAndBlockSignals(opacity);
    // The colour starts from the settings, whereas blending mode and opacity come from the caller.
    mColor = mServices.settings().fillLayerColor();
    mColorButton->setColor(mColor);
    // The controls show their values without reporting them: the layer is given the same
    // values here, so it is what the dialog shows (and what OK keeps) before anything is
    // changed.
    onBlendingChanged(mBlendMode);
    // The value is read back from the widget, not taken from the argument, so the layer gets what
    // the slider holds within its range of 1 to 100.
    onOpacityChanged(mOpacityWidget->value());
    onColorChanged(mColor);
  }
}

KLNewFillLayerDialog::~KLNewFillLayerDialog() { deletePresets(); }

QComboBox* KLNewFillLayerDialog::presetComboBox() const { return mPresetCombo; }

// Earlier presets are freed first, so a repeated call neither leaks nor doubles them. Without a
// data folder the list stays empty and the combo box offers just "None".
void KLNewFillLayerDialog::loadPresets() {
  deletePresets();
  const QString folder =
      ZRQtPathUtils::getSystemDataPathForProduct(mServices.hostConfig().productKey()).platformSpecificPath();
  if (folder.isEmpty()) return;
  auto* manager = new ZRPresetManager(ZRQtStringUtils::createZRStringFromQString(folder), ZRString(kPresetCategory),
                                      ZRString(kZRPresetExtColorFillLayer));
  KLNewFillLayerPresetFactory factory;
  for (ZRPreset* preset : manager->loadCategoryByCustomSortOrder(&factory, ZRString()))
    if (preset != nullptr) mPresets.push_back(preset);
  // Only the manager is released here. The presets stay in mPresets until deletePresets frees
  // them.
  manager->Release();
}

// An entry's number is not its preset's position, since "None" and the separators take entries
// too, so the position is stored as item data. "None" is entry 0 with -1, a separator is entry 1
// and preset 0 is entry 2; if a separator follows it, preset 1 is entry 4 with data 1.
void KLNewFillLayerDialog::setupPresetComboBox(QComboBox* combo, const std::deque<ZRPreset*>& presets) {
  combo->addItem(tr("None"), -1);
  if (presets.empty()) return;
  combo->insertSeparator(combo->count());
  for (size_t i = 0; i < presets.size(); ++i) {
    auto* preset = static_cast<KLNewFillLayerPreset*>(presets[i]);
    // A name the table does not know (a preset the user added) shows as it is written.
    const QString translated = KLSubPresetNames::instance()->trColorFillPresetName(preset->displayName());
    combo->addItem(translated.isEmpty() ? preset->displayName() : translated, static_cast<int>(i));
    if (preset->separatorAfter()) combo->insertSeparator(combo->count());
  }
}

// The list is cleared after freeing, so the destructor can call this again after loadPresets
// without freeing a preset twice.
void KLNewFillLayerDialog::deletePresets() {
  for (ZRPreset* preset : mPresets) preset->deletePreset();
  mPresets.clear();
}

void KLNewFillLayerDialog::onColorChanged(const QColor& color) {
  mColor = color;
  if (mDoc != nullptr) mDoc->setFillLayerColor(mLayerIndex, color);
}

void KLNewFillLayerDialog::onBlendingChanged(ZRBlendMode mode) {
  mBlendMode = mode;
  if (mDoc != nullptr) mDoc->DoBlendLayer(mLayerIndex, mode, true, false);
}

// The member is set even without a document, because onAccepted saves it.
void KLNewFillLayerDialog::onOpacityChanged(int opacity) {
  mOpacity = opacity;
  setOpacityValue(opacity);
}

void KLNewFillLayerDialog::setOpacityValue(int opacity) {
  if (mDoc == nullptr) return;
  QList<int> indexes{mLayerIndex};
  mDoc->DoOpacifyLayers(indexes, {opacity}, true, false, -1);
}

void KLNewFillLayerDialog::onPresetChanged(int entry) {
  bool ok = false;
  const int position = mPresetCombo->itemData(entry).toInt(&ok);
  // A separator has no item data, so the conversion fails, and "None" holds -1. Both return here
  // and leave the layer as it is: going back to "None" does not undo a preset.
  if (!ok || position < 0 || position >= static_cast<int>(mPresets.size())) return;
  auto* preset = static_cast<KLNewFillLayerPreset*>(mPresets[static_cast<size_t>(position)]);
  // The controls show the preset without reporting it; the layer is given the same values
  // here, so it shows what the dialog shows.
  mBlendCombo->setBlendModeAndBlockSignals(preset->blendMode());
  onBlendingChanged(preset->blendMode());
  mOpacityWidget->setValueAndBlockSignals(preset->opacity());
  onOpacityChanged(mOpacityWidget->value());
  // fromRgba keeps the alpha part of the preset's value, which the plain QColor constructor from a
  // QRgb would drop.
  const QColor color = QColor::fromRgba(preset->rgb());
  mColorButton->setColor(color);
  onColorChanged(color);
}

void KLNewFillLayerDialog::onValueChanging(int entry) {
  mHighlighted = entry;
  // Starting a running timer restarts it, so sweeping down the list previews only the entry the
  // pointer rests on, not each one passed.
  mPresetTimer->start(kPresetPreviewDelayMs);
}

// A preview takes the same path as a choice: it changes the controls, the members and the layer,
// but not the combo box's current entry.
void KLNewFillLayerDialog::onPresetChanging() { onPresetChanged(mHighlighted); }

// Runs on accept only. The members hold the values last passed to the handlers, and the colour
// saved here is the one the next dialog starts with.
void KLNewFillLayerDialog::onAccepted() {
  KLSettings* settings = &mServices.settings();
  settings->setFillLayerBlendMode(mBlendMode);
  settings->setFillLayerOpacity(mOpacity);
  settings->setFillLayerColor(mColor);
}
