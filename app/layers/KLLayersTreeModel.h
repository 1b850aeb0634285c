// KLLayersTreeModel: the model of the Layers pane's list. Its root is the open document
// (KLDoc); the top-level rows are the document's layers in the order of its layer array
// (row 0 is the top layer), and a smart layer's smart items are its child rows.
//
// Roles (one column):
//   0 display, 2 edit   the item's name
//   1 decoration        its thumbnail (layers: the canvas thumbnail)
//   3 tool tip          its tool-tip name
//   10 check state      checked while the item is visible (facet 1 for layers)
//   7225                1 when the row shows the smart-layer badge
//   7227                whether the row has a badge (the list's delegate draws it then)
//
// Edits: a new name renames the layer (nothing for the same name); the check box shows or
// hides the layer or smart item through the document's undoable operations.
//
// Where it departs from a plain tree model: no row accepts drops (the view moves the layers
// itself, through MoveLayers, so Qt never moves rows behind the document's back), and rows
// change only when the document says so: the document-model messages (handleDocModelMsg)
// are turned into the begin/end calls, and an end without its begin is dropped.
//
// Solo toggle: saveCheckStatesIfAllowed then toggleCheckState(row) shows that layer alone;
// the same again brings the saved states back. Any change of the rows ends a solo toggle
// without restoring.
//
// Drag data: "application/x-KLLayersTreeModeldroppedindexes", a QDataStream (big-endian) of
// a 32-bit count and that many 32-bit row numbers. Dropped data is outside input: it is
// read only when it lists at most as many rows as there are, each once and in range.
//
// Main thread only.
#pragma once

#include "KLDocMsg.h"
#include "KLTreeItemModel.h"

#include <QList>
#include <QPersistentModelIndex>

class KLDoc;
class QMimeData;

class KLLayersTreeModel : public KLTreeItemModel {
  Q_OBJECT

 public:
  static const char kMimeType[];
  static constexpr int kBadgeRole = 7225;
  static constexpr int kBadgeShownRole = 7227;

  explicit KLLayersTreeModel(QObject* parent = nullptr);
  ~KLLayersTreeModel() override;

  // The document shown (retained; null: none).
  void SetLayersDoc(KLDoc* doc);
  KLDoc* GetLayersDoc() const { return mDoc; }
  KLTreeItem* rootItem() const override;
  // Pushes the document's "Layer Order" command: the rows move to the gap `destination`.
  void MoveLayers(QList<int>& rows, int destination);
  // The rows listed in dragged data, ascending; empty when the data is not this model's
  // kind or does not hold a valid list of rows.
  virtual QList<int> getDroppedIndexes(const QMimeData* data) const;
  // The rows of an encoded list, ascending: false (and no rows) unless the bytes hold a
  // count of at most `rowCount` rows, each in 0 .. rowCount - 1 and listed once.
  static bool decodeRows(const QByteArray& bytes, int rowCount, QList<int>& rows);
  static QByteArray encodeRows(const QList<int>& rows);

  // Whether the solo toggle is on for the row (for the invalid index: whether any states
  // are saved).
  bool isTogglingCheckStates(const QModelIndex& index) const;
  bool hasSavedCheckStates() const { return !mSavedStates.isEmpty(); }

  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDropActions() const override;

 public slots:
  void saveCheckStatesIfAllowed();
  void resetSavedCheckStates();
  void toggleCheckState(const QModelIndex& index);
  void handleDocModelMsg(const KLDocModelMsg& message);
  QModelIndex toggleCheckStateIndex() const { return mToggleIndex; }
  void LayersChanged(const QList<int>& rows);

 protected:
  virtual void onToggleCheckStates(const QList<Qt::CheckState>& states);
  virtual void onToggleCheckStatesOverride(const QList<Qt::CheckState>& states);

 private:
  // The row change begun by a document-model message and not yet ended.
  enum class Open { None, Remove, Insert, Move, SkippedRemove, SkippedInsert, SkippedMove };
  void begin(Open kind, bool ok);
  void end(Open kind);

  KLDoc* mDoc = nullptr;  // retained
  QList<Qt::CheckState> mSavedStates;
  QPersistentModelIndex mToggleIndex;
  Open mOpen = Open::None;
};
