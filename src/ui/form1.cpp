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

const char *const FirstInfoPicturePath = ":/pages/info1.png";
const char *const SecondInfoPicturePath = ":/pages/info2.png";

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

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Form1"));
    setObjectName(QStringLiteral("Form1"));
    setFont(WindowFont());
    QPalette p = palette();
    p.setColor(QPalette::Window, WindowColour);
    setPalette(p);
    setAutoFillBackground(true);
    resize(894, 896);

    lens::SetSource(state, lensqt::LoadPicture(lensqt::SourcePicturePath));
    createControls();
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
    Label1->setText(QStringLiteral("Helligkeit (Verstärkung)"));
    Label1->setFont(BarFont(true));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette white = Label1->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(white);
    Shape3 = Place<ShapeWidget>(Panel2, 24, 55, 89, ProgressHeight, ShapeWidget::Figure::Rectangle,
                                QColor(128, 128, 128));
    Button1 = Button(Panel2, QStringLiteral("Start"), 24, 24, 89, 25);
    Button3 = Button(Panel2, QStringLiteral("Löschen"), 128, 24, 89, 25);
    Edit3 = Edit(Panel2, 463, 23, 58, 22, BarFont(true));
    Button2 = Button(Panel2, QStringLiteral("Ende"), 656, 24, 89, 25);
    Button4 = Button(Panel2, QStringLiteral("Info 1"), 552, 8, 89, 25);
    Button5 = Button(Panel2, QStringLiteral("Achsen"), 232, 16, 97, 19, BarFont(false));
    Button6 = Button(Panel2, QStringLiteral("keine Achsen"), 232, 40, 97, 19, BarFont(false));
    Button8 = Button(Panel2, QStringLiteral("Info 2"), 552, 40, 89, 25);
}

void TForm1::createPages()
{
    Panel3 = Place<Panel>(this, 8, 8, 849, 697, PageColour);
    Panel3->setFont(BarFont(true));
    Image3 = Place<PictureBox>(Panel3, 32, 8, 784, 634, QImage(FirstInfoPicturePath));
    Button7 = Button(Panel3, QStringLiteral("zum Programm"), 344, 656, 153, 25);
    Panel4 = Place<Panel>(this, 8, 8, 761, 537, PageColour);
    Image4 = Place<PictureBox>(Panel4, 32, 40, 700, 400, QImage(SecondInfoPicturePath));
    Button9 = Button(Panel4, QStringLiteral("zum Programm"), 312, 472, 137, 25);
    Panel4->hide();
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

// The texts in German, numbers with the system's decimal separator.
lens::Texts TForm1::Texts()
{
    return lens::Texts(lens::Texts::SourceLanguage, QLocale().decimalPoint().toStdString());
}

QString TForm1::Readout(int hundredths)
{
    return QString::fromStdString(lens::ReadoutText(Texts(), hundredths));
}

// The narrow fields show the start of the text, sign included.
void TForm1::ShowReadout(QLineEdit *edit, int hundredths)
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
    Edit3->setText(QString::fromStdString(Texts()("run.wait")));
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
