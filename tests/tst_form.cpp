/*
 * Drives the window TForm1 through its own controls and compares what it shows with literal values
 * and with pictures from SingleTrace. A FormFixture holds one window, opened before each test row
 * and destroyed after it, so that a row does not inherit scroll positions or drawings. Data
 * functions name controls by string, and control() turns these names into widgets of the current
 * window. The style and the default locale belong to the application and outlive a window:
 * initTestCase sets both, cleanup restores the locale, and the test that takes the style away puts
 * it back.
 */
#include "formfixture.h"

#include <QMessageBox>
#include <QTimer>

using namespace lens;

// Qt Test calls the private slots in the order of declaration, and calls a slot once for each row
// of its partner ending in _data. A failed QCOMPARE or QVERIFY returns from the function it stands
// in, so the rest of that row is skipped.
class TestForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void stacking();
    void initialState();
    void pages_data();
    void pages();
    void endCloses();
    void readouts_data();
    void readouts();
    void scrollKeys_data();
    void scrollKeys();
    void runShowsLensedPicture();
    void wipes_data();
    void wipes();
    void drawingUnderPageLeavesNoTrace();
    void activateRunsOnce();
    void eventsDuringRun_data();
    void eventsDuringRun();
    void styleLooks();
    void missingStyleReported();

private:
    QWidget *control(const QString &name) const;
    FormFixture f;
};

void TestForm::initTestCase()
{
    // Readouts such as "-0,70" are compared with their decimal comma, so the locale must not
    // depend on the machine.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The style holds for the whole application and is set before the first window exists.
    QVERIFY(StyleManager::trySetStyle(QStringLiteral("Aqua Light Slate")));
}

void TestForm::init()
{
    // A new window shows Panel3 and has its scroll bars at -70 and -20. Tests that need the panels
    // beneath call toProgram() first.
    f.open();
}

