// ZRQtFileNameCodec: the locale's text codec made reversible for file names. A Linux file
// name is bytes and need not be valid UTF-8 (a name written by an old camera tool, a
// Latin-1 archive); Qt turns such bytes into U+FFFD, so the name cannot be turned back into
// the bytes that open the file. This codec reads UTF-8 as UTF-8 and each byte that is not
// part of valid UTF-8 as the lone surrogate U+DC80 + (byte - 0x80), and writes those
// surrogates back as the bytes, so every name read from a folder opens the same file again.
// Installed as the locale codec at start (only where the locale's codec is UTF-8), it is
// what QFile::encodeName and QFile::decodeName use. Any thread.
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>

#include <QTextCodec>

class ZRQTBASE_EXPORT ZRQtFileNameCodec : public QTextCodec {
 public:
  // Makes this the locale codec when the locale's codec is UTF-8; once per process (later
  // calls do nothing). Call it before any name is decoded.
  static void installForLocale();

  QByteArray name() const override;
  int mibEnum() const override;

 protected:
  QString convertToUnicode(const char* in, int length, ConverterState* state) const override;
  QByteArray convertFromUnicode(const QChar* in, int length, ConverterState* state) const override;
};
