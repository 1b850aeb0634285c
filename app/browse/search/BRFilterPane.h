// BRFilterPane: the browse module's "Filters" pane. It narrows the photos of the grid by a
// text, a capture-date range (five presets and a custom range), a star rating with its
// comparison, six colour labels, the three like flags, up to eight criteria rows joined by
// "match all" or "match any", and the switch "Search Cataloged Folders" (search every
// catalogued folder instead of the open location).
//
// The pane never searches by itself. Every control follows one road: take the parameters
// of the search in force (the controller's search node while "Search Cataloged Folders" is
// checked, else its filter node), change the one criterion the control stands for, show
// the result in the controls, then build the search node with the rows and hand it to the
// controller and, through performSearchAdvanced, to the browse view, which runs it on the
// grid. The menus and shortcuts call the same entry points as the buttons.
//
// The remembered values (rating, comparison, chosen flags and labels, date index, custom
// range, match operation) live in memory only; only the pane's expansion is a setting.
// Main thread.
#pragma once

#include "BRUtils.h"
#include "KLServiceAsk.h"
#include "BRViewStrategy.h"

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class BRController;
class BRFilterSearchCriteriaEditor;
class MavrelAdvancedWidget;
class MavrelButton;
class MavrelCheckBox;
class MavrelComboBox;
class MavrelSearchEdit;
class MavrelToolButton;
class QAbstractButton;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QMenu;
class QVBoxLayout;
class ZRExploreSearchNode;
class ZRExploreSearchParams;

class Ui_BRFilterPane {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  QWidget* filterButtonsWidget = nullptr;
  QHBoxLayout* filterButtonsLayout = nullptr;
  QWidget* mFlagButtons = nullptr;
  MavrelToolButton* likeButton = nullptr;
  MavrelToolButton* notSetButton = nullptr;
  MavrelToolButton* dislikeButton = nullptr;
  QWidget* mRatingsButtons = nullptr;
  MavrelToolButton* ratingFilterPopup = nullptr;
  MavrelToolButton* star1Button = nullptr;
  MavrelToolButton* star2Button = nullptr;
  MavrelToolButton* star3Button = nullptr;
  MavrelToolButton* star4Button = nullptr;
  MavrelToolButton* star5Button = nullptr;
  QWidget* mColorButtons = nullptr;
  MavrelToolButton* colorRedButton = nullptr;
  MavrelToolButton* colorYellowButton = nullptr;
  MavrelToolButton* colorGreenButton = nullptr;
  MavrelToolButton* colorBlueButton = nullptr;
  MavrelToolButton* colorPurpleButton = nullptr;
  MavrelToolButton* colorNoneButton = nullptr;
  MavrelComboBox* dateRangeComboBox = nullptr;
  MavrelToolButton* calendarButton = nullptr;
  MavrelSearchEdit* textFilterLineEdit = nullptr;
  MavrelCheckBox* mSearchMyFavoritesCheckbox = nullptr;
  MavrelAdvancedWidget* filterAdv = nullptr;
  QWidget* advanceWidget = nullptr;
  MavrelComboBox* searchOperationCombo = nullptr;
  QFrame* criteriaEditorFrame = nullptr;
  MavrelButton* addButton = nullptr;
  MavrelButton* resetButton = nullptr;

  void setupUi(QWidget* pane);
  void retranslateUi(QWidget* pane);
};

