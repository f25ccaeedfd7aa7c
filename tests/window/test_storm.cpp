// SPDX-License-Identifier: GPL-3.0-or-later
#include <signal.h>
#include <unistd.h>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"
#include "model/calc_unit.h"
#include "model/format.h"
#include "model/words.h"
#include "tests/window/input.h"
#include "tests/window/window_under_test.h"
#include "window/Unit1.h"
#include "window/boxes.h"
#include "window/forces_view.h"
#include "window/image.h"
#include "window/paint_box.h"
#include "window/problem_dialog.h"
#include "window/speed_button.h"
#include "window/static_text.h"

using namespace Unit1;
using namespace calc_unit;

namespace {

/// The storm's seed: QUENBRY_STORM_SEED, or this one. The tests run two storms of their own
/// seeds side by side, which together send as many events as one storm twice as long.
constexpr std::uint32_t defaultSeed = 20240611;
std::uint32_t seed = defaultSeed;
constexpr int eventCount = 50000;
/// Events between two passes of the event loop, which paints and may fire Timer1.
constexpr int loopEvery = 1000;
/// Events between two comparisons of the diagram with one drawn afresh.
constexpr int pictureEvery = 250;
/// Events between two changes of mood (how often values reset, which way the wheel leans):
/// long runs without a reset and with a leaning wheel reach bases near 1000 and near 0.1.
constexpr int moodEvery = 2000;
/// Largest sine of the angle between a segment and the pull equilibrium asks of it, by segment
/// count. The solvers stop at balances of 1e-4 (three segments) and 1e-3 (four), which leave
/// misfits of up to about 3e-4 and 5e-3.
constexpr double misfitTolerance[] = {0, 0, 0, 0.001, 0.02};
/// Closure and length tolerance relative to the chain's total length.
constexpr double shapeTolerance = 1e-6;

enum Kind {
    SideArrow,
    StepArrow,
    Wheel,
    OddWheel,
    ClickBox,
    ClickIcon,
    ClickCount,
    ClickReset,
    ClickInfo,
    ToggleForces,
    TickTrueShape,
    CopyPaste,
    RightClick,
    EditChain,
    DragSupport2,
    KeepShape
};

const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                   Qt::MiddleButton};
const int oddDeltas[] = {240, -240, 60, -60, 360, 1, 0};
/// What a cell or a line edit of the problem editor may be given besides a number.
const char *const oddCells[] = {"", "0", "-3", ".", "1x", "1e3", "4,5", " 7 "};
/// The units the problem editor may be given, a pair of them or not.
const char *const unitWords[] = {"", "kN", "m", "N"};
/// Keys that move about the problem editor.
const Qt::Key editorMoves[] = {Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Up,
                               Qt::Key_Down, Qt::Key_Left,    Qt::Key_Right};
/// Keys sent while support 2 is dragged, which the drag must not take.
const Qt::Key keysInADrag[] = {Qt::Key_Up, Qt::Key_Down,   Qt::Key_Left,
                               Qt::Key_5,  Qt::Key_Return, Qt::Key_Z};
/// How far from support 2 a drag is pressed and a move may go, diagram pixels: the press may
/// miss it (it grabs within 12), a move may reach where the chain has no shape.
constexpr int pressReach = 15;
constexpr int moveReach = 400;
/// Most actions in the problem editor while it is open once, and moves in a drag.
constexpr int editorActions = 10;
constexpr int dragMoves = 6;
/// Lines a paste may meet: chains within the limits, chains beyond them, chains of counts the
/// boxes do not show, on level supports and not, and lines that are none.
const char *const pastedLines[] = {
    "mode=loads base=16 lengths=6,8,6 loads=3,5",
    "forces=on mode=bars base=900 lengths=400,400,400,150 diagram=x.png",
    "base=0.5 lengths=0.3,0.3,0.3 loads=50,0.1",
    "base=1 lengths=10,10,10 loads=1,1",
    "base=20 lengths=10,10,10 loads=500,0.01",
    "mode=bars base=5000 lengths=2000,2000,2000",
    "base=20 height=3 lengths=10,8,6,9 loads=1,2,1",
    "base=20 lengths=10,10 loads=1",
    "base=20 lengths=5,5,5,5,5,5 loads=1,2,3,2,1",
    "mode=bars base=12 height=-4 lengths=3,3,3,3,3",
    "base=abc lengths=1,2,3 loads=1,1",
    "base=20 lengths=10,10,10 loads=1",
    "# nothing\n",
};

/// The event being handled, for the crash report.
volatile sig_atomic_t currentEvent = 0;
struct sigaction previousSegv;
struct sigaction previousAbort;

void writeNumber(long value) {
    char digits[24];
    int at = sizeof digits;
    do digits[--at] = static_cast<char>('0' + value % 10);
    while ((value /= 10) > 0);
    [[maybe_unused]] const auto n = write(STDERR_FILENO, digits + at, sizeof digits - at);
}

void writeText(const char *text) {
    [[maybe_unused]] const auto n = write(STDERR_FILENO, text, strlen(text));
}

/// A crash names the seed and the event too, then goes on to the handler it displaced.
extern "C" void reportCrash(int signal) {
    writeText("storm crashed: seed ");
    writeNumber(seed);
    writeText(", event ");
    writeNumber(currentEvent);
    writeText("\n");
    sigaction(signal, signal == SIGSEGV ? &previousSegv : &previousAbort, nullptr);
    raise(signal);
}

