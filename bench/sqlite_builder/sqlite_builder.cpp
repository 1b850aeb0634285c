// The SQLite layer against python3's sqlite3 module on the same work: 100,000 rows of
// (integer, text, real) inserted into a fresh shared-cache memory table in one transaction.
// Ours: one builder holding BEGIN, 100,000 identical prepared INSERT statements (the
// caller's own placeholders :id, :name, :value) with their bound values, and END, run by SQLiteDatabase::exec (the statement is prepared once and
// bound again for each row). The peer: executemany of the same rows inside one transaction,
// with the same connection settings. Each side runs three times; the best time counts. The
// building of the builder is timed apart from its execution, and both are reported.
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "SQLiteBindable.h"
#include "SQLiteDatabase.h"
#include "SQLiteQueryBuilder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kRows = 100000;
constexpr int kRuns = 3;

double seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Build and execution times of one run, or negative on failure.
bool runOurs(int run, double& build, double& execute) {
  SQLiteDatabase db;
  if (db.open(QStringLiteral("bench%1").arg(run), QString()) != 0) return false;
  if (db.exec(QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT, value REAL)")) != 0) return false;
  auto start = std::chrono::steady_clock::now();
  // The caller's own placeholders: every row's statement is the same text, so the
  // connection prepares it once.
  const QString id = QStringLiteral("id"), name = QStringLiteral("name"), value = QStringLiteral("value");
  const QString idHolder = QStringLiteral(":id"), nameHolder = QStringLiteral(":name"),
                valueHolder = QStringLiteral(":value");
  SQLiteQueryBuilder builder(true);
  builder.beginTransaction(SQLiteQueryBuilder::Deferred);
  for (int i = 0; i < kRows; ++i)
    builder.insert(QStringLiteral("t"), {SQLiteBindable(id, idHolder, idHolder, i),
                                         SQLiteBindable(name, nameHolder, nameHolder, QStringLiteral("photo %1").arg(i)),
                                         SQLiteBindable(value, valueHolder, valueHolder, i * 0.5)});
  builder.endTransaction();
  build = seconds(start);
  start = std::chrono::steady_clock::now();
  if (db.exec(builder) != 0) return false;
  execute = seconds(start);
  if (db.exec(QStringLiteral("SELECT COUNT(*) FROM t")) != 0 || !db.currentQuery()->next()) return false;
  return db.currentQuery()->value(0).toInt() == kRows;
}

// The peer's best time of kRuns for executemany alone (rows made before its clock) and
// with the making of the rows, measured inside python.
bool runPython(double& execute, double& total) {
  const QString script = QStringLiteral(
      "import sqlite3, time\n"
      "best = None\n"
      "best_total = None\n"
      "for run in range(%1):\n"
      "    db = sqlite3.connect('file:py%d?mode=memory&cache=shared' % run, uri=True, isolation_level=None)\n"
      "    for p in ('PRAGMA cache_size = 10000', 'PRAGMA page_size = 8192', 'PRAGMA journal_mode = WAL',\n"
      "              'PRAGMA synchronous = NORMAL'):\n"
      "        db.execute(p)\n"
      "    db.execute('CREATE TABLE t (id INTEGER, name TEXT, value REAL)')\n"
      "    made = time.perf_counter()\n"
      "    rows = [(i, 'photo %d' % i, i * 0.5) for i in range(%2)]\n"
      "    start = time.perf_counter()\n"
      "    db.execute('BEGIN DEFERRED TRANSACTION')\n"
      "    db.executemany('INSERT INTO t (id, name, value) VALUES (?, ?, ?)', rows)\n"
      "    db.execute('END TRANSACTION')\n"
      "    elapsed = time.perf_counter() - start\n"
      "    assert db.execute('SELECT COUNT(*) FROM t').fetchone()[0] == %2\n"
      "    best = elapsed if best is None else min(best, elapsed)\n"
      "    total = time.perf_counter() - made\n"
      "    best_total = total if best_total is None else min(best_total, total)\n"
      "print(best, best_total)\n").arg(kRuns).arg(kRows);
  QProcess python;
  python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script});
  if (!python.waitForFinished(300000) || python.exitCode() != 0) {
    std::fprintf(stderr, "python3 failed: %s\n", python.readAllStandardError().constData());
    return false;
  }
  const QStringList times = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
  bool ok1 = false, ok2 = false;
  execute = times.value(0).toDouble(&ok1);
  total = times.value(1).toDouble(&ok2);
  return ok1 && ok2 && execute > 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv,
                        "Usage: sqlite_builder\n"
                        "100,000 prepared inserts in one builder transaction (SQLiteDatabase::exec) beside\n"
                        "python3's sqlite3 executemany of the same rows; best of three each.\n"))
    return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  QCoreApplication app(argc, argv);
  double bestBuild = 1e9, bestExecute = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    double build = 0, execute = 0;
    if (!runOurs(run, build, execute)) {
      std::fprintf(stderr, "the builder run failed\n");
      return 1;
    }
    bestBuild = std::min(bestBuild, build);
    bestExecute = std::min(bestExecute, execute);
  }
  double python = 0, pythonTotal = 0;
  if (!runPython(python, pythonTotal)) return 1;
  std::printf("rows                                  %d\n", kRows);
  std::printf("builder: build statements             %.3f s\n", bestBuild);
  std::printf("builder: exec (prepared)              %.3f s\n", bestExecute);
  std::printf("python3: make rows + executemany      %.3f s\n", pythonTotal);
  std::printf("python3: executemany                  %.3f s\n", python);
  std::printf("exec / executemany                    %.2f (bar: at most 2.00)\n", bestExecute / python);
  std::printf("build + exec / rows + executemany     %.2f\n", (bestBuild + bestExecute) / pythonTotal);
  return 0;
}
