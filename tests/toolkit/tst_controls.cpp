// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitbtn.h"
#include "fonts.h"
#include "gauge.h"
#include "label.h"
#include "memo.h"

#include <QApplication>
#include <QColor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QList>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWidget>

#include <cstdlib>

using tk::BitBtn;
using tk::Gauge;
using tk::Label;
using tk::Memo;

// QFETCH needs these enums registered as metatypes so they can serve as data columns.
Q_DECLARE_METATYPE(Label::Justification)
Q_DECLARE_METATYPE(BitBtn::Kind)

namespace {

// Maroon is the gauge's default fill, as gaugeDefaults checks; SkyBlue and MoneyGreen are
// backgrounds the tests set themselves.
const QColor Maroon(128, 0, 0);
const QColor SkyBlue(166, 202, 240);
const QColor MoneyGreen(192, 220, 192);

// Channel-wise complement, the colour the gauge's text takes over each part: Maroon (128, 0, 0)
// gives (127, 255, 255).
QColor Inverse(const QColor& c) {
    return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
}

// Converting to RGB32 drops alpha, so pixelColor compares equal to opaque QColor constants
// whatever format grab returns.
QImage Grab(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Anti-aliased text in colour target over base blends the two: true when c lies on the line
// from base to target, at least share of the way towards target. Returns false for colours off
// that line.
bool IsBlend(const QColor& c, const QColor& base, const QColor& target, double share) {
    // d runs from base to target and e from base to c; a is e projected on d as a share, 0 at base
    // and 1 at target, and each channel may stray at most 24 from that projected point. Example:
    // base blue (0, 0, 255) and target white give d = (255, 255, 0), length 130050; c = (128, 128,
    // 255) gives e = (128, 128, 0) and a = 65280 / 130050 ≈ 0.50 with no stray, so c lies halfway.
    const int d[3] = {target.red() - base.red(), target.green() - base.green(), target.blue() - base.blue()};
    const int e[3] = {c.red() - base.red(), c.green() - base.green(), c.blue() - base.blue()};
    const double length = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double a = (e[0] * d[0] + e[1] * d[1] + e[2] * d[2]) / length;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(e[i] - a * d[i]) > 24)
            return false;
    }
    return a >= share;
}

// In area every pixel is base or text drawn over it in target; returns the pixels at least
// halfway to target, or -1 when some pixel is neither.
int CountText(const QImage& image, const QRect& area, const QColor& base, const QColor& target) {
    // A share of -0.1 still accepts pixels slightly short of base, which rounding can give; the
    // second call with 0.5 counts only strong text pixels. The loops use QRect's inclusive right
    // and bottom, so an empty rectangle counts 0.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (!IsBlend(c, base, target, -0.1))
                return -1;
            if (IsBlend(c, base, target, 0.5))
                ++count;
        }
    }
    return count;
}

// One past the widget's last column: a label at x 92 with width 16 gives 108.
int Right(const QWidget& w) {
    return w.x() + w.width();
}

// Records the keys that reach the window.
class KeyWindow : public QWidget {
public:
    // Key codes of every key press that reaches the window, in arrival order, including keys a
    // child does not accept.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

} // namespace

class TestControls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void makeFontHasCharacterHeight_data();
    void makeFontHasCharacterHeight();
    void substitutesResolveByName();
    void labelTextMeasuresLikeTheLayout();

    void labelSizesToText_data();
    void labelSizesToText();
    void emptyCaptionTakesBlankSize();
    void labelKeepsItsEdge_data();
    void labelKeepsItsEdge();
    void labelInAWindowNotShownYetFitsWhenShown();
    void edgeComesFromGeometry();
    void shownLabelRefitsAfterSetGeometry();
    void labelRefitsOnFontChange();
    void symbolFont_data();
    void symbolFont();
    void labelIsOpaque();
    void labelDrawsTextFromItsTopLeft();

    void gaugeDefaults();
    void gaugeClampsProgress_data();
    void gaugeClampsProgress();
    void gaugePaintsBar_data();
    void gaugePaintsBar();
    void gaugeScalesWithPixelRatio();

    void glyphs_data();
    void glyphs();
    void bitBtnIsNeverDefault();
    void closeKindClosesWindow_data();
    void closeKindClosesWindow();

    void memoKeepsLines();
    void memoWithoutLines();
    void memoLooks();
    void memoWrapsWithoutScrollBars();
    void memoIgnoresTyping();
    void tabLeavesMemo();
    void memoLaysOutItsTextWhenFirstShown();
};

