// BRSmartAlbumMetaDataPanel: the upper half of the smart-album dialog, on the dialog's own
// controls: the like flags, the star rating with its comparison, the colour labels and the
// capture-date range. It keeps what the controls do not hold (the rating, the comparison,
// the custom range and the date entry to fall back to when a custom range is cancelled) and
// converts between the controls and the smart album's parameters; it never searches.
//
// Date entries: 0 "All Time" (4), 1 "Created Today" (0), 2 "Created Last 7 Days" (1),
// 3 "Created Last 30 Days" (2), 4 "Created This Year" (3), 5 a separator, 6 "Custom" (5).
// A type without an entry shows "Custom"; an index without one reads as "Custom".
//
// Main thread; the custom-range dialog runs modally on it.
#pragma once

#include "BRSmartAlbumDialog.h"
#include "BRUtils.h"

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <functional>

class MavrelToolButton;

class BRSmartAlbumMetaDataPanel : public QObject, public IBRSmartAlbumPanel {
  Q_OBJECT

 public:
  static constexpr int kCustomIndex = 6;

  explicit BRSmartAlbumMetaDataPanel(Ui_BRSmartAlbumDialog* form);

  void setSearchParams(const ZRExploreSearchParams& params) override;
  void getSearchParams(ZRExploreSearchParams& params) override;
  void reset() override;

  int getRating() const;
  QList<int32_t> getUserFlags() const;
  QStringList getLabels() const;
  int32_t ratingComparison() const { return mRatingComparison; }
  int rememberedDateIndex() const { return mRememberedDateIndex; }
  const QDateTime& customStart() const { return mCustomStart; }
  const QDateTime& customEnd() const { return mCustomEnd; }

  void setRatingAndBlockSignals(bool checked, int stars);
  void setRatingFilterPopupAndBlockSignals(int32_t comparison);
  void setUserFlagsAndBlockSignals(const QList<int32_t>& flags);
  void setLabelsAndBlockSignals(const QStringList& labels);
  void setDateTimeAndBlockSignals(int index);
  int indexFromDateRange(int32_t type) const;
  int32_t dateRangeFromIndex(int index) const;

 public slots:
  void star1Slot(bool checked);
  void star2Slot(bool checked);
  void star3Slot(bool checked);
  void star4Slot(bool checked);
  void star5Slot(bool checked);
  void ratingFilterEqualSlot();
  void ratingFilterLessThanEqualSlot();
  void ratingFilterGreaterThanEqualSlot();
  void onCalendar();
  void dateRangeChangedSlot(int index);

 private:
  void initUI();
  // The six colour buttons with their stored names, "None" first.
  QList<QPair<MavrelToolButton*, QString>> colorButtons() const;

  QMap<int32_t, QIcon> mComparisonIcons;
  QMap<int32_t, int> mDateIndexes;  // date-range type -> combo index
  int mRememberedDateIndex = 0;
  int32_t mRatingComparison = kZRMetaDataCompareGreaterThanOrEqual;
  QDateTime mCustomStart;
  QDateTime mCustomEnd;
  Ui_BRSmartAlbumDialog* mForm;  // the dialog's, borrowed
  int mRating = 0;
};
