#include "KLOpenFailure.h"

#include <ZRCore/ZRErrors.h>
#include <ZRDocument/ZRImageFormatErrors.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// The first bytes of the formats whose signature is fixed. A file named like one of them
// that starts otherwise is something else under a photo's name.
struct Signature {
  const char* suffixes[4];
  QByteArray magic;
};

bool startsWithSignature(const QString& suffix, const QByteArray& head, bool& known) {
  static const Signature kSignatures[] = {
      {{"jpg", "jpeg", "jpe", nullptr}, QByteArray("\xFF\xD8\xFF", 3)},
      {{"png", nullptr, nullptr, nullptr}, QByteArray("\x89PNG\r\n\x1A\n", 8)},
      {{"psd", "psb", nullptr, nullptr}, QByteArray("8BPS", 4)},
  };
  for (const Signature& signature : kSignatures)
    for (const char* candidate : signature.suffixes) {
      if (candidate == nullptr || suffix != QLatin1String(candidate)) continue;
      known = true;
      return head.startsWith(signature.magic);
    }
  // TIFF and the raw formats built on it start with its byte-order mark.
  if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff")) {
    known = true;
    return head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)) ||
           head.startsWith(QByteArray("II+\0", 4)) || head.startsWith(QByteArray("MM\0+", 4));
  }
  known = false;
  return false;
}

QString tr(const char* text) { return QCoreApplication::translate("KLOpenFailure", text); }

// The readers' codes for a file they refuse as a kind they do not read (a palette TIFF, a
// camera the raw engines do not know, a bit depth of no photo) rather than one that failed.
bool meansNotSupported(int32_t code) {
  return code == kZRNotSupportedErr || code == kZRUnsupportedKindErr || code == kZRUnsupportedDepthErr ||
         code == kZRUnsupportedDepthAppErr || code == kZRImageFormatRawUnsupportedErr;
}

}  // namespace

KLOpenFailure::Reason KLOpenFailure::reasonFor(const QString& path, int32_t code) {
  const QFileInfo info(path);
  if (!info.exists()) return Reason::Missing;
  if (info.isDir()) return Reason::NotAPhoto;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Reason::NotReadable;
  const QByteArray head = file.read(16);
  if (head.isEmpty()) return Reason::NotAPhoto;
  bool known = false;
  const bool matches = startsWithSignature(info.suffix().toLower(), head, known);
  // A file of a format with a fixed signature that does not carry it is no photo of that
  // format; one that carries it, or of another format, failed inside its contents unless
  // its reader said why.
  if (known && !matches) return Reason::NotAPhoto;
  if (code == kZRImageFormatNoImageDataErr) return Reason::NoImageData;
  if (meansNotSupported(code)) return Reason::NotSupported;
  return Reason::Damaged;
}

QString KLOpenFailure::line(const QString& path, int32_t code) {
  switch (reasonFor(path, code)) {
    case Reason::Missing:
      return tr("This file no longer exists.");
    case Reason::NotReadable:
      return tr("You are not allowed to read this file.");
    case Reason::NotAPhoto:
      return tr("This file is not a photo.");
    case Reason::NotSupported:
      return tr("This kind of file is not supported.");
    case Reason::NoImageData:
      return tr("This file holds no image data.");
    case Reason::Damaged:
      break;
  }
  return tr("This photo is damaged or incomplete.");
}

QString KLOpenFailure::message(const QString& path, int32_t code) {
  switch (reasonFor(path, code)) {
    case Reason::Missing:
      return tr("The photo cannot be opened because it no longer exists (it may have been moved, renamed or "
                "deleted): %1")
          .arg(path);
    case Reason::NotReadable:
      return tr("The photo cannot be opened because you are not allowed to read it: %1").arg(path);
    case Reason::NotAPhoto:
      return tr("The file cannot be opened because it is not a photo: %1").arg(path);
    case Reason::NotSupported:
      return tr("The photo cannot be opened because this kind of file is not supported: %1").arg(path);
    case Reason::NoImageData:
      return tr("The photo cannot be opened because the file holds no image data: %1").arg(path);
    case Reason::Damaged:
      break;
  }
  return tr("The photo cannot be opened because it is damaged or incomplete: %1").arg(path);
}