void TestControls::initTestCase() {
    // Runs once before every test, so each family name used below resolves through the
    // substitutes.
    tk::InstallFontSubstitutes();
}

// --- fonts ---

void TestControls::makeFontHasCharacterHeight_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("Verdana 21") << "Verdana" << 21 << false << false;
    QTest::newRow("Verdana 48 bold italic") << "Verdana" << 48 << true << true;
    QTest::newRow("MS Sans Serif 11") << "MS Sans Serif" << 11 << false << false;
    QTest::newRow("Wingdings 2 32 bold") << "Wingdings 2" << 32 << true << false;
}

// The height argument becomes the pixel size of the font, and bold and italic carry over; every
// family, the symbol font included, must resolve to DejaVu Sans.
void TestControls::makeFontHasCharacterHeight() {
    QFETCH(QString, family);
    QFETCH(int, height);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    const QFont font = tk::MakeFont(family, height, bold, italic);
    const QFontInfo info(font);
    QCOMPARE(info.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(info.pixelSize(), height);
    QCOMPARE(info.bold(), bold);
    QCOMPARE(info.italic(), italic);
}

void TestControls::substitutesResolveByName() {
    // The substitute table must name DejaVu Sans for each family, and a plain QFont of that family
    // must resolve to it without going through MakeFont.
    for (const QString family : {"Verdana", "MS Sans Serif", "Wingdings 2"}) {
        QVERIFY(QFont::substitutes(family).contains("DejaVu Sans", Qt::CaseInsensitive));
        QCOMPARE(QFontInfo(QFont(family)).family(), QStringLiteral("DejaVu Sans"));
    }
}

void TestControls::labelTextMeasuresLikeTheLayout() {
    // The layouts were measured in Verdana: "# Aufgaben:" at 21 px is 133 x 25 there.
    const QFontMetrics metrics(tk::MakeFont("Verdana", 21));
    QCOMPARE(metrics.height(), 25);
    const int width = metrics.horizontalAdvance("# Aufgaben:");
    // DejaVu Sans may differ in width, so 5 pixels either side of 133 are allowed, while the
    // height of 25 must match exactly.
    QVERIFY2(width >= 128 && width <= 138, qPrintable(QString::number(width)));
}

// --- labels ---

void TestControls::labelSizesToText_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("bold");
    // Rows cover a bold heading, a 120-pixel grade and a percentage; the inner and trailing blanks
    // check that blanks count towards the width just as horizontalAdvance counts them.
    QTest::newRow("heading") << "Wähle dein Trainingsprogramm" << 29 << true;
    QTest::newRow("grade") << "1/2" << 120 << true;
    QTest::newRow("rate") << "100,00 %" << 21 << true;
    QTest::newRow("inner blanks") << "a  b" << 21 << false;
    QTest::newRow("trailing blank") << "x " << 21 << false;
}

void TestControls::labelSizesToText() {
    QFETCH(QString, caption);
    QFETCH(int, height);
    QFETCH(bool, bold);
    Label label;
    label.setFont(tk::MakeFont("Verdana", height, bold));
    // A 3×3 geometry first: SetCaption must replace the size with the text's but keep the position
    // (10, 20).
    label.setGeometry(10, 20, 3, 3);
    label.SetCaption(caption);
    const QFontMetrics metrics(label.font());
    QCOMPARE(label.size(), QSize(metrics.horizontalAdvance(caption), metrics.height()));
    QCOMPARE(label.pos(), QPoint(10, 20));
    QCOMPARE(label.text(), caption);
    QCOMPARE(label.Caption(), caption);
    QCOMPARE(label.sizeHint(), label.size());
    QVERIFY(!label.wordWrap());
}

// With no caption the label is one blank wide and one font line high, both at the start and after
// clearing, never zero in size.
void TestControls::emptyCaptionTakesBlankSize() {
    Label label;
    label.setFont(tk::MakeFont("Verdana", 21));
    const QFontMetrics metrics(label.font());
    const QSize blank(metrics.horizontalAdvance(' '), metrics.height());
    QCOMPARE(label.size(), blank);
    label.SetCaption("Quote:");
    QVERIFY(label.width() > blank.width());
    label.SetCaption(QString());
    QCOMPARE(label.size(), blank);
}

