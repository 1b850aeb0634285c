// Photos as other programs write them, made at test time with PIL, ImageMagick and exiftool
// (a Python script per fixture, run by the system's interpreter), and what exiftool reads of
// a file, to compare a file before and after the program wrote into it.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>

#include <string>

namespace wintest {

// Runs a Python script with the arguments; empty when it ran through, else what it said.
inline QString runPython(const QString& script, const QStringList& arguments) {
  QProcess python;
  python.setProcessChannelMode(QProcess::MergedChannels);
  python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
  if (!python.waitForFinished(120000)) return QStringLiteral("the script did not finish");
  const QString said = QString::fromUtf8(python.readAll());
  if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
    return said.isEmpty() ? QStringLiteral("the script failed") : said;
  return QString();
}

// exiftool's reading of a file, one "[group] Tag : value" line each, every block and
// duplicate listed (-a -G1 -s). Left out: the file system's facts ([System]), exiftool's
// own version, where the blocks lie in the file (offsets and byte counts, which move when a
// block before them grows) and the toolkit that wrote the XMP last.
inline QSet<QString> exiftoolReading(const QString& path) {
  QProcess exiftool;
  exiftool.start(QStringLiteral("/usr/bin/exiftool"),
                 {QStringLiteral("-a"), QStringLiteral("-G1"), QStringLiteral("-s"), QStringLiteral("-m"), path});
  QSet<QString> lines;
  if (!exiftool.waitForFinished(60000)) return lines;
  for (const QString& line : QString::fromUtf8(exiftool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (line.startsWith(QLatin1String("[System]")) || line.startsWith(QLatin1String("[ExifTool]"))) continue;
    const QString tag = line.section(QLatin1Char(':'), 0, 0);
    if (tag.contains(QLatin1String("Offset")) || tag.contains(QLatin1String("ByteCount"))) continue;
    if (line.startsWith(QLatin1String("[XMP-x]")) && tag.contains(QLatin1String("XMPToolkit"))) continue;
    lines.insert(line.simplified());
  }
  return lines;
}

// One line of exiftoolReading for the group and tag ("XMP-dc", "Title"), as simplified
// there; empty when the file holds no such tag.
inline QString exiftoolLine(const QSet<QString>& reading, const QString& group, const QString& tag) {
  const QString start = QStringLiteral("[%1] %2 :").arg(group, tag);
  for (const QString& line : reading)
    if (line.startsWith(start)) return line;
  return QString();
}

// The lines of `a` that `b` lacks, sorted, one a line.
inline std::string linesNotIn(const QSet<QString>& a, const QSet<QString>& b) {
  QStringList out = (QSet<QString>(a) -= b).values();
  out.sort();
  return out.join(QLatin1Char('\n')).toStdString();
}

}  // namespace wintest
