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

QFont arial(int pixelHeight, bool bold) {
    QFont font(textFace);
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
    canvas.Font = {QString(textFace), 18, true, colours::navy};
    const QString name = QStringLiteral("Quenbry");
    const int left = (size.width() - canvas.TextWidth(name)) / 2;
    canvas.TextOut(left, 0, name);
    canvas.Pen = {colours::navy, 1};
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

void openPage(const char *page) {
    QDesktopServices::openUrl(QUrl(siteUrl() + QString::fromLatin1(page)));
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
    setFont(arial(16, false));
    resize(clientWidth, clientHeight);

    PaintBox1 = new TPaintBox(this);
    PaintBox1->setGeometry(diagramLeft, boxesTop, diagramWidth, diagramHeight);
    PaintBox1->OnPaint = [this] { PaintBox1Paint(); };
    barimage = makeImage(this, {80, 8, iconSize, iconSize}, 1, "select bars");
    barimage->OnMouseDown = [this](TImage *sender) { barimageMouseDown(sender); };
    lineImage = makeImage(this, {8, 8, iconSize, iconSize}, 2, "select lines/loads");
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
    PaintBox2->setGeometry(panelLeft, boxesTop, panelWidth, panelHeight);
    PaintBox2->OnPaint = [this] { PaintBox2Paint(); };
    resetBtn = makeButton(this, {1040, 40, 59, 30}, "reset", colours::red);
    connect(resetBtn, &QPushButton::clicked, this, [this] { resetBtnClick(); });
    helpBtn = makeButton(this, {1176, 40, 59, 30}, "help", colours::fuchsia);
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
}

void TForm1::FormCreate() {
    fields = {nullptr,    baselabel,  deltalabel, line1label, line2Label,
              line3label, line4label, load1label, load2label, load3label};
    selectField(7);
    diagram = std::make_unique<QImage>(PaintBox1->size(), QImage::Format_RGB32);
    // Pictures are drawn through a painter, which cannot draw on 8-bit images; 32 bits it is.
    barimage->Picture = QImage(barimage->size(), QImage::Format_RGB32);
    {
        TCanvas canvas(&barimage->Picture);
        drawBarIcon(canvas);
    }
    lineImage->Picture = QImage(lineImage->size(), QImage::Format_RGB32);
    {
        TCanvas canvas(&lineImage->Picture);
        drawLineIcon(canvas);
    }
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
    TCanvas canvas(this);
    frameControl(canvas, PaintBox1->geometry(), colours::black, colours::frameLightGrey);
    frameControl(canvas, PaintBox2->geometry(), colours::black, colours::frameLightGrey);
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

void TForm1::recalc() {
    Timer1->stop();
    showValues();
    clearInfo(chain);
    kor7Timer1->Start();
    solveChain(chain);
    kor7Timer1->Stop();
    {
        TCanvas canvas(diagram.get());
        drawDiagram(canvas, chain, diagram->width(), diagram->height());
    }
    PaintBox1->update();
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
    if (chain.loadsMode) {
        frameControl(canvas, barimage->geometry(), colours::silver, colours::silver);
        frameControl(canvas, lineImage->geometry(), colours::blue, colours::blue);
    } else {
        frameControl(canvas, lineImage->geometry(), colours::silver, colours::silver);
        frameControl(canvas, barimage->geometry(), colours::blue, colours::blue);
    }
}

void TForm1::repaintModeFrames() {
    update(frameBand(lineImage).united(frameBand(barimage)));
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

void TForm1::Image1Click() {
    openPage("math/index.html");
}

void TForm1::FormKeyPress(QChar) {}

}  // namespace Unit1