void TestControls::labelKeepsItsEdge_data() {
    QTest::addColumn<Label::Justification>("justification");
    QTest::newRow("left") << Label::Justification::Left;
    QTest::newRow("right") << Label::Justification::Right;
}

// The geometry fixes the edge: while captions of different widths come and go, a left label keeps
// x 92 and a right label keeps its right edge at 92 + 16 = 108, with y unchanged.
void TestControls::labelKeepsItsEdge() {
    QFETCH(Label::Justification, justification);
    QWidget window;
    window.show(); // labels measure their text once their window exists
    Label label(&window);
    label.setFont(tk::MakeFont("Verdana", 27, true));
    label.SetJustification(justification);
    label.setGeometry(92, 160, 16, 33);
    const QFontMetrics metrics(label.font());
    for (const QString caption : {"7", "10", "1/2", "3"}) {
        label.SetCaption(caption);
        QCOMPARE(label.width(), metrics.horizontalAdvance(caption));
        if (justification == Label::Justification::Left)
            QCOMPARE(label.x(), 92);
        else
            QCOMPARE(Right(label), 108);
        QCOMPARE(label.y(), 160);
    }
}

// Geometry and caption are set before the window shows; on show the label fits "10" and still
// keeps the right edge 108 taken from that geometry.
void TestControls::labelInAWindowNotShownYetFitsWhenShown() {
    QWidget window;
    Label label(&window);
    label.setFont(tk::MakeFont("Verdana", 27, true));
    label.SetJustification(Label::Justification::Right);
    label.setGeometry(92, 160, 16, 33);
    label.SetCaption("10");
    window.show();
    QCOMPARE(label.size(),
             QSize(QFontMetrics(label.font()).horizontalAdvance("10"), QFontMetrics(label.font()).height()));
    QCOMPARE(Right(label), 108);
}

// The edge follows the latest move or setGeometry. After move(200, 10) the right edge stays at 200
// plus the width of "7" though the caption becomes "10"; after setGeometry(150, 40, 33, 33) it is
// 150 + 33 = 183.
void TestControls::edgeComesFromGeometry() {
    QWidget window;
    window.show(); // labels measure their text once their window exists
    Label label(&window);
    label.setFont(tk::MakeFont("Verdana", 27, true));
    label.SetJustification(Label::Justification::Right);
    label.SetCaption("7");
    const int width7 = label.width();
    label.move(200, 10);
    label.SetCaption("10");
    QCOMPARE(Right(label), 200 + width7);
    label.setGeometry(150, 40, 33, 33);
    label.SetCaption("4");
    QCOMPARE(Right(label), 183);
    QCOMPARE(label.y(), 40);
}

// Both labels are fitted to "richtig:" before setGeometry; once shown, setGeometry may only move
// them. The left one keeps (61, 40) with the text size, and the right one keeps its right edge at
// 61 + 76 = 137.
void TestControls::shownLabelRefitsAfterSetGeometry() {
    QWidget window;
    window.resize(400, 200);
    Label left(&window);
    Label right(&window);
    right.SetJustification(Label::Justification::Right);
    for (Label* label : {&left, &right}) {
        label->setFont(tk::MakeFont("Verdana", 21));
        label->SetCaption("richtig:");
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize text = left.size();
    left.setGeometry(61, 40, 300, 60);
    right.setGeometry(61, 80, 76, 25);
    QCOMPARE(left.geometry(), QRect(QPoint(61, 40), text));
    QCOMPARE(right.size(), text);
    QCOMPARE(Right(right), 137);
}

// A new font refits the size to the new metrics while the right edge stays at 100 + 20 = 120.
void TestControls::labelRefitsOnFontChange() {
    QWidget window;
    window.show(); // labels measure their text once their window exists
    Label label(&window);
    label.SetJustification(Label::Justification::Right);
    label.setFont(tk::MakeFont("Verdana", 21));
    label.setGeometry(100, 10, 20, 25);
    label.SetCaption("123");
    QCOMPARE(Right(label), 120);
    label.setFont(tk::MakeFont("Verdana", 48, true, true));
    const QFontMetrics metrics(label.font());
    QCOMPARE(label.size(), QSize(metrics.horizontalAdvance("123"), metrics.height()));
    QCOMPARE(Right(label), 120);
}

// In symbol mode "P" must show as U+2714 and "O" as U+2718 while Caption() keeps the typed letter;
// other letters show unchanged.
void TestControls::symbolFont_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::newRow("tick") << "P" << QString(QChar(0x2714));
    QTest::newRow("cross") << "O" << QString(QChar(0x2718));
    QTest::newRow("other letter") << "A"
                                  << "A";
}

