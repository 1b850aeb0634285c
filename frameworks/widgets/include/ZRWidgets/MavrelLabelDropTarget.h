// MavrelLabelDropTarget: a word-wrapped label that files can be dropped on (a pane's
// "Drag Here for ..." target). It takes drags that carry at least one local file and
// signals the full paths of the local files dropped; addresses that are not local files
// are left out, and a drop with none is refused. Its text is plain text. Main thread.
#pragma once

#include <ZRWidgets/MavrelLabel.h>

#include <QStringList>

class QMimeData;

class ZRWIDGETS_EXPORT MavrelLabelDropTarget : public MavrelLabel {
  Q_OBJECT

 public:
  explicit MavrelLabelDropTarget(QWidget* parent = nullptr);

  // A display option of the owner's (1: the pane's look); kept, not read by the label.
  void setOption(quint16 option) { mOption = option; }
  quint16 option() const { return mOption; }

  // The full paths of the local files a drag carries, in order.
  static QStringList localPaths(const QMimeData* data);

 signals:
  void droppedPaths(const QStringList& fullPaths);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  quint16 mOption = 0;
};
