/*
 * Keeps the list of rule rows in step with the container's layout and moves rules between the rows
 * and the search parameters. Add and remove requests arrive as signals from the rows, change the
 * list and the container's height, and end in a refresh of the type lists. The refresh runs each
 * row's hook, which leads back to disableUsedTypes here, where the types in use are gathered from
 * all rows. Any step that changes a row's type without a signal has to be followed by such a
 * refresh.
 */
#include "BRSmartAlbumSearchFieldsPanel.h"

#include "BRSmartAlbumFieldEditor.h"

#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRWidgets/MavrelComboBoxBase.h>

#include <QStandardItemModel>
#include <QVBoxLayout>

BRSmartAlbumSearchFieldsPanel::BRSmartAlbumSearchFieldsPanel(KLServiceAsk<ZRExploreService*> catalogue, QWidget* container)
    : mCatalogue(std::move(catalogue)), mContainer(container) {}

// A negative position, or one past the end, appends; a position equal to the number of rows also
// lands at the end.
BRSmartAlbumFieldEditor* BRSmartAlbumSearchFieldsPanel::insertNameEditor(int position) {
  auto* row = new BRSmartAlbumFieldEditor(mCatalogue, nullptr, [this](MavrelComboBoxBase* combo) { disableUsedTypes(combo); });
  connect(row, &BRSmartAlbumFieldEditor::insertAfterNameEditor, this, &BRSmartAlbumSearchFieldsPanel::insertAfterNameEditor);
  connect(row, &BRSmartAlbumFieldEditor::removeNameEditor, this, &BRSmartAlbumSearchFieldsPanel::removeNameEditor);
  connect(row, &BRSmartAlbumFieldEditor::searchFieldChanged, this, &BRSmartAlbumSearchFieldsPanel::searchFieldChanged);
  // Without a container the row is just listed: there is no layout, no height change and no
  // greying.
  if (mContainer == nullptr) {
    mRows.append(row);
    return row;
  }
  auto* layout = qobject_cast<QBoxLayout*>(mContainer->layout());
  if (mContainer->layout() == nullptr) {
    // Made on the first insertion. Zero margins and spacing let the height grow by exactly one row
    // height each time, so three rows add 3 * 31 = 93.
    auto* made = new QVBoxLayout(mContainer);
    made->setContentsMargins(0, 0, 0, 0);
    made->setSpacing(0);
    layout = made;
  }
  if (position < 0 || position > mRows.size()) {
    if (layout != nullptr) layout->addWidget(row);
    mRows.append(row);
  } else {
    // The same position serves layout and list, which holds as long as the layout contains nothing
    // but the rows.
    if (layout != nullptr) layout->insertWidget(position, row);
    mRows.insert(position, row);
  }
  const int height = BRSmartAlbumFieldEditor::kRowHeight;
  mContainer->resize(mContainer->width(), mContainer->height() + height);
  emit autoResizeHeightIncrement(height);
  row->update();
  refreshTypeLists();
  return row;
}

void BRSmartAlbumSearchFieldsPanel::removeEditor(int index) {
  // Also catches the -1 that nameEditorPosition returns for a row that is not listed.
  if (index < 0 || index >= mRows.size()) return;
  BRSmartAlbumFieldEditor* row = mRows.takeAt(index);
  if (mContainer != nullptr && mContainer->layout() != nullptr) mContainer->layout()->removeWidget(row);
  // Leaving the layout does not take the row out of its parent, so it would stay visible. It is
  // not deleted here, because a call through removeNameEditor runs while the row is still emitting
  // its signal.
  row->hide();
  const int height = BRSmartAlbumFieldEditor::kRowHeight;
  if (mContainer != nullptr) mContainer->resize(mContainer->width(), mContainer->height() - height);
  emit autoResizeHeightIncrement(-height);
  if (mContainer != nullptr) mContainer->update();
  refreshTypeLists();
}

int BRSmartAlbumSearchFieldsPanel::nameEditorPosition(BRSmartAlbumFieldEditor* row) const { return mRows.indexOf(row); }

void BRSmartAlbumSearchFieldsPanel::insertAfterNameEditor(BRSmartAlbumFieldEditor* row) {
  if (mRows.size() >= mMaxRows) return;
  // The type is chosen among the rows there are; the new row has none of its own yet.
  const int32_t type = findUnusedSearchType();
  BRSmartAlbumFieldEditor* made = insertNameEditor(nameEditorPosition(row) + 1);
  made->setType(type, {});
  // insertNameEditor refreshed the lists before the new row had its type, and setType sends no
  // signal, so they are brought up to date again.
  refreshTypeLists();
}

