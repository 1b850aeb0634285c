/*
 * Runs the modal print dialog over a settings record that it edits in place, so cancelling does
 * not roll the record back. The constructor builds the widgets and, when there is a page, the
 * preview scene; exec() then has prepare() copy the record into the widgets before their signals
 * are connected. From there the slots write to the record or its driver settings and refresh the
 * display through updatePrinterDependentSettings(), updatePrintAreaDisplay() and updatePreview().
 * The resolution is the exception: it reaches the record only in accept(). Lengths are kept in
 * thousandths of an inch, and the chosen unit affects only how they are shown and typed.
 */
#include "KLPrintSettingsDialog.h"

#include "KLPrintDriverSettings.h"
#include "KLPrintPage.h"
#include "KLPrintPreviewScene.h"
#include "KLPrintSettings.h"
#include "KLPrintSpoolerJob.h"
#include "KLSettings.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/ZRImage.h>
#include <ZRImaging/ZRPreviewModel.h>
#include <ZRQtBase/ZRQtImageUtils.h>
#include <ZRQtBase/ZRQtLocale.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QFrame>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// The orientation icons live in this library's resources, which a static link keeps only
// when something names them.
static void initPrintIcons() { Q_INIT_RESOURCE(KLPrintIcons); }

namespace {

constexpr int kPreviewSide = 425;
// Room kept on each side of the paper for the dimension lines and labels, which updatePreview()
// places up to 36 pixels outside it.
constexpr int kPreviewMargin = 46;

// Converts thousandths of an inch for display: 8500 becomes 8.5 in inches and 21.59 in
// centimetres.
double unitFactor(KLPrintAreaUnits units) {
  return units == kPrintAreaUnitsCentimeters ? kPrintThousandthsToCentimeters : kPrintThousandthsToInches;
}

QString unitName(KLPrintAreaUnits units) {
  return units == kPrintAreaUnitsCentimeters ? QStringLiteral("cm") : QStringLiteral("in");
}

QLabel* rowLabel(const QString& text, int width) {
  auto* label = new QLabel(text);
  label->setMinimumWidth(width);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// A free function has no tr(), so the dialog's translation context is named explicitly.
QString printerManagedText() { return QCoreApplication::translate("KLPrintSettingsDialog", "Printer Managed Color"); }

}  // namespace

// Takes a reference to the settings and retains the current preview model; the destructor gives
// both back. Without a page no scene is created, and updatePreview() and updatePreviewColors()
// return at once when they find none.
KLPrintSettingsDialog::KLPrintSettingsDialog(KLPrintSettings& settings, bool allowPrintAll, KLPrintPage* page,
                                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mSettings(&settings),
      mAllowPrintAll(allowPrintAll),
      mPage(page) {
  // buildForm() loads the orientation icons by resource path, so the resources have to be
  // registered first.
  initPrintIcons();
  mSettings->AddRef();
  if (__ZRPreviewModel* model = ZRPreviewModelCurrentModel()) mSavedPreviewModel = ZRPreviewModelRetain(model);
  setObjectName(QStringLiteral("KLPrintSettingsDialog"));
  setWindowTitle(tr("Print Settings"));
  setWindowModality(Qt::ApplicationModal);
  setModal(true);
  // Comes before buildPreview(), which needs the graphics view created here.
  buildForm();
  if (mPage != nullptr)
    buildPreview();
  else
    mPreviewGroupBox->hide();
  // The dialog keeps to the size its contents ask for, so it is narrower when the preview group is
  // hidden, and the user cannot resize it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Tears down in dependency order. The view lets go of the scene before the scene is destroyed, and
// the scene, which was built on the settings record, goes before the reference to that record is
// released. The saved preview model is made current again while the dialog still holds its own
// reference to it.
KLPrintSettingsDialog::~KLPrintSettingsDialog() {
  mPreviewGraphicsView->setScene(nullptr);
  mPreviewScene.reset();
  mSettings->Release();
  ZRPreviewModelSetCurrentModel(mSavedPreviewModel);
  if (mSavedPreviewModel != nullptr) ZRPreviewModelRelease(mSavedPreviewModel);
}

// Creates and lays out the widgets but connects only the button box. The other signals wait for
// prepare(), so filling the combo boxes here cannot run a slot that would change the record.
void KLPrintSettingsDialog::buildForm() {
  auto* top = new QVBoxLayout(this);
  top->setSpacing(12);
  top->setContentsMargins(12, 12, 12, 12);
  auto* body = new QHBoxLayout();
  top->addLayout(body);

  mPreviewGroupBox = new QGroupBox();
  mPreviewGroupBox->setObjectName(QStringLiteral("previewGroupBox"));
  auto* previewLayout = new QVBoxLayout(mPreviewGroupBox);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  mPreviewGraphicsView = new QGraphicsView();
  mPreviewGraphicsView->setObjectName(QStringLiteral("mPreviewGraphicsView"));
  mPreviewGraphicsView->setFixedSize(kPreviewSide, kPreviewSide);
  mPreviewGraphicsView->setFrameShape(QFrame::NoFrame);
  mPreviewGraphicsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mPreviewGraphicsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mPreviewGraphicsView->setInteractive(false);
  previewLayout->addWidget(mPreviewGraphicsView);
  body->addWidget(mPreviewGroupBox);

  auto* frame = new QFrame();
  frame->setObjectName(QStringLiteral("frame"));
  frame->setFixedWidth(375);
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(QFrame::Plain);
  frame->setLineWidth(0);
  auto* groups = new QVBoxLayout(frame);
  groups->setSpacing(5);
  body->addWidget(frame);

  auto makeGroup = [groups](const QString& title, const char* name) {
    auto* box = new QGroupBox(title);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* form = new QFormLayout(box);
    form->setContentsMargins(5, 5, 5, 5);
    form->setSpacing(1);
    groups->addWidget(box);
    return form;
  };

  // Printer.
  QFormLayout* printer = makeGroup(tr("Printer"), "printerGroupBox");
  mPrinterComboBox = new QComboBox();
  mPrinterComboBox->setMinimumSize(150, 26);
  printer->addRow(rowLabel(tr("Printer:"), 80), mPrinterComboBox);
  auto* copiesRow = new QHBoxLayout();
  mCopiesLineEdit = new QLineEdit();
  mCopiesLineEdit->setMinimumWidth(30);
  mCopiesLineEdit->setMaximumWidth(60);
  mCopiesLineEdit->setFixedHeight(23);
  mCopiesLineEdit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  mPrinterSetupButton = new QPushButton(tr("Print Setup"));
  mPrinterSetupButton->setFixedHeight(32);
  mPrinterSetupButton->setToolTip(tr("Choose printer and paper settings"));
  copiesRow->addWidget(mCopiesLineEdit);
  copiesRow->addStretch();
  copiesRow->addWidget(mPrinterSetupButton);
  printer->addRow(rowLabel(tr("Copies:"), 80), copiesRow);
  mPageSizeDisplayLabel = new QLabel();
  mPageSizeDisplayLabel->setFixedHeight(26);
  mPageSizeDisplayLabel->setToolTip(tr("Size of paper to print on (to change select Print Setup)"));
  printer->addRow(rowLabel(tr("Page Size:"), 80), mPageSizeDisplayLabel);
  auto* orientationRow = new QHBoxLayout();
  // The two buttons are checkable and auto-exclusive, which Qt applies among siblings with the
  // same parent. Checking one unchecks the other, and the icon's On and Off pictures show the
  // state.
  auto makeOrientation = [](const char* on, const char* off) {
    auto* button = new QToolButton();
    button->setFixedSize(28, 24);
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setIconSize(QSize(28, 24));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none }"));
    QIcon icon;
    icon.addFile(QString::fromLatin1(on), QSize(), QIcon::Normal, QIcon::On);
    icon.addFile(QString::fromLatin1(off), QSize(), QIcon::Normal, QIcon::Off);
    button->setIcon(icon);
    return button;
  };
  mOrientationPortraitToolButton = makeOrientation(":/KestinLayers/PrintPortrait", ":/KestinLayers/PrintPortrait_off");
  mOrientationLandscapeToolButton =
      makeOrientation(":/KestinLayers/PrintLandscape", ":/KestinLayers/PrintLandscape_off");
  orientationRow->addWidget(mOrientationPortraitToolButton);
  orientationRow->addWidget(mOrientationLandscapeToolButton);
  orientationRow->addStretch();
  printer->addRow(rowLabel(tr("Orientation:"), 80), orientationRow);
  auto* resolutionRow = new QHBoxLayout();
  mResolutionComboBox = new QComboBox();
  mResolutionComboBox->setFixedSize(75, 26);
  mResolutionComboBox->setEditable(true);
  mResolutionComboBox->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  mResolutionComboBox->setToolTip(tr("Print resolution (photo automatically scaled)"));
  mResolutionUnitsComboBox = new QComboBox();
  mResolutionUnitsComboBox->setFixedSize(80, 26);
  // The order matters: index 0 is read as pixels per inch and index 1 as pixels per centimetre, in
  // accept() and in onResolutionUnitsChangedSlot().
  mResolutionUnitsComboBox->addItems({tr("px/in"), tr("px/cm")});
  mResolutionUnitsComboBox->setToolTip(tr("Print resolution units of measure"));
  resolutionRow->addWidget(mResolutionComboBox);
  resolutionRow->addWidget(mResolutionUnitsComboBox);
  resolutionRow->addStretch();
  printer->addRow(rowLabel(tr("Resolution:"), 80), resolutionRow);

  // Print area.
  QFormLayout* area = makeGroup(tr("Print Area"), "printAreaGroupBox");
  // Builds one side's row and hands the new field and unit box back through the reference
  // parameters. Width and height each get a unit box; updatePrintAreaDisplay() keeps the two in
  // step.
  auto makeSide = [](QLineEdit*& field, QComboBox*& units, const QString& tip) {
    auto* row = new QHBoxLayout();
    field = new QLineEdit();
    field->setMinimumWidth(40);
    field->setMaximumWidth(60);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setToolTip(tip);
    units = new QComboBox();
    units->setFixedSize(60, 25);
    // Index 0 has to stay inches and index 1 centimetres, as onPrintAreaUnitsChangedSlot() and
    // updatePrintAreaDisplay() rely on it.
    units->addItems({tr("in"), tr("cm")});
    units->setToolTip(tr("Print Area units of measure"));
    row->addWidget(field);
    row->addWidget(units);
    row->addStretch();
    return row;
  };
  area->addRow(rowLabel(tr("Width:"), 80),
               makeSide(mPrintAreaWidthLineEdit, mPrintAreaWUnitsComboBox, tr("Width of region to print in")));
  area->addRow(rowLabel(tr("Height:"), 80),
               makeSide(mPrintAreaHeightLineEdit, mPrintAreaHUnitsComboBox, tr("Height of region to print in")));
  mPrintAreaMaxPushButton = new QPushButton(tr("Maximum"));
  mPrintAreaMaxPushButton->setFixedHeight(32);
  mPrintAreaMaxPushButton->setToolTip(tr("Reset print area to maximum allowed for current paper size"));
  area->addRow(QString(), mPrintAreaMaxPushButton);
  mPrintAreaFitRadioButton = new QRadioButton(tr("Print Entire Image (Fit)"));
  mPrintAreaFitRadioButton->setChecked(true);
  mPrintAreaFitRadioButton->setToolTip(tr("Scale photo to fit entirely within print area (no cropping)"));
  mPrintAreaFillRadioButton = new QRadioButton(tr("Fill Entire Area (Fill)"));
  mPrintAreaFillRadioButton->setToolTip(tr("Scale photo to completely fill print area (may crop)"));
  mPrintAreaActualSizeRadioButton = new QRadioButton(tr("Actual Size (100%)"));
  mPrintAreaActualSizeRadioButton->setToolTip(tr("Don't scale photo (may crop)"));
  area->addRow(QString(), mPrintAreaFitRadioButton);
  area->addRow(QString(), mPrintAreaFillRadioButton);
  area->addRow(QString(), mPrintAreaActualSizeRadioButton);

  // Colour management.
  QFormLayout* color = makeGroup(tr("Color Management"), "colorGroupBox");
  mColorProfileComboBox = new QComboBox();
  mColorProfileComboBox->setMinimumWidth(180);
  mColorProfileComboBox->setToolTip(
      tr("Color profile to convert photo to for printing (or allow printer to fully manage color)"));
  color->addRow(rowLabel(tr("Printer Profile:"), 90), mColorProfileComboBox);
  mRenderingIntentComboBox = new QComboBox();
  mRenderingIntentComboBox->setMinimumWidth(180);
  // The slots translate by position: index 0 is perceptual, index 1 relative colorimetric.
  // Printer-managed colour has no entry here; it is shown by disabling the box.
  mRenderingIntentComboBox->addItems({tr("Perceptual"), tr("Relative Colorimetric")});
  mRenderingIntentComboBox->setToolTip(tr("Color profile rendering intent"));
  color->addRow(rowLabel(tr("Intent:"), 90), mRenderingIntentComboBox);

  auto* buttons = new QDialogButtonBox(Qt::Horizontal);
  buttons->setObjectName(QStringLiteral("mButtonBox"));
  buttons->setCenterButtons(false);
  mPrintButton = buttons->addButton(tr("Print"), QDialogButtonBox::AcceptRole);
  mPrintButton->setDefault(true);
  // Without permission to print all, the button is not created, so code that uses it tests the
  // pointer first. It has the same role as Print, so both end in accept().
  if (mAllowPrintAll) {
    mPrintAllButton = buttons->addButton(tr("Print All"), QDialogButtonBox::AcceptRole);
    mPrintAllButton->setToolTip(tr("Print all selected photos using these settings"));
  }
  mCancelButton = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &KLPrintSettingsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &KLPrintSettingsDialog::reject);
  top->addWidget(buttons);

  // The first item added becomes current and emits currentTextChanged. Were onPrinterChangedSlot()
  // already connected, that would switch the record to the first printer in the list.
  for (const QString& name : KLPrintDriverSettings::installedPrinters()) mPrinterComboBox->addItem(name);
  mCopiesValidator = new QIntValidator(kPrintMinCopies, kPrintMaxCopies, this);
  mCopiesLineEdit->setValidator(mCopiesValidator);
  mResolutionValidator = new QIntValidator(kPrintMinResolution, kPrintMaxResolution, this);
  mResolutionComboBox->setValidator(mResolutionValidator);
  // These two are not installed on the line edits. A line edit with a validator holds back
  // editingFinished while its text is unacceptable, whereas here such text has to reach
  // onPrintAreaSideChanged(), which runs the validator itself and warns the user. The upper limits
  // depend on the paper and the unit and are set in updatePrintAreaDisplay().
  mPrintAreaWidthValidator = new QDoubleValidator(this);
  mPrintAreaHeightValidator = new QDoubleValidator(this);
  for (QDoubleValidator* v : {mPrintAreaWidthValidator, mPrintAreaHeightValidator}) {
    // Keeps out zero and negative lengths.
    v->setBottom(0.0001);
    v->setNotation(QDoubleValidator::StandardNotation);
    // Has to be the locale that lengthText() writes with and onPrintAreaSideChanged() parses with,
    // or a decimal comma would be accepted in one place and refused in another.
    v->setLocale(ZRQtLocale::locale());
  }
}

// Creates the preview's items once, with empty geometry; updatePreview() places them and can then
// run as often as needed without adding any. The scene owns the items, so the member pointers are
// valid only as long as mPreviewScene is.
void KLPrintSettingsDialog::buildPreview() {
  mPreviewSize = mPreviewGraphicsView->size();
  mPreviewScene = std::make_unique<KLPrintPreviewScene>(*mSettings, 0, 0, mPreviewSize.width(), mPreviewSize.height(),
                                                        nullptr);
  KLPrintPreviewScene* scene = mPreviewScene.get();
  const QColor halfWhite(255, 255, 255, 128);
  // Items added later are stacked on top, so the masks come first and the outlines and labels stay
  // visible over them. Opaque white covers what lies outside the paper; the half-transparent white
  // only dims the part of the paper outside the print area.
  for (auto*& mask : mOutsideMasks) mask = scene->addRect(QRectF(), Qt::NoPen, QBrush(Qt::white));
  for (auto*& mask : mMarginMasks) mask = scene->addRect(QRectF(), Qt::NoPen, QBrush(halfWhite));
  // A pen of width 0 is cosmetic in Qt: the line stays one pixel wide under any view transform.
  mPaperOutline = scene->addRect(QRectF(), QPen(Qt::black, 0, Qt::SolidLine));
  mImageableOutline = scene->addRect(QRectF(), QPen(Qt::black, 0, Qt::DashLine));
  mPrintAreaOutline = scene->addRect(QRectF(), QPen(Qt::black, 0, Qt::DotLine));
  QFont font(QStringLiteral("Arial"), 10);
  auto makeLabel = [scene, &font]() {
    QGraphicsSimpleTextItem* item = scene->addSimpleText(QString(), font);
    item->setBrush(Qt::darkGray);
    return item;
  };
  mPaperWidthLabel = makeLabel();
  mPaperHeightLabel = makeLabel();
  mPaperHeightLabel->setRotation(-90);
  for (auto*& line : mPaperLines) line = scene->addLine(QLineF(), QPen(Qt::darkGray));
  for (auto*& arrow : mArrows) arrow = scene->addPolygon(QPolygonF(), QPen(Qt::darkGray), QBrush(Qt::darkGray));
  mAreaWidthLabel = makeLabel();
  mAreaHeightLabel = makeLabel();
  mAreaHeightLabel->setRotation(-90);
  for (auto*& line : mAreaLines) line = scene->addLine(QLineF(), QPen(Qt::darkGray));

  ZRRect rect{0, 0, 0, 0};
  // Fetches the photo once, in its own colours, with the profile describing them.
  // updatePreviewColors() proofs from this source whenever the colour choice changes. If it fails,
  // the source is dropped and the preview is drawn without a picture.
  if (mPage->previewInOwnColors(mPreviewSize, mPreviewSource.out(), &rect, mPreviewProfile.out(), nullptr) != 0)
    mPreviewSource.reset();
  updatePreviewColors();
  mPreviewGraphicsView->setScene(scene);
  updatePreview();
}

// Renders the photo as the chosen printer, profile and intent would show it and gives the result
// to the scene. The page is used without a null test because a scene exists only when there is a
// page.
void KLPrintSettingsDialog::updatePreviewColors() {
  if (!mPreviewScene) return;
  // The three values the proof is keyed on, joined by line breaks. A refresh that leaves them
  // alone, such as one after a change of orientation, returns below and does not proof again. The
  // key is stored before the work starts, so a failed proof is not repeated until one of the three
  // changes.
  const QString shown = mSettings->driverSettings->printerName() + QLatin1Char('\n') + mSettings->colorProfile +
                        QLatin1Char('\n') + QString::number(mSettings->renderingIntent);
  if (shown == mPreviewColorsShown) return;
  mPreviewColorsShown = shown;
  // Stays null if a step below fails. The scene is still given the photo's size and density in
  // that case.
  QImage picture;
  if (mPreviewSource) {
    // The profiles the print converts into, as the print job finds them.
    ZRHeld<__ZRColorProfile, ZRColorProfileRelease> chosen;
    // Printer-managed colour also returns 0, with `chosen` left null, so colorTargets() is called
    // with a null profile then.
    if (mSettings->createChosenProfile(*chosen.out()) == 0) {
      const KLPrintSpoolerJob::ColorTargets targets =
          KLPrintSpoolerJob::colorTargets(*mSettings->driverSettings, chosen.get());
      ZRHeld<__ZRImage, ZRImageRelease> proofed;
      if (mPage->proof(mPreviewSource.get(), mPreviewProfile.get(), targets.printer.get(), mSettings->renderingIntent,
                       targets.device.get(), proofed.out()) == 0)
        picture = ZRQtImageUtils::createQImageFromZRImage(proofed.get());
    }
  }
  mPreviewScene->setPrintImage(picture, mPage->imageSize(), mPage->pixelDensity());
  mPreviewScene->invalidate(mPreviewScene->sceneRect(), QGraphicsScene::BackgroundLayer);
}

// Brings the widgets in line with the record and, the first time, connects their signals. It
// returns false when there is no printer and the user leaves the driver's own dialog without
// choosing one; exec() then reports a cancelled dialog.
bool KLPrintSettingsDialog::prepare() {
  if (mSettings->driverSettings->printerName().isEmpty() && !mSettings->driverSettings->display(parentWidget()))
    return false;
  {
    // Signals are blocked wherever a widget is set from the record, so that the change does not
    // come back through a slot as if the user had made it.
    const QSignalBlocker block(mResolutionUnitsComboBox);
    mResolutionUnitsComboBox->setCurrentIndex(0);
  }
  // Both flags say pixels per inch, matching the unit box just set to index 0. With the field
  // still empty, the number comes from the record.
  updateResolutionChoices(true, true);
  {
    const QSignalBlocker block(mRenderingIntentComboBox);
    // Printer-managed colour shows as Perceptual here, and the next statement disables the box.
    mRenderingIntentComboBox->setCurrentIndex(mSettings->renderingIntent == kPrintCMRenderingIntentRelativeColorimetric ? 1 : 0);
  }
  mRenderingIntentComboBox->setEnabled(mSettings->renderingIntent != kPrintCMRenderingIntentPrinterManaged);
  {
    const QSignalBlocker a(mPrintAreaFitRadioButton), b(mPrintAreaFillRadioButton), c(mPrintAreaActualSizeRadioButton);
    (mSettings->scaleMode == kPrintAreaImageScaleFill     ? mPrintAreaFillRadioButton
     : mSettings->scaleMode == kPrintAreaImageScaleActualSize ? mPrintAreaActualSizeRadioButton
                                                              : mPrintAreaFitRadioButton)
        ->setChecked(true);
  }
  // In Fit mode the whole photo is inside the print area, so the view takes no mouse input. In the
  // other two modes the photo may be cropped, and its position matters.
  mPreviewGraphicsView->setInteractive(mSettings->scaleMode != kPrintAreaImageScaleFit);
  updatePrinterDependentSettings();
  // exec() may run more than once on the same dialog. Connecting again would make the slots run
  // twice for each change.
  if (mConnected) return true;
  mConnected = true;
  if (mPrintAllButton != nullptr)
    connect(mPrintAllButton, &QPushButton::clicked, this, &KLPrintSettingsDialog::onPrintAllClickedSlot);
  connect(mPrinterComboBox, &QComboBox::currentTextChanged, this, &KLPrintSettingsDialog::onPrinterChangedSlot);
  connect(mPrinterSetupButton, &QPushButton::clicked, this, &KLPrintSettingsDialog::onPrinterSetupClickedSlot);
  connect(mColorProfileComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KLPrintSettingsDialog::onColorProfileChangedSlot);
  connect(mRenderingIntentComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KLPrintSettingsDialog::onRenderingIntentChangedSlot);
  connect(mResolutionUnitsComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KLPrintSettingsDialog::onResolutionUnitsChangedSlot);
  connect(mPrintAreaWUnitsComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KLPrintSettingsDialog::onPrintAreaUnitsChangedSlot);
  connect(mPrintAreaHUnitsComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KLPrintSettingsDialog::onPrintAreaUnitsChangedSlot);
  connect(mPrintAreaWidthLineEdit, &QLineEdit::editingFinished, this, &KLPrintSettingsDialog::onPrintAreaWidthChangedSlot);
  connect(mPrintAreaHeightLineEdit, &QLineEdit::editingFinished, this,
          &KLPrintSettingsDialog::onPrintAreaHeightChangedSlot);
  connect(mPrintAreaMaxPushButton, &QPushButton::clicked, this, &KLPrintSettingsDialog::onPrintAreaMaxClickedSlot);
  connect(mPrintAreaFitRadioButton, &QRadioButton::toggled, this, &KLPrintSettingsDialog::onImageFitToggled);
  connect(mPrintAreaFillRadioButton, &QRadioButton::toggled, this, &KLPrintSettingsDialog::onImageFillToggled);
  connect(mPrintAreaActualSizeRadioButton, &QRadioButton::toggled, this,
          &KLPrintSettingsDialog::onImageActualSizeToggled);
  // textEdited reports only the user's typing, not setText().
  connect(mCopiesLineEdit, &QLineEdit::textEdited, this, &KLPrintSettingsDialog::onCopiesEditedSlot);
  // One connection covers both buttons, because checking Landscape unchecks Portrait and so
  // toggles it.
  connect(mOrientationPortraitToolButton, &QToolButton::toggled, this, &KLPrintSettingsDialog::onPortraitToggled);
  return true;
}

// Shows the dialog, or answers it without showing it when an alert answerer is installed. The
// answerer receives the button texts in order and returns an index, and the matching button is
// clicked, so the same slots run as for a user. Returns QDialog's result, where 0 means rejected.
int KLPrintSettingsDialog::exec() {
  if (!prepare()) return 0;
  if (!ZRAlertAnswerer::hasAnswerer()) return QDialog::exec();
  QStringList buttons{mPrintButton->text()};
  if (mPrintAllButton != nullptr) buttons << mPrintAllButton->text();
  buttons << mCancelButton->text();
  int answer = -1;
  // The value returned unless a click below gets through accept(). That covers an unanswered
  // request, the Cancel index, and a refused question about the number of copies.
  setResult(QDialog::Rejected);
  if (ZRAlertAnswerer::answer(ZRAlertRequest{QStringLiteral("dialog"), windowTitle(), QString(), buttons}, &answer)) {
    // The meaning of index 1 depends on the buttons offered: with Print All present it is that
    // button, otherwise it is Cancel, which needs no click because the result is already Rejected.
    if (answer == 0) {
      mPrintButton->click();
    } else if (mPrintAllButton != nullptr && answer == 1) {
      mPrintAllButton->click();
    }
  }
  return result();
}

// Checks a large number of copies with the user, then takes over the resolution and closes.
// Returning before QDialog::accept() leaves the dialog open for correction.
void KLPrintSettingsDialog::accept() {
  KLPrintDriverSettings& driver = *mSettings->driverSettings;
  // The count comes from the driver settings, not from the field, so text that
  // onCopiesEditedSlot() refused has no effect. 9 copies print without a question; 10 ask first.
  if (driver.copies() >= 10) {
    MavrelMessageBox box(this);
    box.setWindowTitle(tr("Print"));
    box.setText(tr("Print %1 copies?").arg(driver.copies()));
    box.setInformativeText(tr("Are you sure you want to print multiple copies of this photo?"));
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.button(QMessageBox::Ok)->setText(tr("Print"));
    box.exec();
    // Printing goes ahead only on an explicit click on the confirming button; dismissing the box
    // another way counts as a refusal.
    if (box.clickedButton() != box.button(QMessageBox::Ok)) {
      mPrintAllChosen = false;
      mCopiesLineEdit->selectAll();
      return;
    }
  }
  bool ok = false;
  const qlonglong typed = mResolutionComboBox->currentText().toLongLong(&ok, 10);
  // Text that is not a positive number leaves the record's resolution as it was.
  if (ok && typed > 0) {
    const qlonglong perInch = mResolutionUnitsComboBox->currentIndex() == 1
                                  ? static_cast<qlonglong>(static_cast<double>(typed) * 2.54)
                                  : typed;
    // The field can still hold a number below or above the limits while the user types, so the
    // range is enforced here: 50 pixels per inch becomes 72, and 1000 becomes 720.
    mSettings->printResolution = KLPrintSettings::clampResolution(perInch);
  }
  QDialog::accept();
}

// Rebuilds the list in a fixed layout: printer-managed colour at index 0, a separator at 1, then
// the profiles from 2. With three general profiles these take 2 to 4, a second separator takes 5,
// and the printer's own start at 6. Clearing and adding emit currentIndexChanged, so the caller
// has to block the box's signals.
void KLPrintSettingsDialog::fillColorProfiles() {
  const KLPrintDriverSettings& driver = *mSettings->driverSettings;
  mColorProfileComboBox->clear();
  mColorProfileComboBox->addItem(printerManagedText());
  if (!driver.colorProfiles().isEmpty()) {
    mColorProfileComboBox->insertSeparator(mColorProfileComboBox->count());
    mColorProfileComboBox->addItems(driver.colorProfiles());
    if (!driver.printerColorProfiles().isEmpty()) {
      mColorProfileComboBox->insertSeparator(mColorProfileComboBox->count());
      mColorProfileComboBox->addItems(driver.printerColorProfiles());
    }
  }
}

// Refreshes whatever depends on the driver settings: colour choices when the printer is a
// different one, the print area when the imageable area is, and the page size, copies, orientation
// and preview each time. Call it after any change to the driver settings.
void KLPrintSettingsDialog::updatePrinterDependentSettings() {
  KLPrintDriverSettings& driver = *mSettings->driverSettings;
  const bool printerChanged = mLastPrinterName != driver.printerName();
  const bool paperChanged = !ZRRectEqual(mLastImageableArea, driver.imageableArea());
  if (printerChanged) {
    QByteArray unused;
    int intent = kPrintCMRenderingIntentPrinterManaged;
    // Loads the colour choice remembered for this printer. Only the profile and intent are wanted,
    // so the driver bytes are thrown away.
    mSettings->services().settings().printerSettings(driver.printerName(), unused, mSettings->colorProfile, intent);
    mSettings->renderingIntent = intent;
    {
      const QSignalBlocker block(mPrinterComboBox);
      // A printer that is not in the list gives -1, which leaves the box without a selection.
      mPrinterComboBox->setCurrentIndex(mPrinterComboBox->findText(driver.printerName(), Qt::MatchExactly));
    }
    const QSignalBlocker a(mColorProfileComboBox), b(mRenderingIntentComboBox);
    fillColorProfiles();
    const int found = mSettings->colorProfile.isEmpty() ? -1
                                                        : mColorProfileComboBox->findText(mSettings->colorProfile, Qt::MatchExactly);
    // Index 0 is the printer-managed entry and 1 the separator, so a real profile starts at 2. A
    // remembered profile that the list lacks falls to the other branch, which clears it and goes
    // back to printer-managed colour.
    if (found >= 2) {
      mColorProfileComboBox->setCurrentIndex(found);
      mRenderingIntentComboBox->setEnabled(true);
    } else {
      mColorProfileComboBox->setCurrentIndex(0);
      mSettings->colorProfile.clear();
      mRenderingIntentComboBox->setEnabled(false);
      mSettings->renderingIntent = kPrintCMRenderingIntentPrinterManaged;
    }
  }
  // The print area was chosen for the old paper and might not fit the new one, so it starts again
  // at the full imageable area.
  if (paperChanged) resetPrintArea();
  const double f = unitFactor(mSettings->printAreaUnits);
  const QLocale locale = ZRQtLocale::locale();
  const QString unit = unitName(mSettings->printAreaUnits);
  mPageSizeDisplayLabel->setText(QStringLiteral("%L1 %2 x %L3 %4")
                                     .arg(locale.toString(driver.paperSize().width * f, 'f', 2), unit,
                                          locale.toString(driver.paperSize().height * f, 'f', 2), unit));
  {
    // Checking an orientation button toggles Portrait, and onPortraitToggled() would call this
    // method again. Both buttons are blocked because checking one also changes the other.
    const QSignalBlocker a(mCopiesLineEdit), b(mOrientationPortraitToolButton), c(mOrientationLandscapeToolButton);
    mCopiesLineEdit->setText(QString::number(driver.copies()));
    (driver.orientation() == kPrintDriverPagePortrait ? mOrientationPortraitToolButton : mOrientationLandscapeToolButton)
        ->setChecked(true);
  }
  updatePreviewColors();
  updatePreview();
  // The next call compares with these two, so a refresh that changes neither printer nor paper
  // keeps the user's colour choice and print area.
  mLastPrinterName = driver.printerName();
  mLastImageableArea = driver.imageableArea();
}

// Switches the record to another printer, with its remembered driver state or, the first time, the
// printer's defaults. The dialog is disabled meanwhile, so no input reaches a half-changed record.
void KLPrintSettingsDialog::onPrinterChangedSlot(const QString& name) {
  QCoreApplication::processEvents();
  setEnabled(false);
  // Destroys the old driver settings. A reference or pointer to them must not be kept across this
  // slot, which is why the other methods fetch theirs from the record each time.
  mSettings->driverSettings = std::make_unique<KLPrintDriverSettings>();
  QByteArray driverData;
  int intent = kPrintCMRenderingIntentPrinterManaged;
  KLSettings* settings = &mSettings->services().settings();
  settings->printerSettings(name, driverData, mSettings->colorProfile, intent);
  mSettings->renderingIntent = intent;
  if (!driverData.isEmpty()) {
    mSettings->driverSettings->init(name, driverData);
    updatePrinterDependentSettings();
  } else {
    mSettings->driverSettings->init(name);
    updatePrinterDependentSettings();
    // Written after the refresh, which may have cleared a profile that the printer's list does not
    // offer, so the stored values are the ones the dialog shows.
    settings->setPrinterSettings(name, mSettings->driverSettings->serializedDriverData(), mSettings->colorProfile,
                                 mSettings->renderingIntent);
  }
  setEnabled(true);
}

void KLPrintSettingsDialog::onPrinterSetupClickedSlot(bool) {
  QCoreApplication::processEvents();
  setEnabled(false);
  // A cancelled setup leaves the driver settings as they were, so there is nothing to refresh.
  if (mSettings->driverSettings->display(parentWidget())) updatePrinterDependentSettings();
  setEnabled(true);
}

// Keeps profile and intent together: an empty profile goes with the printer-managed intent, a
// named one with the intent shown in the other box. That box keeps its selection while disabled,
// so the earlier intent returns when a profile is chosen again.
void KLPrintSettingsDialog::onColorProfileChangedSlot(int) {
  if (mColorProfileComboBox->currentIndex() > 0) {
    mRenderingIntentComboBox->setEnabled(true);
    mSettings->colorProfile = mColorProfileComboBox->currentText();
    mSettings->renderingIntent = mRenderingIntentComboBox->currentIndex() == 0 ? kPrintCMRenderingIntentPerceptual
                                                                               : kPrintCMRenderingIntentRelativeColorimetric;
  } else {
    mRenderingIntentComboBox->setEnabled(false);
    mSettings->colorProfile.clear();
    mSettings->renderingIntent = kPrintCMRenderingIntentPrinterManaged;
  }
  updatePreviewColors();
}

// The box is disabled when the user picks printer-managed colour, so that choice is not
// overwritten from here.
void KLPrintSettingsDialog::onRenderingIntentChangedSlot(int selectedIndex) {
  mSettings->renderingIntent =
      selectedIndex == 0 ? kPrintCMRenderingIntentPerceptual : kPrintCMRenderingIntentRelativeColorimetric;
  updatePreviewColors();
}

// Only records which button was used; closing the dialog is left to the button box, which calls
// accept(). KLPrintSettings::display() reads the answer after exec() has returned.
void KLPrintSettingsDialog::onPrintAllClickedSlot(bool) { mPrintAllChosen = true; }

// Stores the number at each keystroke if it is in range. Empty or out-of-range text leaves the
// driver's last good count in force and selects the field, so the next key replaces the text.
void KLPrintSettingsDialog::onCopiesEditedSlot(const QString& text) {
  bool ok = false;
  const int copies = text.toInt(&ok, 10);
  if (ok && copies >= kPrintMinCopies && copies <= kPrintMaxCopies)
    mSettings->driverSettings->setCopies(copies);
  else
    mCopiesLineEdit->selectAll();
}

// Unchecked means Landscape, as the two buttons exclude each other. The refresh follows because a
// turned page can have a different imageable area.
void KLPrintSettingsDialog::onPortraitToggled(bool checked) {
  mSettings->driverSettings->setOrientation(checked ? kPrintDriverPagePortrait : kPrintDriverPageLandscape);
  updatePrinterDependentSettings();
}

// ---- Resolution and print area -------------------------------------------------------------------

void KLPrintSettingsDialog::updateResolutionChoices(bool inchesNow, bool showInches) {
  // `inchesNow` is the unit of the text now in the field, `showInches` the unit to show from here
  // on. 300 pixels per inch shows as 118 per centimetre (118.11 rounded), and switching back gives
  // 299.72, rounded to 300. The text has to be read before the box is cleared, which empties it.
  bool ok = false;
  const qlonglong typed = mResolutionComboBox->currentText().toLongLong(&ok, 10);
  qlonglong resolution = mSettings->printResolution;
  if (ok && typed > 0) resolution = inchesNow ? typed : std::llround(static_cast<double>(typed) * 2.54);
  const QSignalBlocker block(mResolutionComboBox);
  mResolutionComboBox->clear();
  // The limits follow the unit shown: 72 to 720 per inch become 28 to 283 per centimetre.
  if (showInches)
    mResolutionValidator->setRange(kPrintMinResolution, kPrintMaxResolution);
  else
    mResolutionValidator->setRange(static_cast<int>(kPrintMinResolution / 2.54), static_cast<int>(kPrintMaxResolution / 2.54));
  for (int choice : kResolutionChoices)
    mResolutionComboBox->addItem(QString::number(showInches ? choice : std::lround(choice / 2.54)));
  // Adding items to an empty box selects the first one. Deselecting it and setting the text puts
  // back the user's own number, which need not be one of the choices.
  mResolutionComboBox->setCurrentIndex(-1);
  mResolutionComboBox->setEditText(
      QString::number(showInches ? resolution : std::llround(static_cast<double>(resolution) / 2.54)));
}

// The slot runs after the switch, so the text is still in the other unit: index 1 means that it
// was typed per inch and is now to be shown per centimetre.
void KLPrintSettingsDialog::onResolutionUnitsChangedSlot(int index) { updateResolutionChoices(index != 0, index == 0); }

// Reads the unit from the record, so a caller that changes the unit has to store it there first.
// 8500 gives 8.50 in inches, with the locale's decimal sign.
QString KLPrintSettingsDialog::lengthText(int32_t thousandths) const {
  return ZRQtLocale::locale().toString(thousandths * unitFactor(mSettings->printAreaUnits), 'f', 2);
}

// Shows the print area in `units` and makes that the record's unit. The area itself stays in
// thousandths of an inch, so switching back and forth loses nothing.
void KLPrintSettingsDialog::updatePrintAreaDisplay(KLPrintAreaUnits units) {
  const double f = unitFactor(units);
  {
    // Setting one box would otherwise call this method again through
    // onPrintAreaUnitsChangedSlot().
    const QSignalBlocker a(mPrintAreaWUnitsComboBox), b(mPrintAreaHUnitsComboBox);
    mPrintAreaWUnitsComboBox->setCurrentIndex(units == kPrintAreaUnitsCentimeters ? 1 : 0);
    mPrintAreaHUnitsComboBox->setCurrentIndex(units == kPrintAreaUnitsCentimeters ? 1 : 0);
  }
  const ZRRect imageable = mSettings->driverSettings->imageableArea();
  // The limits are compared with typed text, so they are in the unit shown: an imageable width of
  // 8000 allows 8 in inches and 20.32 in centimetres.
  mPrintAreaWidthValidator->setTop(imageable.width * f);
  mPrintAreaHeightValidator->setTop(imageable.height * f);
  // Has to come before the lengthText() calls, which take the unit from the record.
  mSettings->printAreaUnits = units;
  {
    const QSignalBlocker a(mPrintAreaWidthLineEdit), b(mPrintAreaHeightLineEdit);
    mPrintAreaWidthLineEdit->setText(lengthText(mSettings->printArea.width));
    mPrintAreaHeightLineEdit->setText(lengthText(mSettings->printArea.height));
  }
  updatePreview();
}

void KLPrintSettingsDialog::onPrintAreaUnitsChangedSlot(int index) {
  updatePrintAreaDisplay(index != 0 ? kPrintAreaUnitsCentimeters : kPrintAreaUnitsInches);
}

void KLPrintSettingsDialog::resetPrintArea() {
  mSettings->printArea = mSettings->driverSettings->imageableArea();
  updatePrintAreaDisplay(mSettings->printAreaUnits);
}

void KLPrintSettingsDialog::onPrintAreaMaxClickedSlot(bool) { resetPrintArea(); }

// Takes over one typed side of the print area. An acceptable length is stored and centred;
// anything else brings a warning and sets that side back to the full imageable length. The other
// side is not touched.
void KLPrintSettingsDialog::onPrintAreaSideChanged(bool width) {
  QLineEdit* field = width ? mPrintAreaWidthLineEdit : mPrintAreaHeightLineEdit;
  QDoubleValidator* validator = width ? mPrintAreaWidthValidator : mPrintAreaHeightValidator;
  // editingFinished also comes when the field merely loses focus. Its text is rounded to two
  // decimals, so reading it back unedited would turn a stored 3937, shown as 3.94, into about
  // 3940.
  if (!field->isModified()) return;
  field->setModified(false);
  QString text = field->text();
  int pos = 0;
  bool ok = false;
  const double value = ZRQtLocale::locale().toDouble(text, &ok);
  const ZRRect imageable = mSettings->driverSettings->imageableArea();
  if (ok && validator->validate(text, pos) == QValidator::Acceptable) {
    // The typed value becomes thousandths of an inch: 4.5 inches gives 4500, while 10 centimetres
    // gives 10000 and then, divided by 2.54, 3937.
    int32_t length = static_cast<int32_t>(value * 1000.0);
    if (mSettings->printAreaUnits == kPrintAreaUnitsCentimeters) length = static_cast<int32_t>(length / 2.54);
    // The area stays centred on the imageable area along the edited side.
    if (width) {
      mSettings->printArea.width = length;
      // With an imageable area that starts at 250 and is 8000 wide, a width of 4000 gives x = 250
      // + 2000 = 2250, which leaves equal space on both sides.
      mSettings->printArea.x = imageable.x + (imageable.width - length) / 2;
    } else {
      mSettings->printArea.height = length;
      mSettings->printArea.y = imageable.y + (imageable.height - length) / 2;
    }
    updatePreview();
    return;
  }
  // The warning takes the focus from the field, which can emit editingFinished again. The blocked
  // signals and the modified flag cleared above keep that from opening a second warning.
  const QSignalBlocker block(field);
  field->selectAll();
  MavrelMessageBox::warning(this, tr("Print Area"),
                            width ? tr("Print area width entered is out of range, resetting to maximum.")
                                  : tr("Print area height entered is out of range, resetting to maximum."),
                            QMessageBox::Ok);
  if (width) {
    mSettings->printArea.width = imageable.width;
    mSettings->printArea.x = imageable.x;
  } else {
    mSettings->printArea.height = imageable.height;
    mSettings->printArea.y = imageable.y;
  }
  // Writes the corrected length into the field and redraws the preview; the valid branch leaves
  // the text as the user typed it.
  updatePrintAreaDisplay(mSettings->printAreaUnits);
}

void KLPrintSettingsDialog::onPrintAreaWidthChangedSlot() { onPrintAreaSideChanged(true); }

void KLPrintSettingsDialog::onPrintAreaHeightChangedSlot() { onPrintAreaSideChanged(false); }

// The record recentres the photo only when the mode really changes. The view then accepts or
// ignores the mouse to suit the mode, as in prepare().
void KLPrintSettingsDialog::setScaleMode(KLPrintAreaImageScaleMode mode) {
  mSettings->setScaleMode(mode);
  mPreviewGraphicsView->setInteractive(mode != kPrintAreaImageScaleFit);
  updatePreview();
}

// Changing the mode toggles two radio buttons, one off and one on. Acting only on the checked one
// applies the new mode once.
void KLPrintSettingsDialog::onImageFitToggled(bool checked) {
  if (checked) setScaleMode(kPrintAreaImageScaleFit);
}

void KLPrintSettingsDialog::onImageFillToggled(bool checked) {
  if (checked) setScaleMode(kPrintAreaImageScaleFill);
}

void KLPrintSettingsDialog::onImageActualSizeToggled(bool checked) {
  if (checked) setScaleMode(kPrintAreaImageScaleActualSize);
}

// ---- Preview ----------------------------------------------------------------------------------------

QRectF KLPrintSettingsDialog::paperOutline() const { return mPaperOutline != nullptr ? mPaperOutline->rect() : QRectF(); }

// Lays out the whole preview from the record: paper, masks, outlines, dimension lines and labels,
// and last the area the photo is drawn in. It only moves existing items, so it can be called after
// any change, and it does nothing when there is no scene.
void KLPrintSettingsDialog::updatePreview() {
  if (!mPreviewScene) return;
  const KLPrintDriverSettings& driver = *mSettings->driverSettings;
  const float Vw = static_cast<float>(mPreviewSize.width()), Vh = static_cast<float>(mPreviewSize.height());
  const float Pw = static_cast<float>(driver.paperSize().width), Ph = static_cast<float>(driver.paperSize().height);
  // No paper (or no room): nothing is laid out and nothing is divided by.
  if (Pw <= 0 || Ph <= 0 || Vw <= 2 * kPreviewMargin || Vh <= 2 * kPreviewMargin) {
    mPreviewScene->setPrintArea(QRectF(), mSettings->scaleMode, 0);
    return;
  }
  // Thousandths of an inch per preview pixel. The larger ratio wins, so the paper fits both ways:
  // for 8500 by 11000 in a view of 425, 333 pixels are left between the margins, the height asks
  // for 33.03 and the width for 25.53, so 33.03 is used and the paper is about 257 by 333 pixels.
  const float s = std::max(Ph / (Vh - 2 * kPreviewMargin), Pw / (Vw - 2 * kPreviewMargin));
  const float pw = Pw / s, ph = Ph / s;
  const int X0 = static_cast<int>((Vw - pw) / 2), Y0 = static_cast<int>((Vh - ph) / 2);
  const int PW = static_cast<int>(pw), PH = static_cast<int>(ph);
  // The last pixel inside the paper, hence the minus one. The dimension lines and arrow tips end
  // here.
  const int Xr = X0 + PW - 1, Yb = Y0 + PH - 1;
  const ZRRect a = mSettings->printArea;
  const ZRRect im = driver.imageableArea();
  // Print area and imageable area are both measured from the paper's top left corner, so after
  // scaling they are shifted by the paper's position in the view.
  const int AX = static_cast<int>(a.x / s) + X0, AY = static_cast<int>(a.y / s) + Y0;
  const int AW = static_cast<int>(a.width / s), AH = static_cast<int>(a.height / s);
  const int AXr = AX + AW - 1, AYb = AY + AH - 1;
  const int W = static_cast<int>(Vw), H = static_cast<int>(Vh);
  // The top and bottom strips span the whole view; the left and right ones cover only the paper's
  // height between them.
  mOutsideMasks[0]->setRect(0, 0, W, Y0);
  mOutsideMasks[1]->setRect(0, Y0 + PH, W, H - Y0 - PH);
  mOutsideMasks[2]->setRect(0, Y0, X0, PH);
  mOutsideMasks[3]->setRect(X0 + PW, Y0, W - X0 - PW, PH);
  // The strips between paper and print area meet without overlapping. They are half transparent,
  // so an overlap would show as a lighter patch.
  mMarginMasks[0]->setRect(X0, Y0, PW, AY - Y0);
  mMarginMasks[1]->setRect(X0, AY + AH, PW, Y0 + PH - AY - AH);
  mMarginMasks[2]->setRect(X0, AY, AX - X0, AH);
  mMarginMasks[3]->setRect(AX + AW, AY, X0 + PW - AX - AW, AH);
  mPaperOutline->setRect(X0, Y0, PW, PH);
  mImageableOutline->setRect(static_cast<int>(im.x / s + X0), static_cast<int>(im.y / s + Y0),
                             static_cast<int>(im.width / s), static_cast<int>(im.height / s));
  mPrintAreaOutline->setRect(AX, AY, AW, AH);

  const QString unit = unitName(mSettings->printAreaUnits);
  const double f = unitFactor(mSettings->printAreaUnits);
  const QLocale locale = ZRQtLocale::locale();
  // Sets the text and returns its width, which the lines below need to leave a gap for the label.
  auto label = [&](QGraphicsSimpleTextItem* item, double length) {
    item->setText(QStringLiteral("%L1 %2").arg(locale.toString(length * f, 'f', 2), unit));
    return item->boundingRect().width();
  };
  const int mx = (X0 + Xr) / 2, my = (Y0 + Yb) / 2;
  const double bwPaper = label(mPaperWidthLabel, Pw);
  mPaperWidthLabel->setPos(mx - bwPaper / 2, Y0 - 36);
  const double bhPaper = label(mPaperHeightLabel, Ph);
  // The label is turned by -90 degrees around its position and reads upwards. Starting half its
  // width below the middle therefore centres it.
  mPaperHeightLabel->setPos(X0 - 36, my + bhPaper / 2);
  // Each dimension line is drawn as two halves with the label between them, 26 pixels outside the
  // paper.
  mPaperLines[0]->setLine(X0, Y0 - 26, mx - bwPaper / 2, Y0 - 26);
  mPaperLines[1]->setLine(mx + bwPaper / 2, Y0 - 26, Xr, Y0 - 26);
  mPaperLines[2]->setLine(X0 - 26, Y0, X0 - 26, my - bhPaper / 2);
  mPaperLines[3]->setLine(X0 - 26, my + bhPaper / 2, X0 - 26, Yb);
  // Each arrow is a triangle 8 pixels long and 4 wide, with its tip on the paper's edge.
  mArrows[0]->setPolygon(QPolygonF({QPointF(X0, Y0 - 26), QPointF(X0 + 8, Y0 - 24), QPointF(X0 + 8, Y0 - 28), QPointF(X0, Y0 - 26)}));
  mArrows[1]->setPolygon(QPolygonF({QPointF(Xr, Y0 - 26), QPointF(Xr - 8, Y0 - 24), QPointF(Xr - 8, Y0 - 28), QPointF(Xr, Y0 - 26)}));
  mArrows[2]->setPolygon(QPolygonF({QPointF(X0 - 26, Y0), QPointF(X0 - 24, Y0 + 8), QPointF(X0 - 28, Y0 + 8), QPointF(X0 - 26, Y0)}));
  mArrows[3]->setPolygon(QPolygonF({QPointF(X0 - 26, Yb), QPointF(X0 - 24, Yb - 8), QPointF(X0 - 28, Yb - 8), QPointF(X0 - 26, Yb)}));
  const double bwArea = label(mAreaWidthLabel, a.width);
  mAreaWidthLabel->setPos(mx - bwArea / 2, Y0 - 21);
  const double bhArea = label(mAreaHeightLabel, a.height);
  mAreaHeightLabel->setPos(X0 - 21, my + bhArea / 2);
  // The print area's dimension lines run closer in, 11 pixels from the paper, so that they stay
  // clear of the paper's own at 26. Their ends follow the area, while the gap for the label is at
  // the middle of the paper.
  mAreaLines[0]->setLine(AX, Y0 - 11, mx - bwArea / 2, Y0 - 11);
  mAreaLines[1]->setLine(mx + bwArea / 2, Y0 - 11, AXr, Y0 - 11);
  // Short cross strokes mark the ends here, where the paper's lines have arrows.
  mAreaLines[2]->setLine(AX, Y0 - 14, AX, Y0 - 8);
  mAreaLines[3]->setLine(AXr, Y0 - 14, AXr, Y0 - 8);
  mAreaLines[4]->setLine(X0 - 11, AY, X0 - 11, my - bhArea / 2);
  mAreaLines[5]->setLine(X0 - 11, my + bhArea / 2, X0 - 11, AYb);
  mAreaLines[6]->setLine(X0 - 14, AY, X0 - 8, AY);
  mAreaLines[7]->setLine(X0 - 14, AYb, X0 - 8, AYb);

  // The scene gets the inverse scale, pixels per thousandth of an inch: about 0.03 for the 8500 by
  // 11000 paper.
  mPreviewScene->setPrintArea(QRectF(AX, AY, AW, AH), mSettings->scaleMode, 1.0f / s);
  mPreviewScene->invalidate(mPreviewScene->sceneRect(), QGraphicsScene::AllLayers);
}
