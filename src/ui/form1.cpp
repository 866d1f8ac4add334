#include "form1.h"

#include "controls.h"
#include "displaysurface.h"
#include "lens/format.h"
#include "lens/model.h"
#include "lens/overlays.h"
#include "lens/reading.h"
#include "lens/run.h"
#include "lens/source.h"
#include "lensqt/resourcepictures.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWindowStateChangeEvent>

namespace {

const QColor WindowColour(65, 65, 65);
const QColor ShadeColour(79, 79, 79);
const QColor DisplayPanelColour(102, 102, 102);
const QColor CommandBarColour(87, 87, 87);
const QColor PageColour(65, 65, 65);

constexpr int ProgressHeight = 12;

QFont WindowFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

QFont BarFont(bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    font.setBold(bold);
    return font;
}

QImage ResourceImage(const char *path)
{
    return QImage(QString::fromUtf8(path)).convertToFormat(QImage::Format_RGB32);
}

template <typename W, typename... Args>
W *Place(QWidget *parent, int left, int top, int width, int height, Args &&...args)
{
    W *widget = new W(parent, std::forward<Args>(args)...);
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Fonts are set on each control: under a style sheet Qt does not pass a
// parent's font on to its children.
QPushButton *Button(QWidget *parent, const QString &caption, int left, int top, int width, int height,
                    const QFont &font = BarFont(true))
{
    auto *button = new QPushButton(caption, parent);
    button->setFont(font);
    button->setGeometry(left, top, width, height);
    button->setAutoDefault(false);
    return button;
}

QLineEdit *Edit(QWidget *parent, int left, int top, int width, int height, const QFont &font)
{
    auto *edit = new QLineEdit(parent);
    edit->setFont(font);
    edit->setGeometry(left, top, width, height);
    return edit;
}

QScrollBar *ScrollBar(QWidget *parent, Qt::Orientation orientation, int limit, int position)
{
    auto *bar = new QScrollBar(orientation, parent);
    bar->setRange(-limit, limit);
    bar->setValue(position);
    bar->setSingleStep(lens::ScrollSmallStep);
    bar->setPageStep(lens::ScrollLargeStep);
    bar->setFocusPolicy(Qt::StrongFocus);
    return bar;
}

} // namespace

TForm1::TForm1(std::string_view language, QWidget *parent)
    : QWidget(parent), language_(lens::Texts(language).language())
{
    setWindowTitle(Text("window.caption"));
    setObjectName(QStringLiteral("Form1"));
    setFont(WindowFont());
    QPalette p = palette();
    p.setColor(QPalette::Window, WindowColour);
    setPalette(p);
    setAutoFillBackground(true);
    resize(894, 896);

    lens::SetSource(state, lensqt::LoadPicture(lensqt::SourcePicturePath));
    createControls();
    nameControls();
    bindHandlers();
    setFocusOrder();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::createControls()
{
    Image1 = Place<PictureBox>(this, 16, 568, 700, 400, ResourceImage(lensqt::SourcePicturePath));
    Image1->hide();
    Shape2 = Place<ShapeWidget>(this, 0, 0, width(), height(), ShapeWidget::Figure::Rectangle, ShadeColour);
    createDisplayPanel();
    createCommandBar();
    createPages();
}

void TForm1::createDisplayPanel()
{
    Panel1 = Place<Panel>(this, 8, 8, 761, 449, DisplayPanelColour);
    Image2 = Place<PictureBox>(Panel1, 16, 16, 700, 400, ResourceImage(lensqt::ReferencePicturePath));
    PaintBox1 = Place<DisplaySurface>(Panel1, 16, 16, 700, 400);
    Shape1 = Place<ShapeWidget>(Panel1, 38, 200, lens::LensMarkerSize, lens::LensMarkerSize,
                                ShapeWidget::Figure::Circle, QColor(QRgb(lens::LensMarkerBrush.colour)),
                                QColor(QRgb(lens::LensMarkerPen.colour)));
    ScrollBar2 = ScrollBar(Panel1, Qt::Vertical, lens::ScrollLimitY, lens::InitialScrollY);
    ScrollBar2->setGeometry(725, 66, 12, 297);
    ScrollBar1 = ScrollBar(Panel1, Qt::Horizontal, lens::ScrollLimitX, lens::InitialScrollX);
    ScrollBar1->setGeometry(76, 425, 577, 12);
    Edit2 = Edit(Panel1, 720, 368, 33, 19, WindowFont());
    Edit2->setReadOnly(true);
    Edit2->setEnabled(false);
    Edit1 = Edit(Panel1, 660, 420, 33, 19, WindowFont());
    Edit1->setReadOnly(true);
    // Drawing covers the marker until the next wipe, so the drawing layer
    // lies above it; it overlaps no other control of the panel.
    PaintBox1->raise();
    PaintBox1->setHiddenTest([this] { return !Panel3->isHidden() || !Panel4->isHidden() || isMinimized(); });
}

void TForm1::createCommandBar()
{
    Panel2 = Place<Panel>(this, 8, 464, 761, 81, CommandBarColour);
    Panel2->setFont(BarFont(true));
    Label1 = Place<QLabel>(Panel2, 357, 15, 100, 34);
    Label1->setText(Text("window.label.brightness"));
    Label1->setFont(BarFont(true));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette white = Label1->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(white);
    Shape3 = Place<ShapeWidget>(Panel2, 24, 55, 89, ProgressHeight, ShapeWidget::Figure::Rectangle,
                                QColor(128, 128, 128));
    Button1 = Button(Panel2, Text("window.button.start"), 24, 24, 89, 25);
    Button3 = Button(Panel2, Text("window.button.clear"), 128, 24, 89, 25);
    Edit3 = Edit(Panel2, 463, 23, 58, 22, BarFont(true));
    Button2 = Button(Panel2, Text("window.button.end"), 656, 24, 89, 25);
    Button4 = Button(Panel2, Text("window.button.info1"), 552, 8, 89, 25);
    Button5 = Button(Panel2, Text("window.button.axes"), 232, 16, 97, 19, BarFont(false));
    Button6 = Button(Panel2, Text("window.button.noAxes"), 232, 40, 97, 19, BarFont(false));
    Button8 = Button(Panel2, Text("window.button.info2"), 552, 40, 89, 25);
}

void TForm1::createPages()
{
    Panel3 = Place<Panel>(this, 8, 8, 849, 697, PageColour);
    Panel3->setFont(BarFont(true));
    Image3 = Place<PictureBox>(Panel3, 32, 8, 784, 634, InfoPicture(1));
    Button7 = Button(Panel3, Text("window.button.toProgram"), 344, 656, 153, 25);
    Panel4 = Place<Panel>(this, 8, 8, 761, 537, PageColour);
    Image4 = Place<PictureBox>(Panel4, 32, 40, 700, 400, InfoPicture(2));
    Button9 = Button(Panel4, Text("window.button.toProgram"), 312, 472, 137, 25);
    Panel4->hide();
}

// The controls' names, by which reports and tests know them.
void TForm1::nameControls()
{
    const QList<QPair<QWidget *, const char *>> named = {
        {Image1, "Image1"},         {Shape2, "Shape2"},   {Panel1, "Panel1"},   {Image2, "Image2"},
        {PaintBox1, "PaintBox1"},   {Shape1, "Shape1"},   {ScrollBar2, "ScrollBar2"},
        {ScrollBar1, "ScrollBar1"}, {Edit2, "Edit2"},     {Edit1, "Edit1"},     {Panel2, "Panel2"},
        {Label1, "Label1"},         {Shape3, "Shape3"},   {Button1, "Button1"}, {Button3, "Button3"},
        {Edit3, "Edit3"},           {Button2, "Button2"}, {Button4, "Button4"}, {Button5, "Button5"},
        {Button6, "Button6"},       {Button8, "Button8"}, {Panel3, "Panel3"},   {Image3, "Image3"},
        {Button7, "Button7"},       {Panel4, "Panel4"},   {Image4, "Image4"},   {Button9, "Button9"}};
    for (const auto &[control, name] : named)
        control->setObjectName(QString::fromLatin1(name));
}

void TForm1::bindHandlers()
{
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &TForm1::Button8Click);
    connect(Button9, &QPushButton::clicked, this, &TForm1::Button9Click);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TForm1::ScrollBar1Change);
    connect(ScrollBar2, &QScrollBar::valueChanged, this, &TForm1::ScrollBar2Change);
}

