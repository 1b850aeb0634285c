#include <ZRQtBase/ZRQtErrorText.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("ZRQtErrorText", text); }

// The errno value a code of the original file layer stands for; other codes unchanged.
int32_t platformError(int32_t code) {
  switch (code) {
    case 4: return ENOENT;    // no such file
    case 257:                 // no permission to read
    case 513: return EACCES;  // no permission to write
    case 516: return EEXIST;  // the name is taken
    default: return code;
  }
}

// The errno values that file and network operations report, whose system text is true.
bool isPlatformError(int32_t error) {
  switch (error) {
    case EPERM: case ENOENT: case EIO: case ENXIO: case EACCES: case EBUSY: case EEXIST: case EXDEV:
    case ENODEV: case ENOTDIR: case EISDIR: case EINVAL: case ENFILE: case EMFILE: case ETXTBSY: case EFBIG:
    case ENOSPC: case EROFS: case EMLINK: case EPIPE: case ENAMETOOLONG: case ENOTEMPTY: case ELOOP:
    case ESTALE: case EDQUOT: case ECONNRESET: case ENOTCONN: case ETIMEDOUT: case ECONNREFUSED:
    case EHOSTUNREACH: case ENETUNREACH:
      return true;
    default:
      return false;
  }
}

QString systemText(int32_t error) {
  char buffer[256];
  // The GNU strerror_r returns the text, in the buffer or static.
  return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof(buffer)));
}

// The words for the libraries' own codes, without a full stop; empty for a code that has
// none.
QString libraryWords(int32_t code) {
  switch (code) {
    case kZRUnexpectedErr: return tr("An unexpected error occurred");
    case kZRAllocationErr:
    case kZRNoMemoryErr: return tr("There is not enough memory");
    case kZRNoResultErr: return tr("The operation gave no result");
    case kZRUnsupportedDepthAppErr:
    case kZRUnsupportedDepthErr: return tr("The photo's bit depth is not supported");
    case kZRBadArgumentErr: return tr("A value the operation was given is not valid");
    case kZRInvalidDataErr: return tr("The photo's image data is missing or damaged");
    case kUserCancelledErr: return tr("The operation was cancelled");
    case kZRICCHeaderErr: return tr("The color profile is damaged");
    case kZRNotFoundErr: return tr("An item the operation needs was not found");
    case kZRNotSupportedErr: return tr("The operation is not supported for this kind of item");
    case kZRObjectNotObtainedErr: return tr("A part of the program the operation needs is not available");
    case kZRMalformedData1Err:
    case kZRMalformedData2Err:
    case kZRMalformedData3Err:
    case kZRMalformedData4Err: return tr("The file's data is damaged");
    case kZRBlockTooLongErr: return tr("A block of data is too long for its file");
    case kZRUnsupportedKindErr: return tr("The photo's kind of image or color space is not supported");
    case 1063: return tr("The catalog is not available");
    case kZRRawEngineGaveUpErr: return tr("The raw engine could not read the file");
    case kZRAPIVersionMismatchErr: return tr("The other program speaks another version of the protocol");
    default: return QString();
  }
}

}  // namespace

ZRQtErrorText* ZRQtErrorText::instance() {
  static ZRQtErrorText* const sInstance = new ZRQtErrorText();
  return sInstance;
}

QString ZRQtErrorText::getFileSystemErrorText(int32_t code) const {
  const int32_t error = platformError(code);
  if (error == 0) return QString();
  if (isPlatformError(error)) return systemText(error);
  const QString words = libraryWords(code);
  if (!words.isEmpty()) return tr("%1 (%2).").arg(words).arg(code);
  return tr("An unexpected error occurred (%1).").arg(code);
}

QString ZRQtErrorText::getResultText(int32_t code) const {
  const int32_t error = platformError(code);
  if (error == 0) return QString();
  if (isPlatformError(error)) {
    QString text = systemText(error).trimmed();
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text;
  }
  const QString words = libraryWords(code);
  return words.isEmpty() ? tr("The cause is not known.") : words + QLatin1Char('.');
}
