#include "Unit1.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <initializer_list>

#include "colours.h"
#include "format.h"
#include "quenbry_config.h"

namespace Unit1 {

using namespace calc_unit;

namespace {

/// Left and top of the diagram, and left of the results panel beside it.
constexpr int diagramLeft = 8;
constexpr int boxesTop = 80;
constexpr int panelLeft = 1040;
/// Client area: the layout with a margin of 10 on the right and at the bottom.
constexpr int clientMargin = 10;
constexpr int clientWidth = panelLeft + panelWidth + clientMargin;
constexpr int clientHeight = boxesTop + diagramHeight + clientMargin;
/// Index of the first length box and of the first load box in fields.
constexpr std::uint8_t firstLineField = 3;
constexpr std::uint8_t firstLoadField = 7;
constexpr std::uint8_t fieldCount = 9;
constexpr int wheelNotch = 120;
/// Height of the window's own font, layout pixels.
constexpr int windowFontPx = 16;
/// Width of the frames drawn around controls, layout pixels.
constexpr int frameWidth = 3;
/// The smallest zoom the window takes, however small the screen.
constexpr double minZoom = 0.4;
/// Zooms closer than this give the same layout.
constexpr double zoomTolerance = 0.001;
/// The frame assumed before the window manager has framed the window: borders and a title bar.
constexpr QMargins assumedFrame{8, 32, 8, 8};
/// Time the window manager is given to frame a newly shown window, milliseconds.
constexpr int frameSettleMs = 200;

/// Which way a step moves a value.
enum class Direction { up, down };

/// How each input moves the selected value: the arrows move base and step one way and the
/// lengths and loads the other; the wheel moves every value the same way.
struct StepRule {
    TStepInput input;
    Direction baseAndStep;
    Direction lengthOrLoad;
};
constexpr StepRule stepRules[] = {
    {TStepInput::arrowUp, Direction::up, Direction::down},
    {TStepInput::arrowDown, Direction::down, Direction::up},
    {TStepInput::wheelAway, Direction::down, Direction::down},
    {TStepInput::wheelTowards, Direction::up, Direction::up},
};

void setTextColour(QWidget *widget, QColor colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void setBoxColour(TStaticText *box, QColor colour) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, colour);
    box->setPalette(palette);
}

QLabel *makeLabel(QWidget *parent, const char *caption) {
    return new QLabel(QString::fromLatin1(caption), parent);
}

/// A control of one of the tagged kinds.
template <class Control>
Control *makeTagged(QWidget *parent, int tag) {
    auto *control = new Control(parent);
    control->Tag = tag;
    return control;
}

TImage *makeImage(QWidget *parent, int tag, const char *hint) {
    auto *image = makeTagged<TImage>(parent, tag);
    image->setToolTip(QString::fromLatin1(hint));
    return image;
}

TSpeedButton *makeCountButton(QWidget *parent, int tag, const char *caption) {
    auto *button = makeTagged<TSpeedButton>(parent, tag);
    button->setText(QString::fromLatin1(caption));
    return button;
}

QPushButton *makeButton(QWidget *parent, const char *caption, QColor colour) {
    auto *button = new QPushButton(QString::fromLatin1(caption), parent);
    setTextColour(button, colour);
    return button;
}

/// The program's icon: the bars icon, drawn afresh at each size a desktop may ask for.
QIcon programIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage picture(size, size, QImage::Format_RGB32);
        picture.setDevicePixelRatio(static_cast<double>(size) / iconSize);
        {
            TCanvas canvas(&picture);
            drawBarIcon(canvas);
        }
        picture.setDevicePixelRatio(1);
        icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

/// The logo: the program's name as a link on a transparent ground.
void drawLogo(QImage &logo, QSize size) {
    logo.fill(Qt::transparent);
    TCanvas canvas(&logo);
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font = {QString(textFace), 18, true, colours::navy};
    const QString name = QStringLiteral("Quenbry");
    const int left = (size.width() - canvas.TextWidth(name)) / 2;
    canvas.TextOut(left, 0, name);
    canvas.Pen = {colours::navy, 1};
    canvas.MoveTo(left, size.height() - 1);
    canvas.LineTo(size.width() - left, size.height() - 1);
}

void clearFocusedControl() {
    if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
}

// The bundled pages: an installed program opens its installed copy, which the compiled-in
// build-tree address cannot know, since the prefix is chosen at install.
QString siteUrl() {
    if (quenbry_config::siteBundled) {
        const QDir installed(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                             QLatin1StringView(quenbry_config::pagesFromProgram));
        if (installed.exists(QStringLiteral("math/staticshelp.html")))
            return QUrl::fromLocalFile(installed.canonicalPath() + QLatin1Char('/')).toString();
    }
    return QString::fromUtf8(quenbry_config::siteUrl);
}

void showNumber(QLabel *box, double value) {
    box->setText(QString::fromStdString(formatFloat("#0.#", value)));
}

}  // namespace