void TestForm::cleanup()
{
    // The window goes first, then the locale that readouts() may have changed. Restoring it here
    // also covers a row that failed and returned early.
    f.form.reset();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

// The map is built anew on each call because its pointers belong to the current window; a kept map
// would point into a destroyed one after the next cleanup(). A name it does not hold gives a null
// pointer, which controls() checks before use.
QWidget *TestForm::control(const QString &name) const
{
    if (name == QLatin1String("Form1"))
        return f.form.get();
    if (name == QLatin1String("PaintBox1"))
        return f.form->PaintBox1;
    const QMap<QString, QWidget *> all = {
        {"Image1", f.form->Image1},   {"Shape2", f.form->Shape2},       {"Panel1", f.form->Panel1},
        {"Image2", f.form->Image2},   {"Shape1", f.form->Shape1},       {"ScrollBar2", f.form->ScrollBar2},
        {"ScrollBar1", f.form->ScrollBar1}, {"Edit2", f.form->Edit2},   {"Edit1", f.form->Edit1},
        {"Panel2", f.form->Panel2},   {"Label1", f.form->Label1},       {"Shape3", f.form->Shape3},
        {"Button1", f.form->Button1}, {"Button3", f.form->Button3},     {"Edit3", f.form->Edit3},
        {"Button2", f.form->Button2}, {"Button4", f.form->Button4},     {"Button5", f.form->Button5},
        {"Button6", f.form->Button6}, {"Button8", f.form->Button8},     {"Panel3", f.form->Panel3},
        {"Image3", f.form->Image3},   {"Button7", f.form->Button7},     {"Panel4", f.form->Panel4},
        {"Image4", f.form->Image4},   {"Button9", f.form->Button9}};
    return all.value(name);
}

void TestForm::controls_data()
{
    // The row name is also the key that controls() hands to control(), so it has to be a widget's
    // name. Geometry is relative to the parent: Button1 at (24, 24) in Panel2, itself at (8, 464),
    // appears at (32, 488) in the window.
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("bold");
    // In creation order; a later sibling lies above an earlier one.
    QTest::addRow("Image1") << "Form1" << QRect(16, 568, 700, 400) << "" << false;
    QTest::addRow("Shape2") << "Form1" << QRect(0, 0, 894, 896) << "" << false;
    QTest::addRow("Panel1") << "Form1" << QRect(8, 8, 761, 449) << "" << false;
    QTest::addRow("Image2") << "Panel1" << QRect(16, 16, 700, 400) << "" << false;
    // The same rectangle as Image2, so a point on the drawing layer and the picture point beneath
    // it share coordinates.
    QTest::addRow("PaintBox1") << "Panel1" << QRect(16, 16, 700, 400) << "" << false;
    // This place follows from the starting scroll positions: the marker stands at (361, 211) for
    // zero scroll, and the lens offsets -66 and -19 bring it to (295, 192).
    QTest::addRow("Shape1") << "Panel1" << QRect(295, 192, 11, 11) << "" << false;
    QTest::addRow("ScrollBar2") << "Panel1" << QRect(725, 66, 12, 297) << "" << false;
    QTest::addRow("ScrollBar1") << "Panel1" << QRect(76, 425, 577, 12) << "" << false;
    QTest::addRow("Edit2") << "Panel1" << QRect(720, 368, 33, 19) << "" << false;
    QTest::addRow("Edit1") << "Panel1" << QRect(660, 420, 33, 19) << "" << false;
    QTest::addRow("Panel2") << "Form1" << QRect(8, 464, 761, 81) << "" << true;
    QTest::addRow("Label1") << "Panel2" << QRect(357, 15, 100, 34) << "Helligkeit (Verstärkung)" << true;
    QTest::addRow("Shape3") << "Panel2" << QRect(24, 55, 2, 12) << "" << false;
    QTest::addRow("Button1") << "Panel2" << QRect(24, 24, 89, 25) << "Start" << true;
    QTest::addRow("Button3") << "Panel2" << QRect(128, 24, 89, 25) << "Löschen" << true;
    QTest::addRow("Edit3") << "Panel2" << QRect(463, 23, 58, 22) << "" << true;
    QTest::addRow("Button2") << "Panel2" << QRect(656, 24, 89, 25) << "Ende" << true;
    QTest::addRow("Button4") << "Panel2" << QRect(552, 8, 89, 25) << "Info 1" << true;
    QTest::addRow("Button5") << "Panel2" << QRect(232, 16, 97, 19) << "Achsen" << false;
    QTest::addRow("Button6") << "Panel2" << QRect(232, 40, 97, 19) << "keine Achsen" << false;
    QTest::addRow("Button8") << "Panel2" << QRect(552, 40, 89, 25) << "Info 2" << true;
    // While shown, this page reaches down to y = 705 and covers Panel1 and Panel2 completely.
    QTest::addRow("Panel3") << "Form1" << QRect(8, 8, 849, 697) << "" << true;
    QTest::addRow("Image3") << "Panel3" << QRect(32, 8, 784, 634) << "" << false;
    QTest::addRow("Button7") << "Panel3" << QRect(344, 656, 153, 25) << "zum Programm" << true;
    QTest::addRow("Panel4") << "Form1" << QRect(8, 8, 761, 537) << "" << false;
    QTest::addRow("Image4") << "Panel4" << QRect(32, 40, 700, 400) << "" << false;
    QTest::addRow("Button9") << "Panel4" << QRect(312, 472, 137, 25) << "zum Programm" << true;
}

void TestForm::controls()
{
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(bool, bold);
    // Captions are compared for buttons and labels, boldness for these and for line edits. Shapes,
    // pictures, scroll bars and panels are held to their parent and geometry.
    QWidget *widget = control(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), control(parent));
    QCOMPARE(widget->geometry(), geometry);
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(button->text(), caption);
        // In a dialog a default or auto-default button answers the Enter key pressed in another
        // control, so neither flag may be set.
        QVERIFY(!button->isDefault() && !button->autoDefault());
    }
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), caption);
    if (qobject_cast<QPushButton *>(widget) || qobject_cast<QLabel *>(widget) || qobject_cast<QLineEdit *>(widget))
        QCOMPARE(widget->font().bold(), bold);
}

