// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <utility>

namespace tk {

// Reports an exception that escaped a handler in the application's error box.
void ReportHandlerException(const std::exception* error);

// Wraps a handler so that no exception crosses Qt's own code (which is built without exception
// support): it is caught at the handler's boundary, shown in the error box, and the program goes
// on with the next event. Use it for every connection to a handler that may raise.
template <class Handler> auto Guarded(Handler handler) {
    return [handler = std::move(handler)]() {
        try {
            handler();
        } catch (const std::exception& error) {
            ReportHandlerException(&error);
        } catch (...) {
            ReportHandlerException(nullptr);
        }
    };
}

} // namespace tk
