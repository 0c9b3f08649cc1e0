// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// tk::Placer's decisions, event by event, with the frame events that window managers send
// simulated: the margins that arrive late or never, mutter's passing iconic state, metacity's
// push of the first frame, weston's frame with its shadow, maximising, minimising, the program's
// own move and a usable area that changes. The desktop stage shows on real window managers that
// the decisions are right (tst_form's desktop cases, tests/desktop/test_desktop.py).
#include "placer.h"

#include <QStringList>
#include <QTest>

#include <vector>

using tk::Placer;
using Kind = Placer::Event::Kind;

namespace {

const QRect Desk(0, 0, 1024, 768);
const QRect Netbook(0, 0, 1024, 600);
const QRect Design(200, 150, 400, 300);
const QMargins Frame(4, 28, 4, 4); // left, title bar, right, bottom

// The simulated window as the placer sees it.
struct See {
    Placer::Seen seen;

    explicit See(QRect client, QRect area = Desk) {
        seen.visible = true;
        seen.client = client;
        seen.place = client.topLeft();
        Area(area);
    }
    See& Hidden() {
        seen.visible = false;
        return *this;
    }
    // Framed with these margins: QWidget::pos is then the frame's top-left.
    See& Framed(QMargins margins) {
        seen.margins = margins;
        seen.place = seen.client.topLeft() - QPoint(margins.left(), margins.top());
        return *this;
    }
    See& Minimised() {
        seen.minimised = true;
        return *this;
    }
    See& Maximised(QRect normal = Design) {
        seen.maximised = true;
        seen.normal = normal;
        return *this;
    }
    See& Area(QRect area) {
        seen.area = area;
        seen.areaAt = [area](QPoint) { return area; };
        return *this;
    }
    See& Controls(QSize extent) {
        seen.controls = [extent] { return extent; };
        return *this;
    }
};

// The client area of the design's frame under the margins.
QRect ClientOf(QRect outer, QMargins margins) {
    return outer.marginsRemoved(margins);
}

struct Step {
    Kind kind;
    Placer::Seen seen;
    QString actions; // as Described
    QRect designed = {};
};
using Steps = std::vector<Step>;

QString Described(const Placer::Actions& act) {
    const auto rect = [](QRect r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const auto point = [](QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); };
    QStringList parts;
    if (act.setGeometry)
        parts << "geometry " + rect(*act.setGeometry);
    if (act.resize)
        parts << QStringLiteral("resize %1x%2").arg(act.resize->width()).arg(act.resize->height());
    if (act.move)
        parts << "move " + point(*act.move);
    if (act.moveFrame)
        parts << "frame to " + point(*act.moveFrame);
    if (act.lookIn)
        parts << QStringLiteral("look in %1").arg(*act.lookIn);
    if (act.returnSoon)
        parts << QStringLiteral("return soon");
    return parts.join(QStringLiteral("; "));
}

Steps operator+(Steps a, const Steps& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Designed at (200, 150), 400 x 300, shown where it was put, and not yet framed.
Steps ShownUnframed() {
    return {
        {Kind::Designed, See(QRect(0, 0, 640, 480)).Hidden().seen, "resize 400x300; move 200,150", Design},
        {Kind::Showing, See(Design).Hidden().seen, ""},
        {Kind::Shown, See(Design).Hidden().seen, "look in 0"},
        {Kind::Look, See(Design).seen, "look in 100"},
    };
}

// The client where Qt asked for it, framed by the window manager around it.
const QRect FramedDesign(204, 178, 400, 300);

// Then framed, fitted to the design, and returned to its place.
Steps FramedAndSettled() {
    return {
        {Kind::Moved, See(FramedDesign).Framed(Frame).seen, "resize 392x268; return soon"},
        {Kind::ReturnDue, See(ClientOf(Design, Frame)).Framed(Frame).seen, "frame to 200,150"},
    };
}

Steps LooksWithoutFrame(int looks) {
    Steps steps;
    for (int i = 0; i < looks; ++i)
        steps.push_back({Kind::Look, See(Design).seen, "look in 100"});
    return steps;
}

} // namespace

Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(Placer::State)

class TestPlacer : public QObject {
    Q_OBJECT

private slots:
    void decisions_data();
    void decisions();
};

void TestPlacer::decisions_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<Placer::State>("after");
    using State = Placer::State;

