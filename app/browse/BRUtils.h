// BRUtils: static helpers of the browse module: the error box for failed photo operations,
// the rule that hides system and application files from browse lists, display names of
// the filter pane's built-in presets, albums in name order and the disk-cache folder name.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <ZRWidgets/BItemMetadataParams.h>
#include <ZRWidgets/BrowserItemUserFlag.h>

#include <QColor>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QPair>
#include <QString>

class QMenu;
class QObject;
class ZRExploreAlbum;
class ZRExploreMetadataProperties;
class ZRExploreSearchNode;
class ZRExploreService;

// The like flag as the catalogue and the metadata keep it.
enum ZRMetaDataUserFlags : int32_t {
  kZRMetaDataUserFlagNone = 0,
  kZRMetaDataUserFlagDisliked = 2,
  kZRMetaDataUserFlagLiked = 4,
};

// How a rating criterion compares (the catalogue's values).
enum ZRMetaDataCompareTypeFlags : int32_t {
  kZRMetaDataCompareEqual = 0,
  kZRMetaDataCompareLessThanOrEqual = 2,
  kZRMetaDataCompareGreaterThanOrEqual = 4,
};

// The capture-date ranges of a search (the catalogue's values, ZRQtBrowseUtils).
enum ZRMetaDataDateRangeType : int32_t {
  kZRMetaDataDateRangeToday = 0,
  kZRMetaDataDateRangeLast7Days = 1,
  kZRMetaDataDateRangeLast30Days = 2,
  kZRMetaDataDateRangeThisYear = 3,
  kZRMetaDataDateRangeAllTime = 4,
  kZRMetaDataDateRangeCustom = 5,
};

class BRUtils {
  Q_DECLARE_TR_FUNCTIONS(BRUtils)

 public:
  static bool isVisible(const QString& name);
  static bool isVisible(const ZRQtPath& path) { return isVisible(path.filename()); }
  static QString trFilterPanePresetDisplayName(const QString& name);
  // The themed style sheet of the side panes' lists (albums, recent places).
  static QString paneListStyleSheet();
  // All albums of the catalogue in natural name order, ignoring case (references the caller
  // releases); the catalogue's code on failure.
  static int32_t getAllAlbumsSorted(ZRExploreService* service, QList<ZRExploreAlbum*>& albums);
  static void sortAlbums(QList<ZRExploreAlbum*>& albums);

  // ---- Ratings, colour labels and like flags ------------------------------------------------
  // The dynamic properties that carry a menu entry's value.
  static const char* const kStarsPropertyName;  // "stars", int
  static const char* const kLabelPropertyName;  // "label", the untranslated name
  // Six rating entries ("Clear Rating" or "None", then one to five stars) connected to the
  // slot; with `forSelection` the entry equal to the properties' rating is checked.
  static void populateRatingMenu(QMenu* menu, QObject* receiver, const char* slot,
                                 ZRExploreMetadataProperties* properties, bool withShortcuts, bool forSelection);
  static void updateRatingMenu(QMenu* menu, ZRExploreMetadataProperties* properties);
  // The six (name, display text) pairs, "None" first.
  static QList<QPair<QString, QString>> supportedColorList();
  static QPair<QString, QString> colorNone();
  static QPair<QString, QString> colorRed();
  static QPair<QString, QString> colorYellow();
  static QPair<QString, QString> colorGreen();
  static QPair<QString, QString> colorBlue();
  static QPair<QString, QString> colorPurple();
  // The digit key of a label; empty for "None" and names outside the list.
  static QKeySequence colorShortcut(const QString& name);
  // The label's display colour; grey 140, 140, 140 when the lookup knows no colour.
  static QColor getMetadataColorFromLabel(const QString& name);
  // A square filled with the label's colour; null when the lookup knows no colour.
  static QIcon makeMetadataColorLabelIcon(const QString& name);
  static void populateColorMenu(QMenu* menu, QObject* receiver, const char* slot,
                                ZRExploreMetadataProperties* properties, bool withShortcuts, bool markCurrent);
  static void updateColorMenu(QMenu* menu, ZRExploreMetadataProperties* properties);
  static void updateLikeMenu(QMenu* menu, ZRExploreMetadataProperties* properties);
  // Catalogue flag to grid flag: 2 -> 1, 4 -> 2, anything else 0.
  static BrowserItemUserFlag convertUserFlag(ZRMetaDataUserFlags flags);
  // Grid flag to catalogue flag: 1 -> 2, 2 -> 4, anything else (-1 included) 0.
  static ZRMetaDataUserFlags convertUserFlag(BrowserItemUserFlag flag);
  static BrowserItemUserFlag metadataUserFlagToWidgetFlag(ZRMetaDataUserFlags flags);
  // Whether the changed values still meet the node's rating, label and like criteria;
  // criteria the change does not carry are not tested. A null node: true.
  static bool criteriaSatisifed(ZRExploreSearchNode* node, const BItemMetadataParams& params);
};
