// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fonts.h"

#include <QStringList>

namespace tk {

namespace {

// The layouts' families, none of them found on Linux.
const QStringList& LayoutFamilies() {
    // Built once, on the first call, and shared by both functions below.
    static const QStringList families{QStringLiteral("Verdana"), QStringLiteral("MS Sans Serif"),
                                      QStringLiteral("Wingdings 2")};
    return families;
}

bool IsLayoutFamily(const QString& family) {
    // Matched without regard to case, so "verdana" is replaced just as "Verdana" is.
    return LayoutFamilies().contains(family, Qt::CaseInsensitive);
}

} // namespace

void InstallFontSubstitutes() {
    const QString substitute = QString::fromLatin1(SubstituteFamily);
    for (const QString& family : LayoutFamilies()) {
        // Clearing first leaves DejaVu Sans as the family's only substitute, even when this is
        // called again.
        QFont::removeSubstitutions(family);
        QFont::insertSubstitution(family, substitute);
    }
}

QFont MakeFont(const QString& family, int charHeightPx, bool bold, bool italic) {
    QFont font;
    // The swap is done here rather than left to the substitution table, which applies only when
    // the family is missing.
    font.setFamilies({IsLayoutFamily(family) ? QString::fromLatin1(SubstituteFamily) : family});
    // Pixels, not points, so the height does not change with the screen's dots per inch.
    font.setPixelSize(charHeightPx);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace tk