// Siblings stack in creation order; only the drawing layer is raised,
// above the marker that its drawing covers.
void TestForm::stacking()
{
    // PaintBox1 is left out: raise() moves a widget to the end of its parent's child list and so
    // out of creation order. It is checked by itself at the end.
    const QList<QWidget *> created = {
        f.form->Image1, f.form->Shape2, f.form->Panel1, f.form->Image2,  f.form->Shape1,  f.form->ScrollBar2,
        f.form->ScrollBar1, f.form->Edit2, f.form->Edit1, f.form->Panel2, f.form->Label1, f.form->Shape3,
        f.form->Button1, f.form->Button3, f.form->Edit3, f.form->Button2, f.form->Button4, f.form->Button5,
        f.form->Button6, f.form->Button8, f.form->Panel3, f.form->Image3, f.form->Button7, f.form->Panel4,
        f.form->Image4, f.form->Button9};
    // The 26 widgets give 325 pairs, but positions in a child list mean something just within one
    // parent: Panel2 and Panel3 are compared, Image1 and Image2 are passed over.
    for (int k = 1; k < created.size(); ++k) {
        for (int e = 0; e < k; ++e) {
            if (created[e]->parentWidget() != created[k]->parentWidget())
                continue;
            const QObjectList siblings = created[k]->parentWidget()->children();
            QVERIFY(siblings.indexOf(created[e]) < siblings.indexOf(created[k]));
        }
    }
    QCOMPARE(f.form->Panel1->children().last(), f.form->PaintBox1);
}

