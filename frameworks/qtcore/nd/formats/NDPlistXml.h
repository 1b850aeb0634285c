// The XML property-list form as the settings service writes it, straight between bytes and
// Qt values, without the core's property-list objects in between (the service reads and
// writes a few of these for every photo it copies or saves). Both sides know only the
// form the service's writer produces; for anything else they answer nothing, and the
// caller goes through the core's reader and writer, which decide as they always did.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace nd {

// The tree, as readPlist gives it, of bytes in the plain form: the writer's declaration
// and DOCTYPE, ASCII only, no comments, attributes, CDATA or references other than
// "&amp;", "&lt;", "&gt;" and "&#13;", decimal integers and reals, dates in whole seconds
// of 1970 to 9999, padded base64, containers no deeper than kMaxPlistDepth; nothing for
// any other bytes.
std::optional<QVariant> readPlainPlist(const QByteArray& bytes);
// The members of a plain form's top dictionary, one by one as they stand (a key given twice
// comes twice), each value as readPlainPlist gives it.
class PlainMembers {
 public:
  virtual ~PlainMembers() = default;
  virtual void member(const QString& key, QVariant&& value) = 0;
};
// readPlainPlist for bytes whose top is a dictionary, without the dictionary: its members
// go to `members`. False (and what `members` got is to be thrown away) where readPlainPlist
// answers nothing or the top is no dictionary.
bool readPlainMembers(const QByteArray& bytes, PlainMembers& members);

// The bytes the core's XML writer makes of the tree; nothing for a tree holding what the
// plain form leaves to the core (a text with a character XML cannot carry, a date before
// 1970 or an invalid one, a type no property list carries, nesting deeper than
// kMaxPlistDepth).
std::optional<QByteArray> writePlainPlist(const QVariant& tree);

// The writer behind writePlainPlist, piece by piece, for callers that write their own
// structures without making a tree of them first: the same bytes as the tree would give
// when the pieces come in the tree's order (a dictionary's keys sorted as QString sorts
// them). Each piece writes its own line's indent (tabs). Those that answer false met what
// the plain form leaves to the core's writer (see writePlainPlist), and the output is then
// to be thrown away.
class PlainPlistWriter {
 public:
  explicit PlainPlistWriter(QByteArray& out) : mOut(out) {}

  void begin();  // the declaration, DOCTYPE and <plist>
  void end();    // </plist>
  bool key(const QString& name, int indent);
  // A key of plain ASCII without markup characters (a literal of the caller's).
  void plainKey(const char* name, int indent);
  bool text(const QString& value, int indent);
  void boolean(bool value, int indent);
  void integer(qint64 value, int indent);
  void real(double value, int indent);
  bool date(const QDateTime& when, int indent);
  void data(const QByteArray& bytes, int indent);
  void beginDictionary(int indent) { tag(indent, "<dict>\n"); }
  void endDictionary(int indent) { tag(indent, "</dict>\n"); }
  void emptyDictionary(int indent) { tag(indent, "<dict/>\n"); }
  void beginArray(int indent) { tag(indent, "<array>\n"); }
  void endArray(int indent) { tag(indent, "</array>\n"); }
  void emptyArray(int indent) { tag(indent, "<array/>\n"); }
  // Any tree, its containers at `depth` (the top's is 0).
  bool value(const QVariant& value, int indent, int depth);

 private:
  // A container's line: the indent, then the tag (a literal) with its line end.
  template <int N>
  void tag(int indent, const char (&line)[N]) {
    mOut.append(indent, '\t');
    mOut.append(line, N - 1);
  }
  void element(const char* name, int nameLength, const char* content, int contentLength);
  static bool escaped(const QString& text, QByteArray& out);

  QByteArray& mOut;
};

}  // namespace nd
