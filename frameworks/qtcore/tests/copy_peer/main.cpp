// Copies one item with the program's copy (ZRQtPathUtils::copyFile: a hidden temporary
// beside the destination, renamed into place) and exits with its result: a process for the
// tests to kill while its copy runs.
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <QFileInfo>
#include <QString>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const QString from = QString::fromLocal8Bit(argv[1]);
  const bool folder = QFileInfo(from).isDir();
  return ZRQtPathUtils::copyFile(ZRQtPath(from, folder), ZRQtPath(QString::fromLocal8Bit(argv[2]), folder)) == 0 ? 0 : 1;
}
