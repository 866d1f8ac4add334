// Random user input, from a fixed seed, through real event delivery: clicks
// at window coordinates, scroll-bar arrows, tracks and thumb drags, keys,
// the information pages, minimise and restore, and input that arrives
// during a run's event pumps. After every finished run the picture, the
// reading, the display and the controls must agree with the scroll bars.
//
//   LENSSIM_EXERCISER_SEED=<n>     another sequence (the default is 1)
//   LENSSIM_EXERCISER_ACTIONS=<n>  more or fewer top-level actions
//
// A failure prints the seed and every action since the window was opened;
// running with the same seed repeats the sequence.

#include "formfixture.h"

#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace lens;

namespace {

constexpr quint32 DefaultSeed = 1;
constexpr int DefaultActions = 3000;
// This is tested between inputs, not between steps, so a plan can exceed it: four steps followed
// by a drag of six make ten.
constexpr int MaxPostedSteps = 5;
// No step is posted for a later pump than this, and settle() derives its limit on waiting from it.
constexpr int LastPump = 45;

// An unset variable and one that does not hold an integer both give the fallback.
int EnvironmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// The decimal sign comes from the default locale, which initTestCase sets to German before a
// window exists, so the expected texts carry a comma.
QString Reading(double value)
{
    return QString::fromStdString(FormatFixed(value, 2, QLocale().decimalPoint().toStdString()));
}

QString Describe(const QPoint &p)
{
    return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
}

// Where the thumb of a bar lies now, in window coordinates.
QRect ThumbInWindow(QScrollBar *bar)
{
    // The option is filled by hand because QScrollBar::initStyleOption is protected. The style
    // needs range, position and page step to work out the length and place of the thumb.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
    // The style answers in the bar's own coordinates, but the mouse events are sent to the window,
    // hence the shift.
    return thumb.translated(bar->mapTo(bar->window(), QPoint(0, 0)));
}

// One step of user input, run at once or at a later event pump.
struct Step {
    QString what;
    // Runs possibly long after the step was planned, so it looks at the window's state itself
    // instead of relying on what held at planning time.
    std::function<void()> run;
};
using Plan = std::vector<Step>;

struct Counters {
    int actions = 0;
    // Includes steps that found the window closed or minimised and therefore did nothing.
    int steps = 0;
    int duringRun = 0;
    int nestedStarts = 0;
    int runs = 0;
    int displaysCompared = 0;
    int windowsOpened = 0;
};

// Works in two phases: the planning methods draw the random numbers and return steps, and
// perform() carries the steps out, at once or at a pump. The steps draw no numbers themselves, so
// running them leaves the generator alone. They hold this object and widgets of the current window
// by pointer; the window may therefore be replaced only when nothing is posted any more, which
// act() ensures by calling settle() first.
class Exerciser {
public:
    explicit Exerciser(quint32 seed) : seed_(seed), random_(seed) {}

    void openWindow();
    void act(int index);
    void settle();
    const QString &failure() const { return failure_; }
    const Counters &counters() const { return counters_; }
    QString history() const { return log_.join(QLatin1Char('\n')); }

private:
    // Both ends are included. The standard does not fix how the distribution maps the generator's
    // output, so a seed repeats its sequence only with the same standard library.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    Plan randomInput();
    Plan clickButton();
    Plan clickControl(QWidget *control, const QString &name);
    Plan clickArrow();
    Plan clickTrack();
    Plan dragThumb();
    Plan pressKey();
    Plan minimiseAndRestore();
    Plan postedDuringRun();
    QScrollBar *randomBar(QString &name);

    void perform(const Step &step, int pump);
    bool windowTakesInput() const;
    void fail(const QString &why);
    void checkRun();
    void checkControls();
    void checkDisplay(const Picture &work);

