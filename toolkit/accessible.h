// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QWidget>

namespace tk {

// Sets a widget's accessible name or description and tells screen readers of it also when the
// text is the one it had (a second "richtig", a task equal to the one before): Qt 6.4 and 6.8
// send the change on every setting, later versions only when the text differs.
inline void Announce(QWidget* widget, QAccessible::Event change, const QString& text) {
    const bool name = change == QAccessible::NameChanged;
    if ((name ? widget->accessibleName() : widget->accessibleDescription()) == text) {
        QAccessibleEvent event(widget, change);
        QAccessible::updateAccessibility(&event);
    } else if (name) {
        widget->setAccessibleName(text);
    } else {
        widget->setAccessibleDescription(text);
    }
}

// Gives the widgets of class Widget the accessible interface Interface (constructed from the
// widget). Call it in Widget's constructor: the factory is installed once, with the first widget.
template <class Widget, class Interface> void InstallAccessibleInterface() {
    static const bool installed = [] {
        QAccessible::installFactory([](const QString& className, QObject* object) -> QAccessibleInterface* {
            if (className == QLatin1String(Widget::staticMetaObject.className()) && object &&
                object->isWidgetType())
                return new Interface(static_cast<Widget*>(object));
            return nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tk