    QTest::newRow("framed: fitted, returned, then the user's")
        << ShownUnframed() + FramedAndSettled() +
               Steps{
                   {Kind::Resized, See(QRect(204, 178, 500, 400)).Framed(Frame).seen, ""},
                   {Kind::Moved, See(QRect(304, 78, 500, 400)).Framed(Frame).seen, ""},
               }
        << State::Settled;

    // The program moves the window before the return, or before the frame is known: its place
    // stands.
    const QRect movedClient = ClientOf(QRect(260, 190, 400, 300), Frame);
    QTest::newRow("moved by the program before its return: no return")
        << ShownUnframed() +
               Steps{
                   {Kind::Moved, See(FramedDesign).Framed(Frame).seen, "resize 392x268; return soon"},
                   {Kind::MovedByProgram, See(movedClient).Framed(Frame).seen, ""},
                   {Kind::ReturnDue, See(movedClient).Framed(Frame).seen, ""},
               }
        << State::Settled;
    QTest::newRow("moved by the program before it was framed: fitted, no return")
        << ShownUnframed() +
               Steps{
                   {Kind::MovedByProgram, See(QRect(260, 190, 400, 300)).seen, "look in 100"},
                   {Kind::Moved, See(QRect(264, 218, 400, 300)).Framed(Frame).seen, "resize 392x268"},
                   {Kind::Look, See(QRect(264, 218, 392, 268)).Framed(Frame).seen, ""},
               }
        << State::Settled;

    // metacity keeps the first frame, mapped taller by its title bar, inside the screen.
    const QRect low(200, 450, 400, 300);
    const QRect pushed(204, 464, 400, 300);
    QTest::newRow("metacity's push of the first frame")
        << Steps{
               {Kind::Designed, See(QRect(0, 0, 640, 480)).Hidden().seen, "resize 400x300; move 200,450", low},
               {Kind::Showing, See(low).Hidden().seen, ""},
               {Kind::Shown, See(low).Hidden().seen, "look in 0"},
               {Kind::Moved, See(pushed).Framed(Frame).seen, "resize 392x268; return soon"},
               {Kind::ReturnDue, See(pushed.adjusted(0, 0, -8, -32)).Framed(Frame).seen, "frame to 200,450"},
           }
        << State::Settled;

    // The menu's design on a netbook: fitted when designed, and again at its showing, after a
    // panel took the lowest 40 px.
    const QRect menu(182, 127, 582, 553);
    QTest::newRow("moved up into a smaller area, again at the showing")
        << Steps{
               {Kind::Designed, See(QRect(0, 0, 640, 480), Netbook).Hidden().seen, "resize 582x553; move 182,47",
                menu},
               {Kind::Showing, See(QRect(182, 47, 582, 553), QRect(0, 0, 1024, 560)).Hidden().seen,
                "move 182,7"},
           }
        << State::WaitingForFrame;

    // mutter 48: iconic for a moment while it frames, with passing margins and a passing place.
    const QMargins invisibleBorders(10, 10, 10, 10);
    QTest::newRow("mutter's passing iconic state")
        << ShownUnframed() +
               Steps{
                   {Kind::StateChanged, See(QRect(0, 0, 400, 300)).Framed(invisibleBorders).Minimised().seen,
                    "look in 100"},
                   {Kind::Moved, See(QRect(10, 10, 400, 300)).Framed(invisibleBorders).Minimised().seen,
                    "look in 100"},
               } +
               FramedAndSettled()
        << State::Settled;

    QTest::newRow("iconic, still waiting")
        << ShownUnframed() +
               Steps{
                   {Kind::StateChanged, See(Design).Minimised().seen, "look in 100"},
               }
        << State::Suspended;