/// Reports crashes while it lives.
struct CrashReport {
    CrashReport() {
        struct sigaction report {};
        report.sa_handler = reportCrash;
        sigaction(SIGSEGV, &report, &previousSegv);
        sigaction(SIGABRT, &report, &previousAbort);
    }
    ~CrashReport() {
        sigaction(SIGSEGV, &previousSegv, nullptr);
        sigaction(SIGABRT, &previousAbort, nullptr);
    }
    CrashReport(const CrashReport &) = delete;
    CrashReport &operator=(const CrashReport &) = delete;
};

/// The pull along each segment in equilibrium: a horizontal part H common to all and a
/// vertical part that drops by each load passed, fitted to the segments' directions by least
/// squares. Each pull must lie along its segment and point forward (the chain hangs).
struct Pulls {
    double H = 0;
    double V1 = 0;  ///< vertical pull in segment 1, downward positive
    bool found = false;

    Pulls() {
        double a00 = 0, a01 = 0, a11 = 0, b0 = 0, b1 = 0;
        for (int i = 1; i <= lineCount(problem()); ++i) {
            const TVector d = unit(i);
            // H * d.y - (V1 - passed(i)) * d.x = 0 for a pull along the segment.
            const double r0 = d.y;
            const double r1 = -d.x;
            const double rhs = -passed(i) * d.x;
            a00 += r0 * r0;
            a01 += r0 * r1;
            a11 += r1 * r1;
            b0 += r0 * rhs;
            b1 += r1 * rhs;
        }
        const double det = a00 * a11 - a01 * a01;
        if (!(std::fabs(det) > 1e-12)) return;
        H = (b0 * a11 - b1 * a01) / det;
        V1 = (a00 * b1 - a01 * b0) / det;
        found = true;
    }
    static TVector unit(int i) {
        const TVector v = chain().step.vectors[i];
        const double l = vecLength(v);
        return {v.x / l, v.y / l};
    }
    /// Loads hung before segment i: those the step solver used.
    static double passed(int i) {
        double sum = 0;
        for (int j = 1; j < i; ++j) sum += chain().step.loads[j];
        return sum;
    }
    TVector pull(int i) const { return {H, V1 - passed(i)}; }
};

/// Why the step solver's solved shape is not a hanging chain in equilibrium, or empty.
QString shapeFault() {
    const TProblem &p = problem();
    const TSeries<TVector> &vectors = chain().step.vectors;
    const int n = lineCount(p);
    double total = 0;
    TVector end{0, 0};
    for (int i = 1; i <= n; ++i) {
        total += p.lineLen[i];
        end = vecAdd(end, vectors[i]);
    }
    const double tol = shapeTolerance * total;
    for (int i = 1; i <= n; ++i) {
        if (std::fabs(vecLength(vectors[i]) - p.lineLen[i]) > tol)
            return QStringLiteral("segment %1 has length %2, not %3")
                .arg(i)
                .arg(vecLength(vectors[i]), 0, 'g', 17)
                .arg(p.lineLen[i], 0, 'g', 17);
        if (vectors[i].x < -tol) return QStringLiteral("segment %1 leans back").arg(i);
    }
    if (std::fabs(end.x - p.base) > tol || std::fabs(end.y) > tol)
        return QStringLiteral("chain ends at (%1, %2), not at support 2")
            .arg(end.x, 0, 'g', 17)
            .arg(end.y, 0, 'g', 17);
    const Pulls pulls;
    if (!pulls.found) return {};
    const double smallest = 1e-9 * Pulls::passed(n);
    // The solvers stop at a balance in load units, so a load lighter than any a step reaches
    // (a pasted one) leaves its pulls as many times further off.
    const TSeries<double> &loads = chain().step.loads;
    const double lightest = *std::min_element(loads.begin(), loads.end());
    const double tolerance = misfitTolerance[n] * std::max(1.0, deltas[1] / lightest);
    for (int i = 1; i <= n; ++i) {
        const TVector f = pulls.pull(i);
        const TVector d = Pulls::unit(i);
        const double size = vecLength(f);
        // A slack segment between two vertical ones carries nothing and has no direction.
        if (size <= smallest) continue;
        if (f.x * d.x + f.y * d.y < -smallest)
            return QStringLiteral("segment %1 pushes instead of hanging").arg(i);
        const double misfit = std::fabs(f.x * d.y - f.y * d.x) / size;
        if (misfit > tolerance)
            return QStringLiteral("segment %1 is %2 off the pull of equilibrium")
                .arg(i)
                .arg(misfit);
    }
    return {};
}

/// The chain state in full, for replaying a failure: the chain as the batch tool reads it,
/// every digit, then the window's settings and the step solver's answer.
QString stateText() {
    const TStepResult &step = chain().step;
    QString text = QStringLiteral("%1; scale %2, step %3, box %4;")
                       .arg(chainLine(), ui().scaleLabel->text())
                       .arg(deltas[view().store.deltaIndex])
                       .arg(boxOf(view().store.selected));
    for (int i = 1; i <= step.vectors.count(); ++i)
        text += QStringLiteral(" vector%1 (%2, %3)")
                    .arg(i)
                    .arg(step.vectors[i].x, 0, 'g', 17)
                    .arg(step.vectors[i].y, 0, 'g', 17);
    for (int i = 1; i <= step.loads.count(); ++i)
        text += QStringLiteral(" load%1 %2").arg(i).arg(step.loads[i], 0, 'g', 17);
    return text + QStringLiteral(" ran %1, solved %2, loopsLeft %3")
                      .arg(step.ran)
                      .arg(step.solved)
                      .arg(step.loopsLeft);
}