void TForm1::setFocusOrder()
{
    const QList<QWidget *> order = {ScrollBar2, ScrollBar1, Edit2,   Edit1,   Button1, Button3, Edit3,
                                    Button2,    Button4,    Button5, Button6, Button8, Button7, Button9};
    for (int k = 1; k < order.size(); ++k)
        setTabOrder(order[k - 1], order[k]);
    ScrollBar2->setFocus();
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    Shape2->setGeometry(rect());
    QWidget::resizeEvent(event);
}

bool TForm1::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        FormActivate();
    }
    return QWidget::event(e);
}

// Restoring the window repaints the display area, which wipes the drawing.
void TForm1::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::WindowStateChange) {
        const auto *change = static_cast<QWindowStateChangeEvent *>(e);
        if ((change->oldState() & Qt::WindowMinimized) && !isMinimized())
            PaintBox1->refresh();
    }
    QWidget::changeEvent(e);
}

// Qt paints every window through an off-screen buffer already; the work
// picture is made with the state and holds a copy of the source picture.
void TForm1::FormCreate()
{
    state.WorkBitmap = state.SourcePicture;
    PaintBox1->pen.colour = lens::Silver;
    lens::ResetModel(state, *PaintBox1);
    Pump();
    SetProgress(lens::IdleProgressWidth);
}

void TForm1::FormActivate()
{
    ShowReadout(Edit1, ScrollBar1->value());
    ShowReadout(Edit2, -ScrollBar2->value());
    UpdateOffsets();
    PlaceMarker();
}

void TForm1::Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

lens::Texts TForm1::Texts() const
{
    return lens::Texts(language_, QLocale().decimalPoint().toStdString());
}

