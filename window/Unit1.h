#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "Unit1_drawing.h"
#include "boxes.h"
#include "calc_unit.h"
#include "commands.h"
#include "fitting.h"
#include "history.h"
#include "statics.h"
#include "stepping.h"
#include "typed_entry.h"

class QButtonGroup;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QUndoStack;
class Tkor7Timer;

// The main window: its controls, the solve-and-redraw cycle and the handlers that turn keys,
// wheel notches and clicks into changes of the chain it owns. Its state is its own: others read
// it through view() and change it only by the window's events.
namespace Unit1 {

class TCanvas;
class TForcesView;
class TImage;
class TMessageLine;
class TPaintBox;
class TPrinting;
class TSpeedButton;
class TStaticText;

/// Delay from the last recalc to the painting of the results panel, milliseconds.
inline constexpr int panelDelayMs = 330;

class TForm1 : public QWidget {
  public:
    /// The window's controls; each placed one is named as its row of the layout.
    struct TControls {
        TPaintBox *PaintBox1;
        TImage *barimage;
        TImage *lineImage;
        QLabel *countlabel;
        TSpeedButton *countBtn1;
        TSpeedButton *countBtn2;
        QLabel *basehdr;
        QLabel *line1hdr;
        QLabel *line2hdr;
        QLabel *line3hdr;
        QLabel *line4hdr;
        QLabel *load1hdr;
        QLabel *load2hdr;
        QLabel *load3hdr;
        TPaintBox *PaintBox2;
        QPushButton *resetBtn;
        QPushButton *forcesBtn;
        QPushButton *helpBtn;
        TStaticText *scaleLabel;
        QLabel *Label1;
        TStaticText *deltalabel;
        QLabel *Label2;
        TStaticText *line1label;
        TStaticText *line2Label;
        TStaticText *line3label;
        TStaticText *line4label;
        TStaticText *load1label;
        TStaticText *load2label;
        TStaticText *load3label;
        TStaticText *baselabel;
        /// Why the last input changed nothing; shown only while there is something to say.
        TMessageLine *messageLine;
        /// The commands beyond stepping, opened by a right click on the diagram or the panel.
        QMenu *contextMenu;
        QTimer *Timer1;
        TImage *Image1;
        Tkor7Timer *kor7Timer1;
        QCheckBox *infocheck;
        QButtonGroup *countGroup;
        /// The forces view beside the results panel; hidden until asked for.
        TForcesView *forcesView;
    };

    /// A read-only look at the window: references that follow it and live as long as it. The
    /// controls are there to send events to and to read.
    struct TView {
        /// The chain the window shows and steps: its problem and both solvers' answers.
        const TSolvedChain &chain;
        /// Index into fields of the selected box, 1..9.
        const std::uint8_t &selField;
        /// Index into calc_unit::deltas of the current step, 1..9.
        const std::uint8_t &deltaIndex;
        /// The nine selectable value boxes, 1..9, in the order of boxField.
        const std::array<TStaticText *, boxCount + 1> &fields;
        /// The chain diagram, the size of PaintBox1 at the screen's resolution.
        const QImage &diagram;
        /// What the results panel shows; painted by PaintBox2Paint.
        const QImage &panelImage;
        /// The zoom and the places of the controls under it.
        const TFitting &fitting;
        /// The value being typed, if any.
        const TTypedEntry &entry;
        const TControls &ui;
    };

    /// Builds every control and the stopwatch, then runs FormCreate.
    TForm1();
    ~TForm1() override;

    TView view() const;
    /// Values into boxes, solve under the stopwatch, diagram, then the panel 330 ms later.
    void recalc();
    /// Starts with the chain of the file at path in place of the start-up chain; a file that
    /// cannot be read or holds no chain the window can show leaves it and says why in a box.
    void startWith(const QString &path);

  protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    TFitting fitting;
    TControls ui{};
    TSolvedChain chain;
    /// The diagram's view of the chain and the shape it draws.
    TChainPicture picture;
    std::unique_ptr<QImage> diagram;
    std::array<TStaticText *, boxCount + 1> fields{};
    std::uint8_t selField = 3;
    std::uint8_t deltaIndex = 1;
    QImage panelImage;
    TTypedEntry entry;
    QUndoStack *undoStack = nullptr;
    /// Counts the inputs that end a run of steps; steps of one run merge into one undo.
    unsigned stepRun = 0;
    TPrinting *printing = nullptr;

