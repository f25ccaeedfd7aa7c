#include "Unit1_drawing.h"
#include "colours.h"
#include "format.h"

namespace Unit1 {

namespace {

/// x of every decimal point on the panel.
constexpr int pointX = 100;
/// x of every label.
constexpr int labelX = 10;
/// Line advance after a block heading, pixels.
constexpr int headingStep = 30;
/// Line advance after a value line, pixels.
constexpr int valueStep = 24;
/// Line advance of the process-info lines, pixels.
constexpr int infoStep = 20;

/// Theta written with the Greek letter of the text face: there is no "symbol" face whose q
/// would draw as theta here, and the Liberation faces carry the Greek block.
constexpr QStringView thetaLabel = u"\u03b8    = ";

void setStyle(TCanvas &canvas, bool bold) {
    canvas.Font.Name = textFace;
    canvas.Font.Bold = bold;
}

/// One value line: the label at the left, the number on the decimal point, then the next line.
void writeValueLine(TCanvas &canvas, int &y, QStringView label, double value) {
    canvas.TextOut(labelX, y, label.toString());
    writeNumber(canvas, y, value);
    y += valueStep;
}

}  // namespace

void writeNumber(TCanvas &canvas, int y, double value) {
    const calc_unit::PanelNumber number = calc_unit::panelSplit(value);
    const QString left = QString::fromStdString(number.left);
    canvas.TextOut(pointX, y, QString::fromStdString(number.right));
    canvas.TextOut(pointX - canvas.TextWidth(left), y, left);
}

void showInfoLines(TCanvas &canvas, const calc_unit::TInfoLog &log) {
    canvas.Font.Height = 20;
    canvas.Font.Bold = false;
    canvas.Brush.Style = TBrushStyle::bsClear;
    int y = 50;
    for (const std::string &line : log.lines()) {
        canvas.TextOut(5, y, QString::fromStdString(line));
        y += infoStep;
    }
}

void paintResults(TCanvas &canvas, const calc_unit::TProblem &, const calc_unit::TStepResult &step,
                  const calc_unit::TEquilibrium &eq, bool processInfo, int width, int height,
                  const QString &elapsedText) {
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
    canvas.FillRect(0, 0, width, height);
    canvas.Font.Color = colours::black;
    canvas.Font.Height = 20;
    setStyle(canvas, true);

    const bool exact = !step.ran;
    if (exact ? !calc_unit::hasShape(eq) : !step.solved) {
        canvas.Pen = {colours::red, 3};
        canvas.Rectangle(5, 5, 180, 45);
        canvas.TextOut(30, 10, QStringLiteral("limits exceeded"));
        if (processInfo) showInfoLines(canvas, step.info);
        return;
    }

    const calc_unit::TSeries<calc_unit::TVector> &vectors = exact ? eq.vectors : step.vectors;
    const int lineCount = vectors.count();
    int y = 0;
    for (int r = 1; r <= lineCount; ++r) {
        const calc_unit::TVector v = vectors[r];
        setStyle(canvas, true);
        canvas.TextOut(labelX, y, QStringLiteral("vector[%1]").arg(r));
        y += headingStep;
        setStyle(canvas, false);
        writeValueLine(canvas, y, QStringLiteral("dx = "), v.x);
        writeValueLine(canvas, y, QStringLiteral("dy = "), v.y);
        writeValueLine(canvas, y, thetaLabel, calc_unit::slopeDeg(v));
    }
    for (int r = 1; r < lineCount; ++r) {
        const calc_unit::TVector p = calc_unit::jointPos(vectors, r);
        setStyle(canvas, true);
        canvas.TextOut(labelX, y, QStringLiteral("position[%1]").arg(r));
        setStyle(canvas, false);
        y += headingStep;
        writeValueLine(canvas, y, QStringLiteral("X = "), p.x);
        writeValueLine(canvas, y, QStringLiteral("Y = "), p.y);
    }
    y += 20;
    canvas.TextOut(
        labelX, y,
        exact ? QStringLiteral("exact answer")
              : QStringLiteral("loopcount=%1").arg(calc_unit::loopBudget - step.loopsLeft));
    canvas.TextOut(labelX, 800, QStringLiteral("time"));
    canvas.TextOut(labelX, 820, elapsedText + QStringLiteral(" usec."));
}

}  // namespace Unit1
