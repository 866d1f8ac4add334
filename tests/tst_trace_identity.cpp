// The fast trace against the straightforward one: same rays, same pictures,
// same behaviour around the row callback.

#include "lens/raymap.h"
#include "testcanvas.h"

#include <QtTest>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

using namespace lens;

namespace {

using Trace = void (*)(LensState &, const RowDone &);

enum class Source { Star, StrayPixels, Black, RawWords, Noise };
enum class Table { Model, Wild, NearTies };

// Every kind of entry a table can hold without the rounding overflowing:
// NoRay, small, and so large that the source offsets nearly overflow.
DeflectionTableType WildTable()
{
    std::mt19937 random(7);
    DeflectionTableType table{};
    for (auto &entry : table) {
        const std::int32_t spread = std::int32_t(random() % 100000);
        switch (random() % 4) {
        case 0: entry = NoRay; break;
        case 1: entry = std::int32_t(random() % 1401) - 700; break;
        case 2: entry = 2147483647 - 5000 - spread; break;
        default: entry = -2147483647 + 5000 + spread; break;
        }
    }
    return table;
}

// A pixel of the traced rectangle's lower right quarter whose offset on one
// axis, b cos phi (x) or b sin phi (y), the table entry b puts next to a
// rounding tie.
struct NearTie {
    int i, j;
    bool onX;
    std::int32_t b;
    long double ratio() const
    {
        return (onX ? j : i) / std::sqrt(static_cast<long double>(i * i + j * j));
    }
};

// How far b * ratio lies from a half-integer.
long double MissedTie(long long b, long double ratio)
{
    const long double product = b * ratio;
    return std::abs(product - std::floor(product) - 0.5L);
}

// A b in [2^30, 2^31) whose multiple b * ratio lies next to a half-integer.
// A convergent p/q of the ratio, q below 2^16, makes b * ratio move by the
// small q * ratio - p as b moves by q, so each start r in [2^30, 2^30 + q)
// is stepped towards the half-integer.
long long NearestToTie(long double ratio)
{
    constexpr long long Low = 1LL << 30;
    long long before = 1, q = 0;
    for (long double rest = ratio;;) {
        const long double whole = std::floor(rest);
        const long long next = static_cast<long long>(whole) * q + before;
        if (next >= (1 << 16))
            break;
        before = q;
        q = next;
        if (rest == whole)
            break;
        rest = 1 / (rest - whole);
    }
    const long double step = q * ratio - std::round(q * ratio);
    const long long steps = (Low - q) / q;
    long long best = Low;
    for (long long r = Low; r < Low + q; ++r) {
        const long double toTie = 0.5L - (r * ratio - std::floor(r * ratio));
        for (const long double turn : {-1.0L, 0.0L, 1.0L}) {
            const long long m = std::llround((toTie + turn) / step);
            if (m >= 0 && m <= steps && MissedTie(r + m * q, ratio) < MissedTie(best, ratio))
                best = r + m * q;
        }
    }
    return best;
}

// For the table entries from 300 on, the axis taking turns, of a few
// pixels on the entry's radius the one that comes nearest to a tie.
std::vector<NearTie> NearTies()
{
    std::vector<NearTie> ties;
    for (int radius = 300; radius < 348; ++radius) {
        NearTie best{};
        for (int i = radius / 3; i < radius / 3 + 4; ++i) {
            NearTie tie{i, int(std::lround(std::sqrt(double(radius * radius - i * i)))), radius % 2 == 0, 0};
            tie.b = std::int32_t(NearestToTie(tie.ratio()));
            if (best.b == 0 || MissedTie(tie.b, tie.ratio()) < MissedTie(best.b, best.ratio()))
                best = tie;
        }
        ties.push_back(best);
    }
    return ties;
}

// Those entries; the others hold NoRay.
DeflectionTableType NearTieTable()
{
    DeflectionTableType table;
    table.fill(NoRay);
    for (const NearTie &tie : NearTies())
        table[std::size_t(RoundToInt(std::hypot(tie.i, tie.j)))] = tie.b;
    return table;
}

void PrepareSource(LensState &state, Source source)
{
    Picture &picture = state.SourcePicture;
    std::uint32_t *words = picture.bits();
    std::mt19937 random(11);
    switch (source) {
    case Source::Star:
        break;
    case Source::StrayPixels:
        picture.setPixel(0, 0, 0x010000);
        picture.setPixel(699, 399, 0x000001);
        picture.setPixel(650, 10, 0x00FF00);
        break;
    case Source::Black:
        picture = Picture();
        break;
    case Source::RawWords:
        // Words that do not start with 0xFF; the colour is what counts.
        for (int n = 0; n < Picture::Width * Picture::Height; ++n)
            words[n] = (words[n] & 0xFFFFFF) | (std::uint32_t(n % 251) << 24);
        break;
    case Source::Noise:
        for (int n = 0; n < Picture::Width * Picture::Height; ++n)
            words[n] = random() % 4 ? Picture::OpaqueBits | (random() & 0xFFFFFF) : Picture::OpaqueBits;
        break;
    }
}

// Reset as "Start" does, then the given table and lens position.
void Prepare(LensState &state, Source source, Table table, int offsetX, int offsetY)
{
    state = FreshState();
    PrepareSource(state, source);
    CountingCanvas display;
    ResetModel(state, display);
    if (table == Table::Wild)
        state.DeflectionTable = WildTable();
    if (table == Table::NearTies)
        state.DeflectionTable = NearTieTable();
    state.LensOffsetX = offsetX;
    state.LensOffsetY = offsetY;
}

QString FirstDifference(const Picture &expected, const Picture &actual)
{
    for (int y = 0; y < Picture::Height; ++y)
        for (int x = 0; x < Picture::Width; ++x)
            if (expected.bits()[y * Picture::Width + x] != actual.bits()[y * Picture::Width + x])
                return QString("pixel (%1, %2): expected %3, got %4")
                    .arg(x)
                    .arg(y)
                    .arg(expected.bits()[y * Picture::Width + x], 8, 16, QChar('0'))
                    .arg(actual.bits()[y * Picture::Width + x], 8, 16, QChar('0'));
    return "none";
}

} // namespace

