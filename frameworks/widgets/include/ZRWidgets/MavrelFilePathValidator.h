// MavrelFilePathValidator: checks a name the user types for a file or folder. A name is
// one path component: it holds no "/" and no NUL character, is not "." or "..", is not
// empty, and takes at most kMaxFileNameSize bytes in UTF-8 (the limit of a name on Linux
// file systems). Anything else would let a typed name reach another folder or fail at the
// file system. While the user types, an empty text is Intermediate; a text that can only
// get worse by typing more (a separator, NUL, too long) is Invalid.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QValidator>

class ZRWIDGETS_EXPORT MavrelFilePathValidator : public QValidator {
  Q_OBJECT

 public:
  static constexpr int kMaxFileNameSize = 255;  // bytes of the UTF-8 name

  explicit MavrelFilePathValidator(QObject* parent = nullptr);

  State validate(QString& input, int& position) const override;

  // Whether the name is an acceptable single component (the rule above).
  static bool isValidFileName(const QString& name);
};
