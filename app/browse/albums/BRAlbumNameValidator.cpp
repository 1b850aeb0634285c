#include "BRAlbumNameValidator.h"

namespace {

bool breaksTheRow(QChar c) {
  return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

}  // namespace

QValidator::State BRAlbumNameValidator::validate(QString& input, int& position) const {
  // Typing on cannot take such a character out again: the text is refused as it is.
  for (const QChar c : input)
    if (breaksTheRow(c)) return Invalid;
  return MavrelFilePathValidator::validate(input, position);
}

bool BRAlbumNameValidator::isValidAlbumName(const QString& name) {
  BRAlbumNameValidator validator;
  QString text = name;
  int position = text.size();
  return validator.validate(text, position) == Acceptable;
}
