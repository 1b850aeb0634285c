/*
 * Puts a statistics label over the browse grid and builds the text it shows. The figures of
 * currentMemory go into statsHtml, and the resulting text reaches the label through
 * setPerformanceData; the caller joins these steps. The label is the only store of the text:
 * onLogPerformance reads it back from there, and text set while no overlay exists is dropped.
 */
#include "BRPerformancePane.h"

#include "BRController.h"
#include "BRGridController.h"

#include <ZRCore/ZRLog.h>

#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>

namespace {

const char kPaneName[] = "BRPerformancePane";

QString fixed(double value, int decimals) { return QLocale(QLocale::English).toString(value, 'f', decimals); }

}  // namespace

BRPerformancePane* BRPerformancePane::forController(BRController* controller) {
  if (controller == nullptr) return nullptr;
  // The object name is the lookup key: a new pane must get this same name, or the next call would
  // not find it and would make a second one.
  auto* pane = controller->findChild<BRPerformancePane*>(QString::fromLatin1(kPaneName), Qt::FindDirectChildrenOnly);
  if (pane == nullptr) {
    pane = new BRPerformancePane(controller);
    pane->setObjectName(QString::fromLatin1(kPaneName));
  }
  return pane;
}

void BRPerformancePane::configurePerformancePane(bool show, QWidget* parent) {
  // An overlay that already exists is kept as it is, so a repeated show neither moves it nor loses
  // its text, even with another parent.
  if (show && mOverlay == nullptr && parent != nullptr) {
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
    nuke->move(110, 3);
    nuke->setStyleSheet(QStringLiteral("color: red; border: 1px solid red;"));
    nuke->raise();
    // The callback is looked up at the click, so it may be set or replaced after the overlay is
    // made. Calling an empty std::function would throw, hence the test.
    connect(nuke, &QPushButton::clicked, this, [this] {
      if (clearRamCache) clearRamCache();
    });
    auto* log = new QPushButton(tr("Log"), label);
    log->setObjectName(QStringLiteral("logPerformance"));
    log->resize(40, 20);
    log->move(160, 30);
    log->setStyleSheet(QStringLiteral("color: yellow; border: 1px solid yellow;"));
    log->raise();
    connect(log, &QPushButton::clicked, this, &BRPerformancePane::onLogPerformance);
    label->show();
    mOverlay = label;
  } else if (!show && mOverlay != nullptr) {
    // Deleting the label takes its two child buttons along. If the parent widget was destroyed
    // first, the QPointer is already null and this branch is skipped.
    delete mOverlay.data();
    mOverlay = nullptr;
  }
  // The flag records the request, not the label: a show without a parent sets it although no
  // overlay was made.
  mShown = show;
}

void BRPerformancePane::setPerformanceData(const QString& html) {
  if (mOverlay != nullptr) mOverlay->setText(html);
}

QString BRPerformancePane::plainText(const QString& html) {
  QString text = html;
  // Line breaks must be turned before the tags are stripped, or the pattern below would remove
  // them and run the lines together. "<span>A: 1<br/>B: 2</span>" becomes "A: 1", a newline and
  // "B: 2".
  text.replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
  text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  return text;
}

void BRPerformancePane::onLogPerformance() {
  const QString text = mOverlay != nullptr ? mOverlay->text() : QString();
  if (text.isEmpty()) return;
  const QString block =
      QStringLiteral("\n\n********** Browse Performance **********\n") + plainText(text) + QStringLiteral("\n\n");
  // The text goes in as an argument, so a percent sign in it is not read as a format.
  ZRLogUTF8("%s", block.toUtf8().constData());
}

QString BRPerformancePane::statsHtml(const BrowsePerformanceStats& stats, const BRMemoryFigures& memory) {
  QString html = QStringLiteral("<span style=\"color: white; font-size: 9pt;\">");
  html += QStringLiteral("Cache Size: %1<br/>").arg(stats.cacheSize);
  html += QStringLiteral("Queue Size: %1<br/>").arg(stats.queueSize);
  if (memory.valid) {
    // Whole megabytes, the rest cut off: 1610612736 bytes show as 1536.
    html += QStringLiteral("RAM: %1 mb<br/>").arg(memory.usedBytes / 1048576);
    html += QStringLiteral("FreeMem: %1 mb<br/>").arg(memory.freeBytes / 1048576);
  }
  // Times come in nanoseconds: 2500000000 divided by 1e9 shows as 2.50 s, and the lines below
  // divide by 1e6 for milliseconds.
  html += QStringLiteral("Total Job Time: %1 s<br/>").arg(fixed(stats.totalJobTime / 1e9, 2));
  html += QStringLiteral("Thumbnails: %1<br/>").arg(stats.thumbnails);
  html += QStringLiteral("Thumb Job t: %1 ms<br/>").arg(fixed(stats.thumbJobTime / 1e6, 2));
  html += QStringLiteral("Avg. Thumb t: %1 ms<br/>").arg(fixed(stats.avgThumbTime / 1e6, 2));
  html += QStringLiteral("Preview Job t: %1 ms<br/>").arg(fixed(stats.previewJobTime / 1e6, 0));
  html += QStringLiteral("Avg. Preview t: %1 ms<br/>").arg(fixed(stats.avgPreviewTime / 1e6, 0));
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
    if (colon <= 0) continue;
    const QByteArray name = line.left(colon);
    // "MemFree:   2048 kB" gives the parts "2048" and "kB", hence 2097152 bytes. A missing unit
    // yields an empty part and the number is taken as bytes.
    const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
    bool ok = false;
    const qint64 value = parts.value(0).toLongLong(&ok);
    if (!ok || value < 0) continue;
    const int64_t bytes = parts.value(1) == "kB" ? value * 1024 : value;
    // Names are compared whole, so "Active(anon)" does not overwrite the figure of "Active".
    if (name == "MemFree") {
      figures.freeBytes = bytes;
      haveFree = true;
    } else if (name == "Active") {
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
  // Unevictable is optional and counts as 0 when absent; the other three lines are required.
  figures.valid = haveFree && haveActive && haveInactive;
  return figures;
}

BRMemoryFigures BRPerformancePane::currentMemory() {
  QFile file(QStringLiteral("/proc/meminfo"));
  // The default figures have valid false, so statsHtml leaves out both memory lines.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return memoryFromMeminfo(file.read(64 * 1024));
}
