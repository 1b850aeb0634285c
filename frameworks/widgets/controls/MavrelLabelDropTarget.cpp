/*
 * A label that takes files dropped on it and hands on their paths through droppedPaths. Entering,
 * moving and dropping all decide by localPaths, so a drag is accepted only if it carries at least
 * one local file.
 */
#include <ZRWidgets/MavrelLabelDropTarget.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

MavrelLabelDropTarget::MavrelLabelDropTarget(QWidget* parent) : MavrelLabel(parent) {
  setWordWrap(true);
  setAcceptDrops(true);
}

QStringList MavrelLabelDropTarget::localPaths(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  // Other links are skipped without refusing the rest: two files and one web address give two
  // paths. The files need not exist, as only the form of the path is worked on.
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (!path.isEmpty()) paths.append(QFileInfo(path).absoluteFilePath());
  }
  return paths;
}

void MavrelLabelDropTarget::dragEnterEvent(QDragEnterEvent* event) {
  if (!localPaths(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void MavrelLabelDropTarget::dragMoveEvent(QDragMoveEvent* event) {
  if (!localPaths(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void MavrelLabelDropTarget::dropEvent(QDropEvent* event) {
  const QStringList paths = localPaths(event->mimeData());
  if (paths.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  emit droppedPaths(paths);
}
