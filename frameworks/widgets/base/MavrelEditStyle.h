// The style sheets of the kit's text fields, framed or not; shared by the line edits.
#pragma once

#include <QString>

QString MavrelEditStyleSheet(bool border);