class BRFilterPane : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  // The most criteria rows the pane holds.
  static constexpr int kMaxCriteriaRows = 8;

  explicit BRFilterPane(KLServiceAsk<ZRExploreService*> catalogue, QWidget* parent = nullptr);
  ~BRFilterPane() override;

  // Keeps the controller (borrowed), adds the first row and reports the expansion to it.
  void initialize(BRController* controller);
  const Ui_BRFilterPane& ui() const { return *mUi; }
  const QList<BRFilterSearchCriteriaEditor*>& criteriaEditors() const { return mCriteriaEditors; }
  QMenu* ratingFilterMenu() const { return mRatingMenu; }
  int32_t matchOperation() const { return mMatchOperation; }

  // ---- Read-outs ------------------------------------------------------------------------------
  void getUserFlags(QList<ZRMetaDataUserFlags>& flags) const;
  int getRating() const;
  void getLabels(QList<QString>& labels) const;
  bool searchMyFavorites() const;
  // 1 switched off, 2 filtering the open location, 3 searching the catalogued folders.
  BRFilterUserPerspective getPerspective() const;

  // ---- Entry points of the menus, shortcuts and the controller ------------------------------
  void searchUserFlag(bool checked, ZRMetaDataUserFlags flag);
  void searchStars(bool checked, int stars);
  void searchRatingFilter(ZRMetaDataCompareTypeFlags compare);
  void searchLabel(bool checked, const QString& name);
  void focusOnText();
  void reset(BRViewStrategyType type, bool keepCatalogedFolders, bool replaceNodes);
  void setSearchMyFavorites(bool checked);
  void setSearchMyFavoriteAndBlockSignals(bool checked);

  // ---- Setters that emit nothing --------------------------------------------------------------
  void setUserFlagsAndBlockSignals(const QList<int32_t>& flags);
  void setRatingAndBlockSignals(int rating);
  void setRatingFilterPopupAndBlockSignals(int32_t compare);
  void setLabelsAndBlockSignals(const QStringList& labels);
  void setDateTimeAndBlockSignals(int index);
  void setTextAndBlockSignals(const QString& text);

  // ---- Building the search -------------------------------------------------------------------------
  // Every control of the pane written into the record.
  void getParams(ZRExploreSearchParams& params) const;
  // +1: the parameters' node, joined to the rows' chain when the rows hold a criterion.
  ZRExploreSearchNode* createSearchCriteriaNode(const ZRExploreSearchParams& params) const;
  // +1: the rows as a chain, first row first; null without rows.
  ZRExploreSearchNode* createAdvancedSearchCriteria() const;
  void updateSearchCriteriaAndStartSearch(const ZRExploreSearchParams& params);
  // `rows` is borrowed.
  void startSearchAdvanced(const ZRExploreSearchParams& params, ZRExploreSearchNode* rows, bool run);
  void normalizeSearchNode(ZRExploreSearchNode* node) const;
  // Hands the node to the controller: as its search node while "Search Cataloged Folders"
  // is checked (the filter node then empty), else as its filter node.
  void setFilterNode(ZRExploreSearchNode* node);
  // The node of the search in force (borrowed; may be null) and a copy of its parameters.
  ZRExploreSearchNode* currentNode() const;
  ZRExploreSearchParams currentParams() const;
  // +1: the pane's whole search, or null while the pane is switched off.
  ZRExploreSearchNode* getNode() const;
  void updateUI(const ZRExploreSearchParams& params);
  bool setShowSubFolders(bool show);

  // The combo index of a date-range type (6 for a type without one) and back.
  int indexFromDateRange(int32_t type) const;
  int32_t dateRangeFromIndex(int index) const;
  void showHideAdvanced(bool show);
  // The row's index in the row list (-1 when absent) and the number of rows.
  int criteriaEditorPosition(BRFilterSearchCriteriaEditor* row, int& count) const;

 public slots:
  void onOffChangedSlot(bool on);
  void searchSlot(const QString& text);
  void likeSlot(bool checked);
  void notSetSlot(bool checked);
  void dislikeSlot(bool checked);
  void star1Slot(bool checked);
  void star2Slot(bool checked);
  void star3Slot(bool checked);
  void star4Slot(bool checked);
  void star5Slot(bool checked);
  void colorNoneSlot(bool checked);
  void colorRedSlot(bool checked);
  void colorYellowSlot(bool checked);
  void colorGreenSlot(bool checked);
  void colorBlueSlot(bool checked);
  void colorPurpleSlot(bool checked);
  void ratingFilterEqualSlot();
  void ratingFilterLessThanEqualSlot();
  void ratingFilterGreaterThanEqualSlot();
  void onCalendarButtonClicked();
  void dateRangeChangedSlot(int index);
  void resetSlot();
  void viewOpenedSlot(BRViewStrategyType type, const ZRExploreKey& key);
  void searchMyFavoritesChangedSlot(int state);
  void onSearchOperationCurrentIndexChanged(int index);
  void onRemoveCriteriaEditor(BRFilterSearchCriteriaEditor* row);
  void onAdvancedWidgetExpanded(bool expanded);
  void onAddCriteriaButtonclicked();
  void onCriteriaChanged(BRFilterSearchCriteriaEditor* row);

 signals:
  void performSearchAdvanced(ZRExploreSearchNode* node, BRFilterUserPerspective perspective, bool force);
  void filterTypeChanged(BRFilterUserPerspective perspective);
  // Declared for the module's wiring; the pane searches through performSearchAdvanced.
  void performSearch(const ZRExploreSearchParams& params, BRFilterUserPerspective perspective);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void connectControls();
  void loadIcons();
  void showComparison(int32_t compare);
  void showStars(int rating);
  void showLabels();
  void showUserFlags();
  void addDefaultSearchCriteria();
  BRFilterSearchCriteriaEditor* insertCriteriaEditor();
  void removeCriteriaEditor(int index);
  void removeAllCriteriaEditors();
  void updateCriteriaEditorAddState();
  void updatePaneHeight();
  // The node's scope for the switch and the sub-folder choice (steps shared by the start of
  // a search and getNode).
  void scopeNode(ZRExploreSearchNode* node) const;

  KLServiceAsk<ZRExploreService*> mCatalogue;  // null while the catalogue is stopped
  Ui_BRFilterPane* mUi;  // owned
  BRController* mController = nullptr;  // borrowed
  bool mTextSearchArmed = false;
  QMap<int32_t, int> mDateIndexMap;      // date-range type -> combo index
  QMap<int32_t, QIcon> mComparisonIcons;  // comparison -> icon
  int32_t mRatingComparison = kZRMetaDataCompareGreaterThanOrEqual;
  bool mSearchRunBefore = false;
  ZRExploreKey mOpenedLocation;
  int mRating = 0;
  QList<ZRMetaDataUserFlags> mChosenFlags;
  QStringList mChosenLabels;
  QDateTime mCustomStart;
  QDateTime mCustomEnd;
  int mDateComboIndex = 0;
  int32_t mMatchOperation = 1;
  QList<BRFilterSearchCriteriaEditor*> mCriteriaEditors;
  QMenu* mRatingMenu = nullptr;  // a child of the pane
  QMetaObject::Connection mOnOffConnection;
};