void TestControls::symbolFont() {
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    Label label;
    label.setFont(tk::MakeFont("Wingdings 2", 32, true));
    label.SetSymbolFont(true);
    label.SetCaption(caption);
    QCOMPARE(label.Caption(), caption);
    QCOMPARE(label.text(), shown);
    const QFontMetrics metrics(label.font());
    QVERIFY(metrics.inFont(shown.at(0)));
    QCOMPARE(label.size(), QSize(metrics.horizontalAdvance(shown), metrics.height()));

    // Leaving symbol mode shows the caption itself and refits the width to it.
    label.SetSymbolFont(false);
    QCOMPARE(label.text(), caption);
    QCOMPARE(label.width(), metrics.horizontalAdvance(caption));
}

// MoneyGreen on the window shows whether the label's own fill stays inside its rectangle.
void TestControls::labelIsOpaque() {
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, MoneyGreen);
    window.setPalette(palette);
    window.resize(200, 100);
    Label label(&window);
    window.show(); // labels measure their text once their window exists
    label.setFont(tk::MakeFont("Verdana", 32, true));
    label.move(10, 10);
    label.SetCaption("-");

    // The bottom-left corner lies below the hyphen: there only the background shows.
    const QPoint corner(label.x(), label.y() + label.height() - 1);
    // Before SetColor the corner shows the window's green.
    QCOMPARE(Grab(window).pixelColor(corner), MoneyGreen);
    label.SetColor(Qt::blue);
    label.SetFontColor(Qt::white);
    const QImage image = Grab(window);
    // After SetColor the corner takes the label's blue. CountText then demands only blue and white
    // blends across the whole label and some text among them, and the column just right of the
    // label must still be green.
    QCOMPARE(image.pixelColor(corner), QColor(Qt::blue));
    QVERIFY(CountText(image, label.geometry(), Qt::blue, Qt::white) > 0);
    QCOMPARE(image.pixelColor(label.x() + label.width(), corner.y()), MoneyGreen);
}

// The label must look exactly like plain text drawn in its font with the baseline at the ascent,
// on the label's colour, with no margin or offset.
void TestControls::labelDrawsTextFromItsTopLeft() {
    Label label;
    label.setFont(tk::MakeFont("Verdana", 21, true));
    label.SetColor(Qt::white);
    label.SetFontColor(Qt::black);
    label.SetCaption("Quote:");
    QImage expected(label.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.setFont(label.font());
        painter.setPen(Qt::black);
        painter.drawText(QPoint(0, QFontMetrics(label.font()).ascent()), "Quote:");
    }
    QCOMPARE(Grab(label), expected);
}

// --- gauge ---

void TestControls::gaugeDefaults() {
    // A new gauge stands at 100 per cent, maroon on white, takes no focus, and shows its
    // percentage with no blank before the sign.
    Gauge gauge;
    QCOMPARE(gauge.Progress(), 100);
    QCOMPARE(gauge.ForeColor(), Maroon);
    QCOMPARE(gauge.BackColor(), QColor(Qt::white));
    QCOMPARE(gauge.focusPolicy(), Qt::NoFocus);
    QCOMPARE(gauge.PercentText(), QStringLiteral("100%"));
}

void TestControls::gaugeClampsProgress_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("progress");
    // Values outside 0..100 are clamped, both in Progress() and in the shown text: -5 gives 0 and
    // 150 gives 100.
    QTest::newRow("below") << -5 << 0;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("inside") << 98 << 98;
    QTest::newRow("full") << 100 << 100;
    QTest::newRow("above") << 150 << 100;
}

