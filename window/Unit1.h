// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "drawing/Unit1_drawing.h"
#include "model/calc_unit.h"
#include "model/solved_chain.h"
#include "model/statics.h"
#include "model/stepping.h"
#include "model/store.h"
#include "window/boxes.h"
#include "window/commands.h"
#include "window/fitting.h"

class QButtonGroup;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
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
        QPushButton *editBtn;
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
        /// What the window edits and shows by choice: the problem, the selection, the step,
        /// the value being typed, the shape kept, the sheet, a drag, the views and the history.
        const calc_unit::TStore &store;
        /// The nine selectable value boxes, 1..9, in the order of calc_unit::valueBoxes.
        const std::array<TStaticText *, boxCount + 1> &fields;
        /// The chain diagram, the size of PaintBox1 at the screen's resolution.
        const QImage &diagram;
        /// What the results panel shows; painted by PaintBox2Paint.
        const QImage &panelImage;
        /// The zoom and the places of the controls under it.
        const TFitting &fitting;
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
    /// What the window edits and shows; every input is an action on it.
    calc_unit::TStore store;
    /// The store as the window shows it now, without its history, to show the next one by what
    /// changed.
    calc_unit::TStore onScreen;
    /// The chain shown: the store's problem with both solvers' answers.
    calc_unit::TSolvedChain chain;
    /// The diagram's view of the chain and the shape it draws.
    TChainPicture picture;
    std::unique_ptr<QImage> diagram;
    /// What the diagram and the panel keep from one picture to the next.
    TPictureCache pictures;
    std::array<TStaticText *, boxCount + 1> fields{};
    QImage panelImage;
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
    /// Opens the problem dialog, as Ctrl+E does.
    void editBtnClick();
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

    // ---- the store ----
    /// The one road from an input to the window: the store's next value shown, its refusal
    /// said in the line of words and the effect it asks for run.
    void dispatch(const calc_unit::TAction &action);
    /// Puts the store on the window by what changed since it was last shown: the boxes, the
    /// selection, the captions, the views and, where the chain changed, the chain solved and
    /// drawn. whole shows everything, as at the start; pressCount presses the count button of a
    /// changed chain's count.
    void showStore(bool whole = false, bool pressCount = true);
    /// Does what an action asked for outside the store.
    void run(const calc_unit::TEffect &effect);
    /// Takes key as part of a typed value. True when the key is used up; a key that ends an
    /// edit otherwise ends it unapplied and goes on to do what it always did.
    bool typedKey(const QKeyEvent &key);
    /// What every input does first: ends an edit and takes the last message away.
    void inputArrived();

    // ---- commands beyond stepping (Unit1_commands.cpp) ----
    void runCommand(TCommand command);
    bool openChainFile(const QString &path);
    /// Opens the problem dialog over the window: the chain follows its cells while it is open,
    /// OK keeps the problem as one change to undo, Cancel gives back the chain as it was.
    void editChain();
    void pasteChain();
    /// Asks the user for the file ask names, then opens or saves it.
    void askFile(calc_unit::TFileAsk ask);
    /// Asks where to save, then saves there: the whole sheet, or with chainAlone the chain shown
    /// alone.
    void saveAs(bool chainAlone = false);
    /// Writes what the window shows to path as kind: a picture, a page or the numbers.
    void saveShown(const QString &path, calc_unit::TSaveKind kind);
    void popupMenu(QPoint globalPos);
    /// The window's picture as it leaves it: diagram and panel, and the forces while shown.
    QImage page(bool withTitle, double scale) const;

    // ---- the display ----
    /// Writes the current values and the step into their boxes with "#0.###", and the text
    /// being typed into its box in blue.
    void showValues();
    /// The display of the chain's mode: icon frames, captions, visible boxes, the notes.
    void showMode();
    /// Shows the value boxes and their headers the problem shows, hides the others.
    void showBoxes();
    std::array<QLabel *, boxCount + 1> boxHeaders() const;
    void showCaptions(bool loadsMode);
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