// ---- control kinds ----

TPaintBox::TPaintBox(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent *) {
    if (OnPaint) OnPaint();
}

TImage::TImage(QWidget *parent) : QWidget(parent) {}

void TImage::paintEvent(QPaintEvent *) {
    TCanvas canvas(this);
    canvas.Draw(0, 0, Picture);
}

void TImage::mousePressEvent(QMouseEvent *) {
    if (OnMouseDown) OnMouseDown(this);
}

void TImage::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        OnClick)
        OnClick();
}

TStaticText::TStaticText(QWidget *parent) : QLabel(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void TStaticText::mousePressEvent(QMouseEvent *) {
    if (OnMouseDown) OnMouseDown(this);
}

TSpeedButton::TSpeedButton(QWidget *parent) : QToolButton(parent) {
    setCheckable(true);
}

void TSpeedButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        QToolButton::mousePressEvent(event);
    else
        event->accept();  // keeps the release coming here
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent *event) {
    QToolButton::mouseReleaseEvent(event);
    event->accept();
    if (OnMouseUp) OnMouseUp(this);
}

// ---- the window ----

TForm1::TForm1() {
    setWindowTitle(QStringLiteral("Quenbry"));
    setWindowIcon(programIcon());

    PaintBox1 = place(new TPaintBox(this), {diagramLeft, boxesTop, diagramWidth, diagramHeight});
    PaintBox1->OnPaint = [this] { PaintBox1Paint(); };
    barimage = place(makeImage(this, 1, "select bars"), {80, 8, iconSize, iconSize});
    barimage->OnMouseDown = [this](TImage *sender) { barimageMouseDown(sender); };
    lineImage = place(makeImage(this, 2, "select lines/loads"), {8, 8, iconSize, iconSize});
    lineImage->OnMouseDown = [this](TImage *sender) { barimageMouseDown(sender); };
    countlabel = place(makeLabel(this, "countlabel"), {160, 16, 70, 18});
    countBtn1 = place(makeCountButton(this, 3, "2"), {160, 40, 30, 30}, 21, true);
    countBtn2 = place(makeCountButton(this, 4, "3"), {192, 40, 30, 30}, 21, true);
    for (TSpeedButton *button : {countBtn1, countBtn2})
        button->OnMouseUp = [this](TSpeedButton *sender) { countBtn1MouseUp(sender); };
    countGroup = new QButtonGroup(this);
    countGroup->addButton(countBtn1);
    countGroup->addButton(countBtn2);
    countBtn1->setChecked(true);
    basehdr = place(makeLabel(this, "base"), {312, 16, 35, 18});
    line1hdr = place(makeLabel(this, "line-1"), {480, 16, 38, 18});
    line2hdr = place(makeLabel(this, "line-2"), {552, 16, 38, 18});
    line3hdr = place(makeLabel(this, "line-3"), {624, 16, 38, 18});
    line4hdr = place(makeLabel(this, "line-4"), {696, 16, 38, 18});
    load1hdr = place(makeLabel(this, "load-1"), {808, 16, 44, 18});
    load2hdr = place(makeLabel(this, "load-2"), {880, 16, 44, 18});
    load3hdr = place(makeLabel(this, "load-3"), {952, 16, 44, 18});
    PaintBox2 = place(new TPaintBox(this), {panelLeft, boxesTop, panelWidth, panelHeight});
    PaintBox2->OnPaint = [this] { PaintBox2Paint(); };
    resetBtn = place(makeButton(this, "reset", colours::red), {1040, 40, 59, 30}, 21, true);
    connect(resetBtn, &QPushButton::clicked, this, [this] { resetBtnClick(); });
    forcesBtn = place(makeButton(this, "forces", colours::green), {1108, 40, 59, 30}, 21, true);
    forcesBtn->setToolTip(QStringLiteral("forces and force polygon (Ctrl+F)"));
    connect(forcesBtn, &QPushButton::clicked, this, [this] { forcesBtnClick(); });
    helpBtn = place(makeButton(this, "help", colours::fuchsia), {1176, 40, 59, 30}, 21, true);
    connect(helpBtn, &QPushButton::clicked, this, [this] { helpBtnClick(); });
    scaleLabel = place(makeTagged<TStaticText>(this, 0), {232, 40, 65, 26});
    Label1 = place(makeLabel(this, "scale"), {232, 16, 37, 18});
    deltalabel = place(makeTagged<TStaticText>(this, 0), {384, 40, 65, 26});
    Label2 = place(makeLabel(this, "delta"), {384, 16, 34, 18});
    line1label = place(makeTagged<TStaticText>(this, 1), {480, 40, 57, 26});
    line2Label = place(makeTagged<TStaticText>(this, 2), {552, 40, 57, 26});
    line3label = place(makeTagged<TStaticText>(this, 3), {624, 40, 57, 26});
    line4label = place(makeTagged<TStaticText>(this, 4), {696, 40, 57, 26});
    load1label = place(makeTagged<TStaticText>(this, 1), {808, 40, 57, 26});
    load2label = place(makeTagged<TStaticText>(this, 2), {880, 40, 57, 26});
    load3label = place(makeTagged<TStaticText>(this, 3), {952, 40, 57, 26});
    baselabel = place(makeTagged<TStaticText>(this, 0), {312, 40, 57, 26});
    for (TStaticText *box : {deltalabel, line1label, line2Label, line3label, line4label, load1label,
                             load2label, load3label, baselabel})
        box->OnMouseDown = [this](TStaticText *sender) { baselabelMouseDown(sender); };
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(panelDelayMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Image1 = place(makeImage(this, 0, "goto website"), {1152, 8, 79, 19});
    Image1->OnClick = [this] { Image1Click(); };
    kor7Timer1 = new Tkor7Timer(this);
    infocheck = place(new QCheckBox(QStringLiteral("process info"), this), {1040, 16, 97, 17}, 13);
    connect(infocheck, &QCheckBox::clicked, this, [this] { infocheckClick(); });
    forcesView = new TForcesView(this);
    forcesView->OnTrueShapeChanged = [this] { redrawDiagram(); };

    // No control takes the focus, and keys and wheel notches aimed at any of them, or at the
    // forces view, reach the window's handlers.
    setFocusPolicy(Qt::NoFocus);
    for (QWidget *child : findChildren<QWidget *>()) {
        child->setFocusPolicy(Qt::NoFocus);
        child->installEventFilter(this);
    }

    fitToScreen();
    FormCreate();
}

TForm1::~TForm1() {
    FormDestroy();
}

template <class Control>
Control *TForm1::place(Control *control, QRect design, int fontPx, bool bold) {
    placed.push_back({control, design, fontPx, bold});
    return control;
}

QRect TForm1::designRect(const QWidget *control) const {
    for (const TPlaced &p : placed)
        if (p.control == control) return p.design;
    return {};
}

// Edges are zoomed, not sizes, so that controls that touch at zoom 1 touch at every zoom.
QRect TForm1::zoomed(QRect design) const {
    const auto at = [this](int v) { return static_cast<int>(std::lround(v * zoom)); };
    const int left = at(design.left());
    const int top = at(design.top());
    return {left, top, at(design.left() + design.width()) - left,
            at(design.top() + design.height()) - top};
}

QSize TForm1::designSize() {
    return {clientWidth, clientHeight};
}

QImage TForm1::makePicture(QSize design, QImage::Format format) const {
    const double scale = zoom * devicePixelRatioF();
    QImage picture(static_cast<int>(std::lround(design.width() * scale)),
                   static_cast<int>(std::lround(design.height() * scale)), format);
    picture.setDevicePixelRatio(scale);
    return picture;
}

double TForm1::fitZoom(QSize available, QSize client, QMargins frame) {
    const double across =
        static_cast<double>(available.width() - frame.left() - frame.right()) / client.width();
    const double down =
        static_cast<double>(available.height() - frame.top() - frame.bottom()) / client.height();
    return std::clamp(std::min(across, down), minZoom, 1.0);
}

QPoint TForm1::fitPosition(QRect available, QSize frameSize) {
    const QPoint centred = available.center() - QRect(QPoint(0, 0), frameSize).center();
    return {std::max(centred.x(), available.left()), std::max(centred.y(), available.top())};
}

// Until the window manager has framed the window its frame is unknown; a usual title bar and
// border are assumed, and the fit is made again once the real frame is seen.
void TForm1::fitToScreen() {
    const QRect available = screen()->availableGeometry();
    const QMargins assumed = fitted ? frame : assumedFrame;
    const double z = fitZoom(available.size(), designSize(), assumed);
    if (!fitted || std::fabs(z - zoom) > zoomTolerance) applyZoom(z);
    const QSize client = zoomed(QRect(QPoint(0, 0), designSize())).size();
    move(fitPosition(available, client.grownBy(assumed)));
}

void TForm1::applyZoom(double z) {
    zoom = z;
    setFont(controlFont(static_cast<int>(std::lround(windowFontPx * z)), false));
    for (const TPlaced &p : placed) {
        p.control->setGeometry(zoomed(p.design));
        if (p.fontPx > 0)
            p.control->setFont(controlFont(static_cast<int>(std::lround(p.fontPx * z)), p.bold));
    }
    const QSize client = zoomed(QRect(QPoint(0, 0), designSize())).size();
    resize(client);
    drawPictures();
}

// Every picture is drawn again, not scaled: at the screen's own pixels under the zoom.
void TForm1::drawPictures() {
    barimage->Picture = makePicture({iconSize, iconSize}, QImage::Format_RGB32);
    {
        TCanvas canvas(&barimage->Picture);
        drawBarIcon(canvas);
    }
    lineImage->Picture = makePicture({iconSize, iconSize}, QImage::Format_RGB32);
    {
        TCanvas canvas(&lineImage->Picture);
        drawLineIcon(canvas);
    }
    const QSize logoSize = designRect(Image1).size();
    Image1->Picture = makePicture(logoSize, QImage::Format_ARGB32_Premultiplied);
    drawLogo(Image1->Picture, logoSize);
    panelImage = makePicture({panelWidth, panelHeight}, QImage::Format_RGB32);
    panelImage.fill(Qt::white);
    if (diagram) {
        *diagram = makePicture({diagramWidth, diagramHeight}, QImage::Format_RGB32);
        redrawDiagram();
    }
    update();
}

void TForm1::redrawDiagram() {
    const bool forces = forcesView->isVisible();
    TEquilibrium eq;
    if (forces) eq = trueEquilibrium(chain);
    {
        TCanvas canvas(diagram.get());
        drawDiagram(canvas, chain, diagramWidth, diagramHeight);
        if (forces && forcesView->trueShapeOnDiagram()) drawTrueShape(canvas, chain, eq);
    }
    if (forces) forcesView->showChain(chain, eq);
    PaintBox1->update();
}

void TForm1::FormCreate() {
    fields = {nullptr,    baselabel,  deltalabel, line1label, line2Label,
              line3label, line4label, load1label, load2label, load3label};
    selectField(7);
    diagram =
        std::make_unique<QImage>(makePicture({diagramWidth, diagramHeight}, QImage::Format_RGB32));
    chain.lineCount = 3;
    chain.loadsMode = true;
    resetBase(chain);
    // formatFloat always writes '.'; Qt's own number formatting follows suit.
    QLocale::setDefault(QLocale::c());
    setDelta(1);
    loadDefaults(chain);
    clearFocusedControl();
    recalc();
}

void TForm1::FormDestroy() {
    diagram.reset();
}

void TForm1::paintEvent(QPaintEvent *) {
    FormPaint();
}

void TForm1::FormPaint() {
    TCanvas canvas(this, zoom);
    frameControl(canvas, designRect(PaintBox1), colours::black, colours::frameLightGrey);
    frameControl(canvas, designRect(PaintBox2), colours::black, colours::frameLightGrey);
    frameModeIcons(canvas);
}

void TForm1::PaintBox1Paint() {
    TCanvas canvas(PaintBox1);
    canvas.Draw(0, 0, *diagram);
}

void TForm1::paintPanel() {
    TCanvas canvas(&panelImage);
    paintResults(canvas, chain, panelImage.width(), panelImage.height(), kor7Timer1->ElapsedText());
}

// Every paint of the panel paints it from the current chain, so an uncovered panel never shows
// results older than the diagram beside it.
void TForm1::PaintBox2Paint() {
    paintPanel();
    TCanvas canvas(PaintBox2);
    canvas.Draw(0, 0, panelImage);
}

void TForm1::Timer1Timer() {
    PaintBox2->repaint();
    Timer1->stop();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
    if (watched == forcesView && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        redrawDiagram();
    if (watched == windowHandle()) {
        // The window system may show a copy of the window after an uncovering; the panel is
        // painted from the chain as it stands instead.
        if (event->type() == QEvent::Expose && windowHandle()->isExposed()) PaintBox2->update();
        return false;
    }
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F && key->modifiers().testFlag(Qt::ControlModifier)) {
                forcesBtnClick();
                return true;
            }
            FormKeyDown(key->key());
            if (!key->text().isEmpty()) FormKeyPress(key->text().front());
            return true;
        }
        case QEvent::Wheel:
            FormMouseWheel(static_cast<QWheelEvent *>(event)->angleDelta().y());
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
        case QEvent::WinIdChange:
            if (QWindow *window = windowHandle()) window->installEventFilter(this);
            break;
        case QEvent::Show:
        case QEvent::WindowStateChange:
            PaintBox2->update();
            break;
        case QEvent::ScreenChangeInternal:
            // Another screen may have another pixel ratio: the pictures are drawn for it.
            drawPictures();
            break;
        default:
            break;
    }
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show && !fitted) {
        // Once the window manager has framed the window, the fit is made with the real frame.
        QTimer::singleShot(frameSettleMs, this, [this] {
            frame = QMargins(geometry().left() - frameGeometry().left(),
                             geometry().top() - frameGeometry().top(),
                             frameGeometry().right() - geometry().right(),
                             frameGeometry().bottom() - geometry().bottom());
            fitted = true;
            fitToScreen();
        });
    }
    return handled;
}