    quint32 seed_;
    std::mt19937 random_;
    std::unique_ptr<TForm1> form_;
    Counters counters_;
    QStringList log_;
    QString failure_;
    QString action_;
    // Steps handed to AtPump that have not arrived yet.
    int pending_ = 0;
    // True from a press on a thumb until its release, by the drag's own last step or by settle().
    bool dragging_ = false;
};

void Exerciser::openWindow()
{
    // The old window goes first; assigning the new one directly would build it while the old one
    // still exists.
    form_.reset();
    form_ = std::make_unique<TForm1>();
    // Nested runs are checked too, since this is called for each finished run. The connection has
    // no context object and ends with the window that sends the signal, so nothing has to be
    // undone before the next window.
    QObject::connect(form_.get(), &TForm1::runFinished, [this] { checkRun(); });
    // Connected after the window's own handler: a depth above zero now means
    // this "Start" ran inside another one.
    QObject::connect(form_->Button1, &QPushButton::clicked, [this] { counters_.nestedStarts += form_->runDepth() > 0; });
    form_->show();
    if (!QTest::qWaitForWindowActive(form_.get()))
        fail(QStringLiteral("the window did not become active"));
    ++counters_.windowsOpened;
    log_.clear();
    log_ << QStringLiteral("(window opened)");
}

// Only records, so the caller carries on; perform(), act() and the test's loop look at the text
// and stop. The first failure is kept because later ones may merely follow from it.
void Exerciser::fail(const QString &why)
{
    if (failure_.isEmpty())
        failure_ = QStringLiteral("after %1: %2").arg(action_, why);
}

bool Exerciser::windowTakesInput() const
{
    return form_->isVisible() && !form_->isMinimized();
}

void Exerciser::perform(const Step &step, int pump)
{
    // After a failure nothing more is played or logged, so the history ends close to the cause.
    if (!failure_.isEmpty())
        return;
    ++counters_.steps;
    // Read before the step runs, because the step itself may start a run.
    const int depth = form_->runDepth();
    counters_.duringRun += depth > 0;
    QString line = QStringLiteral("  %1").arg(step.what);
    if (pump)
        line += QStringLiteral("  [posted, pump %1, run depth %2]").arg(pump).arg(depth);
    // Logged before running: a key step appends the focus to this line, and steps arriving inside
    // a run must come after the one that started it.
    log_ << line;
    step.run();
}

// A top-level action; posted steps and everything they start finish here.
void Exerciser::act(int index)
{
    ++counters_.actions;
    const Plan plan = chance(12) ? postedDuringRun() : randomInput();
    action_ = QStringLiteral("action %1").arg(index);
    log_ << QStringLiteral("#%1").arg(index);
    for (const Step &step : plan)
        perform(step, 0);
    settle();
    if (!failure_.isEmpty())
        return;
    if (form_->runDepth() != 0)
        fail(QStringLiteral("a run is still going on at the top level"));
    checkControls();
    // "Ende" has closed the window. It is replaced only here, where the run depth is zero, so no
    // run of the old window is still on the stack when it is destroyed.
    if (!form_->isVisible() && failure_.isEmpty())
        openWindow();
}

// Runs whatever is still posted, and lets go of a thumb still held.
void Exerciser::settle()
{
    // The limit of 450 passes turns a step that never arrives into a failure instead of an endless
    // loop.
    for (int passes = 0; pending_ > 0 && passes < 10 * LastPump; ++passes)
        QCoreApplication::processEvents();
    if (pending_ > 0)
        fail(QStringLiteral("posted input never arrived"));
    if (dragging_) {
        // A button still held would make the next action's click part of the old drag.
        QTest::mouseRelease(form_->windowHandle(), Qt::LeftButton, {}, QPoint(0, 0));
        dragging_ = false;
    }
    QCoreApplication::processEvents();
}

Plan Exerciser::randomInput()
{
    // Buttons get three cases in ten plus 70 percent of the last one, 37 percent in all;
    // minimising gets the remaining 3 percent.
    switch (pick(0, 9)) {
    case 0:
    case 1:
    case 2:
        return clickButton();
    case 3:
        return clickArrow();
    case 4:
        return clickTrack();
    case 5:
    case 6:
        return dragThumb();
    case 7:
    case 8:
        return pressKey();
    default:
        return chance(30) ? minimiseAndRestore() : clickButton();
    }
}

// Clicks land wherever the button would be; a page above it takes them.
Plan Exerciser::clickControl(QWidget *control, const QString &name)
{
    // The point is fixed at planning time, while whether the window takes input is asked only when
    // the click is played.
    const QPoint at = CentreInWindow(control);
    return {{QStringLiteral("click %1 at %2").arg(name, Describe(at)), [this, at] {
                 if (windowTakesInput())
                     QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, at);
             }}};
}

