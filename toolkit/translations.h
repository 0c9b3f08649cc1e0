// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Qt's own texts (the answer field's context menu, standard buttons, shortcut names) in German,
// whatever the locale: every text of the program is German, so Qt's should be too.

#include <QLibraryInfo>
#include <QString>

class QTranslator;

namespace tk {

// Installs Qt's German translation (qtbase_de.qm) from the folder given, Qt's own translations
// folder by default; the application object must exist. Returns the installed translator, owned
// by the application, or nullptr when there is no such file: Qt's texts then stay English.
QTranslator* InstallQtTranslation(const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

} // namespace tk