QString TForm1::Text(const char *key) const
{
    return QString::fromStdString(Texts()(key));
}

// The information pages are pictures with their texts drawn in, one for
// each language the program carries (info1_en.png), the source language's
// without a suffix; a language without its own pictures shows those.
QImage TForm1::InfoPicture(int page) const
{
    const QString name = QStringLiteral(":/pages/info%1").arg(page);
    const QImage own(name + QStringLiteral("_%1.png").arg(QString::fromStdString(language_)));
    return own.isNull() ? QImage(name + QStringLiteral(".png")) : own;
}

QList<QPair<QWidget *, QString>> TForm1::CatalogueTexts() const
{
    QList<QPair<QWidget *, QString>> texts;
    for (QPushButton *button : {Button1, Button3, Button2, Button4, Button5, Button6, Button8, Button7, Button9})
        texts.append({button, button->text()});
    texts.append({Label1, Label1->text()});
    texts.append({Edit3, Text("run.wait")});
    return texts;
}

QString TForm1::Readout(int hundredths) const
{
    return QString::fromStdString(lens::ReadoutText(Texts(), hundredths));
}

// The narrow fields show the start of the text, sign included.
void TForm1::ShowReadout(QLineEdit *edit, int hundredths) const
{
    edit->setText(Readout(hundredths));
    edit->setCursorPosition(0);
}

lens::ScrollPositions TForm1::ScrollPositions() const
{
    return {ScrollBar1->value(), ScrollBar2->value()};
}

void TForm1::UpdateOffsets()
{
    lens::PlaceLens(state, ScrollPositions());
}

void TForm1::PlaceMarker()
{
    const lens::Place place = lens::LensMarkerPlace(state);
    Shape1->move(PaintBox1->x() + place.left, PaintBox1->y() + place.top);
}

// The width changes every five or six rows; resizing to the same width
// would still cost the window a layout pass.
void TForm1::SetProgress(int width)
{
    if (Shape3->width() != width)
        Shape3->resize(width, ProgressHeight);
}

// The reading, and beside it what theory says for this position: the star
// as a disc, as a point, and as a disc under the program's own lens, whose
// full angles the textbook formulas leave out.
void TForm1::MeasureBrightness()
{
    const lens::Texts texts = Texts();
    const lens::Reading reading = lens::ReadingOf(state, ScrollPositions());
    Edit3->setText(QString::fromStdString(lens::ReadingText(texts, reading)));
    Edit3->setToolTip(QString::fromStdString(lens::TheoryText(texts, reading)));
}

// "Start". Events are pumped between rows; when a scroll move there has
// shifted the lens, the rows start over, so the finished picture, the
// overlays and the reading always belong to the position the scroll bars
// hold at the end. A nested "Start" leaves a complete picture for the same
// position, which the remaining rows of this run rewrite unchanged.
void TForm1::Button1Click()
{
    ++runDepth_;
    lens::StartRun run(state, *PaintBox1);
    Edit3->setText(Text("run.wait"));
    Edit3->setToolTip({});
    Pump();
    run.placeLens(ScrollPositions());
    while (run.tracing()) {
        if (run.traceRow())
            Pump();
        SetProgress(run.progressWidth());
        run.follow(ScrollPositions());
    }
    run.showPicture(ScrollPositions());
    Button5->click();
    MeasureBrightness();
    if (--runDepth_ == 0)
        emit runFinished();
}

void TForm1::Button2Click()
{
    close();
}

void TForm1::Button3Click()
{
    PaintBox1->refresh();
    Edit3->setToolTip({});
    Pump();
    SetProgress(lens::IdleProgressWidth);
}

void TForm1::Button4Click()
{
    Panel3->show();
    HidePage(Panel4);
}

void TForm1::Button5Click()
{
    lens::DrawAxes(*PaintBox1);
}

void TForm1::Button6Click()
{
    PaintBox1->drawPicture(state.WorkBitmap);
    lens::DrawLensMarker(state, *PaintBox1, ScrollPositions());
}

void TForm1::Button7Click()
{
    HidePage(Panel3);
}

void TForm1::Button8Click()
{
    HidePage(Panel3);
    Panel4->show();
}

void TForm1::Button9Click()
{
    HidePage(Panel3);
    HidePage(Panel4);
}

// Hiding a page repaints what it covered, which wipes the display surface.
void TForm1::HidePage(Panel *page)
{
    if (page->isHidden())
        return;
    page->hide();
    PaintBox1->refresh();
}

void TForm1::ScrollBar1Change()
{
    ShowReadout(Edit1, ScrollBar1->value());
    LensMoved();
}

void TForm1::ScrollBar2Change()
{
    ShowReadout(Edit2, -ScrollBar2->value());
    LensMoved();
}

// What either scroll bar does after its readout: both offsets, the marker,
// the display wiped, events pumped, the progress bar back to idle.
void TForm1::LensMoved()
{
    UpdateOffsets();
    // The theory belonged to the position the lens has left.
    Edit3->setToolTip({});
    PlaceMarker();
    PaintBox1->refresh();
    Pump();
    SetProgress(lens::IdleProgressWidth);
}