void BRSmartAlbumSearchFieldsPanel::removeNameEditor(BRSmartAlbumFieldEditor* row) {
  // The last row stays.
  if (mRows.size() < 2) return;
  removeEditor(nameEditorPosition(row));
}

void BRSmartAlbumSearchFieldsPanel::searchFieldChanged() { refreshTypeLists(); }

int32_t BRSmartAlbumSearchFieldsPanel::findUnusedSearchType() const {
  const QSet<int32_t> used = fieldsInUse();
  for (const auto& entry : BRSearchCriteriaData::getFieldTypeMap())
    if (!used.contains(entry.first)) return entry.first;
  // With all types taken, the fallback is the one type that may occur in several rows.
  return kBRSearchFieldKeyword;
}

QSet<int32_t> BRSmartAlbumSearchFieldsPanel::fieldsInUse() const {
  QSet<int32_t> used;
  for (const BRSmartAlbumFieldEditor* row : mRows) used.insert(row->type());
  return used;
}

void BRSmartAlbumSearchFieldsPanel::disableUsedTypes(MavrelComboBoxBase* combo) const {
  if (combo == nullptr) return;
  auto* items = qobject_cast<QStandardItemModel*>(combo->model());
  if (items == nullptr) return;
  const QSet<int32_t> used = fieldsInUse();
  // The row's own type is among the used ones and must stay selectable. With rows for Aperture,
  // Lens and Keyword, the Aperture row's list greys out Lens but keeps Aperture and Keyword.
  const int32_t own = combo->currentData(Qt::UserRole).toInt();
  for (int i = 0; i < items->rowCount(); ++i) {
    QStandardItem* item = items->item(i);
    if (item == nullptr) continue;
    const int32_t type = item->data(Qt::UserRole).toInt();
    if (used.contains(type) && type != own && type != kBRSearchFieldKeyword)
      item->setFlags(Qt::NoItemFlags);
    else
      item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  }
}

void BRSmartAlbumSearchFieldsPanel::refreshTypeLists() const {
  for (BRSmartAlbumFieldEditor* row : mRows) row->runTypeListHook();
}

void BRSmartAlbumSearchFieldsPanel::reset() {
  if (mRows.isEmpty()) return;
  while (mRows.size() > 1) removeEditor(mRows.size() - 1);
  mRows.first()->reset();
  refreshTypeLists();
}

void BRSmartAlbumSearchFieldsPanel::setSearchParams(const ZRExploreSearchParams& params) {
  // Rows are added behind those already listed. Zero or empty values count as unset and get no
  // row: two keywords, a lens and a width make four rows, and the container grows by 124.
  const auto append = [this]() { return insertNameEditor(-1); };
  if (params.fileType() != 0) append()->load(kBRSearchFieldFileType, params.fileType());
  for (const QString& keyword : params.keywords()) append()->load(kBRSearchFieldKeyword, keyword);
  const QList<QPair<int32_t, QString>> texts = {
      {kBRSearchFieldDescription, params.description()}, {kBRSearchFieldAuthor, params.author()},
      {kBRSearchFieldCamera, params.camera()},           {kBRSearchFieldFocalLength, params.focalLength()},
      {kBRSearchFieldLens, params.lens()},               {kBRSearchFieldAperture, params.aperture()},
      {kBRSearchFieldShutterSpeed, params.shutterSpeed()}, {kBRSearchFieldISO, params.iso()},
      {kBRSearchFieldEverything, params.text()},         {kBRSearchFieldFileName, params.fileName()},
      {kBRSearchFieldFilePath, params.filePath()},
  };
  for (const auto& text : texts)
    if (!text.second.isEmpty()) append()->load(text.first, text.second);
  if (params.width() > 0) append()->load(kBRSearchFieldWidth, params.width());
  if (params.height() > 0) append()->load(kBRSearchFieldHeight, params.height());
  if (params.orientation() != 0) append()->load(kBRSearchFieldOrientation, params.orientation());
  // Keeps the rule that the dialog shows at least one row.
  if (mRows.isEmpty()) append()->setType(kBRSearchFieldAperture, {});
  refreshTypeLists();
}

void BRSmartAlbumSearchFieldsPanel::getSearchParams(ZRExploreSearchParams& params) {
  // Keywords add up across rows, so those already in params would otherwise remain beside the ones
  // written now.
  params.clearKeywords();
  for (const BRSmartAlbumFieldEditor* row : mRows) row->getSearchCriteriaParams(params);
}