/// Whether the window's exact equilibrium is that of its problem; empty if it is.
QString equilibriumFault(const TEquilibrium &fresh) {
    const TEquilibrium &eq = chain().eq;
    if (eq.status != fresh.status || eq.lineCount != fresh.lineCount ||
        eq.joints.size() != fresh.joints.size())
        return QStringLiteral("the exact equilibrium shown is not the chain's");
    for (std::size_t j = 0; j < eq.joints.size(); ++j)
        if (std::memcmp(&eq.joints[j], &fresh.joints[j], sizeof(TVector)) != 0)
            return QStringLiteral("joint %1 of the exact equilibrium is not the chain's").arg(j);
    return {};
}

/// Whether the open forces view shows the true equilibrium of the chain; empty if it does.
QString forcesFault() {
    const TForcesView *forces = ui().forcesView;
    if (!forces->isVisible()) return {};
    const TEquilibrium eq = trueEquilibrium(problem());
    if (const QString broken = equilibriumFault(eq); !broken.isEmpty()) return broken;
    const QString sentence = words(equilibriumSentence(problem(), eq));
    // The sentence shows only for a chain that does not simply hang.
    const QString shown = forces->sentence->isVisible() ? forces->sentence->text() : QString();
    if (forces->sentence->isVisible() == sentence.isEmpty() || shown != sentence)
        return QStringLiteral("forces view says \"%1\"%2, not \"%3\"")
            .arg(shown, forces->sentence->isVisible() ? QString() : QStringLiteral(" (hidden)"),
                 sentence);
    const QString table = forces->table->text();
    if (!table.contains(words(stepSolverComparison(problem(), chain().step, eq)).toHtmlEscaped()) ||
        (hasShape(eq) &&
         !(table.contains(words(forceText(eq.V1))) && table.contains(words(forceText(eq.V2))))))
        return QStringLiteral("forces view's table is not of the chain: %1").arg(table);
    return {};
}

/// Whether every visible box shows its value, or the text typed into it; empty if it does.
QString boxesFault() {
    const std::optional<TTyping> &typing = view().store.typing;
    for (std::uint8_t i = 1; i <= boxCount; ++i) {
        if (!view().fields[i]->isVisible()) continue;
        const TField field = boxField(i);
        const std::optional<double> value = field.kind == TFieldKind::delta
                                                ? deltas[view().store.deltaIndex]
                                                : valueOf(problem(), field);
        if (!value) return QStringLiteral("box %1 shows, but the chain has no such value").arg(i);
        const bool typed = typing && boxOf(typing->field) == i;
        const QString shown =
            QString::fromStdString(typed ? typing->text : formatFloat("#0.###", *value));
        if (view().fields[i]->text() != shown)
            return QStringLiteral("box %1 shows %2, not %3")
                .arg(i)
                .arg(view().fields[i]->text(), shown);
    }
    return {};
}

/// Whether the diagram's view is the one of the chain: the scale table's for the step solver's
/// chains within the limits, and for every other chain one that holds its supports and joints;
/// empty if it is.
QString viewFault() {
    const TProblem &p = problem();
    const TDiagramView shown = picture().view;
    if (ui().scaleLabel->text() != QString::fromStdString(formatFloat("#0.###", shown.scale)))
        return QStringLiteral("scale box shows %1 for scale %2")
            .arg(ui().scaleLabel->text())
            .arg(shown.scale);
    if (stepSolverRuns(p) && !chainRefusal(p)) {
        const std::uint8_t k = scaleIndex(p.base);
        if (k == 0 || shown.scale != deltas[k])
            return QStringLiteral("scale %1 for base %2").arg(shown.scale).arg(p.base);
        if (shown.basePx != std::nearbyint(p.base / shown.scale * squarePx) || shown.basePx > 960)
            return QStringLiteral("basePx %1 for base %2").arg(shown.basePx).arg(p.base);
    }
    if (!chain().step.ran && hasShape(chain().eq)) {
        const QRect room(0, 0, diagramWidth, diagramHeight);
        for (const TVector joint : chain().eq.joints) {
            const QPointF at(shown.origin.x() + joint.x / shown.scale * squarePx,
                             shown.origin.y() + joint.y / shown.scale * squarePx);
            if (!QRectF(room).contains(at))
                return QStringLiteral("a joint is drawn at %1,%2, off the diagram")
                    .arg(at.x())
                    .arg(at.y());
        }
    }
    return {};
}

/// Whether the window shows the editor's state: its problem, and its kept shape exactly while
/// one is kept; empty if it does.
QString editorFault() {
    const TStore &editor = view().store;
    if (problem() != shownProblem(editor))
        return QStringLiteral("the chain shown is %1, the editor's is %2")
            .arg(chainLine(), QString::fromStdString(writeChainLine(editor.problem)));
    const std::optional<TKeptShape> &kept = chain().kept;
    if (kept.has_value() != editor.kept.has_value() || (kept && kept->problem != *editor.kept))
        return QStringLiteral("the kept shape shown is not the editor's");
    return {};
}

