/*
 * Reads a desktop entry into a value and turns its Exec line into program starts. read() loads the
 * file and hands the bytes to parse(), which collects the keys of the main group and accepts the
 * entry only when splitExec() can split its command. commandsFor() splits the same text again and
 * fills in the field codes word by word. Splitting comes before filling in, so spaces, quotes or
 * percent signs in a file name are never taken for syntax.
 */
#include "KLDesktopEntry.h"

#include <QFile>
#include <QUrl>

namespace {

// The string escapes of a desktop-entry value: \s \n \t \r and \\.
QString unescapeValue(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (int i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c != QLatin1Char('\\') || i + 1 == value.size()) {
      out.append(c);
      continue;
    }
    // The escaped character is consumed together with its backslash, so nothing is decoded twice:
    // two backslashes followed by "s" give a backslash and an "s", not a space.
    const QChar next = value[++i];
    if (next == QLatin1Char('s')) out.append(QLatin1Char(' '));
    else if (next == QLatin1Char('n')) out.append(QLatin1Char('\n'));
    else if (next == QLatin1Char('t')) out.append(QLatin1Char('\t'));
    else if (next == QLatin1Char('r')) out.append(QLatin1Char('\r'));
    else if (next == QLatin1Char('\\')) out.append(QLatin1Char('\\'));
    else out.append(QLatin1Char('\\')).append(next);  // left for the Exec rules (\" \` \$)
  }
  return out;
}

}  // namespace

std::optional<KLDesktopEntry> KLDesktopEntry::read(const QString& path) {
  QFile file(path);
  // A file of exactly 262144 bytes is still accepted. The read is capped too, so a file that grows
  // after the size check cannot bring in more.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return std::nullopt;
  return parse(file.read(kMaxFileBytes), path);
}

std::optional<KLDesktopEntry> KLDesktopEntry::parse(const QByteArray& contents, const QString& path) {
  KLDesktopEntry entry;
  entry.mPath = path;
  // A missing Type leaves application false and so refuses the entry. When a key occurs twice in
  // the group, the later value wins.
  bool inGroup = false, sawGroup = false, application = false, hidden = false;
  for (const QByteArray& raw : contents.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('['))) {
      // Any other group header switches collecting off again, so the Name and Exec of a later
      // action group cannot overwrite those of the entry. sawGroup keeps the fact that the main
      // group was there.
      inGroup = line == QLatin1String("[Desktop Entry]");
      sawGroup = sawGroup || inGroup;
      continue;
    }
    if (!inGroup) continue;
    const int equals = line.indexOf(QLatin1Char('='));
    // -1 means there is no equals sign, 0 an empty key. Only the first sign divides the line:
    // "Exec=app --mode=x" keeps "app --mode=x" as its value.
    if (equals <= 0) continue;
    // Localised keys ("Name[de]") are other keys: the entry keeps its own name.
    const QString key = line.left(equals).trimmed();
    // Trimming comes before unescaping, so a blank written as \s at either end of the value
    // survives.
    const QString value = unescapeValue(line.mid(equals + 1).trimmed());
    if (key == QLatin1String("Name")) entry.mName = value;
    else if (key == QLatin1String("Exec")) entry.mExec = value;
    else if (key == QLatin1String("Icon")) entry.mIcon = value;
    else if (key == QLatin1String("X-AppImage-Version")) entry.mVersion = value;
    else if (key == QLatin1String("Type")) application = value == QLatin1String("Application");
    else if (key == QLatin1String("Hidden")) hidden = value == QLatin1String("true");
  }
  if (!sawGroup || !application || hidden || entry.mName.isEmpty() || entry.mExec.isEmpty()) return std::nullopt;
  if (splitExec(entry.mExec).isEmpty()) return std::nullopt;
  return entry;
}

