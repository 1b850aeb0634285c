// KLDesktopEntry: an application's XDG desktop entry (a ".desktop" file) as far as the
// external editors need it: its name, its command line, and the command that opens a list
// of files with it.
//
// The command is split by the desktop-entry rules into a program and its arguments, and is
// run without a shell: a file named `x; $(touch y) "q".jpg` reaches the program as one
// argument and nothing in it is ever interpreted.
//
// A plain value; any thread.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class KLDesktopEntry {
 public:
  // One start of the program.
  struct Command {
    QString program;
    QStringList arguments;
  };

  // The entry of the file: nullopt when it cannot be read, has no "[Desktop Entry]" group,
  // is not of type "Application", is hidden, or has no Name or Exec. Files larger than
  // kMaxFileBytes are not read.
  static std::optional<KLDesktopEntry> read(const QString& path);
  static std::optional<KLDesktopEntry> parse(const QByteArray& contents, const QString& path);
  static constexpr int kMaxFileBytes = 256 * 1024;

  const QString& path() const { return mPath; }
  const QString& name() const { return mName; }
  const QString& exec() const { return mExec; }
  // The application's version from "X-AppImage-Version" (empty when there is none).
  const QString& version() const { return mVersion; }

  // The Exec value split into its arguments by the desktop-entry quoting rules; empty when
  // the quoting is broken (an open quote, a reserved character outside quotes).
  static QStringList splitExec(const QString& exec);
  // The starts that open the files: %F and %U take all of them (as paths and as file URLs),
  // %f and %u one each, so there is one start per file; a command without a file field
  // gets the files appended. %i, %c and %k become the icon option, the name and the entry's
  // path; the deprecated fields are dropped; %% is a percent sign. Empty when the command
  // cannot be split.
  QList<Command> commandsFor(const QStringList& files) const;

 private:
  QString mPath;
  QString mName;
  QString mExec;
  QString mIcon;
  QString mVersion;
};
