// ZRCoreStackFiltersTableView: the add-filter list of the Overall Settings pane. initialize
// fills it from a pane registry: the listed, non-permanent registrations' names, sorted and
// split into two columns (the first column gets the first half, rounded up; the list reads
// down the first column, then down the second). Pressing a name emits its bundle class id.
// Check marks, drawn by the delegate in front of the names, follow setBundleCheckedState.
//
// ZRCoreStackFiltersTableViewDelegate paints an entry and its check mark (the style's own
// indicator is hidden by the view's style sheet). Main thread.
#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

class ZRCoreStackPaneCtrlr;

class ZRCoreStackFiltersTableViewDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit ZRCoreStackFiltersTableViewDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class ZRCoreStackFiltersTableView : public QTableView {
  Q_OBJECT

 public:
  explicit ZRCoreStackFiltersTableView(QWidget* parent = nullptr);
  ~ZRCoreStackFiltersTableView() override;

  void initialize(ZRCoreStackPaneCtrlr* registry);
  void setBundleCheckedState(const QString& classID, bool checked);
  void updateHeight();
  void updateColumnWidth();

 signals:
  void pressedBundleClassID(QString inBundleClassID);

 public slots:
  void simulateItemPressed(int inRow = 0, int inColumn = 0);
  void simulateItemPressedByBundleID(const char* inBundleClassID);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private slots:
  void onItemPressed(QModelIndex index);

 private:
  bool heightPending = true;
};
