// ZRCoreStackPaneLensCorrection: the Lens Correction pane. It shows the lens the photo
// was taken with (from its metadata, as plain text), lets the user pick a lens profile as
// a lens make and a lens model from the raw engine's lens lists (each choice one undo
// entry), returns to the profile found for the photo with "Auto" (the same as Reset), and
// sets five manual corrections (distortion, purple and green fringes, the amount and
// midpoint of vignette removal) in a Manual section that opens when a manual value is set
// or the profile is not in the lists.
//
// Showing the photo's lens and the bundle's profile never makes a command: opening a photo
// leaves the undo history empty. The pane has no header widget on the right.
//
// The "Style" row's menu offers the filter's styles (the base's style menu): it is filled
// each time it opens, previews the style the pointer rests on and applies the one chosen.
// Main thread.
#pragma once

#include "ZRCoreStackPane.h"

#include <QStringList>

#include <functional>

class MavrelAdvancedWidget;
class MavrelButton;
class MavrelComboBox;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelLabel;
class MavrelMenu;
class MavrelPopupMenuButton;
class QFormLayout;
class QFrame;
class ZRCoreStackBundleChildLensCorrection;
struct HBXLensData;

class Ui_ZRCoreStackPaneLensCorrection {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QFormLayout* formLayout = nullptr;
  MavrelLabel* lensInfoLabel = nullptr;
  MavrelLabel* lensInfoLineEdit = nullptr;
  MavrelLabel* styleLabel = nullptr;
  MavrelPopupMenuButton* styleMenuPopup = nullptr;
  QWidget* lensProfileWidget = nullptr;
  MavrelLabel* lensProfileGroupLabel = nullptr;
  MavrelButton* autoButton = nullptr;
  MavrelLabel* makeLabel = nullptr;
  MavrelComboBox* makeComboBox = nullptr;
  MavrelLabel* lensLabel = nullptr;
  MavrelComboBox* lensComboBox = nullptr;
  MavrelAdvancedWidget* manualAdvWidget = nullptr;
  QWidget* manualWidget = nullptr;
  MavrelLabel* distortionLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* distortionSlider = nullptr;
  MavrelLabel* colorFringeGroupLabel = nullptr;
  MavrelLabel* purpleLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* purpleSlider = nullptr;
  MavrelLabel* greenLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* greenSlider = nullptr;
  MavrelLabel* fallOffGroupLabel = nullptr;
  MavrelLabel* amountLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* amountSlider = nullptr;
  MavrelLabel* midpointLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* midpointSlider = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneLensCorrection : public ZRCoreStackPane {
  Q_OBJECT

 public:
  // Where the lens lists come from: the raw engine unless replaced (tests); an empty
  // catalogue brings the engine back.
  struct LensCatalog {
    std::function<QStringList()> makers;
    std::function<QStringList(const QString& maker)> models;
  };
  static void setLensCatalog(LensCatalog catalog);

  explicit ZRCoreStackPaneLensCorrection(QWidget* parent = nullptr);
  ~ZRCoreStackPaneLensCorrection() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  QWidget* rightWidget() override { return nullptr; }
  void onResetClicked() override;
  // The style button shows the style's name, with "*" when modified; an empty name
  // leaves it as it is.
  void onUpdateSelectedStyle(QString styleID, QString styleName, bool modified) override;

  void initializeLensDataControls();
  void initializeLensInfo();
  QString lensMaker() const;
  void loadLensModals(const QString& maker);
  void updateLensDataControls();
  void updateManualAdvShowHideState();
  void updateStyleText(const QString& name, bool modified);

  // The text the lens info shows for a record (empty when the record names no lens).
  static QString lensText(const HBXLensData& data);

  Ui_ZRCoreStackPaneLensCorrection* ui() const { return mUi; }
  MavrelMenu* stylesMenu() const { return mStylesMenu; }

 public slots:
  void onLensMakerChanged(const QString& inMaker);
  void onLensModelChanged(const QString& inMaker, const QString& inModel);
  void onManualAdvWidgetExpanded(bool inExpanded);
  // Applies the menu's choice, then names the bundle's style on the button (a reset when
  // it has none).
  void onTriggeredStylesMenu(QAction* action);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ZRCoreStackBundleChildLensCorrection* lensCorrection() const;
  void render();

  Ui_ZRCoreStackPaneLensCorrection* mUi;
  MavrelMenu* mStylesMenu = nullptr;  // a child of the pane
  bool mManualStateDecided = false;    // the first show decides whether Manual is open
  QList<QMetaObject::Connection> mConnections;
};
