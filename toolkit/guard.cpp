// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "guard.h"

#include "messagebox.h"

#include <QString>

namespace tk {

void ReportHandlerException(const std::exception* error) {
    ShowErrorBox(error ? QString::fromUtf8(error->what()) : QStringLiteral("Unknown error"));
}

} // namespace tk