void TestForm::initialState()
{
    // The starting values hang together: scroll positions -70 and -20 give the readouts "-0,70"
    // and "0,20", the vertical one with its sign turned, and the lens offsets -66 and -19.
    TForm1 &form = *f.form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(form.size(), QSize(894, 896));
    QCOMPARE(form.Shape3->width(), 2);
    QCOMPARE(form.Edit3->text(), QString());
    QVERIFY(form.Panel3->isVisible());
    QVERIFY(form.Panel4->isHidden());
    QVERIFY(form.Image1->isHidden());
    QCOMPARE(QApplication::focusWidget(), form.ScrollBar2);
    QCOMPARE(form.Edit1->text(), QStringLiteral("-0,70"));
    QCOMPARE(form.Edit2->text(), QStringLiteral("0,20"));
    // Edit1 is read-only but enabled, so it has a place in the Tab order below; Edit2 is disabled
    // and has none.
    QVERIFY(form.Edit1->isReadOnly() && form.Edit1->isEnabled());
    QVERIFY(form.Edit2->isReadOnly() && !form.Edit2->isEnabled());
    QVERIFY(!form.Edit3->isReadOnly());
    QCOMPARE(form.lensState().LensOffsetX, -66);
    QCOMPARE(form.lensState().LensOffsetY, -19);
    QCOMPARE(form.lensState().DeflectionTable[540], 519);
    QCOMPARE(form.PaintBox1->pen.colour, Silver);
    QCOMPARE(form.ScrollBar1->minimum(), -340);
    QCOMPARE(form.ScrollBar1->maximum(), 340);
    QCOMPARE(form.ScrollBar2->minimum(), -120);
    QCOMPARE(form.ScrollBar2->maximum(), 120);

    // The focus order, panel by panel; the disabled readout is skipped.
    const QList<QWidget *> order = {form.ScrollBar1, form.Edit1,   form.Button1, form.Button3, form.Edit3,
                                    form.Button2,    form.Button4, form.Button5, form.Button6, form.Button8,
                                    form.Button7};
    // The focus begins on ScrollBar2, so the first Tab must reach ScrollBar1. Button9 is not in
    // the list because Panel4 is hidden, and hidden widgets take no focus.
    for (QWidget *next : order) {
        QTest::keyClick(&form, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void TestForm::pages_data()
{
    // Each row starts with Button7, because the first page is up in a new window and lies over the
    // other buttons. The two flags stand for Panel3 and Panel4 after the last click; states
    // between clicks are not compared.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("firstShown");
    QTest::addColumn<bool>("secondShown");
    QTest::addRow("zum Programm") << QStringList{"Button7"} << false << false;
    QTest::addRow("Info 2") << QStringList{"Button7", "Button8"} << false << true;
    QTest::addRow("Info 2, zum Programm") << QStringList{"Button7", "Button8", "Button9"} << false << false;
    QTest::addRow("Info 1") << QStringList{"Button7", "Button4"} << true << false;
    QTest::addRow("Info 1, zum Programm") << QStringList{"Button7", "Button4", "Button7"} << false << false;
}

void TestForm::pages()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, firstShown);
    QFETCH(bool, secondShown);
    for (const QString &name : clicks)
        ClickAsUser(control(name));
    QCOMPARE(f.form->Panel3->isVisible(), firstShown);
    QCOMPARE(f.form->Panel4->isVisible(), secondShown);
}

void TestForm::endCloses()
{
    // The button that closes the window lies under the first page, which has to be left first. The
    // fixture still owns the form after it closes, so its visibility can be asked.
    f.toProgram();
    ClickAsUser(f.form->Button2);
    QVERIFY(!f.form->isVisible());
}

void TestForm::readouts_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("scrollX");
    QTest::addColumn<int>("scrollY");
    QTest::addColumn<QString>("readoutX");
    QTest::addColumn<QString>("readoutY");
    QTest::addColumn<QPoint>("marker");
    // The readout is the position divided by 100, with the vertical sign turned. The marker moves
    // 0.95 pixels a step from (361, 211): 340 steps make 323 pixels, so x is 684 or 38, and 120
    // steps make 114, so y is 325 or 97.
    const QLocale german(QLocale::German, QLocale::Germany), swedish(QLocale::Swedish, QLocale::Sweden),
        english(QLocale::English, QLocale::UnitedStates);
    QTest::addRow("de, right bottom") << german << 340 << 120 << "3,40" << "-1,20" << QPoint(684, 325);
    QTest::addRow("de, left top") << german << -340 << -120 << "-3,40" << "1,20" << QPoint(38, 97);
    QTest::addRow("sv, left top") << swedish << -340 << -120 << "-3,40" << "1,20" << QPoint(38, 97);
    // Turning the sign of a vertical zero must not produce "-0,00".
    QTest::addRow("sv, centre") << swedish << 0 << 0 << "0,00" << "0,00" << QPoint(361, 211);
    // One step is less than a pixel, yet rounding moves the marker a whole one: -0.95 becomes -1,
    // so x goes from 361 to 360.
    QTest::addRow("en, one step") << english << -1 << 1 << "-0.01" << "-0.01" << QPoint(360, 212);
}

void TestForm::readouts()
{
    QFETCH(QLocale, locale);
    QFETCH(int, scrollX);
    QFETCH(int, scrollY);
    QFETCH(QString, readoutX);
    QFETCH(QString, readoutY);
    QFETCH(QPoint, marker);
    // The locale has to be in place before the bars move, since a change of value rewrites the
    // readouts. Rows need values other than -70 and -20: setValue() with the current value emits
    // no signal, and the old text would stay.
    QLocale::setDefault(locale);
    f.form->ScrollBar1->setValue(scrollX);
    f.form->ScrollBar2->setValue(scrollY);
    QCOMPARE(f.form->Edit1->text(), readoutX);
    QCOMPARE(f.form->Edit2->text(), readoutY);
    QCOMPARE(f.form->lensState().LensOffsetX, PositionToOffset(scrollX));
    QCOMPARE(f.form->lensState().LensOffsetY, PositionToOffset(scrollY));
    QCOMPARE(f.form->Shape1->pos(), marker);
}

void TestForm::scrollKeys_data()
{
    // The bar starts at -20. Arrows move it by 1 and page keys by 10, so Down gives -19 and Page
    // Down -10; Home and End go to the limits.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::addRow("down arrow") << int(Qt::Key_Down) << -19;
    QTest::addRow("up arrow") << int(Qt::Key_Up) << -21;
    QTest::addRow("page down") << int(Qt::Key_PageDown) << -10;
    QTest::addRow("page up") << int(Qt::Key_PageUp) << -30;
    QTest::addRow("home") << int(Qt::Key_Home) << -120;
    QTest::addRow("end") << int(Qt::Key_End) << 120;
}

