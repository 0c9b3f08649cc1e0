// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagebox.h"

#include "application.h"
#include "x11.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace tk {

namespace {

// More than this is cut out of the middle of a shown message: a pasted novel as an answer would
// otherwise give a box many screens tall that takes seconds to lay out.
constexpr qsizetype MaxShownLength = 1200;
// A run of characters without a break opportunity gets one this often, so it wraps.
constexpr qsizetype MaxUnbrokenRun = 40;
// Room left on the screen for the window frame's title bar and borders, which are not known
// before the box is shown.
constexpr int FrameAllowance = 64;
// No cut leaves less than this of a text.
constexpr qsizetype MinKeptLength = 40;

// Keeps about the first and the last keep / 2 characters, never splitting a surrogate pair.
QString CutMiddle(const QString& text, qsizetype keep) {
    if (text.size() <= keep)
        return text;
    qsizetype head = keep / 2;
    qsizetype tail = keep - head;
    if (head > 0 && text.at(head - 1).isHighSurrogate())
        --head;
    if (tail > 0 && text.at(text.size() - tail).isLowSurrogate())
        --tail;
    return text.left(head) + QStringLiteral(" … ") + text.right(tail);
}

QString Breakable(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / MaxUnbrokenRun + 1);
    qsizetype run = 0;
    for (const QChar c : text) {
        out += c;
        run = c.isSpace() ? 0 : run + 1;
        if (run >= MaxUnbrokenRun && !c.isHighSurrogate()) {
            out += QChar(0x200B); // zero-width space: a line break opportunity that shows nothing
            run = 0;
        }
    }
    return out;
}

// A box at least this wide shows its whole title in the title bar: the title in the largest of
// the window managers' usual title fonts (bold, 11 points), beside room for the frame's buttons.
int TitleBarWidth(const QString& title) {
    constexpr int ButtonsAllowance = 4 * 32;
    constexpr int TitlePadding = 32;
    QFont font = QApplication::font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(font.pointSizeF(), 11.0));
    return QFontMetrics(font).horizontalAdvance(title) + ButtonsAllowance + TitlePadding;
}

} // namespace

MessageBox::MessageBox(Icon icon, const QString& text, QWidget* owner) : QDialog(owner) {
    setWindowTitle(Application::Title());
    setModal(true);
    // A dialog for a window of the program: window managers then offer no minimise or maximise
    // button, which a box that blocks the whole program has no use for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1024, 768);

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    if (icon == Icon::Stop) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setObjectName("Icon");
        const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        iconLabel->setPixmap(
            style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(extent));
        iconLabel->setAlignment(Qt::AlignTop);
        row->addWidget(iconLabel, 0, Qt::AlignTop);
    }
    textLabel_ = new QLabel(this);
    textLabel_->setObjectName("Text");
    textLabel_->setTextFormat(Qt::PlainText);
    textLabel_->setWordWrap(true);
    text_ = text;
    textLabel_->setText(Breakable(text_));
    textLabel_->setMaximumWidth(screen.width() / 2);
    textLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(textLabel_, 1);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName("OK");
    okButton_->setDefault(true);
    okButton_->setAutoDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addStretch();

    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addLayout(row);
    column->addSpacing(8);
    column->addLayout(buttons);
    const QMargins margins = column->contentsMargins();
    column->addSpacerItem(new QSpacerItem(TitleBarWidth(windowTitle()) - margins.left() - margins.right(), 0,
                                          QSizePolicy::Fixed, QSizePolicy::Fixed));

    adjustSize();
    // Many line breaks make a box taller than the screen even within the length limit: cut more
    // out of the text's middle until the box fits.
    for (qsizetype keep = text.size(); height() > screen.height() - FrameAllowance && keep > MinKeptLength;) {
        keep = std::max(MinKeptLength, keep * 2 / 3);
        text_ = CutMiddle(text, keep);
        textLabel_->setText(Breakable(text_));
        adjustSize();
    }
    move(screen.center() - rect().center());
    // Screen readers read the focused button; its description carries the message.
    okButton_->setAccessibleDescription(text_);
    okButton_->setFocus();
}

QString MessageBox::Text() const {
    return text_;
}

void MessageBox::keyPressEvent(QKeyEvent* event) {
    // Escape answers the box, a keyboard's Cancel key does not: newer Qt versions let QDialog
    // take the Cancel key for Escape, so the program says which keys answer it on every version.
    if (event->key() == Qt::Key_Cancel) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessageBox::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The box blocks every window of the program: minimised (by a task bar, or "show desktop")
    // it would leave a program that takes no input with nothing to answer on the screen.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // metacity minimises a box although it offers no minimising, leaves the focus with no
        // window and gives none to the box shown again: without asking for it, the program would
        // take no keys until a click. The focus is asked for only where the box had it, and no
        // other program's window has taken it since.
        const bool hadFocus = Application::HasFocus(this);
        QTimer::singleShot(0, this, [this, hadFocus] {
            if (!isMinimized())
                return;
            const bool takeFocus = hadFocus && !x11::ActiveWindowElsewhere();
            setWindowState(windowState() & ~Qt::WindowMinimized);
            if (takeFocus)
                activateWindow();
        });
    }
}

void MessageBox::setVisible(bool visible) {
    if (!visible && isVisible()) {
        if (auto* app = Application::Instance())
            app->WindowHiding(this);
    }
    QDialog::setVisible(visible);
}

namespace {

// The window a box belongs to: the active one, or else the main window, if it stands on the
// screen. A window manager hides the boxes of a window that is minimised or closed.
QWidget* BoxOwner() {
    auto* app = Application::Instance();
    if (!app)
        return nullptr;
    for (Form* form : {app->ActiveForm(), app->MainForm()})
        if (form && form->isVisible() && !form->isMinimized())
            return form;
    return nullptr;
}

// Both kinds of box: shown modally, and the focus handed back to the active window afterwards.
void RunBox(MessageBox::Icon icon, const QString& text) {
    if (Application::Exiting())
        return;
    MessageBox box(icon, text, BoxOwner());
    box.exec();
    if (auto* app = Application::Instance())
        app->ModalBoxClosed(&box);
}

} // namespace

void ShowMessage(const QString& text) {
    RunBox(MessageBox::Icon::None, text);
}

QString ErrorBoxText(const QString& message) {
    QString text = message;
    if (!text.isEmpty() && text.back().unicode() > '.')
        text += QLatin1Char('.');
    return CutMiddle(text, MaxShownLength);
}

void ShowErrorBox(const QString& message) {
    RunBox(MessageBox::Icon::Stop, ErrorBoxText(message));
}

} // namespace tk