Plan Exerciser::clickButton()
{
    TForm1 &f = *form_;
    const std::vector<std::pair<QWidget *, QString>> buttons = {
        {f.Button1, "Start"},  {f.Button1, "Start"},        {f.Button3, "Löschen"}, {f.Button2, "Ende"},
        {f.Button4, "Info 1"}, {f.Button5, "Achsen"},       {f.Button6, "keine Achsen"}, {f.Button8, "Info 2"},
        {f.Button7, "zum Programm (Info 1)"}, {f.Button9, "zum Programm (Info 2)"}};
    // Ende restarts the program; keep it rarer than the rest.
    std::size_t k = std::size_t(pick(0, int(buttons.size()) - 1));
    // "Ende" is one entry in ten and kept a quarter of the time, so it comes up in 2.5 percent of
    // the draws. The other 7.5 percent go to entry 0, "Start", which with its two entries reaches
    // 27.5 percent.
    if (buttons[k].first == f.Button2 && !chance(25))
        k = 0;
    return clickControl(buttons[k].first, buttons[k].second);
}

QScrollBar *Exerciser::randomBar(QString &name)
{
    const bool horizontal = chance(50);
    name = horizontal ? QStringLiteral("ScrollBar1") : QStringLiteral("ScrollBar2");
    return horizontal ? form_->ScrollBar1 : form_->ScrollBar2;
}

// The arrow buttons are 12 pixels long at each end of a bar.
Plan Exerciser::clickArrow()
{
    QString name;
    QScrollBar *bar = randomBar(name);
    const bool atEnd = chance(50);
    const bool horizontal = bar->orientation() == Qt::Horizontal;
    // Six pixels from either end is the middle of an arrow: on a bar 200 long, 6 or 194.
    const int along = atEnd ? (horizontal ? bar->width() : bar->height()) - 6 : 6;
    const QPoint local = horizontal ? QPoint(along, bar->height() / 2) : QPoint(bar->width() / 2, along);
    const QPoint at = bar->mapTo(bar->window(), local);
    return {{QStringLiteral("click %1 %2 arrow at %3").arg(name, atEnd ? "add" : "sub", Describe(at)), [this, at] {
                 if (windowTakesInput())
                     QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, at);
             }}};
}

// Anywhere between the arrows: the page steps towards it, or on the thumb nothing.
Plan Exerciser::clickTrack()
{
    QString name;
    QScrollBar *bar = randomBar(name);
    const bool horizontal = bar->orientation() == Qt::Horizontal;
    // Leaves out both arrows: on a bar 200 long this picks from 12 to 187.
    const int along = pick(12, (horizontal ? bar->width() : bar->height()) - 13);
    const QPoint local = horizontal ? QPoint(along, bar->height() / 2) : QPoint(bar->width() / 2, along);
    const QPoint at = bar->mapTo(bar->window(), local);
    return {{QStringLiteral("click %1 track at %2").arg(name, Describe(at)), [this, at] {
                 if (windowTakesInput())
                     QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, at);
             }}};
}

