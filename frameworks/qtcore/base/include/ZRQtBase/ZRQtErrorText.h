// ZRQtErrorText: the words shown to the user for a result code. File operations report
// the platform's errno values (ENOENT, EACCES, ...); the few codes of the original file
// layer that callers still compare with keep their meaning: 4 (no such file), 257 (no
// permission to read), 513 (no permission to write), 516 (a file of that name exists) read
// as the matching errno. The libraries' own codes (1001 ...) have words of their own. The
// decoders' numbers share the errno range (libjpeg's message codes run from 1 to about
// 130), so only the errno values that file and network operations report are given the
// system's text; any other number is an unexpected error, never a system text that does not
// apply ("Level 2 halted"). The single instance is made on first use and never destroyed;
// any thread.
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>

#include <QString>

#include <stdint.h>

class ZRQTBASE_EXPORT ZRQtErrorText {
 public:
  static ZRQtErrorText* instance();

  // The whole message for a failed file operation: the system's text of a file error
  // ("No space left on device"), else the words for the code with the code in
  // parentheses ("The photo's image data is missing or damaged (1006)."); empty for 0.
  QString getFileSystemErrorText(int32_t code) const;

  // One sentence that says what the code means, for a message that shows the code itself
  // ("Quick Export failed with error 28. No space left on device."); empty for 0.
  QString getResultText(int32_t code) const;

 private:
  ZRQtErrorText() = default;
};
