// The Lens Correction pane: the lens info text, the lens lists (sorted, without repeats or
// empty names, makers matched without regard to case), profile choices as undo entries,
// and an opening that leaves the undo history empty. The alternative previews of the
// Details and Noise Reduction panes: on with alt during a drag, off at the release and
// when the pane hides, never in an archive or an undo entry.
#include "DevelopPaneTestSupport.h"

#include "ZRCoreStackBundleChildDetails.h"
#include "ZRCoreStackBundleChildLensCorrection.h"
#include "ZRCoreStackBundleNoiseReduction.h"
#include "ZRCoreStackPaneDetails.h"
#include "ZRCoreStackPaneLensCorrection.h"
#include "ZRCoreStackPaneNoiseReduction.h"

#include <TestKit/FakeDoc.h>
#include <ZRWidgets/MavrelAdvancedWidget.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelPopupMenuButton.h>

#include <QMap>
#include <ZRQtStack/ZRFilterParameterKeys.h>

namespace {

using namespace developtest;

HBXLensData Lens(const char* maker, const char* model, float aperture = 2.8f, float focal = 50.0f,
                 float focal35 = 75.0f) {
  HBXLensData data;
  data.cameraMake = ZRString("Acme");
  data.cameraModel = ZRString("Snapper 5");
  data.lensMaker = ZRString(maker);
  data.lensModel = ZRString(model);
  data.aperture = aperture;
  data.focalLength = focal;
  data.focalLength35mm = focal35;
  return data;
}

// A controller that hands its panes a document.
class DocController : public SessionController {
 public:
  FakeDoc document;
  HBXDoc* doc() const override { return const_cast<FakeDoc*>(&document); }
};

// The lens lists the pane reads, for the length of a test.
struct Catalog {
  QStringList makers;
  QMap<QString, QStringList> models;  // by maker as the pane asks for it
  Catalog() {
    ZRCoreStackPaneLensCorrection::setLensCatalog(
        {[this] { return makers; }, [this](const QString& maker) { return models.value(maker); }});
  }
  ~Catalog() { ZRCoreStackPaneLensCorrection::setLensCatalog({}); }
};

struct LensPane {
  Catalog catalog;
  DevelopStack stack;
  DocController controller;
  ZRCoreStackBundleColorTone* colorTone = nullptr;
  ZRCoreStackBundleChildLensCorrection* bundle = nullptr;
  std::unique_ptr<PaneOn<ZRCoreStackPaneLensCorrection>> pane;