/// The first invariant the state breaks, or empty. withinLimits: the chain shown must pass the
/// step limits, as every chain that steps and typed values reach from one that does.
QString fault(bool withinLimits) {
    const TProblem &p = problem();
    const TStepResult &step = chain().step;
    const int n = lineCount(p);
    if (const auto refused = problemRefusal(p))
        return QStringLiteral("the model takes no such chain: %1")
            .arg(QString::fromStdString(*refused));
    if (const QString broken = editorFault(); !broken.isEmpty()) return broken;
    if (view().store.drag) return QStringLiteral("a drag of support 2 is left under way");
    if (withinLimits)
        if (const auto refused = chainRefusal(p))
            return QStringLiteral("the chain shown is outside its limits: %1")
                .arg(QString::fromStdString(*refused));
    if (step.ran != stepSolverRuns(p))
        return QStringLiteral("the step solver %1").arg(step.ran ? "ran" : "did not run");
    if (step.vectors.count() != n || step.loads.count() != n - 1)
        return QStringLiteral("the step solver answered %1 segments and %2 loads")
            .arg(step.vectors.count())
            .arg(step.loads.count());
    for (int i = 1; i < n; ++i) {
        // In bars mode the solve loads each joint with its bars' weight, which may exceed the
        // largest load a step takes.
        const double load = p.loadsMode ? p.loads[i] : barLoad(p.lineLen[i], p.lineLen[i + 1]);
        if (step.loads[i] != load)
            return QStringLiteral("the step solver used load %1 of %2, not %3")
                .arg(i)
                .arg(step.loads[i])
                .arg(load);
    }
    if (boxOf(view().store.selected) < 1 || boxOf(view().store.selected) > 9 ||
        view().store.deltaIndex < 1 || view().store.deltaIndex > 9)
        return QStringLiteral("selField %1, deltaIndex %2")
            .arg(boxOf(view().store.selected))
            .arg(view().store.deltaIndex);
    if (step.loopsLeft > loopBudget) return QStringLiteral("loopsLeft %1").arg(step.loopsLeft);
    if (!step.ran && step.solved) return QStringLiteral("solved without running");
    for (int i = 1; i <= n; ++i)
        if (!std::isfinite(step.vectors[i].x) || !std::isfinite(step.vectors[i].y))
            return QStringLiteral("vector %1 not finite").arg(i);
    const TInfoLog &log = step.info;
    if (log.size() > infoSize ||
        std::distance(log.lines().begin(), log.lines().end()) != log.size())
        return QStringLiteral("log lists %1 lines").arg(log.size());
    if (chain().processInfo != ui().infocheck->isChecked())
        return QStringLiteral("process info differs from its check box");
    for (int i = 1; i <= 9; ++i)
        if ((view().fields[i]->palette().color(QPalette::Window) == colours::selectedColour) !=
            (i == boxOf(view().store.selected)))
            return QStringLiteral("box %1 highlighted wrongly").arg(i);
    const bool boxes = boxShown(p, {TFieldKind::length, 1});
    if (ui().countlabel->text() != (p.loadsMode ? "loads" : "bars") ||
        !ui().baselabel->isVisible() || !ui().deltalabel->isVisible() ||
        ui().line1label->isVisible() != boxes ||
        ui().line4label->isVisible() != (boxes && n == 4) ||
        ui().load1label->isVisible() != (boxes && p.loadsMode) ||
        ui().load3label->isVisible() != (boxes && p.loadsMode && n == 4))
        return QStringLiteral("display does not follow mode and count");
    // With nothing said, the line of words holds the note of a chain the boxes cannot show.
    const QString note =
        statedByPositions(p)
            ? QStringLiteral(
                  "the chain is stated by load positions: Ctrl+E edits it, the boxes "
                  "step its base and the step")
        : boxes ? QString()
                : countNote(n);
    if (ui().messageLine->said().isEmpty() && shownMessage() != note)
        return QStringLiteral("the line of words says \"%1\"").arg(shownMessage());
    if (const QString broken = viewFault(); !broken.isEmpty()) return broken;
    if (const QString broken = boxesFault(); !broken.isEmpty()) return broken;
    if (const QString broken = forcesFault(); !broken.isEmpty()) return broken;
    return step.solved ? shapeFault() : QString();
}

