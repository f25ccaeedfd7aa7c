// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/Unit1.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <initializer_list>
#include <utility>

#include "components/kor7components.h"
#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"
#include "model/format.h"
#include "window/boxes.h"
#include "window/forces_view.h"
#include "window/image.h"
#include "window/layout.h"
#include "window/links.h"
#include "window/message_line.h"
#include "window/paint_box.h"
#include "window/printing.h"
#include "window/speed_button.h"
#include "window/static_text.h"

namespace Unit1 {

using namespace calc_unit;

namespace {

void setTextColour(QWidget *widget, QColor colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void clearFocusedControl() {
    if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
}

// A typed value shows with its three decimals; a stepped one, on the grid of a step, shows as
// "#0.#" would write it.
void showNumber(QLabel *box, double value) {
    box->setText(QString::fromStdString(formatFloat("#0.###", value)));
}

}  // namespace

// ---- the window ----

template <class Control>
Control *TForm1::make(const char *name) {
    const TControlRow &row = controlRow(name);
    auto *control = new Control(this);
    control->setObjectName(QLatin1StringView(name));
    if constexpr (requires { control->setText(QString()); })
        control->setText(QString::fromLatin1(row.caption));
    if (*row.hint != '\0') control->setToolTip(QString::fromUtf8(row.hint));
    fitting.place(control, row);
    return control;
}

TForm1::TForm1(Tkor7Timer *stopwatch) : fitting(this) {
    setWindowTitle(QStringLiteral("Quenbry"));
    setWindowIcon(programIcon());

    ui.PaintBox1 = make<TPaintBox>("PaintBox1");
    ui.PaintBox1->OnPaint = [this] { PaintBox1Paint(); };
    // The pointer shows where support 2 can be grabbed.
    ui.PaintBox1->setMouseTracking(true);
    ui.barimage = make<TImage>("barimage");
    ui.lineImage = make<TImage>("lineImage");
    for (TImage *icon : {ui.barimage, ui.lineImage})
        icon->OnMouseDown = [this](TImage *sender) { barimageMouseDown(sender); };
    ui.countlabel = make<QLabel>("countlabel");
    ui.countBtn1 = make<TSpeedButton>("countBtn1");
    ui.countBtn2 = make<TSpeedButton>("countBtn2");
    ui.countGroup = new QButtonGroup(this);
    for (TSpeedButton *button : {ui.countBtn1, ui.countBtn2}) {
        button->OnMouseUp = [this](TSpeedButton *sender) { countBtn1MouseUp(sender); };
        ui.countGroup->addButton(button);
    }
    ui.countBtn1->setChecked(true);
    ui.basehdr = make<QLabel>("basehdr");
    ui.line1hdr = make<QLabel>("line1hdr");
    ui.line2hdr = make<QLabel>("line2hdr");
    ui.line3hdr = make<QLabel>("line3hdr");
    ui.line4hdr = make<QLabel>("line4hdr");
    ui.load1hdr = make<QLabel>("load1hdr");
    ui.load2hdr = make<QLabel>("load2hdr");
    ui.load3hdr = make<QLabel>("load3hdr");
    ui.PaintBox2 = make<TPaintBox>("PaintBox2");
    ui.PaintBox2->OnPaint = [this] { PaintBox2Paint(); };
    ui.editBtn = make<QPushButton>("editBtn");
    setTextColour(ui.editBtn, colours::blue);
    ui.editBtn->setAccessibleName(QStringLiteral("edit chain"));
    connect(ui.editBtn, &QPushButton::clicked, this, [this] { editBtnClick(); });
    ui.resetBtn = make<QPushButton>("resetBtn");
    setTextColour(ui.resetBtn, colours::red);
    connect(ui.resetBtn, &QPushButton::clicked, this, [this] { resetBtnClick(); });
    ui.forcesBtn = make<QPushButton>("forcesBtn");
    setTextColour(ui.forcesBtn, colours::green);
    connect(ui.forcesBtn, &QPushButton::clicked, this, [this] { forcesBtnClick(); });
    ui.helpBtn = make<QPushButton>("helpBtn");
    setTextColour(ui.helpBtn, colours::fuchsia);
    connect(ui.helpBtn, &QPushButton::clicked, this, [this] { helpBtnClick(); });
    ui.scaleLabel = make<TStaticText>("scaleLabel");
    ui.Label1 = make<QLabel>("Label1");
    ui.deltalabel = make<TStaticText>("deltalabel");
    ui.Label2 = make<QLabel>("Label2");
    ui.line1label = make<TStaticText>("line1label");
    ui.line2Label = make<TStaticText>("line2Label");
    ui.line3label = make<TStaticText>("line3label");
    ui.line4label = make<TStaticText>("line4label");
    ui.load1label = make<TStaticText>("load1label");
    ui.load2label = make<TStaticText>("load2label");
    ui.load3label = make<TStaticText>("load3label");
    ui.baselabel = make<TStaticText>("baselabel");
    for (TStaticText *box :
         {ui.deltalabel, ui.line1label, ui.line2Label, ui.line3label, ui.line4label, ui.load1label,
          ui.load2label, ui.load3label, ui.baselabel})
        box->OnMouseDown = [this](TStaticText *sender) { baselabelMouseDown(sender); };
    ui.messageLine = make<TMessageLine>("messageLine");
    ui.Timer1 = new QTimer(this);
    ui.Timer1->setSingleShot(true);
    ui.Timer1->setTimerType(Qt::PreciseTimer);
    ui.Timer1->setInterval(panelDelayMs);
    connect(ui.Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    ui.Image1 = make<TImage>("Image1");
    ui.Image1->OnClick = [this] { Image1Click(); };
    ui.kor7Timer1 = stopwatch != nullptr ? stopwatch : new Tkor7Timer(this);
    ui.kor7Timer1->setParent(this);
    ui.infocheck = make<QCheckBox>("infocheck");
    connect(ui.infocheck, &QCheckBox::clicked, this, [this] { infocheckClick(); });
    ui.forcesView = new TForcesView(this, fitting);
    fitting.setSideView(ui.forcesView, ui.PaintBox2);
    ui.forcesView->OnOverDiagramChanged = [this] {
        dispatch(TOverlayAction{ui.forcesView->trueShapeCheck->isChecked(),
                                ui.forcesView->catenaryCheck->isChecked()});
    };

    // No control takes the focus, and keys and wheel notches aimed at any of them, or at the
    // forces view, reach the window's handlers.
    setFocusPolicy(Qt::NoFocus);
    for (QWidget *child : findChildren<QWidget *>()) {
        child->setFocusPolicy(Qt::NoFocus);
        child->installEventFilter(this);
    }

    // Made after the filters above: the menu takes its own keys while it is open.
    ui.contextMenu = makeCommandMenu(
        this, [this](TCommand command) { runCommand(command); },
        [this](TCommand command) {
            if (command == TCommand::undo) return !store.history.past.empty();
            if (command == TCommand::redo) return !store.history.future.empty();
            return true;
        });
    ui.contextMenu->setFocusPolicy(Qt::NoFocus);
    printing = new TPrinting(this);

    fitting.OnZoomed = [this] { drawPictures(); };
    fitting.fitToScreen();
    FormCreate();
}

TForm1::~TForm1() {
    FormDestroy();
}

TForm1::TView TForm1::view() const {
    return {chain, store, fields, *diagram, panelImage, fitting, ui};
}

QImage TForm1::makePicture(QSize design, QImage::Format format) const {
    return fitting.makePicture(design, format);
}

void TForm1::drawPictures() {
    ui.barimage->Picture = makePicture({iconSize, iconSize}, QImage::Format_RGB32);
    {
        TCanvas canvas(&ui.barimage->Picture);
        drawBarIcon(canvas);
    }
    ui.lineImage->Picture = makePicture({iconSize, iconSize}, QImage::Format_RGB32);
    {
        TCanvas canvas(&ui.lineImage->Picture);
        drawLineIcon(canvas);
    }
    const QSize logoSize = fitting.designRect(ui.Image1).size();
    ui.Image1->Picture = makePicture(logoSize, QImage::Format_ARGB32_Premultiplied);
    drawLogo(ui.Image1->Picture, logoSize);
    panelImage = makePicture({panelWidth, panelHeight}, QImage::Format_RGB32);
    panelImage.fill(Qt::white);
    if (diagram) {
        *diagram = makePicture({diagramWidth, diagramHeight}, QImage::Format_RGB32);
        redrawDiagram();
    }
    update();
}

void TForm1::redrawDiagram() {
    const bool forces = store.shown.forces;
    {
        TCanvas canvas(diagram.get(), pictures.fonts);
        drawDiagram(canvas, picture, diagramWidth, diagramHeight, pictures.grid);
        if (forces) ui.forcesView->drawOverDiagram(canvas, picture, chain, store.shown);
    }
    if (forces) ui.forcesView->showChain(chain);
    ui.messageLine->placeIn(fitting.zoomed(fitting.designRect(ui.messageLine)),
                            ui.PaintBox1->geometry(), picture.view);
    ui.PaintBox1->update();
}

void TForm1::FormCreate() {
    fields = {nullptr,       ui.baselabel,  ui.deltalabel, ui.line1label, ui.line2Label,
              ui.line3label, ui.line4label, ui.load1label, ui.load2label, ui.load3label};
    diagram =
        std::make_unique<QImage>(makePicture({diagramWidth, diagramHeight}, QImage::Format_RGB32));
    // formatFloat always writes '.'; Qt's own number formatting follows suit.
    QLocale::setDefault(QLocale::c());
    store = startState();
    clearFocusedControl();
    showStore(true);
}

void TForm1::FormDestroy() {
    diagram.reset();
}

void TForm1::paintEvent(QPaintEvent *) {
    FormPaint();
}

void TForm1::FormPaint() {
    TCanvas canvas(this, fitting.zoom());
    frameControl(canvas, fitting.designRect(ui.PaintBox1), colours::black, colours::frameLightGrey);
    frameControl(canvas, fitting.designRect(ui.PaintBox2), colours::black, colours::frameLightGrey);
    if (!ui.forcesView->isHidden())
        frameControl(canvas, fitting.designRect(ui.forcesView), colours::black,
                     colours::frameLightGrey);
    frameModeIcons(canvas);
}

// The box's edges are zoomed and rounded apart from its picture's size, so the box can be a
// device pixel wider or taller than the picture: that strip is painted white with the paper, or
// it would keep what stood there before, such as the panel's edge at the forces view's zoom.
void TForm1::PaintBox1Paint() {
    TCanvas canvas(ui.PaintBox1);
    const int right = static_cast<int>(diagram->width() / canvas.Scale());
    const int bottom = static_cast<int>(diagram->height() / canvas.Scale());
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
    canvas.FillRect(right, 0, ui.PaintBox1->width(), ui.PaintBox1->height());
    canvas.FillRect(0, bottom, ui.PaintBox1->width(), ui.PaintBox1->height());
    canvas.Draw(0, 0, *diagram);
}

void TForm1::paintPanel() {
    TCanvas canvas(&panelImage, pictures.fonts);
    paintResults(canvas, chain.problem, chain.step, chain.eq, chain.processInfo, panelWidth,
                 panelHeight, ui.kor7Timer1->ElapsedText());
}

// Every paint of the panel paints it from the current chain, so an uncovered panel never shows
// results older than the diagram beside it.
void TForm1::PaintBox2Paint() {
    paintPanel();
    TCanvas canvas(ui.PaintBox2);
    canvas.Draw(0, 0, panelImage);
}

void TForm1::Timer1Timer() {
    ui.PaintBox2->repaint();
    ui.Timer1->stop();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
    if (watched == windowHandle()) {
        // The window system may show a copy of the window after an uncovering; the panel is
        // painted from the chain as it stands instead.
        if (event->type() == QEvent::Expose && windowHandle()->isExposed()) ui.PaintBox2->update();
        return false;
    }
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            ui.messageLine->dismiss();
            if (typedKey(*key)) return true;
            if (const std::optional<TCommand> command = keyCommand(*key)) {
                runCommand(*command);
                return true;
            }
            FormKeyDown(key->key());
            if (!key->text().isEmpty()) FormKeyPress(key->text().front());
            return true;
        }
        case QEvent::Wheel:
            if (ui.forcesView->wheel(watched, *static_cast<QWheelEvent *>(event))) return true;
            inputArrived();
            FormMouseWheel(static_cast<QWheelEvent *>(event)->angleDelta().y());
            return true;
        case QEvent::MouseButtonPress: {
            inputArrived();
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton &&
                (watched == ui.PaintBox1 || watched == ui.PaintBox2))
                popupMenu(mouse->globalPosition().toPoint());
            if (watched == ui.PaintBox1 && mouse->button() == Qt::LeftButton)
                PaintBox1MouseDown(mouse->position());
            return false;
        }
        case QEvent::MouseMove:
            if (watched == ui.PaintBox1)
                PaintBox1MouseMove(static_cast<QMouseEvent *>(event)->position());
            return false;
        case QEvent::MouseButtonRelease:
            if (watched == ui.PaintBox1 &&
                static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                PaintBox1MouseUp();
            return false;
        case QEvent::MouseButtonDblClick:
            // A double click on the diagram edits the chain.
            if (watched != ui.PaintBox1 ||
                static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
                return false;
            dispatch(TEditAction{});
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

bool TForm1::event(QEvent *event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::Wheel:
            return eventFilter(this, event);
        case QEvent::MouseButtonPress:
            inputArrived();
            break;
        case QEvent::WinIdChange:
            if (QWindow *window = windowHandle()) window->installEventFilter(this);
            break;
        case QEvent::Show:
        case QEvent::WindowStateChange:
            ui.PaintBox2->update();
            break;
        case QEvent::ScreenChangeInternal:
            // Another screen may have another pixel ratio: the pictures are drawn for it.
            drawPictures();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

// ---- the cycle ----

// Where the step solver does not run, the stopwatch times the exact solve that answers instead.
void TForm1::recalc() {
    ui.Timer1->stop();
    chain.problem = shownProblem(store);
    showValues();
    solveTimed(chain.problem, chain.processInfo, true, chain.step, chain.eq, *ui.kor7Timer1);
    if (!store.kept)
        chain.kept.reset();
    else if (!chain.kept || chain.kept->problem != *store.kept)
        chain.kept = TKeptShape{*store.kept, trueEquilibrium(*store.kept)};
    picture = chainPicture(chain.problem, chain.step, chain.eq);
    picture.kept = chain.kept;
    if (store.drag) picture.view = heldView(store.drag->frame, chain.problem);
    showNumber(ui.scaleLabel, picture.view.scale);
    redrawDiagram();
    ui.Timer1->start();
    // Widgets may not change inside a paint event, so the mode display that the window's next
    // paint would bring is applied here.
    showMode();
}

// A box whose value the problem does not hold keeps its last text while hidden. The box being
// typed into shows the text in blue, so that it is not taken for the value.
void TForm1::showValues() {
    const TProblem &problem = shownProblem(store);
    showNumber(ui.scaleLabel, picture.view.scale);
    for (std::uint8_t i = 1; i <= boxCount; ++i) {
        const TField field = boxField(i);
        QColor text = palette().color(QPalette::WindowText);
        if (store.typing && store.typing->field == field) {
            text = Qt::blue;
            fields[i]->setText(QString::fromStdString(store.typing->text));
        } else if (field.kind == TFieldKind::delta) {
            showNumber(fields[i], deltas[store.deltaIndex]);
        } else if (const std::optional<double> value = valueOf(problem, field)) {
            showNumber(fields[i], *value);
        }
        // A new palette travels through the box's style, which costs more than a solve.
        if (fields[i]->palette().color(QPalette::WindowText) != text) {
            QPalette palette = fields[i]->palette();
            palette.setColor(QPalette::WindowText, text);
            fields[i]->setPalette(palette);
        }
    }
}

/// The header over each value box, by the box's number (none at 0).
std::array<QLabel *, boxCount + 1> TForm1::boxHeaders() const {
    return {nullptr,     ui.basehdr,  ui.Label2,   ui.line1hdr, ui.line2hdr,
            ui.line3hdr, ui.line4hdr, ui.load1hdr, ui.load2hdr, ui.load3hdr};
}

/// Captions of the count label, the count buttons and the boxes' headers: the names the model
/// gives the boxes in the mode.
void TForm1::showCaptions(bool loadsMode) {
    const TModeCaptions captions = modeCaptions(loadsMode);
    bool changed = false;
    const auto caption = [&changed](auto *control, const QString &text) {
        if (control->text() == text) return;
        control->setText(text);
        changed = true;
    };
    caption(ui.countlabel, QString::fromLatin1(captions.count));
    caption(ui.countBtn1, QString::fromLatin1(captions.button1));
    caption(ui.countBtn2, QString::fromLatin1(captions.button2));
    const std::array<QLabel *, boxCount + 1> headers = boxHeaders();
    for (std::uint8_t i = 1; i <= boxCount; ++i)
        caption(headers[i], QString::fromStdString(fieldName(boxField(i), loadsMode)));
    // Fitting the captions measures their text, which costs more than a solve: the captions
    // change only with the mode, not at every step.
    if (changed) fitting.fitCaptions();
}

/// The frames of the two mode icons: the current mode's blue, the other silver. Only a paint
/// event may draw on the window, so the mode procedures ask for this paint.
void TForm1::frameModeIcons(TCanvas &canvas) {
    const QRect bars = fitting.designRect(ui.barimage);
    const QRect lines = fitting.designRect(ui.lineImage);
    if (shownProblem(store).loadsMode) {
        frameControl(canvas, bars, colours::silver, colours::silver);
        frameControl(canvas, lines, colours::blue, colours::blue);
    } else {
        frameControl(canvas, lines, colours::silver, colours::silver);
        frameControl(canvas, bars, colours::blue, colours::blue);
    }
}

/// The band a frame of frameControl covers around a control.
void TForm1::repaintModeFrames() {
    QRegion band;
    for (const TImage *icon : {ui.lineImage, ui.barimage}) {
        const QRect bounds = fitting.designRect(icon);
        band += QRegion(fitting.zoomed(
                            bounds.adjusted(-frameWidth, -frameWidth, frameWidth, frameWidth)))
                    .subtracted(QRegion(icon->geometry()));
    }
    update(band);
}

// Each box and its header show as the problem shows its field.
void TForm1::showBoxes() {
    const std::array<QLabel *, boxCount + 1> headers = boxHeaders();
    for (std::uint8_t i = 1; i <= boxCount; ++i) {
        const bool shown = boxShown(shownProblem(store), boxField(i));
        headers[i]->setVisible(shown);
        fields[i]->setVisible(shown);
    }
}

// The line of words keeps standing notes while nothing else is said; the window's title names
// the chain where its file gives it a title.
void TForm1::showMode() {
    repaintModeFrames();
    showCaptions(shownProblem(store).loadsMode);
    showBoxes();
    ui.messageLine->setNote(QString::fromStdString(standingNote(store)));
    setWindowTitle(QString::fromStdString(calc_unit::windowTitle(store)));
}

// ---- selection and stepping ----

void TForm1::baselabelMouseDown(TStaticText *Sender) {
    for (std::uint8_t i = 1; i <= boxCount; ++i)
        if (fields[i] == Sender) dispatch(TSelectAction{boxField(i)});
}

void TForm1::FormKeyDown(int Key) {
    clearFocusedControl();
    switch (Key) {
        case Qt::Key_Left:
            dispatch(TPreviousAction{});
            break;
        case Qt::Key_Right:
            dispatch(TNextAction{});
            break;
        case Qt::Key_Up:
            dispatch(TStepAction{TStepInput::arrowUp});
            break;
        case Qt::Key_Down:
            dispatch(TStepAction{TStepInput::arrowDown});
            break;
        case Qt::Key_Escape:
            dispatch(TEscapeAction{});
            break;
        default:
            break;
    }
}

void TForm1::FormMouseWheel(int WheelDelta) {
    if (const std::optional<TStepInput> input = wheelStep(WheelDelta))
        dispatch(TStepAction{*input});
}

// ---- support 2 dragged ----

namespace {

/// How near support 2's point a press grabs it, diagram pixels: within its block.
constexpr double grabPx = 12;

}  // namespace

QPointF TForm1::diagramPoint(QPointF position) const {
    return position / fitting.zoom();
}

bool TForm1::onSupport2(QPointF position) const {
    const TDiagramView &view = picture.view;
    const QPointF support(view.origin.x() + view.basePx, view.origin.y() - view.heightPx);
    const QPointF off = diagramPoint(position) - support;
    return std::max(std::fabs(off.x()), std::fabs(off.y())) <= grabPx;
}

// The view holds still while the support moves, so that the support stays under the pointer.
void TForm1::PaintBox1MouseDown(QPointF position) {
    if (onSupport2(position)) dispatch(TDragStartAction{dragFrame(picture.view)});
}

void TForm1::PaintBox1MouseMove(QPointF position) {
    if (!store.drag) {
        ui.PaintBox1->setCursor(onSupport2(position) ? Qt::OpenHandCursor : Qt::ArrowCursor);
        return;
    }
    const TVector at = modelPoint(picture.view, diagramPoint(position));
    dispatch(TDragToAction{at.x, at.y});
}

void TForm1::PaintBox1MouseUp() {
    if (store.drag) dispatch(TDragEndAction{});
}

// ---- mode, count, reset and links ----

void TForm1::barimageMouseDown(TImage *Sender) {
    dispatch(TModeAction{Sender == ui.lineImage});
}

void TForm1::countBtn1MouseUp(TSpeedButton *Sender) {
    dispatch(TCountAction{countOfButton(Sender == ui.countBtn2 ? 2 : 1)});
}

void TForm1::editBtnClick() {
    clearFocusedControl();
    editChain();
}

void TForm1::resetBtnClick() {
    clearFocusedControl();
    dispatch(TResetAction{});
}

void TForm1::infocheckClick() {
    clearFocusedControl();
    dispatch(TProcessInfoAction{ui.infocheck->isChecked()});
}

void TForm1::helpBtnClick() {
    clearFocusedControl();
    dispatch(THelpAction{});
}

void TForm1::forcesBtnClick() {
    clearFocusedControl();
    dispatch(TForcesAction{});
}

void TForm1::Image1Click() {
    dispatch(TLogoAction{});
}

void TForm1::FormKeyPress(QChar) {}

}  // namespace Unit1
