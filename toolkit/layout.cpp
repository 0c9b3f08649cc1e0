// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout.h"

#include "bitbtn.h"
#include "colors.h"
#include "fonts.h"
#include "form.h"
#include "gauge.h"
#include "label.h"
#include "memo.h"
#include "picture.h"

#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace tk::layout {

namespace {

QFont MakeFontOf(const Font& font) {
    return MakeFont(font.family, font.height, font.bold, font.italic);
}

void SetBackground(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// Makes the control: a widget, or for the one kind that is no widget, the timer.
QObject* MakeControl(const Control& c, QWidget* parent, const QColor& windowColor) {
    const QColor background = c.color.isValid() ? c.color : windowColor;
    const QColor text = c.fontColor.isValid() ? c.fontColor : colors::clWindowText();
    switch (c.kind) {
    case Kind::Label: {
        auto* label = new Label(parent);
        label->SetJustification(c.rightJustify ? Label::Justification::Right : Label::Justification::Left);
        label->setFont(MakeFontOf(c.font));
        label->SetSymbolFont(c.symbolFont);
        label->SetColor(background);
        label->SetFontColor(text);
        label->setGeometry(c.left, c.top, c.width, c.height);
        label->SetCaption(c.text);
        return label;
    }
    case Kind::Button:
    case Kind::CloseButton:
    case Kind::DoorButton:
    case Kind::OkButton: {
        QPushButton* button = nullptr;
        if (c.kind == Kind::Button) {
            button = new QPushButton(parent);
        } else if (c.kind == Kind::DoorButton) {
            // The close kind's door glyph on a button whose handler does the closing itself.
            button = new BitBtn(BitBtn::Kind::Custom, parent);
            button->setIcon(BitBtn::Glyph(BitBtn::Kind::Close));
        } else {
            button = new BitBtn(c.kind == Kind::CloseButton ? BitBtn::Kind::Close : BitBtn::Kind::OK, parent);
        }
        button->setFont(MakeFontOf(c.font));
        button->setText(c.text);
        // Access keys are handled by the form, immediately and also without Alt on a button.
        button->setShortcut(QKeySequence());
        button->setAutoDefault(false);
        button->setGeometry(c.left, c.top, c.width, c.height);
        return button;
    }
    case Kind::Edit: {
        auto* edit = new QLineEdit(parent);
        edit->setFont(MakeFontOf(c.font));
        edit->setMaxLength(std::numeric_limits<int>::max());
        SetBackground(edit, QPalette::Base, background);
        SetBackground(edit, QPalette::Text, text);
        edit->setGeometry(c.left, c.top, c.width, c.height);
        return edit;
    }
    case Kind::Memo: {
        auto* memo = new Memo(parent);
        memo->setFont(MakeFontOf(c.font));
        memo->SetLines(c.text.split(QLatin1Char('\n')));
        memo->setGeometry(c.left, c.top, c.width, c.height);
        return memo;
    }
    case Kind::Panel: {
        auto* panel = new QFrame(parent);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setLineWidth(1);
        panel->setGeometry(c.left, c.top, c.width, c.height);
        return panel;
    }
    case Kind::Gauge: {
        auto* gauge = new Gauge(parent);
        gauge->SetBackColor(background);
        gauge->SetForeColor(colors::clMaroon);
        gauge->setGeometry(c.left, c.top, c.width, c.height);
        return gauge;
    }
    case Kind::Picture: {
        auto* picture = new Picture(parent);
        QFile file(c.text);
        if (file.open(QIODevice::ReadOnly))
            picture->LoadJpeg(file.readAll());
        picture->setGeometry(c.left, c.top, c.width, c.height);
        return picture;
    }
    case Kind::Timer: {
        auto* timer = new QTimer(parent);
        // Precise timers keep a one-second rhythm without drift; coarse ones may be 5 % off.
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(c.interval);
        return timer;
    }
    }
    return nullptr;
}

} // namespace

void Member::Mismatch(QObject* object) {
    qFatal("layout: the member for %s holds another class than %s", qPrintable(object->objectName()),
           object->metaObject()->className());
}

void Build(Form& form, const Window& window) {
    BuildWindow(form, window);
    BuildControls(form, window);
}

void BuildWindow(Form& form, const Window& window) {
    form.setWindowTitle(window.caption);
    form.setFont(MakeFontOf(window.font));
    form.setAutoFillBackground(true);
    SetBackground(&form, QPalette::Window, window.color);
    form.SetOuterGeometry(window.left, window.top, window.width, window.height);
}

void BuildControls(Form& form, const Window& window) {
    std::vector<std::pair<int, QWidget*>> tabStops;
    for (const Control& c : window.controls) {
        QWidget* parent = &form;
        if (!c.parent.isEmpty())
            parent = form.findChild<QWidget*>(c.parent);
        QObject* object = MakeControl(c, parent ? parent : &form, window.color);
        object->setObjectName(c.name);
        c.member.Assign(form, object);
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget)
            continue;
        if (!c.accessibleName.isEmpty())
            widget->setAccessibleName(c.accessibleName);
        if (!c.accessibleDescription.isEmpty())
            widget->setAccessibleDescription(c.accessibleDescription);
        if (c.tabOrder >= 0 && widget->focusPolicy() != Qt::NoFocus)
            tabStops.emplace_back(c.tabOrder, widget);
        else
            widget->setFocusPolicy(Qt::NoFocus);
    }

    std::stable_sort(tabStops.begin(), tabStops.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < tabStops.size(); ++i)
        QWidget::setTabOrder(tabStops[i - 1].second, tabStops[i].second);
}

void LoadUprightFonts(const Window& window) {
    // Measured as a label measures its caption: that sets up the font's engine for the script of
    // the text, and Qt keeps it for every later use of the same font.
    const auto load = [](const Font& font, const QString& text) {
        if (!font.family.isEmpty() && !font.italic)
            QFontMetrics(MakeFontOf(font)).horizontalAdvance(text.isEmpty() ? QStringLiteral(" ") : text);
    };
    load(window.font, QStringLiteral("0"));
    for (const Control& c : window.controls) {
        load(c.font, c.text);
        // A line edit lays out its empty text in the application's font when it is made, before
        // it gets its own: the default family, an alias that fontconfig resolves at some cost.
        if (c.kind == Kind::Edit)
            QFontMetrics(QFont()).horizontalAdvance(QStringLiteral(" "));
    }
}

} // namespace tk::layout