// The vertical bar has the focus at start, even under the first page.
void TestForm::scrollKeys()
{
    QFETCH(int, key);
    QFETCH(int, expected);
    // The key is sent to the window, not to ScrollBar2, so it reaches the bar by way of the focus,
    // as a typed key does.
    QTest::keyClick(f.form->windowHandle(), Qt::Key(key));
    QCOMPARE(f.form->ScrollBar2->value(), expected);
    // The value grows downwards and the readout upwards: -19 is written as "0,19".
    QCOMPARE(f.form->Edit2->text(), QString::fromStdString(FormatFixed(-expected / 100.0, 2, ",")));
    QCOMPARE(f.form->Shape3->width(), 2);
}

void TestForm::runShowsLensedPicture()
{
    f.toProgram();
    ClickAsUser(f.form->Button1);
    // SingleTrace takes scroll positions, hence -70 and -20, while the lens centre below is found
    // from the offsets -66 and -19.
    const Picture expected = SingleTrace(-70, -20);
    QVERIFY(f.form->lensState().WorkBitmap == expected);
    QCOMPARE(f.form->Shape3->width(), 87);

    // Away from the ring, the disc and the axes the display shows the trace.
    const QImage shown = GrabDisplay(*f.form);
    const int lensX = StarX - 66, lensY = StarY - 19;
    int compared = 0;
    for (int y = 0; y < Picture::Height; ++y) {
        for (int x = 0; x < Picture::Width; ++x) {
            const double d = std::hypot(x - lensX, y - lensY);
            if (x == StarX || y == StarY || (d > 92 && d < 98) || d < 8)
                continue;
            QCOMPARE(shown.pixel(x, y), Rgb(expected.pixel(x, y)));
            ++compared;
        }
    }
    // Guards against a loop that skips nearly everything. Of the 280000 pixels in a 700 by 400
    // picture the axes take about 1100, the ring's band 3600 and the disc 200, so about 275000 are
    // compared.
    QVERIFY(compared > 200000);
}

void TestForm::wipes_data()
{
    // An action is the name of a control, except "restore", which names no widget and has its own
    // branch in wipes(). The scroll bar is stepped there rather than clicked.
    QTest::addColumn<QString>("action");
    QTest::addRow("Löschen") << "Button3";
    QTest::addRow("scroll arrow") << "ScrollBar1";
    QTest::addRow("Info 2 and back") << "Button8";
    QTest::addRow("minimise and restore") << "restore";
}

// Every wipe shows the reference picture and the marker again.
void TestForm::wipes()
{
    QFETCH(QString, action);
    TForm1 &form = *f.form;
    f.toProgram();
    ClickAsUser(form.Button1);
    // Kept to show that a wipe clears the picture but leaves the brightness of the last run
    // standing.
    const QString reading = form.Edit3->text();
    QVERIFY(GrabDisplay(form) != form.Image2->image());

    if (action == QLatin1String("ScrollBar1")) {
        form.ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(form.Edit1->text(), QStringLiteral("-0,69"));
    } else if (action == QLatin1String("restore")) {
        form.showMinimized();
        form.showNormal();
    } else {
        ClickAsUser(control(action));
        if (action == QLatin1String("Button8"))
            ClickAsUser(form.Button9);
    }
    // Lets pending events, repaints among them, be handled before the display is grabbed.
    QTest::qWait(0);
    const QImage shown = GrabDisplay(form);
    // Shape1 and PaintBox1 share a parent, so subtracting positions gives picture coordinates:
    // (295, 192) less (16, 16) is (279, 176). The geometry is read after the action because
    // scrolling can move the marker.
    const QRect marker = form.Shape1->geometry().translated(-form.PaintBox1->pos());
    for (int y = 0; y < Picture::Height; ++y)
        for (int x = 0; x < Picture::Width; ++x)
            if (!marker.contains(x, y))
                QCOMPARE(shown.pixel(x, y), form.Image2->image().pixel(x, y));
    QCOMPARE(shown.pixel(marker.center()), qRgb(128, 128, 128));
    QCOMPARE(form.Edit3->text(), reading);
    QCOMPARE(form.PaintBox1->brush.colour, DisplaySurface::RepaintBrushColour);
    // The width of Shape3 is pinned for the clear button and the scroll step; for the other two
    // actions the test makes no statement about it.
    if (action != QLatin1String("Button8") && action != QLatin1String("restore"))
        QCOMPARE(form.Shape3->width(), 2);
}