void TestControls::gaugeClampsProgress() {
    QFETCH(int, percent);
    QFETCH(int, progress);
    Gauge gauge;
    gauge.SetProgress(percent);
    QCOMPARE(gauge.Progress(), progress);
    QCOMPARE(gauge.PercentText(), QString::number(progress) + '%');
}

void TestControls::gaugePaintsBar_data() {
    QTest::addColumn<int>("progress");
    QTest::newRow("0") << 0;
    QTest::newRow("50") << 50;
    QTest::newRow("98") << 98;
    QTest::newRow("100") << 100;
}

// 177 × 17 leaves 175 × 15 pixels inside a one-pixel black frame, which is checked at the four
// corners and the four edge midpoints.
void TestControls::gaugePaintsBar() {
    QFETCH(int, progress);
    Gauge gauge;
    gauge.setFont(tk::MakeFont("MS Sans Serif", 11));
    gauge.resize(177, 17);
    gauge.SetBackColor(SkyBlue);
    gauge.SetProgress(progress);
    const QImage image = Grab(gauge);
    const int w = image.width();
    const int h = image.height();
    for (const QPoint p :
         {QPoint(0, 0), QPoint(w / 2, 0), QPoint(w - 1, 0), QPoint(0, h / 2), QPoint(w - 1, h / 2),
          QPoint(0, h - 1), QPoint(w / 2, h - 1), QPoint(w - 1, h - 1)})
        QCOMPARE(image.pixelColor(p), QColor(Qt::black));

    // Fill and rest meet at the progress's share of the 175 inner pixels.
    const int boundary = 1 + 175 * progress / 100;
    // Progress 50 gives boundary 1 + 8750 / 100 = 88, so columns 1..87 are maroon and 88 onward
    // sky blue; 98 gives 172. At 0 there is no fill column and at 100 no rest, so those checks are
    // skipped.
    if (progress > 0) {
        QCOMPARE(image.pixelColor(1, 1), Maroon);
        QCOMPARE(image.pixelColor(boundary - 1, h - 2), Maroon);
    }
    if (progress < 100) {
        QCOMPARE(image.pixelColor(boundary, h - 2), SkyBlue);
        QCOMPARE(image.pixelColor(w - 2, 1), SkyBlue);
    }

    // The text stands in the middle, over each part in the inverse of that part's colour.
    const QRect fill(1, 1, boundary - 1, h - 2);
    const QRect rest(boundary, 1, w - 1 - boundary, h - 2);
    const QRect centre(w / 2 - 20, 1, 40, h - 2);
    const int overFill = CountText(image, fill, Maroon, Inverse(Maroon));
    const int overRest = CountText(image, rest, SkyBlue, Inverse(SkyBlue));
    // Neither part may hold a pixel that is not its own colour or a blend towards its inverse.
    QVERIFY(overFill >= 0);
    QVERIFY(overRest >= 0);
    // All text pixels of each part lie within the 40-pixel band round the middle.
    QCOMPARE(CountText(image, centre & fill, Maroon, Inverse(Maroon)), overFill);
    QCOMPARE(CountText(image, centre & rest, SkyBlue, Inverse(SkyBlue)), overRest);
    // At 50 the boundary of 88 runs through the text, so it shows on both parts; at 98 and 100
    // only on the fill, at 0 only on the rest.
    QCOMPARE(overFill > 0, progress >= 50);
    QCOMPARE(overRest > 0, progress <= 50);
}

void TestControls::gaugeScalesWithPixelRatio() {
    Gauge gauge;
    gauge.resize(177, 17);
    gauge.SetProgress(50);
    // Green fills the image first, so any pixel the gauge leaves unpainted would show.
    QImage image(QSize(177, 17) * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::green);
    gauge.render(&image);
    // The frame is one pixel of the widget, two of the device; the fill is half the bar.
    QCOMPARE(image.pixelColor(1, 10), QColor(Qt::black));
    QCOMPARE(image.pixelColor(2, 10), Maroon);
    // Progress 50 puts the boundary at 88 widget pixels, so device pixel 175 is the last maroon
    // one and 176 the first of the default white back.
    QCOMPARE(image.pixelColor(2 * 88 - 1, 3), Maroon);
    QCOMPARE(image.pixelColor(2 * 88, 3), QColor(Qt::white));
    // (353, 33) is the last device pixel, inside the frame's bottom-right corner; (351, 31) lies
    // just inside the frame on the white rest.
    QCOMPARE(image.pixelColor(353, 33), QColor(Qt::black));
    QCOMPARE(image.pixelColor(351, 31), QColor(Qt::white));
}