/// Whether the diagram is the chain's, drawn from its exact equilibrium found afresh, with the
/// true shape over it exactly while the forces view is open with its box ticked; empty if it
/// is.
QString diagramFault() {
    const TForcesView *forces = ui().forcesView;
    const QImage &diagram = view().diagram;
    const TEquilibrium eq = trueEquilibrium(problem());
    if (const QString broken = equilibriumFault(eq); !broken.isEmpty()) return broken;
    TChainPicture fresh = chainPicture(problem(), chain().step, eq);
    if (const std::optional<TProblem> &kept = view().store.kept)
        fresh.kept = TKeptShape{*kept, trueEquilibrium(*kept)};
    QImage image(diagram.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(diagram.devicePixelRatio());
    {
        TCanvas canvas(&image);
        drawDiagram(canvas, fresh, diagramWidth, diagramHeight);
        if (forces->isVisible() && forces->trueShapeCheck->isChecked())
            drawTrueShape(canvas, fresh, chain().step, eq);
    }
    return diagram == image ? QString() : QStringLiteral("the diagram is not the chain's");
}

/// Random real input for the window from a fixed seed.
class Storm {
  public:
    explicit Storm(std::uint32_t s) : random(s) {}

    /// Sends one event and says what it was.
    QString next(int index) {
        if (index % moodEvery == 0) {
            resetWeight = pick({0.0, 0.3, 3.0});
            wheelUp = pick({0.2, 0.5, 0.8, 0.95});
            stepKeys = pick({2.0, 17.0});
        }
        // The forces view opens now and then, being slow to lay out, and stays open for about
        // a third of the storm: every step then reaches it too.
        const bool forcesOpen = ui().forcesView->isVisible();
        const double toggle = forcesOpen ? 0.5 : 0.25;
        const double tick = forcesOpen ? 1 : 0;
        // The problem editor, a drag of support 2 and a kept shape take the place of some of
        // the pastes, the slowest of the other inputs, so that the storm takes its time as before.
        const std::array<double, 16> weights{17,
                                             stepKeys,
                                             30,
                                             1,
                                             14,
                                             resetWeight,
                                             resetWeight * 1.5,
                                             resetWeight * 0.5,
                                             2,
                                             toggle,
                                             tick,
                                             0.7,
                                             0.3,
                                             0.06,
                                             0.4,
                                             0.5};
        const auto kind =
            Kind(std::discrete_distribution<int>(weights.begin(), weights.end())(random));
        last = kind;
        broken.clear();
        switch (kind) {
            case SideArrow:
            case StepArrow: {
                const Qt::Key key = arrows[2 * (kind == StepArrow) + below(2)];
                QWidget *target = below(4) == 0 ? anyVisibleChild() : form;
                QTest::keyClick(target, key);
                return QStringLiteral("key %1 to %2").arg(key).arg(nameOf(target));
            }
            case Wheel: {
                // The step itself wanders freely: pinned at 50 it would let no small value move.
                const double up = boxOf(view().store.selected) == 2 ? 0.5 : wheelUp;
                const int delta = std::bernoulli_distribution(up)(random) ? -120 : 120;
                QWidget *target = anyVisibleChild();
                sendWheel(target, delta);
                return QStringLiteral("wheel %1 over %2").arg(delta).arg(nameOf(target));
            }
            case OddWheel: {
                const int delta = oddDeltas[below(std::size(oddDeltas))];
                sendWheel(form, delta);
                return QStringLiteral("wheel %1").arg(delta);
            }
            case ClickBox: {
                QWidget *box = below(10) == 0 ? ui().scaleLabel : view().fields[1 + below(9)];
                // Boxes 1..5 show with every chain the boxes describe, the base and the step
                // with every other.
                if (!box->isVisible())
                    box =
                        view().fields[1 +
                                      below(boxShown(problem(), {TFieldKind::length, 1}) ? 5 : 2)];
                return click(box);
            }
            case ClickIcon:
                return click(below(2) == 0 ? static_cast<QWidget *>(ui().barimage)
                                           : ui().lineImage);
            case ClickCount: {
                QWidget *button = below(2) == 0 ? ui().countBtn1 : ui().countBtn2;
                const Qt::MouseButton b = buttons[below(std::size(buttons))];
                const QPoint releaseAt = below(4) == 0 ? QPoint(-9, 40) : QPoint(15, 15);
                QTest::mousePress(button, b, {}, QPoint(15, 15));
                QTest::mouseRelease(button, b, {}, releaseAt);
                return QStringLiteral("button %1 on %2, released at %3,%4")
                    .arg(b)
                    .arg(nameOf(button))
                    .arg(releaseAt.x())
                    .arg(releaseAt.y());
            }
            case ClickReset:
                return click(ui().resetBtn);
            case ClickInfo:
                return click(ui().infocheck);
            case ToggleForces:
                return toggleForces();
            case TickTrueShape:
                clickCheck(ui().forcesView->trueShapeCheck);
                return QStringLiteral("true shape box clicked");
            case CopyPaste: {
                if (below(2) == 0) {
                    QTest::keyClick(form, Qt::Key_C, Qt::ControlModifier);
                    return QStringLiteral("Ctrl+C");
                }
                QString text = QStringLiteral("what was copied");
                if (below(2) == 0) {
                    text = QString::fromLatin1(pastedLines[below(std::size(pastedLines))]);
                    QGuiApplication::clipboard()->setText(text);
                }
                QTest::keyClick(form, Qt::Key_V, Qt::ControlModifier);
                return QStringLiteral("Ctrl+V of %1").arg(text);
            }
            case RightClick: {
                QWidget *box = below(2) == 0 ? static_cast<QWidget *>(ui().PaintBox1)
                                             : static_cast<QWidget *>(ui().PaintBox2);
                const QPoint at(below(box->width()), below(box->height()));
                QTest::mouseClick(box, Qt::RightButton, {}, at);
                return QStringLiteral("right click on %1 at %2,%3")
                    .arg(nameOf(box))
                    .arg(at.x())
                    .arg(at.y());
            }
            case EditChain:
                return editChain();
            case DragSupport2:
                return dragSupport2();
            case KeepShape:
                QTest::keyClick(below(4) == 0 ? anyVisibleChild() : form, Qt::Key_K,
                                Qt::ControlModifier);
                if (view().store.kept != problem())
                    broken = QStringLiteral("Ctrl+K kept no shape of the chain");
                return QStringLiteral("Ctrl+K");
        }
        return {};
    }

    /// The kind of the last event sent.
    Kind last = SideArrow;
    /// The first invariant the last event broke on its way, before it ended; empty if none.
    QString broken;

  private:
    std::mt19937 random;
    double resetWeight = 1;
    double wheelUp = 0.5;
    double stepKeys = 17;

    int below(std::size_t n) {
        return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(random);
    }
    double pick(std::initializer_list<double> values) {
        return values.begin()[below(values.size())];
    }

    /// Text for a cell or a line edit: mostly a number between low and high, now and then one
    /// that is no number or that the model refuses.
    QString cellText(double low, double high) {
        if (below(6) == 0) return QString::fromLatin1(oddCells[below(std::size(oddCells))]);
        const double value = std::uniform_real_distribution<double>(low, high)(random);
        return QString::number(value, 'f', below(3));
    }

    /// Keys for whatever has the keyboard, a character at a time.
    static void typeText(const QString &text) {
        for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }

    /// Opens the problem editor by Ctrl+E or a double click on the diagram away from support 2,
    /// drives it with a few random actions and ends it by OK, Enter, Cancel or Escape. While it
    /// is open the window shows each problem the model takes of its cells; then the chain is
    /// the one it was (Cancel, Escape) or the edited one, which one undo takes back.
    QString editChain() {
        // An open menu would keep the keyboard from the dialog.
        if (QWidget *popup = QApplication::activePopupWidget()) popup->close();
        const TProblem before = problem();
        QString said;
        if (below(3) == 0) {
            // Away from support 2, which a press there would grab.
            const QPoint support = supportOnBox();
            QPoint at;
            do at = QPoint(40 + below(900), 40 + below(700));
            while ((at - support).manhattanLength() < 4 * pressReach);
            QTest::mouseDClick(ui().PaintBox1, Qt::LeftButton, {}, at);
            said = QStringLiteral("double click on the diagram at %1,%2").arg(at.x()).arg(at.y());
        } else {
            QTest::keyClick(form, Qt::Key_E, Qt::ControlModifier);
            said = QStringLiteral("Ctrl+E");
        }
        QPointer<TProblemDialog> dialog;
        if (!QTest::qWaitFor([&dialog] {
                for (auto *found : form->findChildren<TProblemDialog *>())
                    if (found->isVisible()) dialog = found;
                return dialog && dialog->isActiveWindow();
            })) {
            broken = QStringLiteral("no problem editor took the keyboard");
            return said;
        }
        // What the cells made when the dialog ended: an Enter among the actions may end it.
        int result = -1;
        std::optional<TProblem> taken;
        const QMetaObject::Connection ended =
            QObject::connect(dialog, &QDialog::finished, [&result, &taken, &dialog](int r) {
                result = r;
                taken = dialog->problem();
            });
        const auto open = [&dialog] { return dialog && dialog->isVisible(); };
        for (int n = 1 + below(editorActions); n > 0 && open() && broken.isEmpty(); --n) {
            said += QStringLiteral("; ") + editorAction(*dialog);
            if (open()) broken = previewFault(*dialog);
        }
        if (!broken.isEmpty()) return said;
        if (open()) said += QStringLiteral("; ") + endEditor(dialog);
        const bool closed = QTest::qWaitFor([&open] { return !open(); });
        QObject::disconnect(ended);
        if (!closed) {
            broken = QStringLiteral("the problem editor stayed open");
            return said;
        }
        if (result != QDialog::Accepted) {
            if (problem() != before) broken = QStringLiteral("Cancel kept another chain");
            return said;
        }
        if (!taken)
            broken = QStringLiteral("OK kept %1 while the cells made none").arg(chainLine());
        else if (problem() != *taken)
            broken = QStringLiteral("OK kept %1, not the problem of the cells").arg(chainLine());
        return said;
    }

    /// One random action in the open problem editor, named.
    QString editorAction(TProblemDialog &dialog) {
        QTableWidget *table = dialog.table;
        switch (below(12)) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4: {
                // A cell typed into, then Enter, Escape (the cell given back) or neither.
                std::vector<int> columns;
                for (int c = 0; c < TProblemDialog::columnCount; ++c)
                    if (!table->isColumnHidden(c)) columns.push_back(c);
                const int row = below(static_cast<std::size_t>(table->rowCount()));
                const int column = columns[below(columns.size())];
                table->setFocus();
                table->setCurrentCell(row, column);
                const QString text = cellText(0.1, 12);
                typeText(text.isEmpty() ? QStringLiteral("\b") : text);
                const int end = below(4);
                if (end < 2) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                if (end == 2) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                return QStringLiteral("cell %1,%2 typed \"%3\", %4")
                    .arg(row)
                    .arg(column)
                    .arg(text)
                    .arg(end < 2    ? "Enter"
                         : end == 2 ? "Escape"
                                    : "left open");
            }
            case 5:
            case 6: {
                const QString unit = QString::fromLatin1(unitWords[below(std::size(unitWords))]);
                const struct {
                    QLineEdit *edit;
                    const char *name;
                    QString text;
                } edits[] = {{dialog.baseEdit, "base", cellText(1, 30)},
                             {dialog.heightEdit, "height", cellText(-8, 8)},
                             {dialog.factValue, "fact", cellText(0.1, 20)},
                             {dialog.forceUnit, "force unit", unit},
                             {dialog.lengthUnit, "length unit", unit}};
                const auto &[edit, name, text] = edits[below(std::size(edits))];
                if (!edit->isEnabled()) return QStringLiteral("%1 disabled").arg(name);
                edit->setFocus();
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Backspace);
                typeText(text);
                return QStringLiteral("%1 retyped \"%2\"").arg(name, text);
            }
            case 7: {
                // A segment added or joined, by its key in the table or by its button.
                table->setFocus();
                table->setCurrentCell(below(static_cast<std::size_t>(table->rowCount())), 0);
                const bool add = below(2) == 0;
                if (below(2) == 0) {
                    QTest::keyClick(table, add ? Qt::Key_Insert : Qt::Key_Delete);
                    return add ? QStringLiteral("Insert") : QStringLiteral("Delete");
                }
                (add ? dialog.addButton : dialog.removeButton)->click();
                return add ? QStringLiteral("Add segment") : QStringLiteral("Remove segment");
            }
            case 8: {
                // Another statement: by lengths or by positions with a fact.
                if (below(2) == 0) {
                    (below(2) == 0 ? dialog.byLengthsRadio : dialog.byPositionsRadio)->click();
                    return QStringLiteral("statement clicked");
                }
                if (below(2) == 0) {
                    dialog.factKind->setCurrentIndex(below(dialog.factKind->count()));
                    return QStringLiteral("fact %1").arg(dialog.factKind->currentIndex());
                }
                dialog.factJoint->setValue(
                    dialog.factJoint->minimum() +
                    below(dialog.factJoint->maximum() - dialog.factJoint->minimum() + 1));
                return QStringLiteral("fact of joint %1").arg(dialog.factJoint->value());
            }
            case 9:
                (below(2) == 0 ? dialog.linesRadio : dialog.barsRadio)->click();
                return QStringLiteral("mode clicked");
            default: {
                const Qt::Key key = editorMoves[below(std::size(editorMoves))];
                QTest::keyClick(QApplication::focusWidget(), key);
                return QStringLiteral("key %1").arg(key);
            }
        }
    }

    /// Ends the problem editor by the OK or the Cancel button, Enter or Escape; an Enter that
    /// only ends a cell, or finds the cells refused, is followed by another and then Escape.
    QString endEditor(const QPointer<TProblemDialog> &dialog) {
        switch (below(4)) {
            case 0:
                dialog->buttons->button(QDialogButtonBox::Ok)->click();
                if (dialog && dialog->isVisible())
                    dialog->buttons->button(QDialogButtonBox::Cancel)->click();
                return QStringLiteral("OK");
            case 1:
                dialog->buttons->button(QDialogButtonBox::Cancel)->click();
                return QStringLiteral("Cancel");
            default:
                break;
        }
        const Qt::Key first = below(3) == 0 ? Qt::Key_Escape : Qt::Key_Return;
        for (const Qt::Key key : {first, first, Qt::Key_Escape, Qt::Key_Escape})
            if (dialog && dialog->isVisible()) QTest::keyClick(QApplication::focusWidget(), key);
        return first == Qt::Key_Return ? QStringLiteral("Enter") : QStringLiteral("Escape");
    }

    /// Whether the window shows what the open problem editor's cells make: the problem the model
    /// takes of them, OK enabled and no words of refusal exactly then; empty if it does.
    static QString previewFault(const TProblemDialog &dialog) {
        const std::optional<TProblem> &taken = dialog.problem();
        if (taken && problem() != *taken)
            return QStringLiteral("the window shows %1 while the cells make %2")
                .arg(chainLine(), QString::fromStdString(writeChainLine(*taken)));
        if (dialog.buttons->button(QDialogButtonBox::Ok)->isEnabled() != taken.has_value() ||
            dialog.refusal().isEmpty() != taken.has_value())
            return QStringLiteral("OK and the words beside the table say \"%1\" of %2")
                .arg(dialog.refusal(),
                     taken ? QStringLiteral("a problem taken") : QStringLiteral("cells refused"));
        return fault(false);
    }

    /// Presses support 2, or beside it, moves the pointer about with the button held (a key or a
    /// wheel notch now and then, which the drag must not take) and lets go or gives the drag
    /// up by Escape. Every move leaves the problem it was, or one with only support 2 moved,
    /// onto the step's grid, where the chain has a shape; a drag let go is one change to undo.
    QString dragSupport2() {
        const TProblem before = problem();
        const QPointF support = support2();
        const auto onBox = [](QPointF diagram) {
            return (diagram * view().fitting.zoom()).toPoint();
        };
        QPointF at = support + QPointF(below(2 * pressReach + 1) - pressReach,
                                       below(2 * pressReach + 1) - pressReach);
        QTest::mousePress(ui().PaintBox1, Qt::LeftButton, {}, onBox(at));
        QString said = QStringLiteral("press at %1,%2 of the diagram").arg(at.x()).arg(at.y());
        // A press that misses the support grabs nothing, and the keys would be keys as ever.
        const bool grabbed = view().store.drag.has_value();
        const double step = deltas[view().store.deltaIndex];
        for (int n = 1 + below(dragMoves); n > 0 && broken.isEmpty(); --n) {
            const TProblem was = problem();
            if (grabbed && below(4) == 0) {
                const Qt::Key key = keysInADrag[below(std::size(keysInADrag))];
                QTest::keyClick(form, key, below(2) == 0 ? Qt::ControlModifier : Qt::NoModifier);
                sendWheel(ui().PaintBox1, below(2) == 0 ? 120 : -120);
                said += QStringLiteral("; key %1 and a notch").arg(key);
                if (problem() != was)
                    broken = QStringLiteral("a key or a notch moved the chain in a drag");
                continue;
            }
            at = support + QPointF(below(2 * moveReach + 1) - moveReach,
                                   below(2 * moveReach + 1) - moveReach);
            QTest::mouseMove(ui().PaintBox1, onBox(at));
            said += QStringLiteral("; move to %1,%2").arg(at.x()).arg(at.y());
            broken = dragFault(before, step);
        }
        if (!broken.isEmpty()) return said;
        const TProblem dragged = problem();
        const bool escaped = below(4) == 0;
        if (escaped) {
            QTest::keyClick(form, Qt::Key_Escape);
            said += QStringLiteral("; Escape");
            if (problem() != before) broken = QStringLiteral("Escape kept the support dragged");
        }
        QTest::mouseRelease(ui().PaintBox1, Qt::LeftButton, {}, onBox(at));
        said += QStringLiteral("; release");
        if (!broken.isEmpty()) return said;
        if (problem() != (escaped ? before : dragged))
            broken = QStringLiteral("the release moved the support");
        return said;
    }

    /// Support 2 on the diagram, diagram pixels, and on the diagram's box, window pixels.
    static QPointF support2() {
        const TDiagramView shown = picture().view;
        return {double(shown.origin.x() + shown.basePx), double(shown.origin.y() - shown.heightPx)};
    }
    static QPoint supportOnBox() { return (support2() * view().fitting.zoom()).toPoint(); }

    /// Whether the chain in a drag from before is before, or before with support 2 on the
    /// grid of step where the chain has a shape; empty if it is.
    static QString dragFault(const TProblem &before, double step) {
        if (const QString broken = editorFault(); !broken.isEmpty()) return broken;
        const TProblem &p = problem();
        if (p == before) return {};
        TProblem supportBack = p;
        supportBack.base = before.base;
        supportBack.height = before.height;
        if (supportBack != before) return QStringLiteral("a drag changed more than support 2");
        // A whole number of steps, written as the decimal it is.
        const auto onGrid = [step](double x) {
            return std::fabs(x / step - std::nearbyint(x / step)) < 1e-9 &&
                   x == std::nearbyint(x * 10) / 10;
        };
        if (!onGrid(p.base) || !onGrid(p.height))
            return QStringLiteral("support 2 is off the grid of the step");
        if (problemRefusal(p) || !hasShape(chain().eq))
            return QStringLiteral("support 2 was dragged to where the chain has no shape");
        return {};
    }

    QWidget *anyVisibleChild() {
        const QList<QWidget *> children = form->findChildren<QWidget *>();
        for (;;) {
            QWidget *w = children[below(static_cast<std::size_t>(children.size()))];
            // The menu, once open, takes keys of its own: Enter there runs a command.
            if (w->isVisible() && !qobject_cast<QMenu *>(w->window())) return w;
        }
    }

    /// Opens or closes the forces view by its button or Ctrl+F.
    QString toggleForces() {
        if (below(2) == 0) return click(ui().forcesBtn);
        QWidget *target = anyVisibleChild();
        QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier);
        return QStringLiteral("Ctrl+F to %1").arg(nameOf(target));
    }

    QString click(QWidget *target) {
        const Qt::MouseButton b = buttons[below(std::size(buttons))];
        QTest::mouseClick(target, b);
        return QStringLiteral("button %1 on %2").arg(b).arg(nameOf(target));
    }

    static QString nameOf(const QWidget *w) {
        const std::pair<const QWidget *, const char *> names[] = {{form, "window"},
                                                                  {ui().barimage, "barimage"},
                                                                  {ui().lineImage, "lineImage"},
                                                                  {ui().countBtn1, "countBtn1"},
                                                                  {ui().countBtn2, "countBtn2"},
                                                                  {ui().resetBtn, "resetBtn"},
                                                                  {ui().infocheck, "infocheck"},
                                                                  {ui().scaleLabel, "scaleLabel"},
                                                                  {ui().PaintBox1, "PaintBox1"},
                                                                  {ui().PaintBox2, "PaintBox2"}};
        for (const auto &[widget, name] : names)
            if (widget == w) return QString::fromLatin1(name);
        for (int i = 1; i <= 9; ++i)
            if (view().fields[i] == w) return QStringLiteral("fields[%1]").arg(i);
        return QString::fromLatin1(w->metaObject()->className());
    }
};

}  // namespace