Q_DECLARE_METATYPE(Source)
Q_DECLARE_METATYPE(Table)

class TestTraceIdentity : public QObject {
    Q_OBJECT
private slots:
    void raysFollowTheFormulas_data();
    void raysFollowTheFormulas();
    void picturesMatchReference_data();
    void picturesMatchReference();
    void throwsWhereReferenceThrows();
    void callbackSemanticsMatchReference_data();
    void callbackSemanticsMatchReference();
};

void TestTraceIdentity::raysFollowTheFormulas_data()
{
    QTest::addColumn<Table>("table");
    QTest::addRow("model table") << Table::Model;
    QTest::addRow("wild table") << Table::Wild;
    // Products within a hair of a rounding tie, where the map must take
    // the angle as TraceRay does, on either axis.
    QTest::addRow("near-tie table") << Table::NearTies;
}

void TestTraceIdentity::raysFollowTheFormulas()
{
    QFETCH(Table, table);
    LensState state;
    Prepare(state, Source::Black, table, 0, 0);
    const DeflectionTableType &t = state.DeflectionTable;
    if (table == Table::NearTies) {
        if (std::numeric_limits<long double>::digits < 64)
            QSKIP("the near-tie table is found with a long double wider than double");
        // Well inside the last place of the products, 2^-24 or more, so
        // that their last bits decide which way they round.
        for (const NearTie &tie : NearTies()) {
            QCOMPARE(t[std::size_t(RoundToInt(std::hypot(tie.i, tie.j)))], tie.b);
            const double miss = double(MissedTie(tie.b, tie.ratio()));
            QVERIFY2(miss < 1e-8, qPrintable(QString("(%1, %2) misses a tie by %3").arg(tie.i).arg(tie.j).arg(miss)));
        }
    }
    const auto map = std::make_shared<const RayMap>(t);
    QVERIFY(map->usable());
    QVERIFY(map->table() == t);

    for (int i = FirstRow; i <= LastRow; ++i) {
        for (int j = FirstColumn; j <= LastColumn; ++j) {
            const double phi = j == 0 ? std::atan(i / 1.0)
                : j > 0              ? std::atan(double(i) / j)
                                     : std::atan(double(i) / j) + Pi;
            const int b = t.at(RoundToInt(std::sqrt(double(i * i + j * j))));
            const RayMap::Ray ray = map->at(i, j);
            const bool same = b == NoRay
                ? ray.noRay()
                : !ray.noRay() && ray.sx == RoundToInt(std::cos(phi) * b) && ray.sy == RoundToInt(std::sin(phi) * b);
            if (!same)
                QFAIL(qPrintable(QString("ray (%1, %2) with b = %3 maps to (%4, %5)%6")
                                     .arg(i)
                                     .arg(j)
                                     .arg(b)
                                     .arg(ray.sx)
                                     .arg(ray.sy)
                                     .arg(ray.noRay() ? ", no ray" : "")));
        }
    }
}