// Press on the thumb, move along (past the ends now and then), release.
Plan Exerciser::dragThumb()
{
    QString name;
    QScrollBar *bar = randomBar(name);
    // Shared, because the steps of a drag run one by one after this method has returned. The grip
    // stays where the press was; the pointer follows the moves and tells the release where to
    // happen.
    auto grip = std::make_shared<QPoint>();
    auto pointer = std::make_shared<QPoint>();
    Plan plan;
    plan.push_back({QStringLiteral("press on the %1 thumb").arg(name), [this, bar, grip, pointer] {
                        // A second press during a drag is skipped. The thumb is located now, not
                        // at planning time, since earlier steps may have moved it.
                        if (!windowTakesInput() || dragging_)
                            return;
                        *grip = *pointer = ThumbInWindow(bar).center();
                        QTest::mousePress(form_->windowHandle(), Qt::LeftButton, {}, *grip);
                        dragging_ = true;
                    }});
    const bool horizontal = bar->orientation() == Qt::Horizontal;
    for (int moves = pick(1, 4); moves > 0; --moves) {
        const int along = chance(15) ? pick(-700, 700) : pick(-60, 60);
        // Counted from the grip, not from the previous move: 50 and then 20 ends 20 from the grip.
        // The few pixels sideways imitate an unsteady hand.
        const QPoint delta = horizontal ? QPoint(along, pick(-3, 3)) : QPoint(pick(-3, 3), along);
        plan.push_back({QStringLiteral("move by %1").arg(Describe(delta)), [this, grip, pointer, delta] {
                            if (!dragging_)
                                return;
                            // Beyond the window the pointer still drags, at the window's edge here.
                            const QRect window = form_->rect();
                            *pointer = QPoint(std::clamp(grip->x() + delta.x(), 0, window.right()),
                                              std::clamp(grip->y() + delta.y(), 0, window.bottom()));
                            QTest::mouseMove(form_->windowHandle(), *pointer);
                        }});
    }
    plan.push_back({QStringLiteral("release"), [this, pointer] {
                        if (!dragging_)
                            return;
                        // Cleared before the event is sent, so a step arriving while the release
                        // is handled finds no drag going on.
                        dragging_ = false;
                        QTest::mouseRelease(form_->windowHandle(), Qt::LeftButton, {}, *pointer);
                    }});
    return plan;
}

// Keys go to whatever has the focus: a bar after a click on it, or a
// button, or the brightness field.
Plan Exerciser::pressKey()
{
    static const std::vector<std::pair<Qt::Key, const char *>> keys = {
        {Qt::Key_Up, "Up"},         {Qt::Key_Down, "Down"}, {Qt::Key_Left, "Left"}, {Qt::Key_Right, "Right"},
        {Qt::Key_PageUp, "PageUp"}, {Qt::Key_PageDown, "PageDown"}, {Qt::Key_Home, "Home"},
        {Qt::Key_End, "End"},       {Qt::Key_Tab, "Tab"},   {Qt::Key_Backtab, "Backtab"}, {Qt::Key_Space, "Space"}};
    const auto &key = keys[std::size_t(pick(0, int(keys.size()) - 1))];
    const Qt::Key code = key.first;
    return {{QStringLiteral("key %1").arg(QLatin1String(key.second)), [this, code] {
                 if (!windowTakesInput())
                     return;
                 // Looked up when the key is played, as earlier steps may have moved the focus; it
                 // can be null. The log's last line is still this step's own, because perform()
                 // has just added it.
                 QWidget *focus = QApplication::focusWidget();
                 log_.last() += QStringLiteral(" on %1").arg(focus ? focus->metaObject()->className() : "nothing");
                 if (focus == form_->ScrollBar1 || focus == form_->ScrollBar2)
                     log_.last() += focus == form_->ScrollBar1 ? " (ScrollBar1)" : " (ScrollBar2)";
                 QTest::keyClick(form_->windowHandle(), code);
             }}};
}

Plan Exerciser::minimiseAndRestore()
{
    // Two separate steps, so that when they are posted a run can go on in the minimised window
    // between them.
    return {{QStringLiteral("minimise"), [this] {
                 if (windowTakesInput())
                     form_->showMinimized();
             }},
            {QStringLiteral("restore"), [this] {
                 if (form_->isMinimized())
                     form_->showNormal();
             }}};
}

