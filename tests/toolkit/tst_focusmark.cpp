// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// The buttons' focus mark as painted: on the focused button from the window's first showing, with
// no key pressed yet, and following the focus on Tab, over Qt's styles and in a light and a dark
// palette.
#include "controltest.h"
#include "focusmark.h"

#include <QStyleFactory>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

using namespace controltest;

namespace {

double Luminance(const QColor& c) {
    const auto linear = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Side {
    double share = 0;     // of the pixels on the mark's line that are in the caption's colour
    double contrast = 21; // least, of such a pixel against the face in the gap beside it
};

// The least marked of the four sides of the mark's rectangle on a button.
Side MarkOn(const QImage& image, const QPushButton* button) {
    const QRect m = tk::FocusMarkStyle::MarkRect(button->rect()).translated(button->pos());
    const QColor ink = button->palette().color(QPalette::ButtonText);
    struct Line {
        QPoint from;
        QPoint step;
        int length;
    };
    const Line lines[] = {{m.topLeft(), {1, 0}, m.width()},
                          {m.bottomLeft(), {1, 0}, m.width()},
                          {m.topLeft(), {0, 1}, m.height()},
                          {m.topRight(), {0, 1}, m.height()}};
    Side least{1, 21};
    for (const Line& line : lines) {
        int inked = 0;
        for (int i = 0; i < line.length; ++i) {
            const QPoint p = line.from + i * line.step;
            if (image.pixelColor(p) != ink)
                continue;
            ++inked;
            const QColor gap = image.pixelColor(p + line.step);
            if (i + 1 < line.length && gap != ink)
                least.contrast = std::min(least.contrast, Contrast(ink, gap));
        }
        least.share = std::min(least.share, double(inked) / line.length);
    }
    return least;
}

} // namespace

class TestFocusMark : public QObject {
    Q_OBJECT

private slots:
    void followsTheFocusFromTheStart_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("dark");
        for (const QString& style : {QStringLiteral("Fusion"), QStringLiteral("Windows")}) {
            QTest::newRow(qPrintable(style + " light")) << style << false;
            QTest::newRow(qPrintable(style + " dark")) << style << true;
        }
    }

    void followsTheFocusFromTheStart() {
        QFETCH(QString, style);
        QFETCH(bool, dark);
        QVERIFY(QStyleFactory::keys().contains(style));
        QApplication::setStyle(new tk::FocusMarkStyle(style));

        QWidget window;
        if (dark) {
            QPalette palette = window.palette();
            palette.setColor(QPalette::Button, QColor(53, 53, 53));
            palette.setColor(QPalette::ButtonText, QColor(255, 255, 255));
            palette.setColor(QPalette::Window, QColor(40, 40, 40));
            window.setPalette(palette);
        }
        // The program's kinds and sizes: the door button, a menu button, a box's "OK".
        auto* door = new tk::BitBtn(tk::BitBtn::Kind::Close, &window);
        door->setText(QStringLiteral("Ende"));
        door->setGeometry(24, 8, 297, 65);
        auto* menu = new QPushButton(QStringLiteral("Quadratzahlen"), &window);
        menu->setGeometry(24, 80, 297, 73);
        auto* ok = new QPushButton(QStringLiteral("OK"), &window);
        ok->setGeometry(24, 160, 75, 24);
        const std::vector<QPushButton*> buttons{door, menu, ok};
        window.resize(345, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(door->hasFocus());

        for (std::size_t focused = 0; focused < buttons.size(); ++focused) {
            if (focused > 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_VERIFY(buttons[focused]->hasFocus());
            const QImage image = Grab(window);
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                const Side side = MarkOn(image, buttons[i]);
                const QString where = QStringLiteral("%1 with the focus on %2: %3 of the line, %4:1")
                                          .arg(buttons[i]->text())
                                          .arg(buttons[focused]->text())
                                          .arg(side.share)
                                          .arg(side.contrast);
                if (i == focused) {
                    // A dotted line: every second pixel.
                    QVERIFY2(side.share >= 0.45 && side.contrast >= 3, qPrintable(where));
                } else {
                    QVERIFY2(side.share == 0, qPrintable(where));
                }
            }
        }
    }

    // The program installs it once; a second call keeps the style it made.
    void installedOnce() {
        tk::InstallFocusMark();
        QStyle* installed = QApplication::style();
        QVERIFY(qobject_cast<tk::FocusMarkStyle*>(installed));
        tk::InstallFocusMark();
        QCOMPARE(QApplication::style(), installed);
    }
};

TAFEL_CONTROL_TEST_MAIN(TestFocusMark)
#include "tst_focusmark.moc"