void TestTraceIdentity::picturesMatchReference_data()
{
    QTest::addColumn<int>("offsetX");
    QTest::addColumn<int>("offsetY");
    QTest::addColumn<Source>("source");
    QTest::addColumn<Table>("table");

    const int left = PositionToOffset(-340), right = PositionToOffset(340);
    const int top = PositionToOffset(-120), bottom = PositionToOffset(120);
    const int initialX = PositionToOffset(-70), initialY = PositionToOffset(-20);
    QTest::addRow("top left") << left << top << Source::Star << Table::Model;
    QTest::addRow("top right") << right << top << Source::Star << Table::Model;
    QTest::addRow("bottom left") << left << bottom << Source::Star << Table::Model;
    QTest::addRow("bottom right") << right << bottom << Source::Star << Table::Model;
    QTest::addRow("centre") << 0 << 0 << Source::Star << Table::Model;
    QTest::addRow("initial") << initialX << initialY << Source::Star << Table::Model;
    QTest::addRow("off-centre") << PositionToOffset(123) << PositionToOffset(57) << Source::Star << Table::Model;

    // Lit pixels far from the star, in the corners, or everywhere.
    QTest::addRow("stray pixels") << initialX << initialY << Source::StrayPixels << Table::Model;
    QTest::addRow("black source") << 0 << 0 << Source::Black << Table::Model;
    QTest::addRow("raw words") << 0 << 0 << Source::RawWords << Table::Model;
    QTest::addRow("noise") << initialX << initialY << Source::Noise << Table::Model;
    QTest::addRow("noise, wild table") << initialX << initialY << Source::Noise << Table::Wild;
    QTest::addRow("star, wild table") << 0 << 0 << Source::Star << Table::Wild;

    // The traced rectangle barely on the picture, or off it.
    QTest::addRow("last column only") << 889 << 0 << Source::Noise << Table::Model;
    QTest::addRow("first column only") << -890 << 0 << Source::Noise << Table::Model;
    QTest::addRow("off to the right") << 890 << 0 << Source::Noise << Table::Model;
    QTest::addRow("last row only") << 0 << 439 << Source::Noise << Table::Model;
    QTest::addRow("first row only") << 0 << -440 << Source::Noise << Table::Model;
    QTest::addRow("far away") << -2000000000 << 2000000000 << Source::Noise << Table::Model;
}

void TestTraceIdentity::picturesMatchReference()
{
    QFETCH(int, offsetX);
    QFETCH(int, offsetY);
    QFETCH(Source, source);
    QFETCH(Table, table);
    LensState expected, actual;
    Prepare(expected, source, table, offsetX, offsetY);
    Prepare(actual, source, table, offsetX, offsetY);
    // A colour no trace writes underneath, so that a pixel left unwritten
    // shows.
    for (int n = 0; n < Picture::Width * Picture::Height; ++n)
        expected.WorkBitmap.bits()[n] = actual.WorkBitmap.bits()[n] = 0x00123456;

    TraceReference(expected);
    TraceLensedPicture(actual);
    QVERIFY2(actual.WorkBitmap == expected.WorkBitmap, qPrintable(FirstDifference(expected.WorkBitmap, actual.WorkBitmap)));
}