  explicit LensPane(const HBXLensData* lens = nullptr) {
    bundle = stack.addChild<ZRCoreStackBundleChildLensCorrection>("bundle_lens_correction", colorTone);
    if (lens) controller.document.setLensData(*lens);
  }
  void open() { pane = std::make_unique<PaneOn<ZRCoreStackPaneLensCorrection>>(stack, bundle, &controller); }
  Ui_ZRCoreStackPaneLensCorrection* ui() const { return (*pane)->ui(); }
};

TEST(DevelopLensCorrection, TheLensInfoTextFollowsTheMakerAndModel) {
  struct Case {
    const char* maker;
    const char* model;
    const char* text;
  } cases[] = {
      {"Canon", "Canon EF 50mm", "Canon EF 50mm"},        // the model names its maker
      {"Sigma", "18-35mm", "Sigma 18-35mm"},             // it does not
      {"canon", "Canon EF 50mm", "canon Canon EF 50mm"},  // compared with case
      {"Sigma", "", "Sigma "},
      {"", "Planar 50", "Planar 50"},
      {"", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QString::fromUtf8(c.text), ZRCoreStackPaneLensCorrection::lensText(Lens(c.maker, c.model)))
        << c.maker << "/" << c.model;
}

TEST(DevelopLensCorrection, InfoPlaceholdersAndEnabledStatesFromThePhotosRecord) {
  struct Case {
    HBXLensData lens;
    bool given;
    const char* shown;
    const char* placeholder;
    bool combos, autoButton;
  } cases[] = {
      {Lens("Sigma", "18-35mm"), true, "Sigma 18-35mm", "No Match", true, true},
      {Lens("Sigma", "18-35mm", 0.0f), true, "Sigma 18-35mm", "No Match", false, false},  // no aperture
      {Lens("", ""), true, "No Info", "", true, false},
      {HBXLensData(), false, "No Info", "", false, false},  // the document cannot tell
      {Lens("<b>Bold</b>", "&amp;"), true, "<b>Bold</b> &amp;", "No Match", true, true},
  };
  for (const Case& c : cases) {
    LensPane p(c.given ? &c.lens : nullptr);
    p.open();
    ASSERT_EQ(0, p.pane->result);
    MavrelLabel* info = p.ui()->lensInfoLineEdit;
    EXPECT_EQ(QString::fromUtf8(c.shown), info->fullText());
    // Metadata text is never read as markup.
    EXPECT_EQ(Qt::PlainText, info->textFormat());
    EXPECT_EQ(QString::fromUtf8(c.placeholder), p.ui()->makeComboBox->placeholderText()) << c.shown;
    EXPECT_EQ(c.combos, p.ui()->makeComboBox->isEnabled()) << c.shown;
    EXPECT_EQ(c.combos, p.ui()->lensComboBox->isEnabled()) << c.shown;
    EXPECT_EQ(c.autoButton, p.ui()->autoButton->isEnabled()) << c.shown;
    EXPECT_EQ(0, p.stack.undo.count()) << "opening a photo adds no undo entry";
  }
}

TEST(DevelopLensCorrection, ListsAreSortedWithoutRepeatsAndMakersMatchWithoutCase) {
  LensPane p;
  p.catalog.makers = QStringList{"sigma", "Canon", "zeiss"};
  p.catalog.models.insert(QStringLiteral("Canon"),
                          {"EF 85mm", "", "EF 50mm", "EF 50mm", "ef 50mm", "EF 24-70mm"});
  p.open();
  QStringList makers;
  for (int i = 0; i < p.ui()->makeComboBox->count(); ++i) makers << p.ui()->makeComboBox->itemText(i);
  EXPECT_EQ((QStringList{"Canon", "Sigma", "Zeiss"}), makers);
  EXPECT_EQ(QStringLiteral("sigma"), p.ui()->makeComboBox->itemData(1).toString());
  p.pane->get()->loadLensModals(QStringLiteral("Canon"));
  QStringList models;
  for (int i = 0; i < p.ui()->lensComboBox->count(); ++i) models << p.ui()->lensComboBox->itemText(i);
  EXPECT_EQ(4, models.size()) << models.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(1, models.count(QStringLiteral("EF 50mm")));
  EXPECT_FALSE(models.contains(QString()));
  EXPECT_EQ(-1, p.ui()->lensComboBox->currentIndex());

  // A stored maker spelled in another case selects its entry; a model that differs in case
  // selects nothing.
  p.colorTone->rawStackItem()->setParamCFString(CFSTR(ZRPARAM_RAWDecodeLensMakerKey), QStringLiteral("CANON"));
  p.colorTone->rawStackItem()->setParamCFString(CFSTR(ZRPARAM_RAWDecodeLensModelKey), QStringLiteral("EF 85MM"));
  p.pane->get()->reload();
  EXPECT_EQ(QStringLiteral("Canon"), p.ui()->makeComboBox->currentText());
  EXPECT_EQ(-1, p.ui()->lensComboBox->currentIndex());
  EXPECT_EQ(0, p.stack.undo.count());
  // A bundle without a lens maker but with a camera make and a lens model shows the
  // camera make.
  p.colorTone->rawStackItem()->setParamCFString(CFSTR(ZRPARAM_RAWDecodeLensMakerKey), QString());
  p.colorTone->rawStackItem()->setParamCFString(CFSTR(ZRPARAM_RAWDecodeLensCameraMakerKey), QStringLiteral("Sigma"));
  EXPECT_EQ(QStringLiteral("Sigma"), p.pane->get()->lensMaker());
}

TEST(DevelopLensCorrection, MakerAndLensChoicesAreUndoEntriesAndSeedingIsNone) {
  const HBXLensData lens = Lens("Canon", "EF 50mm");
  LensPane p(&lens);
  p.catalog.makers = QStringList{"Canon", "Sigma"};
  p.catalog.models.insert(QStringLiteral("Canon"), {"EF 50mm", "EF 85mm"});
  p.catalog.models.insert(QStringLiteral("Sigma"), {"18-35mm"});
  p.open();
  // The photo's lens is seeded into the lists without a command.
  EXPECT_EQ(QStringLiteral("Canon"), p.ui()->makeComboBox->currentText());
  EXPECT_EQ(QStringLiteral("EF 50mm"), p.ui()->lensComboBox->currentText());
  EXPECT_EQ(0, p.stack.undo.count());

  const QString camera = p.bundle->cameraMake();
  p.ui()->makeComboBox->setCurrentIndex(1);  // Sigma: the maker with no lens
  ASSERT_EQ(1, p.stack.undo.count());
  EXPECT_EQ(QStringLiteral("Sigma"), p.bundle->lensMaker());
  EXPECT_EQ(QString(), p.bundle->lensModel());
  EXPECT_EQ(camera, p.bundle->cameraMake());
  p.ui()->lensComboBox->setCurrentIndex(0);
  ASSERT_EQ(2, p.stack.undo.count());
  EXPECT_EQ(QStringLiteral("18-35mm"), p.bundle->lensModel());
  p.stack.undo.undo();
  p.stack.undo.undo();
  EXPECT_EQ(QString(), p.bundle->lensMaker());

  // Auto brings back the profile found for the photo, as Reset does, as one entry.
  p.stack.undo.redo();
  const int at = p.stack.undo.index();
  p.ui()->autoButton->click();
  EXPECT_EQ(at + 1, p.stack.undo.index());
  EXPECT_EQ(QStringLiteral("Canon"), p.bundle->lensMaker());
  EXPECT_EQ(QStringLiteral("EF 50mm"), p.bundle->lensModel());
  EXPECT_EQ(QStringLiteral("Canon"), p.ui()->makeComboBox->currentText());
  EXPECT_FALSE(p.ui()->manualAdvWidget->isExpanded()) << "a profile in the lists and no manual value";
  p.colorTone->rawStackItem()->setParamFloat(CFSTR(ZRPARAM_RAWDecodeDistortionKey), 0.2f);
  p.pane->get()->updateManualAdvShowHideState();
  EXPECT_TRUE(p.ui()->manualAdvWidget->isExpanded());
}

TEST(DevelopLensCorrection, TheStyleButtonShowsTheNameWithAStarWhenModified) {
  LensPane p;
  p.open();
  p.pane->get()->onUpdateSelectedStyle(QStringLiteral("id"), QStringLiteral("Wide"), true);
  EXPECT_EQ(QStringLiteral("Wide*"), p.ui()->styleMenuPopup->text());
  p.pane->get()->onUpdateSelectedStyle(QStringLiteral("id"), QStringLiteral("Wide"), false);
  EXPECT_EQ(QStringLiteral("Wide"), p.ui()->styleMenuPopup->text());
  p.pane->get()->onUpdateSelectedStyle(QStringLiteral("id"), QString(), true);
  EXPECT_EQ(QStringLiteral("Wide"), p.ui()->styleMenuPopup->text());
  EXPECT_EQ(nullptr, p.pane->get()->rightWidget());
}

// Panes whose alt key is the test's.
template <class Pane>
class AltPane : public Pane {
 public:
  using Pane::Pane;
  bool alt = false;
  using Pane::hideEvent;

 protected:
  bool altKeyHeld() const override { return alt; }
};

struct Details {
  DevelopStack stack;
  ZRCoreStackBundleColorTone* colorTone = nullptr;
  ZRCoreStackBundleChildDetails* bundle =
      stack.addChild<ZRCoreStackBundleChildDetails>("bundle_details", colorTone);
  PaneOn<AltPane<ZRCoreStackPaneDetails>> pane{stack, bundle};
  Ui_ZRCoreStackPaneDetails* ui() const { return pane->ui(); }
  ZRCoreStackItem* raw() const { return colorTone->rawStackItem(); }
  bool view(const char* key) const {
    CF<CFStringRef> name(CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8));
    return raw()->paramBool(name.get());
  }
};

TEST(DevelopDetails, AltDragsShowTheirRowsViewUntilReleaseAndOnlyWhileAltIsHeld) {
  struct Case {
    MavrelHSliderEditWidget* Ui_ZRCoreStackPaneDetails::*slider;
    const char* view;
  } cases[] = {
      {&Ui_ZRCoreStackPaneDetails::sharpnessSlider, ZRPARAM_RAWDecodeShowLumaOnlyKey},
      {&Ui_ZRCoreStackPaneDetails::lumaNoiseSlider, ZRPARAM_RAWDecodeShowLumaOnlyKey},
      {&Ui_ZRCoreStackPaneDetails::lumaNoiseRadiusSlider, ZRPARAM_RAWDecodeShowLumaOnlyKey},
      {&Ui_ZRCoreStackPaneDetails::chromaNoiseSlider, ZRPARAM_RAWDecodeShowChromaOnlyKey},
      {&Ui_ZRCoreStackPaneDetails::chromaNoiseRadiusSlider, ZRPARAM_RAWDecodeShowChromaOnlyKey},
      {&Ui_ZRCoreStackPaneDetails::maskingSlider, ZRPARAM_RAWDecodeShowEdgesOnlyKey},
  };
  for (const Case& c : cases) {
    Details p;
    ASSERT_EQ(0, p.pane.result);
    ASSERT_EQ(p.colorTone, p.pane->colorToneParent());
    MavrelHSliderEditWidget* slider = p.ui()->*c.slider;
    p.pane->alt = true;
    emit slider->valueChanging(slider->value() + 1);
    EXPECT_TRUE(p.view(c.view)) << c.view;
    p.pane->alt = false;  // alt let go during the drag: off at the next step
    emit slider->valueChanging(slider->value() + 2);
    EXPECT_FALSE(p.view(c.view)) << c.view;
    p.pane->alt = true;
    emit slider->valueChanging(slider->value() + 3);
    const int renders = p.stack.renders.renders;
    emit slider->valueChanged(slider->value() + 3);
    emit slider->sliderReleased();
    EXPECT_FALSE(p.view(c.view)) << c.view;
    EXPECT_GT(p.stack.renders.renders, renders) << "the release re-renders without the view";
    // Neither the archive nor the undo entry knows the view.
    CF<CFMutableDictionaryRef> archive(bundletest::Archive(p.colorTone));
    CF<CFStringRef> text(CFCopyDescription(archive.get()));
    EXPECT_EQ(kCFNotFound, CFStringFind(text.get(), CFSTR("Show"), 0).location) << c.view;
    p.stack.undo.undo();
    p.stack.undo.redo();
    EXPECT_FALSE(p.view(c.view)) << c.view;
  }
}

TEST(DevelopDetails, AReleaseSwitchesEveryViewOffAndADragWithoutAltRendersNothingForViews) {
  Details p;
  // Two rows' views on without a release between them: the release of either clears both.
  p.pane->alt = true;
  emit p.ui()->sharpnessSlider->valueChanging(5);
  emit p.ui()->maskingSlider->valueChanging(5);
  EXPECT_TRUE(p.view(ZRPARAM_RAWDecodeShowLumaOnlyKey));
  EXPECT_TRUE(p.view(ZRPARAM_RAWDecodeShowEdgesOnlyKey));
  emit p.ui()->maskingSlider->sliderReleased();
  EXPECT_FALSE(p.view(ZRPARAM_RAWDecodeShowLumaOnlyKey));
  EXPECT_FALSE(p.view(ZRPARAM_RAWDecodeShowEdgesOnlyKey));
  // A view left on goes off when the pane hides.
  emit p.ui()->chromaNoiseSlider->valueChanging(5);
  QHideEvent hide;
  p.pane->hideEvent(&hide);
  EXPECT_FALSE(p.view(ZRPARAM_RAWDecodeShowChromaOnlyKey));
  // Without alt: the release has no view to switch off and renders nothing for it.
  p.pane->alt = false;
  emit p.ui()->sharpnessSlider->valueChanging(6);
  const int renders = p.stack.renders.renders;
  emit p.ui()->sharpnessSlider->sliderReleased();
  EXPECT_EQ(renders, p.stack.renders.renders);
}

TEST(DevelopNoiseReductionViews, AltDragsOfLuminanceAndDetailAloneShowTheirViews) {
  DevelopStack stack;
  auto* bundle = stack.add<ZRCoreStackBundleNoiseReduction>("bundle_noise_reduction");
  PaneOn<AltPane<ZRCoreStackPaneNoiseReduction>> pane{stack, bundle};
  ASSERT_EQ(0, pane.result);
  ZRCoreStackItem* item = bundle->noiseReductionStackItem();
  pane->alt = true;
  emit pane->ui()->colorSlider->valueChanging(4);
  EXPECT_FALSE(item->paramBool(CFSTR(ZRPARAM_NoiseReductionShowLumaOnly)));
  EXPECT_FALSE(item->paramBool(CFSTR(ZRPARAM_NoiseReductionShowEdgesOnly)));
  emit pane->ui()->luminanceSlider->valueChanging(4);
  EXPECT_TRUE(item->paramBool(CFSTR(ZRPARAM_NoiseReductionShowLumaOnly)));
  emit pane->ui()->luminanceSlider->valueChanged(5);
  CF<CFMutableDictionaryRef> archive(bundletest::Archive(bundle));
  // No "Show" key anywhere in the bundle's archive while the view is on.
  CF<CFStringRef> text(CFCopyDescription(archive.get()));
  EXPECT_EQ(kCFNotFound, CFStringFind(text.get(), CFSTR("Show"), 0).location);
  emit pane->ui()->luminanceSlider->sliderReleased();
  EXPECT_FALSE(item->paramBool(CFSTR(ZRPARAM_NoiseReductionShowLumaOnly)));
  emit pane->ui()->detailSlider->valueChanging(4);
  EXPECT_TRUE(item->paramBool(CFSTR(ZRPARAM_NoiseReductionShowEdgesOnly)));
  QHideEvent hide;
  pane->hideEvent(&hide);
  EXPECT_FALSE(item->paramBool(CFSTR(ZRPARAM_NoiseReductionShowEdgesOnly)));
}

}  // namespace
