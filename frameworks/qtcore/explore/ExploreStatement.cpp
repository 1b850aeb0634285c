/*
 * Runs one prepared statement a row at a time, resetting it before each run and once its rows are
 * used up. The first step belongs to the run, so its row is held back: for a result of two rows,
 * run steps once, the first next hands that row out without stepping, the second steps to the
 * other row, and the third finds the end and resets.
 */
#include "ExploreStatement.h"

#include "ZRQtSqlite.h"

namespace explore {

ExploreStatement::ExploreStatement(std::unique_ptr<ZRQtSqliteStatement> statement)
    : mStatement(std::move(statement)) {}

int32_t ExploreStatement::run(const QVariantList& values) {
  finish();
  if (const int32_t bound = mStatement->bindAll(values)) return bound;
  int32_t result = 0;
  if (mStatement->step(result)) {
    mRowWaiting = true;
    mStepping = true;
    return 0;
  }
  mStatement->reset();
  return result;
}

bool ExploreStatement::next() {
  mOnRow = false;
  if (mRowWaiting) {
    mRowWaiting = false;
    mOnRow = true;
    return true;
  }
  if (!mStepping) return false;
  int32_t result = 0;
  if (mStatement->step(result)) {
    mOnRow = true;
    return true;
  }
  finish();
  return false;
}

QVariant ExploreStatement::value(int column) const { return mOnRow ? mStatement->value(column) : QVariant(); }

QVariant ExploreStatement::lastInsertId() const {
  return QVariant::fromValue<qlonglong>(mStatement->connection().lastInsertId());
}

void ExploreStatement::finish() {
  mOnRow = false;
  mRowWaiting = false;
  mStepping = false;
  mStatement->reset();
}

}  // namespace explore