    // mutter keeps the first frame inside the screen without any geometry Qt reports changing:
    // only the looks find the frame, ten of them for each showing.
    QTest::newRow("no event tells of the frame: ten looks")
        << ShownUnframed() + LooksWithoutFrame(9) + Steps{{Kind::Look, See(Design).seen, ""}}
        << State::WaitingForFrame;
    QTest::newRow("hidden before it was framed: ten looks again")
        << ShownUnframed() + LooksWithoutFrame(9) +
               Steps{
                   {Kind::Look, See(Design).seen, ""},
                   {Kind::Showing, See(Design).Hidden().seen, ""},
                   {Kind::Shown, See(Design).Hidden().seen, "look in 0"},
               } +
               LooksWithoutFrame(10) +
               Steps{{Kind::Look, See(FramedDesign).Framed(Frame).seen, "resize 392x268; return soon"}}
        << State::Returning;
    QTest::newRow("hidden while waiting: no look") << ShownUnframed() +
                                                          Steps{
                                                              {Kind::Look, See(Design).Hidden().seen, ""},
                                                          }
                                                   << State::WaitingForFrame;

    // weston's XWayland frame extents include its shadow: the menu grows until its controls fit,
    // as far as the usable area leaves room, and returns to where the larger frame fits.
    const QMargins shadow(38, 70, 38, 38);
    const QSize menuControls(536, 505);
    const auto westonFramed = [&](QRect area) {
        return See(QRect(menu.topLeft() + QPoint(38, 70), menu.size()), area)
            .Framed(shadow)
            .Controls(menuControls)
            .seen;
    };
    const QRect fullHd(0, 0, 1920, 1080);
    QTest::newRow("weston's shadow: grown for the controls")
        << Steps{
               {Kind::Designed, See(QRect(0, 0, 640, 480), fullHd).Hidden().seen, "resize 582x553; move 182,127",
                menu},
               {Kind::Showing, See(menu, fullHd).Hidden().seen, ""},
               {Kind::Moved, westonFramed(fullHd), "resize 536x505; return soon"},
               {Kind::ReturnDue, westonFramed(fullHd), "frame to 182,127"},
           }
        << State::Settled;
    QTest::newRow("weston's shadow: grown as far as the area leaves room")
        << Steps{
               {Kind::Designed, See(QRect(0, 0, 640, 480), Netbook).Hidden().seen, "resize 582x553; move 182,47",
                menu},
               {Kind::Showing, See(QRect(182, 47, 582, 553), Netbook).Hidden().seen, ""},
               {Kind::Moved, westonFramed(Netbook), "resize 536x492; return soon"},
               {Kind::ReturnDue, westonFramed(Netbook), "frame to 182,0"},
           }
        << State::Settled;