    /// A control of kind Control, laid out, captioned and tagged by the layout's row name.
    template <class Control>
    Control *make(const char *name);

    // ---- the handlers ----
    void FormCreate();
    void FormDestroy();
    void FormPaint();
    void PaintBox1Paint();
    void PaintBox2Paint();
    void Timer1Timer();
    /// Key is a Qt::Key; modifiers are not looked at.
    void FormKeyDown(int Key);
    /// Characters that start no typed value and run no command are neither filtered nor used.
    void FormKeyPress(QChar Key);
    /// WheelDelta in eighths of a degree: one notch is 120.
    void FormMouseWheel(int WheelDelta);
    void baselabelMouseDown(TStaticText *Sender);
    void barimageMouseDown(TImage *Sender);
    void countBtn1MouseUp(TSpeedButton *Sender);
    void resetBtnClick();
    void infocheckClick();
    void helpBtnClick();
    void Image1Click();
    /// Shows or hides the forces view.
    void forcesBtnClick();

    /// Makes next the problem and shows it: the one road by which a changed problem reaches the
    /// window.
    void takeChain(calc_unit::TProblem next);

    // ---- typed values (Unit1_entry.cpp) ----
    /// Takes key as part of a typed value: starts, extends, applies or cancels an edit of the
    /// selected box. True when the key is used up; a key that ends an edit otherwise ends it
    /// unapplied and goes on to do what it always did.
    bool typedKey(const QKeyEvent &key);
    /// Applies the typed value where the model allows it, and says why where it does not.
    void applyEntry();
    /// Ends an edit unapplied: the box shows its value again.
    void endEntry();
    /// Shows the typed text in its box, or the values when no edit is open.
    void showEntry();
    /// What every input does first: ends an edit and takes the last message away.
    void inputArrived();

    // ---- commands beyond stepping (Unit1_commands.cpp) ----
    void runCommand(TCommand command);
    /// Makes next the chain as one change to undo, called what; a step of a box names it, so
    /// that a run of steps of that box is one change.
    void changeChain(calc_unit::TProblem next, const QString &what,
                     std::optional<calc_unit::TField> stepped = {});
    /// Keeps the change from before to the window's state as one to undo, if the chain's inputs
    /// changed.
    void record(TWindowState before, const QString &what, std::optional<calc_unit::TField> stepped);
    TWindowState windowState() const;
    /// Puts state on the window: selection, step, the count buttons and the chain.
    void showState(const TWindowState &state);
    /// Takes chain, read from a file or the clipboard, as one change to undo.
    void takeReadChain(calc_unit::TProblem read, const QString &what);
    bool openChainFile(const QString &path);
    void pasteChain();
    void saveAs();
    void saveTo(const QString &path);
    void popupMenu(QPoint globalPos);
    /// The window's picture as it leaves it: diagram and panel, and the forces while shown.
    QImage sheet(bool withTitle, double scale) const;

    // ---- the display ----
    /// Writes the current values and the step into their boxes with "#0.###".
    void showValues();
    /// Makes fields[i] the selected, highlighted box.
    void selectField(std::uint8_t i);
    /// Makes deltas[i] the step and shows it.
    void setDelta(std::uint8_t i);
    /// The display of bars mode: icon frames, captions, visible boxes.
    void setBarsMode();
    /// The display of lines/loads mode.
    void setLoadsMode();
    /// The display of the chain's mode.
    void showMode();
    void showCaptions(const char *count, const char *button1, const char *button2,
                      const char *header);
    void frameModeIcons(TCanvas &canvas);
    void repaintModeFrames();

    // ---- selection and stepping ----
    void nextField();
    void prevField();
    /// Steps the value of the selected box the way input moves it, if the model takes the step.
    void stepSelected(calc_unit::TStepInput input);

    // ---- the pictures ----
    /// A picture of size design (layout pixels) at the screen's resolution under the zoom.
    QImage makePicture(QSize design, QImage::Format format) const;
    /// Every picture drawn again at the screen's pixels under the zoom.
    void drawPictures();
    /// Draws the diagram of the chain, with its true shape over it when the forces view asks,
    /// and brings the forces view up to date.
    void redrawDiagram();
    void paintPanel();
};

}  // namespace Unit1