// ---- the cycle ----

void TForm1::recalc() {
    Timer1->stop();
    showValues();
    clearInfo(chain);
    kor7Timer1->Start();
    solveChain(chain);
    kor7Timer1->Stop();
    redrawDiagram();
    Timer1->start();
    // Widgets may not change inside a paint event, so the mode display that the window's next
    // paint would bring is applied here.
    if (chain.loadsMode)
        setLoadsMode();
    else
        setBarsMode();
}

void TForm1::showValues() {
    showNumber(scaleLabel, chain.scale);
    showNumber(baselabel, chain.base);
    showNumber(line1label, chain.lineLen[1]);
    showNumber(line2Label, chain.lineLen[2]);
    showNumber(line3label, chain.lineLen[3]);
    if (chain.lineCount == 4) showNumber(line4label, chain.lineLen[4]);
    showNumber(load1label, chain.loads[1]);
    showNumber(load2label, chain.loads[2]);
    if (chain.lineCount == 4) showNumber(load3label, chain.loads[3]);
}

void TForm1::selectField(std::uint8_t i) {
    setBoxColour(fields[selField], palette().color(QPalette::Window));
    selField = i;
    setBoxColour(fields[i], colours::selectedColour);
}

void TForm1::setDelta(std::uint8_t i) {
    deltaIndex = i;
    showNumber(deltalabel, deltas[i]);
}

