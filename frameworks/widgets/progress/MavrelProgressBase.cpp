/*
 * Base dialog for progress windows; its constructor just passes the parent to QDialog.
 */
#include <ZRWidgets/MavrelProgressBase.h>

MavrelProgressBase::MavrelProgressBase(QWidget* parent) : QDialog(parent) {}
