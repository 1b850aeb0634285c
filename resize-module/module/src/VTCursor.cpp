/*
 * Keeps one override cursor on the application, installed by the first choice and taken off at
 * destruction.
 */
#include "VTCursor.h"

#include <QGuiApplication>

VTCursor::~VTCursor() { restore(); }

void VTCursor::init() {
  for (auto& cursor : mCursors) cursor = std::make_unique<QCursor>(Qt::ArrowCursor);
  mCurrent = kArrow;
}

void VTCursor::choose(Kind kind) {
  mCurrent = kind;
  // Before init() the slots are null: the kind is noted and the application's cursor stays.
  if (!mCursors[kind]) return;
  if (mInstalled) {
    QGuiApplication::changeOverrideCursor(*mCursors[kind]);
  } else {
    QGuiApplication::setOverrideCursor(*mCursors[kind]);
    mInstalled = true;
  }
}

void VTCursor::restore() {
  if (!mInstalled) return;
  QGuiApplication::restoreOverrideCursor();
  mInstalled = false;
}