// --- bitmap buttons ---

void TestControls::glyphs_data() {
    QTest::addColumn<BitBtn::Kind>("kind");
    QTest::newRow("OK") << BitBtn::Kind::OK;
    QTest::newRow("Close") << BitBtn::Kind::Close;
}

void TestControls::glyphs() {
    QFETCH(BitBtn::Kind, kind);
    BitBtn button(kind);
    QCOMPARE(button.GetKind(), kind);
    QCOMPARE(button.iconSize(), QSize(18, 18));
    const QIcon icon = button.icon();
    QVERIFY(!icon.isNull());
    // Every button of a kind shares one drawing of its glyph.
    QCOMPARE(BitBtn(kind).icon().cacheKey(), icon.cacheKey());
    // For ratios 1 and 2 the disabled glyph must differ from the normal one and keep its size, and
    // it must stay near grey wherever it is visible, while the normal glyph needs some strongly
    // coloured pixel.
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage normal = icon.pixmap(QSize(18, 18), ratio, QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(QSize(18, 18), ratio, QIcon::Disabled).toImage();
        QCOMPARE(normal.size(), QSize(18, 18) * ratio);
        QCOMPARE(disabled.size(), normal.size());
        QVERIFY(normal != disabled);
        bool coloured = false;
        for (int y = 0; y < normal.height(); ++y) {
            for (int x = 0; x < normal.width(); ++x) {
                const QColor n = normal.pixelColor(x, y);
                const QColor d = disabled.pixelColor(x, y);
                coloured = coloured || (n.alpha() > 0 && n.saturation() > 100);
                if (d.alpha() > 0)
                    QVERIFY(d.saturation() < 16);
            }
        }
        QVERIFY(coloured);
    }
    QVERIFY(BitBtn(BitBtn::Kind::Custom).icon().isNull());
}

// The parent window must not make a Close button default or auto-default.
void TestControls::bitBtnIsNeverDefault() {
    QWidget window;
    BitBtn button(BitBtn::Kind::Close, &window);
    QVERIFY(!button.autoDefault());
    QVERIFY(!button.isDefault());
}

void TestControls::closeKindClosesWindow_data() {
    QTest::addColumn<BitBtn::Kind>("kind");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Close, mouse") << BitBtn::Kind::Close << "mouse" << true;
    QTest::newRow("Close, Space") << BitBtn::Kind::Close << "space" << true;
    // The window's layer clicks from code for Enter and access keys.
    QTest::newRow("Close, click()") << BitBtn::Kind::Close << "click" << true;
    QTest::newRow("OK, mouse") << BitBtn::Kind::OK << "mouse" << false;
    QTest::newRow("OK, Space") << BitBtn::Kind::OK << "space" << false;
    QTest::newRow("Custom, mouse") << BitBtn::Kind::Custom << "mouse" << false;
}

