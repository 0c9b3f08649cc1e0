#include "fonts.h"

#include <QStringList>

namespace tk {

namespace {

bool IsLayoutFamily(const QString& family) {
    static const QStringList families{QStringLiteral("Verdana"), QStringLiteral("MS Sans Serif"),
                                      QStringLiteral("Wingdings 2")};
    return families.contains(family, Qt::CaseInsensitive);
}

} // namespace

void InstallFontSubstitutes() {
    const QString substitute = QString::fromLatin1(SubstituteFamily);
    for (const QString& family :
         {QStringLiteral("Verdana"), QStringLiteral("MS Sans Serif"), QStringLiteral("Wingdings 2")}) {
        QFont::removeSubstitutions(family);
        QFont::insertSubstitution(family, substitute);
    }
}

QFont MakeFont(const QString& family, int charHeightPx, bool bold, bool italic) {
    QFont font;
    font.setFamilies({IsLayoutFamily(family) ? QString::fromLatin1(SubstituteFamily) : family});
    font.setPixelSize(charHeightPx);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace tk
