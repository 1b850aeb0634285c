#include "KLBatchReportText.h"

#include <ZRQtBase/ZRQtErrorText.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {

// The failures that are the device's, not the photo's.
bool IsNoSpace(int32_t code) { return code == ENOSPC || code == EDQUOT; }
bool IsDeviceLimit(int32_t code) { return IsNoSpace(code) || code == EFBIG; }

// The device of the item at `path`, or of the nearest folder above it that exists.
bool DeviceOf(QString path, dev_t& device) {
  for (int i = 0; i < 64 && !path.isEmpty(); ++i) {
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
      device = info.st_dev;
      return true;
    }
    const QString up = QFileInfo(path).path();
    if (up == path) break;
    path = up;
  }
  return false;
}

// The codes that mean the same as the platform's file errors wherever they come from;
// the decoders' own numbers share the range, so any other one has no words but its code.
bool IsFileError(int32_t code) {
  switch (code) {
    case EACCES: case EPERM: case EROFS: case ENOENT: case ENOTDIR: case EISDIR: case ENAMETOOLONG: case EIO:
      return true;
    default:
      return false;
  }
}

QString Sentence(QString text) {
  text = text.trimmed();
  if (!text.isEmpty() && !text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

}  // namespace

QString KLBatchReportText::reason(int32_t code, const QString& folder) {
  if (IsNoSpace(code)) return tr("No space is left on the device that holds %1.").arg(folder);
  if (code == EFBIG) return tr("The file grew larger than the device that holds %1 allows.").arg(folder);
  if (IsFileError(code)) return Sentence(ZRQtErrorText::instance()->getFileSystemErrorText(code));
  // The libraries' own codes have words of their own; a number in the platform's range
  // that is no file error (a decoder's) has none but itself.
  if (code >= 1000 || code < 0) return ZRQtErrorText::instance()->getFileSystemErrorText(code);
  return tr("An unexpected error occurred (%1).").arg(code);
}

QString KLBatchReportText::summary(int32_t exported, const std::vector<KLBatchJob::Failure>& failures,
                                   const QString& logPath) {
  QString text = exported == 1 ? tr("1 Photo Exported.") : tr("%1 Photos Exported.").arg(exported);
  text += QStringLiteral("\n\n");
  const int count = static_cast<int>(failures.size());
  text += count == 1 ? tr("There was 1 error.") : tr("There were %1 errors.").arg(count);
  // The device's failures are said once a folder; a reason every failure shares, once.
  QStringList causes;
  bool sameDeviceAsLog = false;
  dev_t logDevice = 0;
  const bool haveLogDevice = !logPath.isEmpty() && DeviceOf(logPath, logDevice);
  for (const KLBatchJob::Failure& failure : failures) {
    if (!IsDeviceLimit(failure.code)) continue;
    const QString cause = reason(failure.code, QDir::toNativeSeparators(failure.folder.text()));
    if (!causes.contains(cause)) causes.append(cause);
    dev_t device = 0;
    if (haveLogDevice && DeviceOf(failure.folder.text(), device) && device == logDevice) sameDeviceAsLog = true;
  }
  if (causes.isEmpty() && count > 0) {
    const int32_t code = failures.front().code;
    bool shared = IsFileError(code);
    for (const KLBatchJob::Failure& failure : failures) shared = shared && failure.code == code;
    if (shared) causes.append(reason(code, QString()));
  }
  for (const QString& cause : causes) text += QLatin1Char(' ') + cause;
  if (sameDeviceAsLog)
    text += QLatin1Char(' ') + tr("The log is on the same device and may lack these errors: Show Details lists them.");
  text += QLatin1Char(' ') + tr("Press the Show Log button to see the errors.");
  return text;
}

QString KLBatchReportText::details(const std::vector<KLBatchJob::Failure>& failures) {
  QStringList lines;
  for (const KLBatchJob::Failure& failure : failures)
    lines.append(tr("%1: %2").arg(QDir::toNativeSeparators(failure.photo.text()),
                                  reason(failure.code, QDir::toNativeSeparators(failure.folder.text()))));
  return lines.join(QLatin1Char('\n'));
}
