#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "drawing/Unit1_drawing.h"
#include "model/calc_unit.h"
#include "model/editor.h"
#include "model/solved_chain.h"
#include "model/statics.h"
#include "model/stepping.h"
#include "window/boxes.h"
#include "window/commands.h"
#include "window/fitting.h"
#include "window/history.h"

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
        const calc_unit::TSolvedChain &chain;
        /// Index into fields of the selected box, 1..9.
        const std::uint8_t &selField;
        /// Index into calc_unit::deltas of the current step, 1..9.
        const std::uint8_t &deltaIndex;
        /// The nine selectable value boxes, 1..9, in the order of calc_unit::valueBoxes.
        const std::array<TStaticText *, boxCount + 1> &fields;
        /// The chain diagram, the size of PaintBox1 at the screen's resolution.
        const QImage &diagram;
        /// What the results panel shows; painted by PaintBox2Paint.
        const QImage &panelImage;
        /// The zoom and the places of the controls under it.
        const TFitting &fitting;
        /// What the window edits: the problem, the selection, the step, the value being typed
        /// and the shape kept.
        const calc_unit::TEditorState &editor;
        const TControls &ui;
    };

    /// Builds every control and the stopwatch, then runs FormCreate. The stopwatch, when given,
    /// takes the place of the one the window calibrates itself, which takes half a second; the
    /// window owns it.
    explicit TForm1(Tkor7Timer *stopwatch = nullptr);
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
    /// What the window edits; every input is an action on it.
    calc_unit::TEditorState editor;
    /// The chain shown: the editor's problem with both solvers' answers.
    calc_unit::TSolvedChain chain;
    /// The diagram's view of the chain and the shape it draws.
    TChainPicture picture;
    std::unique_ptr<QImage> diagram;
    std::array<TStaticText *, boxCount + 1> fields{};
    /// The highlighted box, 1..9: the editor's selection where it has a box.
    std::uint8_t selField = 3;
    QImage panelImage;
    QUndoStack *undoStack = nullptr;
    /// Counts the inputs that end a run of steps; steps of one run merge into one undo.
    unsigned stepRun = 0;
    /// The editor as a drag of support 2 found it, for its one undo step.
    std::optional<calc_unit::TEditorState> dragBefore;
    /// The diagram's view as a drag of support 2 found it, held while the drag goes on.
    std::optional<TDiagramView> dragView;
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
    /// A press on support 2 grabs it; moving drags it, letting go keeps it where it is. The
    /// positions are PaintBox1's.
    void PaintBox1MouseDown(QPointF position);
    void PaintBox1MouseMove(QPointF position);
    void PaintBox1MouseUp();

    // ---- the editor ----
    /// The one road from an input to the window: the editor's next state shown, what it says
    /// said, and its change of the problem kept for undo.
    void act(const calc_unit::TAction &action);
    /// Puts state on the window: the boxes, the selection, the step and, where the problem
    /// changed, the chain solved and drawn.
    void showState(const calc_unit::TEditorState &state);
    /// Presses the count button of the chain's count.
    void showCount();
    /// Keeps the change from before to the editor as it stands as one to undo.
    void record(calc_unit::TEditorState before, const calc_unit::TChange &change);
    /// Takes key as part of a typed value. True when the key is used up; a key that ends an
    /// edit otherwise ends it unapplied and goes on to do what it always did.
    bool typedKey(const QKeyEvent &key);
    /// What every input does first: ends an edit and takes the last message away.
    void inputArrived();

    // ---- commands beyond stepping (Unit1_commands.cpp) ----
    void runCommand(TCommand command);
    bool openChainFile(const QString &path);
    /// Opens the problem editor over the window: the chain follows its cells while it is open,
    /// OK keeps the problem as one change to undo, Cancel gives back the chain as it was.
    void editChain();
    void pasteChain();
    void saveAs();
    void saveTo(const QString &path);
    void popupMenu(QPoint globalPos);
    /// The window's picture as it leaves it: diagram and panel, and the forces while shown.
    QImage page(bool withTitle, double scale) const;

    // ---- the display ----
    /// Writes the current values and the step into their boxes with "#0.###", and the text
    /// being typed into its box in blue.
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
    /// Shows the value boxes and their headers the problem shows, hides the others.
    void showBoxes();
    void showCaptions(const char *count, const char *button1, const char *button2,
                      const char *header);
    void frameModeIcons(TCanvas &canvas);
    void repaintModeFrames();

    // ---- support 2 dragged ----
    /// A position on PaintBox1 in diagram pixels.
    QPointF diagramPoint(QPointF position) const;
    /// Whether position on PaintBox1 lies on support 2.
    bool onSupport2(QPointF position) const;

    // ---- the pictures ----
    /// A picture of size design (layout pixels) at the screen's resolution under the zoom.
    QImage makePicture(QSize design, QImage::Format format) const;
    /// Every picture drawn again at the screen's pixels under the zoom.
    void drawPictures();
    /// Draws the diagram of the chain, with what the forces view asks for over it (the
    /// catenary, the true shape), and brings the forces view up to date.
    void redrawDiagram();
    void paintPanel();
};

}  // namespace Unit1