// "Start", with input posted to arrive at some of its event pumps.
Plan Exerciser::postedDuringRun()
{
    Plan during;
    // At least one input is added; after each one there is a 40 percent chance to stop.
    while (during.size() < std::size_t(MaxPostedSteps)) {
        const Plan more = chance(10) ? minimiseAndRestore() : randomInput();
        during.insert(during.end(), more.begin(), more.end());
        if (chance(40))
            break;
    }
    Plan plan;
    // An open page would take the click on "Start", so its way back is clicked first. isHidden()
    // looks at the panel's own flag and does not change when the whole window is minimised.
    if (!form_->Panel3->isHidden())
        plan = clickControl(form_->Button7, QStringLiteral("zum Programm (Info 1)"));
    else if (!form_->Panel4->isHidden())
        plan = clickControl(form_->Button9, QStringLiteral("zum Programm (Info 2)"));
    int pump = 0;
    for (const Step &step : during) {
        // Each step is placed after or level with the one before, which keeps press, move and
        // release in order: draws of 7, 12 and 3 give pumps 7, 19 and 22. Steps past the cap share
        // the last pump.
        pump = std::min(LastPump, pump + pick(1, 12));
        const int at = pump;
        // Posting is itself a step at the top level, so each input appears in the log twice, when
        // posted and when played. The step is captured by value because the list it comes from is
        // gone by then.
        plan.push_back({QStringLiteral("post for pump %1: %2").arg(at).arg(step.what), [this, step, at] {
                            ++pending_;
                            AtPump(at, [this, step, at] {
                                // Lowered before the step runs, as the step may start a run of its
                                // own with more pumps; what remains counts only input still to
                                // come.
                                --pending_;
                                perform(step, at);
                            });
                        }});
    }
    // Comes last, so that everything is posted before the run begins to pump events.
    const Plan start = clickControl(form_->Button1, QStringLiteral("Start"));
    plan.insert(plan.end(), start.begin(), start.end());
    return plan;
}

// Readouts, offsets and marker follow the scroll bars.
void Exerciser::checkControls()
{
    const TForm1 &f = *form_;
    const int x = f.ScrollBar1->value(), y = f.ScrollBar2->value();
    const int offsetX = PositionToOffset(x), offsetY = PositionToOffset(y);
    // The vertical readout has the opposite sign to its bar: positions 70 and 20 must read 0,70
    // and -0,20. The minus is applied to the integer, so position 0 cannot give a negative zero.
    if (f.Edit1->text() != Reading(x / 100.0) || f.Edit2->text() != Reading(-y / 100.0))
        fail(QStringLiteral("readouts %1, %2 for scroll positions %3, %4")
                 .arg(f.Edit1->text(), f.Edit2->text()).arg(x).arg(y));
    const LensState &s = form_->lensState();
    if (s.LensOffsetX != offsetX || s.LensOffsetY != offsetY)
        fail(QStringLiteral("lens offset %1, %2 for scroll positions %3, %4")
                 .arg(s.LensOffsetX).arg(s.LensOffsetY).arg(x).arg(y));
    // With both offsets at 0 the marker's top left corner is at (361,211).
    const QPoint marker(366 + offsetX - 5, 216 + offsetY - 5);
    if (f.Shape1->pos() != marker)
        fail(QStringLiteral("marker at %1, expected %2").arg(Describe(f.Shape1->pos()), Describe(marker)));
}

void Exerciser::checkRun()
{
    ++counters_.runs;
    const int x = form_->ScrollBar1->value(), y = form_->ScrollBar2->value();
    // Traced afresh from where the bars stand now, so a run that finished with an outdated
    // position is caught. The reading is compared with this picture's brightness too.
    const Picture expected = SingleTrace(x, y);
    if (form_->lensState().WorkBitmap != expected)
        fail(QStringLiteral("the finished picture is not the trace at %1, %2").arg(x).arg(y));
    const QString reading = Reading(MeasureBrightness(expected));
    if (form_->Edit3->text() != reading)
        fail(QStringLiteral("reading %1, expected %2").arg(form_->Edit3->text(), reading));
    checkControls();
    // A page or the minimised window hides the display; drawing leaves nothing then.
    if (form_->Panel3->isHidden() && form_->Panel4->isHidden() && !form_->isMinimized())
        checkDisplay(form_->lensState().WorkBitmap);
}

