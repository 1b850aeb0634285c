/*
 * Defines the two shared greys, both fully opaque with alpha 255.
 */
#include "KLConstants.h"

const QColor KLConstants::kMavrelDarkGray(20, 20, 20, 255);
const QColor KLConstants::kMavrelLightGray(128, 128, 128, 255);
