#pragma once

// The read-only help box: white, with an etched frame, lines wrapped at its width and never a
// scroll bar. It takes the focus in the tab order. Typed characters are taken and dropped, as an
// edit box would take them, so they neither change nor scroll the text nor reach the window;
// keys with Ctrl or Alt and the navigation keys work as in any read-only text box.

#include <QPlainTextEdit>
#include <QStringList>

namespace tk {

class Memo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit Memo(QWidget* parent = nullptr);

    // The lines exactly as given, blanks at their ends included. No lines is the empty text.
    void SetLines(const QStringList& lines);
    QStringList Lines() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tk
