// BRSmartAlbumSearchFieldsPanel: the rule rows of the smart-album dialog, laid out in the
// dialog's "Search" group: at most 15 rows, at least one; each field type in one row only,
// except "Keyword" (keywords add up), which is held by greying out the types other rows use
// in each row's type list. A new row takes the first type no row has. Rules are written
// into the smart album's parameters in screen order and read back in a fixed order
// (file type, keywords, the text criteria, width, height, orientation), so a saved smart
// album reopens with its rows in that order.
//
// Each added row grows the container by its height and reports it
// (autoResizeHeightIncrement), each removal shrinks it. A removed row is hidden and kept
// until the dialog's widgets go.
//
// Main thread.
#pragma once

#include "BRSmartAlbumDialog.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

class BRSmartAlbumFieldEditor;
class MavrelComboBoxBase;

class BRSmartAlbumSearchFieldsPanel : public QObject, public IBRSmartAlbumPanel {
  Q_OBJECT

 public:
  static constexpr int kMaxRows = 15;

  BRSmartAlbumSearchFieldsPanel(KLServiceAsk<ZRExploreService*> catalogue, QWidget* container);

  BRSmartAlbumFieldEditor* insertNameEditor(int position);
  void removeEditor(int index);
  int nameEditorPosition(BRSmartAlbumFieldEditor* row) const;
  const QList<BRSmartAlbumFieldEditor*>& rows() const { return mRows; }
  int32_t findUnusedSearchType() const;
  QSet<int32_t> fieldsInUse() const;
  void disableUsedTypes(MavrelComboBoxBase* combo) const;

  void reset() override;
  void setSearchParams(const ZRExploreSearchParams& params) override;
  void getSearchParams(ZRExploreSearchParams& params) override;

 public slots:
  void insertAfterNameEditor(BRSmartAlbumFieldEditor* row);
  void removeNameEditor(BRSmartAlbumFieldEditor* row);
  void searchFieldChanged();

 signals:
  void autoResizeHeightIncrement(int delta);

 private:
  // Every row's type list greyed out anew (after rows or their types changed).
  void refreshTypeLists() const;

  int mMaxRows = kMaxRows;
  QList<BRSmartAlbumFieldEditor*> mRows;  // owned by the container's widget tree
  KLServiceAsk<ZRExploreService*> mCatalogue;  // the catalogue the rows' choice lists are filled from
  QPointer<QWidget> mContainer;           // the dialog's "Search" group
};
