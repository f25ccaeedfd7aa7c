#pragma once

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Unit1_drawing.h"
#include "calc_unit.h"
#include "forces_view.h"
#include "kor7components.h"

class QButtonGroup;

// The main window: its controls in plain pixels, the solve-and-redraw cycle and the handlers
// that turn keys, wheel notches and clicks into steps of the chain it owns.
namespace Unit1 {

/// A box drawn by its owner: OnPaint runs inside the widget's paint event.
class TPaintBox : public QWidget {
  public:
    explicit TPaintBox(QWidget *parent);
    std::function<void()> OnPaint;

  protected:
    void paintEvent(QPaintEvent *event) override;
};

/// A picture with a hint; OnMouseDown for any button, OnClick for a left click.
class TImage : public QWidget {
  public:
    explicit TImage(QWidget *parent);
    QImage Picture;
    int Tag = 0;
    std::function<void(TImage *)> OnMouseDown;
    std::function<void()> OnClick;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

/// A right-aligned value box with a sunken frame; OnMouseDown for any button.
class TStaticText : public QLabel {
  public:
    explicit TStaticText(QWidget *parent);
    int Tag = 0;
    std::function<void(TStaticText *)> OnMouseDown;

  protected:
    void mousePressEvent(QMouseEvent *event) override;
};

/// A checkable tool button of an exclusive group: only a left click moves the pressed look,
/// while OnMouseUp runs on the release of any button, inside the button or not.
class TSpeedButton : public QToolButton {
  public:
    explicit TSpeedButton(QWidget *parent);
    int Tag = 0;
    std::function<void(TSpeedButton *)> OnMouseUp;

  protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

/// An input that steps the selected value; the table in Unit1.cpp says which way each moves it.
enum class TStepInput { arrowUp, arrowDown, wheelAway, wheelTowards };

class TForm1 : public QWidget {
  public:
    /// Builds every control and the stopwatch, then runs FormCreate.
    TForm1();
    ~TForm1() override;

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
    QTimer *Timer1;
    TImage *Image1;
    Tkor7Timer *kor7Timer1;
    QCheckBox *infocheck;
    QButtonGroup *countGroup;
    /// The forces view, a window of its own; hidden until asked for.
    TForcesView *forcesView;

    /// The chain the window shows and steps.
    calc_unit::TChain chain;
    /// The chain diagram, the size of PaintBox1, redrawn by every recalc.
    std::unique_ptr<QImage> diagram;
    /// The nine selectable value boxes, 1..9 (base, step, lengths 1..4, loads 1..3).
    std::array<TStaticText *, 10> fields{};
    /// Index into fields of the selected box, 1..9.
    std::uint8_t selField = 3;
    /// Index into calc_unit::deltas of the current step, 1..9.
    std::uint8_t deltaIndex = 1;
    /// What the results panel shows; painted by PaintBox2Paint.
    QImage panelImage;
    /// Window pixels per layout pixel: below 1 only where the layout would not fit the screen.
    double zoom = 1;

    void FormCreate();
    void FormDestroy();
    void FormPaint();
    void PaintBox1Paint();
    void PaintBox2Paint();
    void Timer1Timer();
    /// Key is a Qt::Key; modifiers are not looked at.
    void FormKeyDown(int Key);
    /// Typed characters are neither filtered nor used.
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

    /// Values into boxes, solve under the stopwatch, diagram, then the panel 330 ms later.
    void recalc();
    /// Writes the current values into their boxes with "#0.#".
    void showValues();
    /// Makes fields[i] the selected, highlighted box.
    void selectField(std::uint8_t i);
    /// Makes deltas[i] the step and shows it.
    void setDelta(std::uint8_t i);
    /// Bars mode and its display: icon frames, captions, visible boxes.
    void setBarsMode();
    /// Lines/loads mode and its display.
    void setLoadsMode();

    void nextField();
    void prevField();
    void baseUp();
    void baseDown();
    void lineUp();
    void lineDown();
    void loadUp();
    void loadDown();
    /// Steps the value of the selected box the way input moves it.
    void stepSelected(TStepInput input);

    /// Lays the window out at zoom z and draws its pictures at the screen's resolution.
    void applyZoom(double z);
    /// Chooses the zoom that fits the window, frame included, into its screen's available area
    /// and places it there.
    void fitToScreen();
    /// The largest zoom, at most 1, at which a window of this client size and frame fits into
    /// the available area.
    static double fitZoom(QSize available, QSize client, QMargins frame);
    /// Where a frame of frameSize stands centred in available, its top-left corner kept inside.
    static QPoint fitPosition(QRect available, QSize frameSize);
    /// Size of the client area at zoom 1.
    static QSize designSize();

  protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    /// A control with its place and font size in layout pixels (font 0: the window's font).
    struct TPlaced {
        QWidget *control;
        QRect design;
        int fontPx;
        bool bold;
    };
    std::vector<TPlaced> placed;
    /// The frame the window manager puts around the window, as last seen.
    QMargins frame;
    bool fitted = false;

    template <class Control>
    Control *place(Control *control, QRect design, int fontPx = 0, bool bold = false);
    QRect designRect(const QWidget *control) const;
    QRect zoomed(QRect design) const;
    /// A picture of size design (layout pixels) at the screen's resolution under the zoom.
    QImage makePicture(QSize design, QImage::Format format) const;
    void drawPictures();
    /// Draws the diagram of the chain, with its true shape over it when the forces view asks,
    /// and brings the forces view up to date.
    void redrawDiagram();
    void openPage(const char *page);
    void paintPanel();
    void showCaptions(const char *count, const char *button1, const char *button2,
                      const char *header);
    void frameModeIcons(TCanvas &canvas);
    void repaintModeFrames();
};

/// Delay from the last recalc to the painting of the results panel, milliseconds.
inline constexpr int panelDelayMs = 330;

}  // namespace Unit1
