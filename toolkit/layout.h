// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Layouts as data: each window declares one table of its controls (kind, place, size, text, font,
// colours, tab order), and the builder makes the widgets from it when the window is created.
// Every control gets its layout name as object name, so tests find it by that name, and the
// accessible name and description of its table row, for screen readers. A row made with
// TK_MEMBER names the window's member that gets the control, so that each name is written once.

#include "part.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace tk {

class Form;

namespace layout {

// A pointer to a member of type T of the window's class.
template <class Window, class T> using MemberOf = T Window::*;

// Where the builder puts a made control: a pointer to a member of the window's class.
class Member {
public:
    Member() = default;
    // Implicit, so that a row says .member = &TForm1::Label1.
    template <class Window, class Object>
    Member(MemberOf<Window, Object*> member)
        : assign_([member](Form& form, QObject* object) {
              auto* typed = qobject_cast<Object*>(object);
              if (!typed)
                  Mismatch(object);
              static_cast<Window&>(form).*member = typed;
          }) {}
    // A control of a window that builds its controls when first shown.
    template <class Window, class Object>
    Member(MemberOf<Window, Part<Object>> member)
        : assign_([member](Form& form, QObject* object) {
              auto* typed = qobject_cast<Object*>(object);
              if (!typed)
                  Mismatch(object);
              static_cast<Window&>(form).*member = typed;
          }) {}

    void Assign(Form& form, QObject* object) const {
        if (assign_)
            assign_(form, object);
    }

private:
    // A row whose kind makes another class than its member holds: a fault of the table.
    [[noreturn]] static void Mismatch(QObject* object);

    std::function<void(Form&, QObject*)> assign_;
};

struct Font {
    QString family;
    int height = 0; // character height in pixels
    bool bold = false;
    bool italic = false;
};

enum class Kind {
    Label,
    Button,
    CloseButton,
    DoorButton,
    OkButton,
    Edit,
    Memo,
    Panel,
    Gauge,
    Picture,
    Timer
};

struct Control {
    QString name;
    Member member; // none: the control is only shown
    Kind kind = Kind::Label;
    QString parent; // a panel's name; empty: the window
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString text; // caption, memo lines separated by '\n', or a picture's resource path
    Font font;
    QColor color;     // background; invalid: the window's colour
    QColor fontColor; // invalid: the system's window text colour
    int tabOrder = -1;
    bool rightJustify = false; // a label's right edge stays at left + width
    bool symbolFont = false;   // the symbol font that draws "P" as a tick and "O" as a cross
    int interval = 0;          // timers, in milliseconds
    // For screen readers; empty: what the control shows.
    QString accessibleName;
    QString accessibleDescription;
};

struct Window {
    QString caption;
    int left = 0;
    int top = 0;
    int width = 0; // outer size, frame and title bar included
    int height = 0;
    QColor color;
    Font font;
    std::vector<Control> controls;
};

// Builds the window's own properties and all its controls, in table order.
void Build(Form& form, const Window& window);
// The two halves of Build: the window's own properties (caption, font, colour, place and size),
// and its controls, which a window hidden at start builds when it is first shown.
void BuildWindow(Form& form, const Window& window);
void BuildControls(Form& form, const Window& window);
// Sets up the fonts that the window's first showing will measure with, but for the italic ones:
// they are faces of their own, large once loaded, which only that showing needs (their cost:
// docs/performance.md).
void LoadUprightFonts(const Window& window);

} // namespace layout
} // namespace tk

// The start of a row whose control goes to the window's member of the same name:
//   {TK_MEMBER(TForm1, Label1), .left = 24, ...}
#define TK_MEMBER(Class, control) .name = QStringLiteral(#control), .member = &Class::control
