#include "Unit1.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>
#include <initializer_list>

#include "Unit1_drawing.h"
#include "calc_unit.h"
#include "format.h"

namespace Unit1 {

using namespace calc_unit;

TForm1 *Form1 = nullptr;
std::unique_ptr<QImage> diagram;
std::unique_ptr<QImage> barIconBmp;
std::unique_ptr<QImage> lineIconBmp;
std::array<TStaticText *, 10> fields{};
std::uint8_t selField = 3;
std::uint8_t deltaIndex = 1;

namespace {

/// Client area: the layout with its left margin repeated on the right and at the bottom.
constexpr int clientWidth = 1243;
constexpr int clientHeight = 931;
/// The largest load a step may reach.
constexpr double maxLoad = 50;
/// Index of the first load box in fields.
constexpr std::uint8_t firstLoadField = 7;
constexpr std::uint8_t fieldCount = 9;
constexpr int wheelNotch = 120;

const QColor black{0, 0, 0};
const QColor frameLightGrey{160, 160, 160};
const QColor blue{0, 0, 255};
const QColor silver{192, 192, 192};
const QColor red{255, 0, 0};
const QColor fuchsia{255, 0, 255};
const QColor navy{0, 0, 128};

QFont arial(int pixelHeight, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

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

QLabel *makeLabel(QWidget *parent, QRect geometry, const char *caption) {
    auto *label = new QLabel(QString::fromLatin1(caption), parent);
    label->setGeometry(geometry);
    return label;
}

/// A control of one of the tagged kinds at its place.
template <class Control>
Control *makeTagged(QWidget *parent, QRect geometry, int tag) {
    auto *control = new Control(parent);
    control->setGeometry(geometry);
    control->Tag = tag;
    return control;
}

TStaticText *makeBox(QWidget *parent, QRect geometry, int tag) {
    return makeTagged<TStaticText>(parent, geometry, tag);
}

TImage *makeImage(QWidget *parent, QRect geometry, int tag, const char *hint) {
    auto *image = makeTagged<TImage>(parent, geometry, tag);
    image->setToolTip(QString::fromLatin1(hint));
    return image;
}

TSpeedButton *makeCountButton(QWidget *parent, QRect geometry, int tag, const char *caption) {
    auto *button = makeTagged<TSpeedButton>(parent, geometry, tag);
    button->setText(QString::fromLatin1(caption));
    button->setFont(arial(21, true));
    return button;
}

QPushButton *makeButton(QWidget *parent, QRect geometry, const char *caption, QColor colour) {
    auto *button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setGeometry(geometry);
    button->setFont(arial(21, true));
    setTextColour(button, colour);
    return button;
}

/// The logo: the program's name as a link on a transparent ground.
QImage makeLogo(QSize size) {
    QImage logo(size, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    TCanvas canvas(&logo);
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font = {QStringLiteral("arial"), 18, true, navy};
    const QString name = QStringLiteral("Quenbry");
    const int left = (size.width() - canvas.TextWidth(name)) / 2;
    canvas.TextOut(left, 0, name);
    canvas.Pen = {navy, 1};
    canvas.MoveTo(left, size.height() - 1);
    canvas.LineTo(size.width() - left, size.height() - 1);
    return logo;
}

/// The band a frame of frameControl covers around a control.
QRegion frameBand(const QWidget *control) {
    const QRect bounds = control->geometry();
    return QRegion(bounds.adjusted(-3, -3, 3, 3)).subtracted(QRegion(bounds));
}

void clearFocusedControl() {
    if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
}

// The bundled pages: an installed program (bin/../share/quenbry) opens its installed copy,
// which the compiled-in build-tree address cannot know, since the prefix is chosen at install.
QString siteUrl() {
#ifdef QUENBRY_SITE_BUNDLED
    const QDir installed(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/../share/quenbry"));
    if (installed.exists(QStringLiteral("math/staticshelp.html")))
        return QUrl::fromLocalFile(installed.canonicalPath() + QLatin1Char('/')).toString();
#endif
    return QStringLiteral(QUENBRY_SITE_URL);
}

void openPage(const char *page) {
    QDesktopServices::openUrl(QUrl(siteUrl() + QString::fromLatin1(page)));
}

void showNumber(QLabel *box, double value) {
    box->setText(QString::fromStdString(formatFloat("#0.#", value)));
}

/// Captions of the count label, the count buttons and the segment headers.
void showCaptions(const char *count, const char *button1, const char *button2, const char *header) {
    TForm1 *f = Form1;
    f->countlabel->setText(QString::fromLatin1(count));
    f->countBtn1->setText(QString::fromLatin1(button1));
    f->countBtn2->setText(QString::fromLatin1(button2));
    int i = 1;
    for (QLabel *hdr : {f->line1hdr, f->line2hdr, f->line3hdr, f->line4hdr})
        hdr->setText(QString::fromLatin1(header) + QString::number(i++));
}

/// The frames of the two mode icons: the current mode's blue, the other silver. Only a paint
/// event may draw on the window, so the mode procedures ask for this paint.
void frameModeIcons(TCanvas &canvas) {
    TForm1 *f = Form1;
    if (loadsMode) {
        frameControl(canvas, f->barimage->geometry(), silver, silver);
        frameControl(canvas, f->lineImage->geometry(), blue, blue);
    } else {
        frameControl(canvas, f->lineImage->geometry(), silver, silver);
        frameControl(canvas, f->barimage->geometry(), blue, blue);
    }
}

void repaintModeFrames() {
    Form1->update(frameBand(Form1->lineImage).united(frameBand(Form1->barimage)));
}

/// The snapped candidate one step up (direction +1) or down (-1) from old.
double stepped(double old, double step, int direction) {
    const auto raw = static_cast<double>(static_cast<long double>(old) +
                                         direction * static_cast<long double>(step));
    return snap(raw, step);
}

/// The step of the selected box: base and step box move by baseAndDeltaUp, lengths and loads
/// by valueUp.
void stepSelected(bool baseAndDeltaUp, bool valueUp) {
    if (selField == 1) {
        if (baseAndDeltaUp)
            baseUp();
        else
            baseDown();
    } else if (selField == 2) {
        if (baseAndDeltaUp && deltaIndex < fieldCount)
            setDelta(static_cast<std::uint8_t>(deltaIndex + 1));
        else if (!baseAndDeltaUp && deltaIndex > 1)
            setDelta(static_cast<std::uint8_t>(deltaIndex - 1));
    } else if (selField < firstLoadField) {
        if (valueUp)
            lineUp();
        else
            lineDown();
    } else {
        if (valueUp)
            loadUp();
        else
            loadDown();
    }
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
    Form1 = this;
    setWindowTitle(QStringLiteral("Quenbry"));
    setFont(arial(16, false));
    resize(clientWidth, clientHeight);

    PaintBox1 = new TPaintBox(this);
    PaintBox1->setGeometry(8, 80, 1009, 841);
    PaintBox1->OnPaint = [this] { PaintBox1Paint(); };
    barimage = makeImage(this, {80, 8, 60, 60}, 1, "select bars");
    barimage->OnMouseDown = [this](TImage *sender) { barimageMouseDown(sender); };
    lineImage = makeImage(this, {8, 8, 60, 60}, 2, "select lines/loads");
    lineImage->OnMouseDown = [this](TImage *sender) { barimageMouseDown(sender); };
    countlabel = makeLabel(this, {160, 16, 70, 18}, "countlabel");
    countBtn1 = makeCountButton(this, {160, 40, 30, 30}, 3, "2");
    countBtn2 = makeCountButton(this, {192, 40, 30, 30}, 4, "3");
    for (TSpeedButton *button : {countBtn1, countBtn2})
        button->OnMouseUp = [this](TSpeedButton *sender) { countBtn1MouseUp(sender); };
    countGroup = new QButtonGroup(this);
    countGroup->addButton(countBtn1);
    countGroup->addButton(countBtn2);
    countBtn1->setChecked(true);
    basehdr = makeLabel(this, {312, 16, 35, 18}, "base");
    line1hdr = makeLabel(this, {480, 16, 38, 18}, "line-1");
    line2hdr = makeLabel(this, {552, 16, 38, 18}, "line-2");
    line3hdr = makeLabel(this, {624, 16, 38, 18}, "line-3");
    line4hdr = makeLabel(this, {696, 16, 38, 18}, "line-4");
    load1hdr = makeLabel(this, {808, 16, 44, 18}, "load-1");
    load2hdr = makeLabel(this, {880, 16, 44, 18}, "load-2");
    load3hdr = makeLabel(this, {952, 16, 44, 18}, "load-3");
    PaintBox2 = new TPaintBox(this);
    PaintBox2->setGeometry(1040, 80, 193, 841);
    PaintBox2->OnPaint = [this] { PaintBox2Paint(); };
    resetBtn = makeButton(this, {1040, 40, 59, 30}, "reset", red);
    connect(resetBtn, &QPushButton::clicked, this, [this] { resetBtnClick(); });
    helpBtn = makeButton(this, {1176, 40, 59, 30}, "help", fuchsia);
    connect(helpBtn, &QPushButton::clicked, this, [this] { helpBtnClick(); });
    scaleLabel = makeBox(this, {232, 40, 65, 26}, 0);
    Label1 = makeLabel(this, {232, 16, 37, 18}, "scale");
    deltalabel = makeBox(this, {384, 40, 65, 26}, 0);
    Label2 = makeLabel(this, {384, 16, 34, 18}, "delta");
    line1label = makeBox(this, {480, 40, 57, 26}, 1);
    line2Label = makeBox(this, {552, 40, 57, 26}, 2);
    line3label = makeBox(this, {624, 40, 57, 26}, 3);
    line4label = makeBox(this, {696, 40, 57, 26}, 4);
    load1label = makeBox(this, {808, 40, 57, 26}, 1);
    load2label = makeBox(this, {880, 40, 57, 26}, 2);
    load3label = makeBox(this, {952, 40, 57, 26}, 3);
    baselabel = makeBox(this, {312, 40, 57, 26}, 0);
    for (TStaticText *box : {deltalabel, line1label, line2Label, line3label, line4label, load1label,
                             load2label, load3label, baselabel})
        box->OnMouseDown = [this](TStaticText *sender) { baselabelMouseDown(sender); };
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(panelDelayMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Image1 = makeImage(this, {1152, 8, 79, 19}, 0, "goto website");
    Image1->Picture = makeLogo(Image1->size());
    Image1->OnClick = [this] { Image1Click(); };
    kor7Timer1 = new Tkor7Timer(this);
    infocheck = new QCheckBox(QStringLiteral("process info"), this);
    infocheck->setGeometry(1040, 16, 97, 17);
    infocheck->setFont(arial(13, false));
    connect(infocheck, &QCheckBox::clicked, this, [this] { infocheckClick(); });

    // No control takes the focus, and keys and wheel notches aimed at any of them reach the
    // window's handlers.
    setFocusPolicy(Qt::NoFocus);
    for (QWidget *child : findChildren<QWidget *>()) {
        child->setFocusPolicy(Qt::NoFocus);
        child->installEventFilter(this);
    }
    panelImage = QImage(PaintBox2->size(), QImage::Format_RGB32);
    panelImage.fill(Qt::white);

    const QRect desktop = screen()->availableGeometry();
    move(desktop.center() - rect().center());

    FormCreate();
}

TForm1::~TForm1() {
    FormDestroy();
    Form1 = nullptr;
}

void TForm1::FormCreate() {
    fields = {nullptr,    baselabel,  deltalabel, line1label, line2Label,
              line3label, line4label, load1label, load2label, load3label};
    selectField(7);
    diagram = std::make_unique<QImage>(PaintBox1->size(), QImage::Format_RGB32);
    // Pictures are drawn through a painter, which cannot draw on 8-bit images; 32 bits it is.
    barIconBmp = std::make_unique<QImage>(barimage->size(), QImage::Format_RGB32);
    barimage->Picture = *barIconBmp;
    {
        TCanvas canvas(&barimage->Picture);
        drawBarIcon(canvas);
    }
    lineIconBmp = std::make_unique<QImage>(lineImage->size(), QImage::Format_RGB32);
    lineImage->Picture = *lineIconBmp;
    {
        TCanvas canvas(&lineImage->Picture);
        drawLineIcon(canvas);
    }
    lineCount = 3;
    loadsMode = true;
    resetBase();
    // formatFloat always writes '.'; Qt's own number formatting follows suit.
    QLocale::setDefault(QLocale::c());
    setDelta(1);
    loadDefaults();
    clearFocusedControl();
    recalc();
}

void TForm1::FormDestroy() {
    diagram.reset();
    barIconBmp.reset();
    lineIconBmp.reset();
}

void TForm1::paintEvent(QPaintEvent *) {
    FormPaint();
}

void TForm1::FormPaint() {
    TCanvas canvas(this);
    frameControl(canvas, PaintBox1->geometry(), black, frameLightGrey);
    frameControl(canvas, PaintBox2->geometry(), black, frameLightGrey);
    frameModeIcons(canvas);
}

void TForm1::PaintBox1Paint() {
    TCanvas canvas(PaintBox1);
    canvas.Draw(0, 0, *diagram);
}

void TForm1::paintPanel() {
    TCanvas canvas(&panelImage);
    paintResults(canvas, panelImage.width(), panelImage.height(), kor7Timer1->ElapsedText());
}

void TForm1::PaintBox2Paint() {
    paintPanel();
    TCanvas canvas(PaintBox2);
    canvas.Draw(0, 0, panelImage);
}

void TForm1::Timer1Timer() {
    paintPanel();
    PaintBox2->update();
    Timer1->stop();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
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
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::Wheel)
        return eventFilter(this, event);
    return QWidget::event(event);
}

// ---- the cycle ----

void recalc() {
    TForm1 *f = Form1;
    f->Timer1->stop();
    showValues();
    clearInfo();
    f->kor7Timer1->Start();
    solveChain();
    f->kor7Timer1->Stop();
    {
        TCanvas canvas(diagram.get());
        drawDiagram(canvas, diagram->width(), diagram->height());
    }
    f->PaintBox1->update();
    f->Timer1->start();
    // Widgets may not change inside a paint event, so the mode display that the window's next
    // paint would bring is applied here.
    if (loadsMode)
        setLoadsMode();
    else
        setBarsMode();
}

void showValues() {
    TForm1 *f = Form1;
    showNumber(f->scaleLabel, scale);
    showNumber(f->baselabel, base);
    showNumber(f->line1label, lineLen[1]);
    showNumber(f->line2Label, lineLen[2]);
    showNumber(f->line3label, lineLen[3]);
    if (lineCount == 4) showNumber(f->line4label, lineLen[4]);
    showNumber(f->load1label, loads[1]);
    showNumber(f->load2label, loads[2]);
    if (lineCount == 4) showNumber(f->load3label, loads[3]);
}

void selectField(std::uint8_t i) {
    setBoxColour(fields[selField], Form1->palette().color(QPalette::Window));
    selField = i;
    setBoxColour(fields[i], selectedColour);
}

void setDelta(std::uint8_t i) {
    deltaIndex = i;
    showNumber(Form1->deltalabel, deltas[i]);
}

void setBarsMode() {
    TForm1 *f = Form1;
    loadsMode = false;
    repaintModeFrames();
    showCaptions("bars", "3", "4", "bar-");
    for (QWidget *w : std::initializer_list<QWidget *>{f->load1hdr, f->load2hdr, f->load3hdr,
                                                       f->load1label, f->load2label, f->load3label})
        w->hide();
    f->line4label->setVisible(lineCount == 4);
    f->line4hdr->setVisible(lineCount == 4);
}

void setLoadsMode() {
    TForm1 *f = Form1;
    loadsMode = true;
    repaintModeFrames();
    showCaptions("loads", "2", "3", "line-");
    f->load1hdr->show();
    f->load2hdr->show();
    f->load3hdr->setVisible(lineCount == 4);
    f->load1label->show();
    f->load2label->show();
    f->load3label->setVisible(lineCount == 4);
    f->line4hdr->setVisible(lineCount == 4);
    f->line4label->setVisible(lineCount == 4);
}

// ---- selection and stepping ----

// After box 9 comes box 1 with either count: with three segments the hidden box 9 stays
// selected after a switch from four, and its right neighbour must still be a box.
void nextField() {
    auto n = static_cast<std::uint8_t>(selField + 1);
    if (n > fieldCount) n = 1;
    if (lineCount == 3) {
        if (n == 6) n = 7;
        if (n == 9) n = 1;
    }
    selectField(n);
}

void prevField() {
    auto n = static_cast<std::uint8_t>(selField == 1 ? fieldCount : selField - 1);
    if (lineCount == 3) {
        if (n == 6) n = 5;
        if (n == 9) n = 8;
    }
    selectField(n);
}

double lineSum() {
    double sum = 0;
    for (int i = 1; i <= lineCount; ++i)
        sum = static_cast<double>(static_cast<long double>(sum) + lineLen[i]);
    return sum;
}

double snap(double value, double step) {
    const long double whole = std::trunc(static_cast<long double>(value) / step + 1e-6L);
    return static_cast<double>(step * whole);
}

void baseDown() {
    const double step = deltas[deltaIndex];
    const double sum = lineSum();
    const double newBase = stepped(base, step, -1);
    if (0.39L * sum < newBase) {
        setBase(newBase);
        recalc();
    }
}

// A base above 1000 has no scale in the table: the step is refused, so that the scale stays
// one of the step values and the second support stays inside the diagram.
void baseUp() {
    const double step = deltas[deltaIndex];
    const double sum = lineSum();
    const double newBase = stepped(base, step, +1);
    if (newBase < static_cast<long double>(sum) - 2.0L * step && scaleIndex(newBase) > 0) {
        setBase(newBase);
        recalc();
    }
}

void lineUp() {
    const double step = deltas[deltaIndex];
    const double sum = lineSum();
    const int k = fields[selField]->Tag;
    const double newLen = stepped(lineLen[k], step, +1);
    if (newLen < base && static_cast<long double>(sum) + step < 3.0L * base) {
        lineLen[k] = newLen;
        recalc();
    }
}

void lineDown() {
    const double step = deltas[deltaIndex];
    const double sum = lineSum();
    const int k = fields[selField]->Tag;
    const double newLen = stepped(lineLen[k], step, -1);
    if (newLen >= scale &&
        static_cast<long double>(base) + step <= static_cast<long double>(sum) - step) {
        lineLen[k] = newLen;
        recalc();
    }
}

void loadUp() {
    const double step = deltas[deltaIndex];
    const int k = fields[selField]->Tag;
    const double newLoad = stepped(loads[k], step, +1);
    if (newLoad <= maxLoad) {
        loads[k] = newLoad;
        recalc();
    }
}

void loadDown() {
    const double step = deltas[deltaIndex];
    const int k = fields[selField]->Tag;
    const double newLoad = stepped(loads[k], step, -1);
    if (newLoad >= step) {
        loads[k] = newLoad;
        recalc();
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
            stepSelected(true, false);
            break;
        case Qt::Key_Down:
            stepSelected(false, true);
            break;
        default:
            break;
    }
}

void TForm1::FormMouseWheel(int WheelDelta) {
    if (WheelDelta == wheelNotch)
        stepSelected(false, false);
    else if (WheelDelta == -wheelNotch)
        stepSelected(true, true);
}

// ---- mode, count, reset and links ----

void TForm1::barimageMouseDown(TImage *Sender) {
    if (Sender->Tag == 1)
        setBarsMode();
    else
        setLoadsMode();
    resetBase();
    loadDefaults();
    recalc();
}

void TForm1::countBtn1MouseUp(TSpeedButton *Sender) {
    lineCount = static_cast<std::uint8_t>(Sender->Tag);
    resetBase();
    loadDefaults();
    recalc();
}

void TForm1::resetBtnClick() {
    clearFocusedControl();
    resetBase();
    loadDefaults();
    recalc();
}

void TForm1::infocheckClick() {
    clearFocusedControl();
    processInfo = infocheck->isChecked();
}

void TForm1::helpBtnClick() {
    clearFocusedControl();
    openPage("math/staticshelp.html");
}

void TForm1::Image1Click() {
    openPage("math/index.html");
}

void TForm1::FormKeyPress(QChar) {}

}  // namespace Unit1
