// ZRQtErrorText: the texts shown to the user for the results of file operations. Results
// are the platform's errno values (ENOENT, EACCES, ...); the few codes of the original
// file layer that callers still compare with keep their meaning: 4 (no such file), 257
// (no permission to read), 513 (no permission to write), 516 (a file of that name exists)
// get the text of the matching errno. The library's own codes (1001 ...) get a general
// text with the code. The single instance is made on first use and never destroyed; any
// thread.
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>

#include <QString>

#include <stdint.h>

class ZRQTBASE_EXPORT ZRQtErrorText {
 public:
  static ZRQtErrorText* instance();

  QString getFileSystemErrorText(int32_t code) const;

 private:
  ZRQtErrorText() = default;
};
