/*
 * Defines the line's trace category, silent below info level by default.
 */
#include "byte_line.h"

Q_LOGGING_CATEGORY(lcLink, "qlm.link", QtInfoMsg)
