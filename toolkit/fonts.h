// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Fonts by the names the layouts use. Verdana, MS Sans Serif and the symbol font Wingdings 2 are
// not found on Linux; all three are drawn in DejaVu Sans so that text measures the same on every
// machine, whatever fonts happen to be installed there.

#include <QFont>
#include <QString>

namespace tk {

// The family that stands in for the layouts' fonts.
inline constexpr char SubstituteFamily[] = "DejaVu Sans";

// Registers DejaVu Sans as the substitute of the three layout families for fonts made elsewhere
// by name. Call once after the QApplication exists.
void InstallFontSubstitutes();

// A font whose characters are charHeightPx pixels high (the em size, without internal leading).
// The three layout families are replaced by DejaVu Sans even where the original is installed.
QFont MakeFont(const QString& family, int charHeightPx, bool bold = false, bool italic = false);

} // namespace tk