/// Captions of the count label, the count buttons and the segment headers.
void TForm1::showCaptions(const char *count, const char *button1, const char *button2,
                          const char *header) {
    countlabel->setText(QString::fromLatin1(count));
    countBtn1->setText(QString::fromLatin1(button1));
    countBtn2->setText(QString::fromLatin1(button2));
    int i = 1;
    for (QLabel *hdr : {line1hdr, line2hdr, line3hdr, line4hdr})
        hdr->setText(QString::fromLatin1(header) + QString::number(i++));
}

/// The frames of the two mode icons: the current mode's blue, the other silver. Only a paint
/// event may draw on the window, so the mode procedures ask for this paint.
void TForm1::frameModeIcons(TCanvas &canvas) {
    const QRect bars = designRect(barimage);
    const QRect lines = designRect(lineImage);
    if (chain.loadsMode) {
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
    for (const TImage *icon : {lineImage, barimage}) {
        const QRect bounds = designRect(icon);
        band += QRegion(zoomed(bounds.adjusted(-frameWidth, -frameWidth, frameWidth, frameWidth)))
                    .subtracted(QRegion(icon->geometry()));
    }
    update(band);
}

void TForm1::setBarsMode() {
    chain.loadsMode = false;
    repaintModeFrames();
    showCaptions("bars", "3", "4", "bar-");
    for (QWidget *w : std::initializer_list<QWidget *>{load1hdr, load2hdr, load3hdr, load1label,
                                                       load2label, load3label})
        w->hide();
    line4label->setVisible(chain.lineCount == 4);
    line4hdr->setVisible(chain.lineCount == 4);
}

void TForm1::setLoadsMode() {
    chain.loadsMode = true;
    repaintModeFrames();
    showCaptions("loads", "2", "3", "line-");
    load1hdr->show();
    load2hdr->show();
    load3hdr->setVisible(chain.lineCount == 4);
    load1label->show();
    load2label->show();
    load3label->setVisible(chain.lineCount == 4);
    line4hdr->setVisible(chain.lineCount == 4);
    line4label->setVisible(chain.lineCount == 4);
}

// ---- selection and stepping ----

// After box 9 comes box 1 with either count: with three segments the hidden box 9 stays
// selected after a switch from four, and its right neighbour must still be a box.
void TForm1::nextField() {
    auto n = static_cast<std::uint8_t>(selField + 1);
    if (n > fieldCount) n = 1;
    if (chain.lineCount == 3) {
        if (n == 6) n = 7;
        if (n == 9) n = 1;
    }
    selectField(n);
}

void TForm1::prevField() {
    auto n = static_cast<std::uint8_t>(selField == 1 ? fieldCount : selField - 1);
    if (chain.lineCount == 3) {
        if (n == 6) n = 5;
        if (n == 9) n = 8;
    }
    selectField(n);
}

void TForm1::baseDown() {
    const double newBase = stepped(chain.base, deltas[deltaIndex], -1);
    if (!baseDownAllowed(chain, newBase)) return;
    setBase(chain, newBase);
    recalc();
}

void TForm1::baseUp() {
    const double step = deltas[deltaIndex];
    const double newBase = stepped(chain.base, step, +1);
    if (!baseUpAllowed(chain, newBase, step)) return;
    setBase(chain, newBase);
    recalc();
}

void TForm1::lineUp() {
    const double step = deltas[deltaIndex];
    const int k = fields[selField]->Tag;
    const double newLen = stepped(chain.lineLen[k], step, +1);
    if (!lineUpAllowed(chain, newLen, step)) return;
    chain.lineLen[k] = newLen;
    recalc();
}

void TForm1::lineDown() {
    const double step = deltas[deltaIndex];
    const int k = fields[selField]->Tag;
    const double newLen = stepped(chain.lineLen[k], step, -1);
    if (!lineDownAllowed(chain, newLen, step)) return;
    chain.lineLen[k] = newLen;
    recalc();
}

void TForm1::loadUp() {
    const int k = fields[selField]->Tag;
    const double newLoad = stepped(chain.loads[k], deltas[deltaIndex], +1);
    if (!loadUpAllowed(newLoad)) return;
    chain.loads[k] = newLoad;
    recalc();
}

void TForm1::loadDown() {
    const double step = deltas[deltaIndex];
    const int k = fields[selField]->Tag;
    const double newLoad = stepped(chain.loads[k], step, -1);
    if (!loadDownAllowed(newLoad, step)) return;
    chain.loads[k] = newLoad;
    recalc();
}

void TForm1::stepSelected(TStepInput input) {
    const StepRule *rule = std::begin(stepRules);
    while (rule->input != input) ++rule;
    const bool up =
        (selField < firstLineField ? rule->baseAndStep : rule->lengthOrLoad) == Direction::up;
    if (selField == 1) {
        if (up)
            baseUp();
        else
            baseDown();
    } else if (selField == 2) {
        if (up && deltaIndex < fieldCount)
            setDelta(static_cast<std::uint8_t>(deltaIndex + 1));
        else if (!up && deltaIndex > 1)
            setDelta(static_cast<std::uint8_t>(deltaIndex - 1));
    } else if (selField < firstLoadField) {
        if (up)
            lineUp();
        else
            lineDown();
    } else {
        if (up)
            loadUp();
        else
            loadDown();
    }
}

void TForm1::baselabelMouseDown(TStaticText *Sender) {
    for (std::uint8_t i = 1; i <= fieldCount; ++i)
        if (fields[i] == Sender) selectField(i);
}

void TForm1::FormKeyDown(int Key) {
    clearFocusedControl();
    switch (Key) {
        case Qt::Key_Left:
            prevField();
            break;
        case Qt::Key_Right:
            nextField();
            break;
        case Qt::Key_Up:
            stepSelected(TStepInput::arrowUp);
            break;
        case Qt::Key_Down:
            stepSelected(TStepInput::arrowDown);
            break;
        default:
            break;
    }
}

void TForm1::FormMouseWheel(int WheelDelta) {
    if (WheelDelta == wheelNotch)
        stepSelected(TStepInput::wheelAway);
    else if (WheelDelta == -wheelNotch)
        stepSelected(TStepInput::wheelTowards);
}

// ---- mode, count, reset and links ----

void TForm1::barimageMouseDown(TImage *Sender) {
    if (Sender->Tag == 1)
        setBarsMode();
    else
        setLoadsMode();
    resetBase(chain);
    loadDefaults(chain);
    recalc();
}

void TForm1::countBtn1MouseUp(TSpeedButton *Sender) {
    chain.lineCount = static_cast<std::uint8_t>(Sender->Tag);
    resetBase(chain);
    loadDefaults(chain);
    recalc();
}

void TForm1::resetBtnClick() {
    clearFocusedControl();
    resetBase(chain);
    loadDefaults(chain);
    recalc();
}

void TForm1::infocheckClick() {
    clearFocusedControl();
    chain.processInfo = infocheck->isChecked();
}

void TForm1::helpBtnClick() {
    clearFocusedControl();
    openPage("math/staticshelp.html");
}

// Without a desktop opener (or a browser) nothing would happen on screen at all: the user is
// told, and given the address to open by hand.
void TForm1::openPage(const char *page) {
    const QString address = siteUrl() + QString::fromLatin1(page);
    if (QDesktopServices::openUrl(QUrl(address))) return;
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Page not opened"),
                                QStringLiteral("No browser could be started for this page:"),
                                QMessageBox::Close, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(address);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton *copy = box->addButton(QStringLiteral("Copy address"), QMessageBox::ActionRole);
    // The box would close on any button; copying leaves it open.
    copy->disconnect();
    connect(copy, &QPushButton::clicked, box,
            [address] { QGuiApplication::clipboard()->setText(address); });
    box->open();
}

// The view opens beside the main window, right or left, where the screen has room for it.
void TForm1::forcesBtnClick() {
    clearFocusedControl();
    if (forcesView->isVisible()) {
        forcesView->hide();
        return;
    }
    const QRect room = screen()->availableGeometry();
    const QSize size = forcesView->frameGeometry().size();
    for (const QPoint beside : {frameGeometry().topRight() + QPoint(1, 0),
                                frameGeometry().topLeft() - QPoint(size.width(), 0)}) {
        if (!room.contains(QRect(beside, size))) continue;
        forcesView->move(beside);
        break;
    }
    forcesView->show();
}

void TForm1::Image1Click() {
    openPage("math/index.html");
}

void TForm1::FormKeyPress(QChar) {}

}  // namespace Unit1