QStringList KLDesktopEntry::splitExec(const QString& exec) {
  QStringList out;
  QString current;
  // inArgument is kept apart from the text because an argument may be empty: a pair of quotes with
  // nothing between them still counts as one. Quotes need not enclose the whole argument: "a b"c
  // becomes the single argument a bc.
  bool inArgument = false, quoted = false;
  for (int i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    if (quoted) {
      if (c == QLatin1Char('"')) {
        // The closing quote ends only the quoting. The argument goes on until a blank or the end
        // of the text.
        quoted = false;
      } else if (c == QLatin1Char('\\') && i + 1 < exec.size() &&
                 QStringLiteral("\"`$\\").contains(exec[i + 1])) {
        // Second level of escaping, after the one parse() has undone: inside quotes a backslash
        // protects only a quote, backtick, dollar sign or backslash. Before any other character it
        // stays as text.
        current.append(exec[++i]);
      } else {
        current.append(c);
      }
      continue;
    }
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
      // A run of blanks yields no empty arguments, since inArgument is already false at the second
      // one.
      if (inArgument) out.append(current);
      current.clear();
      inArgument = false;
    } else if (c == QLatin1Char('"')) {
      quoted = true;
      inArgument = true;
    } else {
      current.append(c);
      inArgument = true;
    }
  }
  // An open quote discards the whole command, not just its last argument; parse() then refuses the
  // entry.
  if (quoted) return {};
  if (inArgument) out.append(current);
  return out;
}

QList<KLDesktopEntry::Command> KLDesktopEntry::commandsFor(const QStringList& files) const {
  const QStringList words = splitExec(mExec);
  if (words.isEmpty()) return {};
  bool listField = false, singleField = false;
  for (const QString& word : words) {
    for (int i = 0; i + 1 < word.size(); ++i) {
      if (word[i] != QLatin1Char('%')) continue;
      const QChar field = word[i + 1];
      if (field == QLatin1Char('F') || field == QLatin1Char('U')) listField = true;
      if (field == QLatin1Char('f') || field == QLatin1Char('u')) singleField = true;
      ++i;  // "%%" is no field
    }
  }
  QList<QStringList> groups;  // the files of each start
  // A list field wins over a single one. With three files, "app %F" gives one start with three
  // files, "app %f" three starts with one each, and plain "app" one start with all three appended
  // below. Without files, "app %f" gives no start at all, while the other two start the program
  // alone.
  if (listField || !singleField) groups.append(files);
  else for (const QString& file : files) groups.append(QStringList{file});

  QList<Command> out;
  for (const QStringList& group : groups) {
    QStringList arguments;
    for (const QString& word : words) {
      // Only a word that is nothing but the list field can grow into several arguments, one per
      // file.
      if (word == QLatin1String("%F") || word == QLatin1String("%U")) {
        for (const QString& file : group)
          arguments.append(word == QLatin1String("%F") ? file : QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
        continue;
      }
      if (word == QLatin1String("%i")) {
        if (!mIcon.isEmpty()) arguments << QStringLiteral("--icon") << mIcon;
        continue;
      }
      QString expanded;
      // Tells a word that vanished from one that has text of its own: a lone "%d" expands to
      // nothing and is left out, whereas "--x=%d" stays as "--x=".
      bool onlyFields = true;
      for (int i = 0; i < word.size(); ++i) {
        if (word[i] != QLatin1Char('%') || i + 1 == word.size()) {
          expanded.append(word[i]);
          onlyFields = false;
          continue;
        }
        const QChar field = word[++i];
        if (field == QLatin1Char('%')) {
          expanded.append(QLatin1Char('%'));
          onlyFields = false;
        } else if (field == QLatin1Char('f') && !group.isEmpty()) {
          // The loop walks the word, not the result, so a file named "a%k.jpg" is inserted as it
          // is and its "%k" is not expanded.
          expanded.append(group.first());
        } else if (field == QLatin1Char('u') && !group.isEmpty()) {
          expanded.append(QUrl::fromLocalFile(group.first()).toString(QUrl::FullyEncoded));
        } else if (field == QLatin1Char('c')) {
          expanded.append(mName);
        } else if (field == QLatin1Char('k')) {
          expanded.append(mPath);
        }
        // Every other field (the list fields inside a word, the deprecated ones) is dropped.
      }
      if (!expanded.isEmpty() || !onlyFields) arguments.append(expanded);
    }
    if (!listField && !singleField) arguments.append(group);
    if (arguments.isEmpty()) continue;
    Command command;
    command.program = arguments.takeFirst();
    command.arguments = arguments;
    if (!command.program.isEmpty()) out.append(command);
  }
  return out;
}