class TestStorm : public QObject {
    Q_OBJECT

  private slots:
    /// Any order of keys, notches, clicks and pastes keeps the chain, the display, the forces
    /// view and the log sound.
    void randomInput() {
        std::unique_ptr<TForm1> made(quickForm());
        TForm1 &window = *made;
        form = &window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool given = false;
        const std::uint32_t asked = qEnvironmentVariable("QUENBRY_STORM_SEED").toUInt(&given);
        seed = given ? asked : defaultSeed;
        Storm storm(seed);
        const CrashReport crashReport;
        for (int i = 1; i <= eventCount; ++i) {
            currentEvent = i;
            const QString before = chainLine();
            const bool wasWithin = !chainRefusal(problem());
            const QString event = storm.next(i);
            const QString after = chainLine();
            // Steps and switches keep a chain within the limits; a paste, an edit or a drag may
            // take it beyond them.
            bool withinLimits = wasWithin;
            if ((storm.last == CopyPaste || storm.last == EditChain ||
                 storm.last == DragSupport2) &&
                after != before)
                withinLimits = false;
            const QString broken = !storm.broken.isEmpty() ? storm.broken
                                   : i % pictureEvery == 0 ? diagramFault() + fault(withinLimits)
                                                           : fault(withinLimits);
            if (!broken.isEmpty())
                QFAIL(qPrintable(QStringLiteral("seed %1, event %2 (%3): %4\n   state: %5")
                                     .arg(seed)
                                     .arg(i)
                                     .arg(event, broken, stateText())));
            if (i % loopEvery == 0) QCoreApplication::processEvents();
        }
    }
};

QTEST_MAIN(TestStorm)
#include "test_storm.moc"