void TestTraceIdentity::throwsWhereReferenceThrows()
{
    // At pixel (0, -5) the cosine is -1 and -INT32_MIN does not fit: the
    // reference throws in the middle of row 0, after writing the rows above.
    LensState expected, actual;
    for (LensState *state : {&expected, &actual}) {
        Prepare(*state, Source::Noise, Table::Model, 0, 0);
        state->DeflectionTable[5] = std::numeric_limits<std::int32_t>::min();
    }
    QVERIFY(!RayMap(actual.DeflectionTable).usable());
    QVERIFY_THROWS_EXCEPTION(std::range_error, TraceReference(expected));
    QVERIFY_THROWS_EXCEPTION(std::range_error, TraceLensedPicture(actual));
    QVERIFY2(actual.WorkBitmap == expected.WorkBitmap, qPrintable(FirstDifference(expected.WorkBitmap, actual.WorkBitmap)));
}

namespace {

enum class Event { Move, MoveAndRestart, NestedRun, NewTable, LightSourcePixels };

struct CallbackRun {
    QList<int> rows;
    LensState state;
};

// A run at the initial position whose callback does one thing once, at
// the given row, as events pumped during a run might.
void RunWithEvent(CallbackRun &run, Trace trace, Source source, Event event, int atRow)
{
    LensState &state = run.state;
    Prepare(state, source, Table::Model, PositionToOffset(-70), PositionToOffset(-20));
    bool done = false;
    trace(state, [&](int i) {
        run.rows.append(i);
        if (i != atRow || done)
            return false;
        done = true;
        switch (event) {
        case Event::Move:
            state.LensOffsetX = PositionToOffset(100);
            state.LensOffsetY = PositionToOffset(-60);
            return false;
        case Event::MoveAndRestart:
            // Far left, where the second start no longer reaches the stray
            // pixel at (650, 10) that the first one covered.
            state.LensOffsetX = PositionToOffset(-340);
            state.LensOffsetY = PositionToOffset(10);
            return true;
        case Event::NestedRun: {
            // Another "Start": a complete run that overwrites the picture.
            CountingCanvas display;
            ResetModel(state, display);
            state.LensOffsetX = PositionToOffset(200);
            state.LensOffsetY = PositionToOffset(40);
            trace(state, {});
            return false;
        }
        case Event::NewTable:
            state.DeflectionTable = WildTable();
            return false;
        case Event::LightSourcePixels:
            // Whoever changes the source asks for the rows to start over.
            for (int y = 100; y < 110; ++y)
                for (int x = 500; x < 510; ++x)
                    state.SourcePicture.setPixel(x, y, 0xABCDEF);
            return true;
        }
        return false;
    });
}

} // namespace

Q_DECLARE_METATYPE(Event)

void TestTraceIdentity::callbackSemanticsMatchReference_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<Event>("event");
    QTest::addColumn<int>("atRow");
    QTest::addRow("move after the first row") << Source::Star << Event::Move << FirstRow;
    QTest::addRow("move halfway") << Source::Star << Event::Move << 0;
    QTest::addRow("move and start over") << Source::StrayPixels << Event::MoveAndRestart << 30;
    QTest::addRow("nested run") << Source::Star << Event::NestedRun << -10;
    QTest::addRow("new table") << Source::Star << Event::NewTable << -100;
    // Black around the star when the run starts, but not for long.
    QTest::addRow("source pixels lit, start over") << Source::Star << Event::LightSourcePixels << -200;
}

void TestTraceIdentity::callbackSemanticsMatchReference()
{
    QFETCH(Source, source);
    QFETCH(Event, event);
    QFETCH(int, atRow);
    CallbackRun expected, actual;
    RunWithEvent(expected, TraceReference, source, event, atRow);
    RunWithEvent(actual, TraceLensedPicture, source, event, atRow);
    QCOMPARE(actual.rows, expected.rows);
    QVERIFY2(actual.state.WorkBitmap == expected.state.WorkBitmap,
             qPrintable(FirstDifference(expected.state.WorkBitmap, actual.state.WorkBitmap)));
    // The event must show in the picture, or a trace ignoring it would pass.
    CallbackRun undisturbed;
    RunWithEvent(undisturbed, TraceReference, source, event, LastRow + 1);
    QVERIFY(undisturbed.state.WorkBitmap != expected.state.WorkBitmap);
}

QTEST_GUILESS_MAIN(TestTraceIdentity)
#include "tst_trace_identity.moc"