void TestForm::drawingUnderPageLeavesNoTrace()
{
    TForm1 &form = *f.form;
    QVERIFY(form.Panel3->isVisible());
    // The button is called directly because Panel3 covers it, and a mouse click at its place would
    // land on the page.
    form.Button6->click();
    ClickAsUser(form.Button7);
    QCOMPARE(GrabDisplay(form).pixel(10, 10), form.Image2->image().pixel(10, 10));
    // Zero is a fully transparent pixel: the layer holds nothing at the star, where the two axes
    // would cross.
    QVERIFY(form.PaintBox1->layer().pixel(StarX, StarY) == 0);
}

void TestForm::activateRunsOnce()
{
    TForm1 &form = *f.form;
    // This value does not come from the scroll bars, so it works as a tracer: if a second
    // activation repeated the setup, the offset would be back at -66.
    form.lensState().LensOffsetX = 5;
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.lensState().LensOffsetX, 5);
}

void TestForm::eventsDuringRun_data()
{
    // The numbers count pumps, and 0 means that the event is not sent. In rows with both events,
    // the smaller number comes first.
    QTest::addColumn<int>("scrollAtPump");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("startAtPump");
    QTest::addRow("scroll mid-run") << 20 << false << 0;
    QTest::addRow("scroll in the last pump") << 34 << false << 0;
    QTest::addRow("vertical scroll mid-run") << 20 << true << 0;
    QTest::addRow("vertical scroll in the last pump") << 34 << true << 0;
    QTest::addRow("second Start") << 0 << false << 12;
    QTest::addRow("scroll, then second Start") << 5 << false << 20;
    QTest::addRow("second Start, then scroll") << 30 << false << 8;
    QTest::addRow("second Start, then vertical scroll") << 30 << true << 8;
}

// Whatever arrives during a run's pumps, the finished picture, its
// overlays, the marker and the reading belong to the position the scroll
// bars hold at the end: they are those of a plain run there.
void TestForm::eventsDuringRun()
{
    QFETCH(int, scrollAtPump);
    QFETCH(bool, vertical);
    QFETCH(int, startAtPump);
    TForm1 &form = *f.form;
    f.toProgram();
    int nestedRuns = 0;
    QScrollBar *bar = vertical ? form.ScrollBar2 : form.ScrollBar1;
    const int moveTo = vertical ? 60 : 0;
    // Both callbacks are registered before the click because the run happens inside click(). They
    // refer to local variables, so they have to fire while this function is still running.
    if (scrollAtPump)
        AtPump(scrollAtPump, [&] { bar->setValue(moveTo); });
    if (startAtPump)
        AtPump(startAtPump, [&] {
            ++nestedRuns;
            // One run is under way here, and the click starts a second inside it. QVERIFY leaves
            // just the lambda, so the count compared after the run shows that the lambda was
            // entered once.
            QVERIFY(form.runDepth() == 1);
            form.Button1->click();
        });
    form.Button1->click();
    QCOMPARE(form.runDepth(), 0);
    QCOMPARE(nestedRuns, startAtPump ? 1 : 0);

    // A bar that was not moved keeps its starting position: a vertical move ends at (-70, 60), a
    // horizontal one at (0, -20), no move at (-70, -20).
    const ScrollPositions end{scrollAtPump && !vertical ? moveTo : -70, scrollAtPump && vertical ? moveTo : -20};
    const Picture expected = SingleTrace(end.x, end.y);
    QVERIFY(form.lensState().WorkBitmap == expected);
    QCOMPARE(form.Edit3->text(), QString::fromStdString(FormatFixed(MeasureBrightness(expected), 2, ",")));
    QCOMPARE(form.lensState().LensOffsetX, PositionToOffset(end.x));
    QCOMPARE(form.lensState().LensOffsetY, PositionToOffset(end.y));
    QCOMPARE(GrabDisplay(form).pixel(10, 10), Rgb(expected.pixel(10, 10)));

    // A plain run there, in a window that has seen as many Starts: the
    // ring takes the pen colour the last drawing left.
    TForm1 plain;
    plain.show();
    QVERIFY(QTest::qWaitForWindowActive(&plain));
    plain.Button7->click();
    plain.ScrollBar1->setValue(end.x);
    plain.ScrollBar2->setValue(end.y);
    // One pass for the first Start and one for a nested run: with nestedRuns at 1 the loop runs
    // twice.
    for (int run = 0; run <= nestedRuns; ++run)
        plain.Button1->click();
    QCOMPARE(GrabDisplay(form), GrabDisplay(plain));
    QCOMPARE(form.Shape1->pos(), plain.Shape1->pos());
    QCOMPARE(form.Edit3->text(), plain.Edit3->text());
}

