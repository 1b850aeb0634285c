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
// change only when the document says so. The model shows the rows it has announced, not
// the document's live lists: each document-model message of its document
// (handleDocModelMsg) brings them to the document's layers and smart items, announcing
// every row removed, moved and inserted between its begin and its end. The document tells
// of added layers only after it has added them, and of some changes not at all; the
// model's rows stay what the views were told until the next message. It keeps the nodes it
// shows (retained) until it has announced their removal, so a row the document let go is
// still there to read until then.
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

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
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
  // A top-level row as announced: its layer and the layer's smart items (all retained).
  struct Row {
    Row(KLTreeItem* item) : node(item) {}
    KLTreeItem* node;
    QList<KLTreeItem*> children;
  };
  // Brings the announced rows to the document's, each change between its begin and end.
  void sync();
  // One level: `rows` becomes `live` through removals, moves and insertions under `parent`.
  template <typename Entry>
  void syncLevel(QList<Entry>& rows, const QList<KLTreeItem*>& live, const QModelIndex& parent);
  void adopt(Row& row);
  void adopt(KLTreeItem*& child);
  void letGo(Row& row);
  void letGo(KLTreeItem*& child);
  void clearRows();
  // The top-level row showing the node (-1: none).
  int rowOf(const KLTreeItem* node) const;

  KLDoc* mDoc = nullptr;  // retained
  QList<Row> mRows;
  QList<Qt::CheckState> mSavedStates;
  QPersistentModelIndex mToggleIndex;
};