// With a panel between button and window, Close must hide the top-level window, not just its
// parent. visibleInHandler shows the window is still visible while the clicked slots run, and the
// QSignalSpy shows that each input clicks once.
void TestControls::closeKindClosesWindow() {
    QFETCH(BitBtn::Kind, kind);
    QFETCH(QString, input);
    QFETCH(bool, closes);
    QWidget window;
    window.resize(400, 200);
    QFrame panel(&window);
    panel.setGeometry(10, 10, 380, 180);
    BitBtn button(kind, &panel);
    button.setText("&Ende");
    button.setGeometry(8, 8, 297, 65);
    QPushButton other("other", &window);
    other.setGeometry(10, 150, 80, 30);
    bool visibleInHandler = false;
    connect(&button, &QAbstractButton::clicked, &window, [&] { visibleInHandler = window.isVisible(); });
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Focus must have arrived before Space is sent; the mouse and click() need no focus.
    if (input == "space") {
        button.setFocus();
        QTRY_VERIFY(button.hasFocus());
        QTest::keyClick(&button, Qt::Key_Space);
    } else if (input == "click") {
        button.click();
    } else {
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    QCOMPARE(clicks.count(), 1);
    QVERIFY(visibleInHandler);
    // Only the Close kind hides the window.
    QCOMPARE(window.isVisible(), !closes);
}

// --- memo ---

namespace {

// 27 lines like a help text. i = 3, 10, 17 and 24 give empty lines, other even i end with a blank,
// and odd i carry umlauts and ß; index 25 is then replaced by two blanks. Index 3 is thus i = 4.
QStringList HelpLikeLines() {
    QStringList lines;
    for (int i = 1; i <= 27; ++i) {
        if (i % 7 == 3)
            lines << QString();
        else if (i % 2 == 0)
            lines << QStringLiteral("Zeile %1 endet mit Blank ").arg(i);
        else
            lines << QStringLiteral("Zeile %1 mit Umlauten äöüß").arg(i);
    }
    lines[25] = QStringLiteral("  ");
    return lines;
}

} // namespace

void TestControls::memoKeepsLines() {
    Memo memo;
    const QStringList lines = HelpLikeLines();
    memo.SetLines(lines);
    QCOMPARE(memo.Lines(), lines);
    QCOMPARE(memo.Lines().size(), 27);
    QCOMPARE(memo.Lines().at(3), QStringLiteral("Zeile 4 endet mit Blank "));

    // Empty lines at the end must survive: three lines in, three lines out.
    const QStringList endsEmpty{"erste", "", ""};
    memo.SetLines(endsEmpty);
    QCOMPARE(memo.Lines(), endsEmpty);
}

// There are no lines at first, and SetLines with an empty list gives an empty list, not one empty
// line.
void TestControls::memoWithoutLines() {
    Memo memo;
    QCOMPARE(memo.Lines(), QStringList());
    memo.SetLines({"x"});
    memo.SetLines({});
    QCOMPARE(memo.Lines(), QStringList());
}

// The memo is read-only, framed 2 pixels wide, wraps at its own width and never shows scroll bars.
void TestControls::memoLooks() {
    Memo memo;
    memo.resize(241, 441);
    QVERIFY(memo.isReadOnly());
    QCOMPARE(memo.frameWidth(), 2);
    QCOMPARE(memo.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Etched: the outer edge dark at top and left, light at bottom and right; the inner one the
    // other way round.
    const QImage image = Grab(memo);
    const QRgb dark = memo.palette().color(QPalette::Dark).rgb();
    const QRgb light = memo.palette().color(QPalette::Light).rgb();
    QVERIFY(dark != light);
    const int w = image.width();
    const int h = image.height();
    QCOMPARE(image.pixel(w / 2, 0), dark);
    QCOMPARE(image.pixel(0, h / 2), dark);
    QCOMPARE(image.pixel(w / 2, h - 1), light);
    QCOMPARE(image.pixel(w - 1, h / 2), light);
    QCOMPARE(image.pixel(w / 2, 1), light);
    QCOMPARE(image.pixel(1, h / 2), light);
    QCOMPARE(image.pixel(w / 2, h - 2), dark);
    QCOMPARE(image.pixel(w - 2, h / 2), dark);
    QCOMPARE(image.pixel(w / 2, h / 2), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(2, 2), qRgb(255, 255, 255));

    // Only a small padding between the frame and the text: "|" starts its line and its stroke
    // reaches up to the line's top.
    memo.setFont(tk::MakeFont("Verdana", 13));
    memo.SetLines({"|"});
    const QImage text = Grab(memo);
    QRect ink;
    // This builds the bounding box of the dark pixels inside the 2-pixel frame; its top-left must
    // lie within 7 pixels of the widget's corner, so frame plus padding stay small.
    for (int y = 2; y < h - 2; ++y) {
        for (int x = 2; x < w - 2; ++x) {
            if (qGray(text.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!ink.isEmpty());
    QVERIFY2(ink.left() <= 7 && ink.top() <= 7,
             qPrintable(QStringLiteral("text starts at %1, %2").arg(ink.left()).arg(ink.top())));
}

// One long line of 12 repeats and 200 more lines overflow 241 × 441. The first block must wrap
// into several layout lines, no scroll bar may appear, and wrapping must not split the lines that
// Lines() returns.
void TestControls::memoWrapsWithoutScrollBars() {
    QWidget window;
    Memo memo(&window);
    memo.setFont(tk::MakeFont("Verdana", 13));
    memo.setGeometry(8, 8, 241, 441);
    QStringList lines{QStringLiteral("ein sehr langer Satz ").repeated(12)};
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("Zeile %1").arg(i);
    memo.SetLines(lines);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QTextBlock first = memo.document()->firstBlock();
    QVERIFY(first.layout()->lineCount() > 1);
    QVERIFY(!memo.verticalScrollBar()->isVisible());
    QVERIFY(!memo.horizontalScrollBar()->isVisible());
    QCOMPARE(memo.Lines(), lines);
}

// Letters, Space, the deleting and Enter keys, cut and paste must change neither the 53 lines nor
// the scroll position of a 100-pixel-high memo.
void TestControls::memoIgnoresTyping() {
    KeyWindow window;
    Memo memo(&window);
    memo.setGeometry(0, 0, 241, 100);
    QStringList lines{"Der Text ", "", "bleibt."};
    for (int i = 0; i < 50; ++i)
        lines << QStringLiteral("Zeile %1").arg(i);
    memo.SetLines(lines);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    memo.setFocus();
    QTRY_VERIFY(memo.hasFocus());
    QTest::keyClicks(&memo, "abc E");
    QTest::keyClick(&memo, Qt::Key_Space);
    for (const auto key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(&memo, key);
    QTest::keyClick(&memo, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo.Lines(), lines);
    QCOMPARE(memo.verticalScrollBar()->value(), 0);
    // Typed characters stay in the memo; a key with Alt goes on to the window's access keys.
    QVERIFY(!window.keys.contains(Qt::Key_E));
    QVERIFY(!window.keys.contains(Qt::Key_Space));
    QTest::keyClick(&memo, Qt::Key_E, Qt::AltModifier);
    QVERIFY(window.keys.contains(Qt::Key_E));
}

// Tab must move focus to the next widget in tab order rather than enter a tab, and the lines stay
// as set.
void TestControls::tabLeavesMemo() {
    QWidget window;
    Memo memo(&window);
    memo.setGeometry(0, 0, 241, 200);
    QPushButton after("Hilfe", &window);
    after.setGeometry(0, 210, 100, 30);
    after.setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(&memo, &after);
    memo.SetLines({"Text"});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    memo.setFocus();
    QTRY_VERIFY(memo.hasFocus());
    QTest::keyClick(&memo, Qt::Key_Tab);
    QTRY_VERIFY(after.hasFocus());
    QCOMPARE(memo.Lines(), QStringList{"Text"});
}

// A memo hidden from the start lays out nothing until it is first shown; then its text stands
// in its own font, as if it had been laid out at once.
void TestControls::memoLaysOutItsTextWhenFirstShown() {
    // The window's font differs from the memo's, so text laid out in the wrong font would look
    // different.
    QWidget window;
    window.setFont(tk::MakeFont("MS Sans Serif", 11));
    window.resize(260, 460);
    Memo memo(&window);
    memo.setGeometry(8, 8, 241, 441);
    const QFont font = tk::MakeFont("Verdana", 13);
    memo.setFont(font);
    const QStringList lines = HelpLikeLines();
    memo.SetLines(lines);
    memo.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // While the memo is hidden its document stays empty, yet Lines() already returns what was set.
    QVERIFY(memo.document()->isEmpty());
    QCOMPARE(memo.Lines(), lines);

    // Showing fills one block per line in the memo's own font, and the corner just inside the
    // frame is white.
    memo.show();
    QCOMPARE(memo.document()->blockCount(), lines.size());
    QCOMPARE(memo.document()->defaultFont(), font);
    QCOMPARE(memo.Lines(), lines);
    const QImage shown = Grab(memo);
    QVERIFY(shown.pixel(2, 2) == qRgb(255, 255, 255));

    // Lines set on a shown memo are laid out at once, and look the same.
    memo.SetLines({"neu"});
    QCOMPARE(memo.document()->toPlainText(), QStringLiteral("neu"));
    // Setting the original lines again must give a grab identical to the first showing, pixel for
    // pixel.
    memo.SetLines(lines);
    QCOMPARE(Grab(memo), shown);
}

// QTEST_MAIN makes the application object and runs every private slot in declaration order.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