// The work picture under the ring, the disc and the axes.
void Exerciser::checkDisplay(const Picture &work)
{
    ++counters_.displaysCompared;
    const QImage shown = GrabDisplay(*form_);
    const QRgb silver = qRgb(192, 192, 192), gray = qRgb(128, 128, 128);
    const int lensX = StarX + form_->lensState().LensOffsetX, lensY = StarY + form_->lensState().LensOffsetY;
    for (int y = 0; y < Picture::Height; ++y) {
        for (int x = 0; x < Picture::Width; ++x) {
            const QRgb pixel = shown.pixel(x, y);
            // The distance decides how strict the test is. Within 8 of the lens and between 92 and
            // 98 a pixel may be silver, gray or the work picture's, because the exact edge of the
            // drawn shapes is not predicted. Elsewhere it must equal the work picture, except on
            // the axes, which are tested first and must be gray.
            const double d = std::hypot(x - lensX, y - lensY);
            bool ok;
            if ((x == StarX && y > 0) || (y == StarY && x > 0))
                ok = pixel == gray;
            else if (d < 8 || (d > 92 && d < 98))
                ok = pixel == Rgb(work.pixel(x, y)) || pixel == silver || pixel == gray;
            else
                ok = pixel == Rgb(work.pixel(x, y));
            if (!ok) {
                fail(QStringLiteral("display pixel (%1,%2) is %3, work picture %4")
                         .arg(x).arg(y).arg(pixel, 8, 16).arg(work.pixel(x, y), 6, 16));
                // One wrong pixel is enough; going on would only find more of the same.
                return;
            }
        }
    }
    // The tolerance around the lens would also accept a display with no disc at all, so the centre
    // itself must be gray. The lens can lie outside the picture, where there is no pixel to ask.
    if (Picture::contains(lensX, lensY) && shown.pixel(lensX, lensY) != gray)
        fail(QStringLiteral("no disc at the lens (%1,%2)").arg(lensX).arg(lensY));
}

} // namespace

class TestExerciser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void randomInput();
};

void TestExerciser::initTestCase()
{
    // Has to come before the first window and the first expected reading, which both depend on it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(StyleManager::trySetStyle(QStringLiteral("Aqua Light Slate")));
    // "Ende" closes the window; the exerciser opens a new one and goes on.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestExerciser::randomInput()
{
    const quint32 seed = quint32(EnvironmentNumber("LENSSIM_EXERCISER_SEED", int(DefaultSeed)));
    const int actions = EnvironmentNumber("LENSSIM_EXERCISER_ACTIONS", DefaultActions);
    Exerciser exerciser(seed);
    exerciser.openWindow();
    // Stops at the first failure; k is the action number that the log and the failure text show.
    for (int k = 1; k <= actions && exerciser.failure().isEmpty(); ++k)
        exerciser.act(k);
    const Counters &c = exerciser.counters();
    qInfo("seed %u: %d actions, %d input steps (%d during a run, %d second Starts), %d runs checked, "
          "%d displays compared, %d windows opened",
          seed, c.actions, c.steps, c.duringRun, c.nestedStarts, c.runs, c.displaysCompared, c.windowsOpened);
    if (!exerciser.failure().isEmpty()) {
        // Printed before QFAIL, which returns from this function.
        qInfo("Actions since the window was opened (LENSSIM_EXERCISER_SEED=%u repeats them):\n%s", seed,
              qPrintable(exerciser.history()));
        QFAIL(qPrintable(QStringLiteral("seed %1, %2").arg(seed).arg(exerciser.failure())));
    }
    // Without this the test would pass even if no run had finished or no display had been
    // compared.
    QVERIFY(c.runs > 0 && c.displaysCompared > 0);
}

QTEST_MAIN(TestExerciser)
#include "tst_exerciser.moc"
