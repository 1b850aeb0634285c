/*
 * Builds the performance overlay, a label with two buttons, and the text that goes with it.
 * Statistics and memory figures become HTML in statsHtml(); logOverlayText() takes such HTML,
 * strips it to plain lines and writes it to the log. The memory figures come from /proc/meminfo,
 * with the parsing kept apart from the reading so that it works on any given text. No state is
 * kept here: the buttons act only through the callbacks passed in.
 */
#include "BRPerformancePane.h"

#include "BRGridController.h"

#include <ZRCore/ZRLog.h>

#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// A fixed English locale keeps the figures the same on each system: 1234.5 with two decimals gives
// "1,234.50".
QString fixed(double value, int decimals) { return QLocale(QLocale::English).toString(value, 'f', decimals); }

}  // namespace

QLabel* BRPerformancePane::makeOverlay(QWidget* parent, std::function<void()> clearRamCache,
                                       std::function<void()> log) {
  auto* label = new QLabel(parent);
  label->resize(200, 155);
  label->setMinimumSize(200, 155);
  label->move(0, 40);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setStyleSheet(QStringLiteral("background-color: black;"));
  label->raise();
  auto* nuke = new QPushButton(tr("Nuke RAM Cache"), label);
  nuke->setObjectName(QStringLiteral("nukeRamCache"));
  nuke->resize(90, 20);
  // Buttons are placed by hand against the label's width of 200: 110 + 90 here and 160 + 40 for
  // the log button both end at the right edge.
  nuke->move(110, 3);
  nuke->setStyleSheet(QStringLiteral("color: red; border: 1px solid red;"));
  nuke->raise();
  // The label is the connection's context and the button's parent, so both go with it. The
  // callback is copied and may be empty.
  QObject::connect(nuke, &QPushButton::clicked, label, [clearRamCache] {
    if (clearRamCache) clearRamCache();
  });
  auto* logButton = new QPushButton(tr("Log"), label);
  logButton->setObjectName(QStringLiteral("logPerformance"));
  logButton->resize(40, 20);
  logButton->move(160, 30);
  logButton->setStyleSheet(QStringLiteral("color: yellow; border: 1px solid yellow;"));
  logButton->raise();
  QObject::connect(logButton, &QPushButton::clicked, label, [log] {
    if (log) log();
  });
  // Needed because a child added to an already visible parent stays hidden until it is shown.
  label->show();
  return label;
}

QString BRPerformancePane::plainText(const QString& html) {
  QString text = html;
  // Must run before the tags are removed, or the lines would run together. It matches only the
  // exact spelling "<br/>", which statsHtml() uses.
  text.replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
  text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  return text;
}

void BRPerformancePane::logOverlayText(const QString& html) {
  if (html.isEmpty()) return;
  const QString block =
      QStringLiteral("\n\n********** Browse Performance **********\n") + plainText(html) + QStringLiteral("\n\n");
  // The text is passed as an argument, not as the format, so a percent sign in it is printed as it
  // stands.
  ZRLogUTF8("%s", block.toUtf8().constData());
}

QString BRPerformancePane::statsHtml(const BrowsePerformanceStats& stats, const BRMemoryFigures& memory) {
  QString html = QStringLiteral("<span style=\"color: white; font-size: 9pt;\">");
  html += QStringLiteral("Cache Size: %1<br/>").arg(stats.cacheSize);
  html += QStringLiteral("Queue Size: %1<br/>").arg(stats.queueSize);
  // Without valid figures both memory lines are left out instead of showing zeros.
  if (memory.valid) {
    html += QStringLiteral("RAM: %1 mb<br/>").arg(memory.usedBytes / 1048576);
    html += QStringLiteral("FreeMem: %1 mb<br/>").arg(memory.freeBytes / 1048576);
  }
  // Times arrive in nanoseconds: 2500000000 / 1e9 is shown as "2.50 s", and 3200000 / 1e6 below as
  // "3.20 ms".
  html += QStringLiteral("Total Job Time: %1 s<br/>").arg(fixed(stats.totalJobTime / 1e9, 2));
  html += QStringLiteral("Thumbnails: %1<br/>").arg(stats.thumbnails);
  html += QStringLiteral("Thumb Job t: %1 ms<br/>").arg(fixed(stats.thumbJobTime / 1e6, 2));
  html += QStringLiteral("Avg. Thumb t: %1 ms<br/>").arg(fixed(stats.avgThumbTime / 1e6, 2));
  html += QStringLiteral("Preview Job t: %1 ms<br/>").arg(fixed(stats.previewJobTime / 1e6, 0));
  html += QStringLiteral("Avg. Preview t: %1 ms<br/>").arg(fixed(stats.avgPreviewTime / 1e6, 0));
  // Both composite lines depend on the total alone; with no composite time the average is left out
  // too.
  if (stats.compositeTime > 0) {
    html += QStringLiteral("Composite t: %1 ms<br/>").arg(fixed(stats.compositeTime / 1e6, 0));
    html += QStringLiteral("Avg. Composite t: %1 ms<br/>").arg(fixed(stats.avgCompositeTime / 1e6, 0));
  }
  html += QStringLiteral("</span>");
  return html;
}

BRMemoryFigures BRPerformancePane::memoryFromMeminfo(const QByteArray& text) {
  // Lines "Name:   <n> kB". Used memory is what the pages in use add up to (active,
  // inactive and the pages that cannot be paged out); free is MemFree.
  BRMemoryFigures figures;
  bool haveFree = false, haveActive = false, haveInactive = false;
  int64_t active = 0, inactive = 0, unevictable = 0;
  for (const QByteArray& line : text.split('\n')) {
    const int colon = line.indexOf(':');
    // Skips lines without a colon (-1) and lines with nothing before it (0).
    if (colon <= 0) continue;
    const QByteArray name = line.left(colon);
    // Runs of spaces shrink to one, so the number is part 0 and the unit part 1: "MemFree:   2048
    // kB" gives 2048 * 1024 = 2097152 bytes. A number without "kB" is taken as bytes.
    const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
    bool ok = false;
    const qint64 value = parts.value(0).toLongLong(&ok);
    if (!ok || value < 0) continue;
    const int64_t bytes = parts.value(1) == "kB" ? value * 1024 : value;
    if (name == "MemFree") {
      figures.freeBytes = bytes;
      // Found flags are kept apart from the values, because 0 is a legal figure.
      haveFree = true;
    } else if (name == "Active") {
      // Names must match in full, so "Active(anon)" is not taken for "Active" and does not
      // overwrite it.
      active = bytes;
      haveActive = true;
    } else if (name == "Inactive") {
      inactive = bytes;
      haveInactive = true;
    } else if (name == "Unevictable") {
      unevictable = bytes;
    }
  }
  figures.usedBytes = active + inactive + unevictable;
  // Unevictable may be missing and then counts as 0; the other three lines are required.
  figures.valid = haveFree && haveActive && haveInactive;
  return figures;
}

BRMemoryFigures BRPerformancePane::currentMemory() {
  QFile file(QStringLiteral("/proc/meminfo"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Reads at most 64 KiB; anything beyond that is not parsed.
  return memoryFromMeminfo(file.read(64 * 1024));
}