    // The window manager sizes a maximised window itself.
    QTest::newRow("maximised before it was framed")
        << ShownUnframed() +
               Steps{
                   {Kind::StateChanged, See(QRect(0, 28, 1024, 740)).Framed(Frame).Maximised().seen, ""},
                   {Kind::Moved, See(QRect(0, 28, 1024, 740)).Framed(Frame).Maximised().seen, ""},
               }
        << State::Settled;
    QTest::newRow("shown maximised: no place, mapped at its normal geometry first")
        << Steps{
               {Kind::Designed, See(QRect(0, 0, 640, 480)).Hidden().seen, "resize 400x300; move 200,150", Design},
               {Kind::Showing, See(QRect(0, 0, 640, 480)).Hidden().Maximised().seen, ""},
               {Kind::Shown, See(QRect(0, 0, 640, 480)).Hidden().Maximised().seen,
                "geometry 200,150 400x300; look in 0"},
               {Kind::Look, See(QRect(0, 28, 1024, 740)).Framed(Frame).Maximised().seen, ""},
           }
        << State::Settled;
    QTest::newRow("maximised before its return")
        << ShownUnframed() +
               Steps{
                   {Kind::Moved, See(FramedDesign).Framed(Frame).seen, "resize 392x268; return soon"},
                   {Kind::StateChanged, See(QRect(0, 28, 1024, 740)).Framed(Frame).Maximised().seen, ""},
                   {Kind::ReturnDue, See(QRect(0, 28, 1024, 740)).Framed(Frame).Maximised().seen, ""},
               }
        << State::Settled;
    QTest::newRow("minimised before its return")
        << ShownUnframed() +
               Steps{
                   {Kind::Moved, See(FramedDesign).Framed(Frame).seen, "resize 392x268; return soon"},
                   {Kind::ReturnDue, See(ClientOf(Design, Frame)).Framed(Frame).Minimised().seen, ""},
               }
        << State::Settled;
    QTest::newRow("settled, shown again: the user's place stands; maximised, its normal geometry first")
        << ShownUnframed() + FramedAndSettled() +
               Steps{
                   {Kind::Showing, See(QRect(304, 78, 500, 400)).Framed(Frame).Hidden().seen, ""},
                   {Kind::Shown, See(QRect(304, 78, 500, 400)).Framed(Frame).Hidden().seen, ""},
                   {Kind::Showing, See(QRect(0, 28, 1024, 740)).Framed(Frame).Hidden().Maximised().seen, ""},
                   {Kind::Shown,
                    See(QRect(0, 28, 1024, 740))
                        .Framed(Frame)
                        .Hidden()
                        .Maximised(QRect(304, 78, 500, 400))
                        .seen,
                    "geometry 304,78 500x400"},
                   {Kind::ShownBySystem, See(QRect(0, 28, 1024, 740)).Framed(Frame).Maximised().seen, ""},
               }
        << State::Settled;

    // The usable area changes under a shown window, or the window goes to another screen.
    const QRect dock(0, 0, 1024, 560);
    const QRect lowClient = ClientOf(QRect(200, 450, 400, 300), Frame);
    QTest::newRow("a panel arrives under a settled frame: moved up by the least")
        << ShownUnframed() + FramedAndSettled() +
               Steps{
                   {Kind::ScreenChanged, See(lowClient, dock).Framed(Frame).seen, "frame to 200,260"},
                   {Kind::ScreenChanged, See(ClientOf(Design, Frame), dock).Framed(Frame).seen, ""},
                   {Kind::ScreenChanged, See(lowClient, dock).Framed(Frame).Minimised().seen, ""},
                   {Kind::ScreenChanged, See(lowClient, dock).Framed(Frame).Maximised().seen, ""},
                   {Kind::ScreenChanged, See(lowClient, dock).Framed(Frame).Hidden().seen, ""},
               }
        << State::Settled;
    QTest::newRow("a panel arrives while waiting: the designed size counts")
        << ShownUnframed() +
               Steps{{Kind::ScreenChanged, See(QRect(200, 450, 400, 300), dock).seen, "frame to 200,260"}}
        << State::WaitingForFrame;
    QTest::newRow("no design: the window manager's place, kept inside the area")
        << Steps{
               {Kind::Showing, See(QRect(0, 0, 640, 480)).Hidden().seen, ""},
               {Kind::Shown, See(QRect(0, 0, 640, 480)).Hidden().seen, ""},
               {Kind::Moved, See(ClientOf(QRect(300, 250, 648, 512), Frame)).Framed(Frame).seen, ""},
               {Kind::ScreenChanged, See(ClientOf(QRect(300, 250, 648, 512), Frame), Netbook).Framed(Frame).seen,
                "frame to 300,88"},
           }
        << State::Free;
}

void TestPlacer::decisions() {
    QFETCH(Steps, steps);
    QFETCH(Placer::State, after);
    Placer placer;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const QString what = Described(placer.Step({step.kind, step.designed}, step.seen));
        QVERIFY2(what == step.actions,
                 qPrintable(
                     QStringLiteral("step %1: \"%2\", expected \"%3\"").arg(i + 1).arg(what, step.actions)));
    }
    QCOMPARE(placer.Current(), after);
}

QTEST_MAIN(TestPlacer)
#include "tst_placer.moc"