void TestForm::styleLooks()
{
    // Grabbed before the style sheet is removed, since the sheet is shared by the whole
    // application.
    const QImage styled = f.form->grab().toImage();
    QVERIFY(StyleManager::styleNames().contains(QStringLiteral("Aqua Light Slate")));
    // A style is found whatever the case of its letters.
    QVERIFY(StyleManager::trySetStyle(QStringLiteral("aQUA lIGHT sLATE")));
    qApp->setStyleSheet(QString());
    TForm1 plain;
    plain.show();
    QVERIFY(QTest::qWaitForWindowActive(&plain));
    ClickAsUser(plain.Button7);
    const QImage look = plain.grab().toImage();
    // This is (13, 534) in the window, a spot in Panel2 with no control on it.
    const QPoint inPanel2 = plain.Panel2->mapTo(&plain, QPoint(5, 70));
    QCOMPARE(look.pixel(inPanel2), qRgb(65, 65, 65));
    QCOMPARE(plain.Label1->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(styled.pixel(inPanel2) != qRgb(65, 65, 65));
    // Shapes and pictures keep their own colours either way.
    QCOMPARE(look.pixel(plain.Shape1->mapTo(&plain, QPoint(5, 5))), qRgb(128, 128, 128));
    QCOMPARE(look.pixel(plain.Image2->mapTo(&plain, QPoint(StarX, StarY))), qRgb(255, 255, 0));
    // This point lies beyond the panels, where Shape2 fills the window.
    QCOMPARE(look.pixel(890, 890), qRgb(79, 79, 79));
    // initTestCase does not run again, so the tests that follow need the style put back here.
    QVERIFY(StyleManager::trySetStyle(QStringLiteral("Aqua Light Slate")));
}

void TestForm::missingStyleReported()
{
    QString title, text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // setStyle() does not return while its box is open, so this work is queued beforehand and runs
    // in the box's own event loop. The texts are copied because the box is not there to ask
    // afterwards; the click on its button lets setStyle() return.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        box->buttons().first()->click();
    });
    const QString before = qApp->styleSheet();
    QVERIFY(!StyleManager::setStyle(QStringLiteral("Gibt Es Nicht")));
    QCOMPARE(title, QStringLiteral("Fehler"));
    QCOMPARE(text, QStringLiteral("Stil 'Gibt Es Nicht' nicht gefunden"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QStringList{QStringLiteral("S&chließen")});
    // A style that is not found must leave the present sheet as it was.
    QCOMPARE(qApp->styleSheet(), before);
}

// QTEST_MAIN supplies a main() with the QApplication that widgets need. The .moc include has to
// follow the class, because its generated code needs the full definition, which stands in this
// .cpp file.
QTEST_MAIN(TestForm)
#include "tst_form.moc"
