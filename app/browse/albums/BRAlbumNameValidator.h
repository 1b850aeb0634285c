// BRAlbumNameValidator: the rule of an album's name, for the album name dialog's edit field
// and for names from elsewhere (a host plug-in's collection). An album is stored in a file
// named after it and shown on one row, so its name is a file name (the file-name rule) that
// holds no control character and no line or paragraph separator: a name with a line break
// would show as a two-line row and could not be typed again.
#pragma once

#include <ZRWidgets/MavrelFilePathValidator.h>

class BRAlbumNameValidator : public MavrelFilePathValidator {
  Q_OBJECT

 public:
  explicit BRAlbumNameValidator(QObject* parent = nullptr) : MavrelFilePathValidator(parent) {}

  State validate(QString& input, int& position) const override;

  // Whether the whole name is one the rule accepts.
  static bool isValidAlbumName(const QString& name);
};
