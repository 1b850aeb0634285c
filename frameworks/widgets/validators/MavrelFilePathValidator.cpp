#include <ZRWidgets/MavrelFilePathValidator.h>

MavrelFilePathValidator::MavrelFilePathValidator(QObject* parent) : QValidator(parent) {}

QValidator::State MavrelFilePathValidator::validate(QString& input, int& position) const {
  (void)position;
  if (input.contains(QLatin1Char('/')) || input.contains(QChar(0))) return Invalid;
  if (input.toUtf8().size() > kMaxFileNameSize) return Invalid;
  // "." and ".." name this folder and its parent; typing on may still make a name of them.
  if (input.isEmpty() || input == QLatin1String(".") || input == QLatin1String("..")) return Intermediate;
  return Acceptable;
}

bool MavrelFilePathValidator::isValidFileName(const QString& name) {
  MavrelFilePathValidator validator;
  QString text = name;
  int position = text.size();
  return validator.validate(text, position) == Acceptable;
}
