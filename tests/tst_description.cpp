// What the display's description says of a traced picture: the star's
// images, where they lie from the lens, ring or arcs, and the reading.

#include "lens/description.h"
#include "lens/pictures.h"
#include "lens/reading.h"
#include "lens/source.h"

#include <QTest>

#include <cmath>

using namespace lens;

namespace {

Picture Blank()
{
    return Picture();
}

// The rim belongs to the disc, so radius 3 gives rows of 1, 5, 5, 7, 5, 5 and 1 pixels, 29 in all,
// the count groupsInAPicture expects.
void Disc(Picture &picture, int cx, int cy, int radius)
{
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                picture.setPixel(x, y, 0xFFFF00);
}

} // namespace

class TestDescription : public QObject {
    Q_OBJECT
private slots:
    void groupsInAPicture();
    void runs_data();
    void runs();
    void otherPicture();
};

// Hand-made pictures: a group below the least size is no image, groups
// touching at a corner are one, and a closed ring around the lens is a ring.
void TestDescription::groupsInAPicture()
{
    Picture picture = Blank();
    Disc(picture, 500, 200, 3);
    // Four pixels in a row must be dropped while the diagonal of five further down must stay, so
    // together they pin the least size at five. The diagonal is centred on (202,302), 148 left of
    // the lens and 102 below it, since y grows downwards.
    for (int k = 0; k < 4; ++k)
        picture.setPixel(100 + k, 50, 0xFFFFFF);
    picture.setPixel(200, 300, 0xFFFFFF);
    picture.setPixel(201, 301, 0xFFFFFF);
    picture.setPixel(202, 302, 0xFFFFFF);
    picture.setPixel(203, 303, 0xFFFFFF);
    picture.setPixel(204, 304, 0xFFFFFF);
    std::vector<StarImage> images = FindStarImages(picture, 350, 200);
    QCOMPARE(images.size(), std::size_t(2));
    QCOMPARE(images[0].pixels, 29);
    QCOMPARE(images[0].direction, Direction::Right);
    QCOMPARE(images[1].pixels, 5);
    QCOMPARE(images[1].direction, Direction::LowerLeft);
    QVERIFY(!images[0].ring && !images[1].ring);

    Picture ring = Blank();
    // A tenth of a degree is about 0.07 pixels at radius 40, so the rounded points leave no gap; a
    // pixel hit more than once is just set again.
    for (int a = 0; a < 3600; ++a)
        ring.setPixel(350 + int(std::lround(40 * std::cos(a * Pi / 1800))),
                      200 + int(std::lround(40 * std::sin(a * Pi / 1800))), 0xFFFFFF);
    images = FindStarImages(ring, 350, 200);
    QCOMPARE(images.size(), std::size_t(1));
    QVERIFY(images[0].ring);
    // A gap opens it: a long arc, no longer a ring.
    for (int y = 150; y < 250; ++y)
        for (int x = 380; x < 400; ++x)
            ring.setPixel(x, y, Black);
    // The cleared block starts 30 pixels right of the lens and takes roughly 42 degrees of the
    // ring on either side of the horizontal. One connected arc is left, with its middle to the
    // left of the lens.
    images = FindStarImages(ring, 350, 200);
    QCOMPARE(images.size(), std::size_t(1));
    QVERIFY(!images[0].ring);
    QVERIFY(images[0].arc);
    QCOMPARE(images[0].direction, Direction::Left);
}

void TestDescription::runs_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("text");
    QTest::addRow("lens on the star: a ring") << 0 << 0
        << "Ein Bild des Sterns: ein Einstein-Ring um die Linse. Helligkeit (Verstärkung): 10,73.";
    QTest::addRow("initial position: two arcs") << -70 << -20
        << "2 Bilder des Sterns: ein Bogen rechts der Linse und ein Bogen links der Linse. "
           "Helligkeit (Verstärkung): 1,67.";
    QTest::addRow("lens above right: arcs across") << 50 << 50
        << "2 Bilder des Sterns: ein Bogen links oberhalb der Linse und ein Bogen rechts unterhalb der Linse. "
           "Helligkeit (Verstärkung): 1,71.";
    QTest::addRow("lens far away: one image") << 340 << 0
        << "Ein Bild des Sterns: ein Bild links der Linse. Helligkeit (Verstärkung): 1,02.";
}

void TestDescription::runs()
{
    QFETCH(int, x);
    QFETCH(int, y);
    LensState state;
    SetSource(state, MakeSourcePicture());
    NoDisplay display;
    // The source has to be in the state before the run; DescribeRun then gets that same state
    // together with the reading the run returned.
    const Reading reading = RunAt(state, display, {x, y});
    QTEST(QString::fromStdString(DescribeRun(Texts("de", ","), state, reading, "„Stern“")), "text");
}

void TestDescription::otherPicture()
{
    LensState state;
    Picture grid = Blank();
    Disc(grid, 100, 100, 10);
    SetSource(state, grid);
    NoDisplay display;
    const Reading reading = RunAt(state, display, {0, 0});
    // The expected brightness comes from the same reading, so this checks wording and format, not
    // the value. The decimal sign passed in is a point because QString::number writes one whatever
    // the locale.
    QCOMPARE(QString::fromStdString(DescribeRun(Texts("de", "."), state, reading, "„Gitter“")),
             QStringLiteral("Das Bild „Gitter“ durch die Linse. Helligkeit (Verstärkung): %1.")
                 .arg(QString::number(reading.brightness, 'f', 2)));
}

QTEST_MAIN(TestDescription)
#include "tst_description.moc"
