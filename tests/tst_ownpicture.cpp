// The rules for a picture file that every front end follows: where it goes
// in the picture, the limits it is measured against, the refusals' texts
// and how a name shows in them.

#include "lens/ownpicture.h"

#include <QTest>

using namespace lens;

// QFETCH and addColumn carry these types through Qt's meta type system. The macro specialises a
// template, so it has to stand outside the unnamed namespace and before the first use.
Q_DECLARE_METATYPE(lens::PictureBox)
Q_DECLARE_METATYPE(lens::PictureCheck)

namespace {

// The name travels as raw bytes, so broken UTF-8 reaches QuotedName as it is; decoding waits until
// the result comes back. A maxLength of 0 means no shortening.
QString Quoted(const QByteArray &name, int maxLength = 0)
{
    return QString::fromStdString(QuotedName(Texts(), name.toStdString(), std::size_t(maxLength)));
}

} // namespace

// QtTest runs the private slots in this order and calls each test once per row of the slot with
// the same name plus _data. Renaming one of a pair cuts the test off from its rows.
class TestOwnPicture : public QObject {
    Q_OBJECT
private slots:
    void fittedBox_data();
    void fittedBox();
    void limits_data();
    void limits();
    void megabytesRoundUp();
    void refusals_data();
    void refusals();
    void allBlack();
    void quotedName_data();
    void quotedName();
};

// A box is left, top, width and height within 700 x 400. The scale is the smaller of 700 / width
// and 400 / height, and the spare room is split evenly: 400 x 800 gets scale 0.5, so 200 x 400
// with (700 - 200) / 2 = 250 on the left.
void TestOwnPicture::fittedBox_data()
{
    QTest::addColumn<qlonglong>("width");
    QTest::addColumn<qlonglong>("height");
    QTest::addColumn<PictureBox>("box");
    QTest::addRow("the picture's own size") << 700LL << 400LL << PictureBox{0, 0, 700, 400};
    QTest::addRow("twice as wide") << 1400LL << 400LL << PictureBox{0, 100, 700, 200};
    QTest::addRow("twice as tall") << 400LL << 800LL << PictureBox{250, 0, 200, 400};
    QTest::addRow("small, of the page's quadrants") << 140LL << 100LL << PictureBox{70, 0, 560, 400};
    QTest::addRow("a single pixel, enlarged") << 1LL << 1LL << PictureBox{150, 0, 400, 400};
    // 700 * 3 / 1400 = 1.5 rows, and 1.5 is rounded up, as JavaScript's Math.round does.
    QTest::addRow("a half rounds up") << 1400LL << 3LL << PictureBox{0, 199, 700, 2};
    // 700 / 50,000,000 of a row would round to nothing, so the height is raised to 1. The margin
    // (400 - 1) / 2 = 199.5 is rounded down, unlike the size.
    QTest::addRow("a line, at least a pixel high") << 50'000'000LL << 1LL << PictureBox{0, 199, 700, 1};
    QTest::addRow("a column, at least a pixel wide") << 1LL << 50'000'000LL << PictureBox{349, 0, 1, 400};
    // 700 times this width is about 1.5e12, far beyond 32 bits, so the arithmetic must be wider
    // than the header's numbers.
    QTest::addRow("the widest a header can say")
        << 2'147'483'647LL << 2'147'483'647LL << PictureBox{150, 0, 400, 400};
    QTest::addRow("no pixels") << 0LL << 400LL << PictureBox{};
}

void TestOwnPicture::fittedBox()
{
    QFETCH(qlonglong, width);
    QFETCH(qlonglong, height);
    QFETCH(PictureBox, box);
    const PictureBox fitted = FittedBox(width, height);
    QVERIFY2(fitted == box, qPrintable(QStringLiteral("%1, %2 %3 x %4")
                                           .arg(fitted.left)
                                           .arg(fitted.top)
                                           .arg(fitted.width)
                                           .arg(fitted.height)));
}

// One table serves both checks: header picks the function, and for a file a holds the bytes while
// b stays 0.
void TestOwnPicture::limits_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<qlonglong>("a");
    QTest::addColumn<qlonglong>("b");
    QTest::addColumn<PictureCheck>("check");
    const auto file = [](const char *row, long long bytes, PictureCheck check) {
        QTest::addRow("file: %s", row) << false << qlonglong(bytes) << 0LL << check;
    };
    const auto header = [](const char *row, long long width, long long height, PictureCheck check) {
        QTest::addRow("header: %s", row) << true << qlonglong(width) << qlonglong(height) << check;
    };
    file("no byte", 0, PictureCheck::EmptyFile);
    file("one byte", 1, PictureCheck::Fine);
    // The limits are inclusive: 256 * 2^20 = 268,435,456 bytes still pass.
    file("exactly 256 MB", 256LL << 20, PictureCheck::Fine);
    file("a byte more", (256LL << 20) + 1, PictureCheck::FileTooLarge);
    header("exactly 50 million pixels", 10'000, 5'000, PictureCheck::Fine);
    header("one pixel more", 50'000'001, 1, PictureCheck::TooManyPixels);
    // 7071 * 7071 = 49,999,041 lies under the 50 million, 7072 * 7071 = 50,006,112 over it.
    header("a square just within", 7'071, 7'071, PictureCheck::Fine);
    header("a square just over", 7'072, 7'071, PictureCheck::TooManyPixels);
    // The product is about 4.6e18, which a signed 64-bit integer still holds but a 32-bit one does
    // not.
    header("as wide and high as a header can say", 2'147'483'647, 2'147'483'647, PictureCheck::TooManyPixels);
    // The sides have to be tested before their product: 0 * 5000 = 0 and -1 * -1 = 1 would both
    // pass as small pictures.
    header("no width", 0, 5'000, PictureCheck::NoSize);
    header("no size at all, as Qt says it", -1, -1, PictureCheck::NoSize);
}

void TestOwnPicture::limits()
{
    QFETCH(bool, header);
    QFETCH(qlonglong, a);
    QFETCH(qlonglong, b);
    QFETCH(PictureCheck, check);
    QCOMPARE(header ? CheckHeaderSize(a, b) : CheckFileSize(a), check);
}

// Rounding up keeps a refusal from contradicting itself: a file one byte over the limit shows as
// 257 MB, not as 256 MB with at most 256 MB allowed.
void TestOwnPicture::megabytesRoundUp()
{
    QCOMPARE(MegabytesShown(0), 0LL);
    QCOMPARE(MegabytesShown(1), 1LL);
    QCOMPARE(MegabytesShown(1 << 20), 1LL);
    QCOMPARE(MegabytesShown((1 << 20) + 1), 2LL);
    QCOMPARE(MegabytesShown(MaxPictureFileBytes + 1), 257LL);
}

void TestOwnPicture::refusals_data()
{
    QTest::addColumn<PictureCheck>("check");
    QTest::addColumn<qlonglong>("bytes");
    QTest::addColumn<qlonglong>("width");
    QTest::addColumn<qlonglong>("height");
    QTest::addColumn<QString>("text");
    // Fine has no text. The null QString here equals the empty one made from an empty std::string.
    QTest::addRow("fine") << PictureCheck::Fine << 0LL << 0LL << 0LL << QString();
    QTest::addRow("empty") << PictureCheck::EmptyFile << 0LL << 0LL << 0LL << "„a.png“ ist leer";
    QTest::addRow("a byte over the limit") << PictureCheck::FileTooLarge << (256LL << 20) + 1 << 0LL << 0LL
                                           << "„a.png“ ist mit 257 MB zu groß (höchstens 256 MB)";
    QTest::addRow("no size") << PictureCheck::NoSize << 0LL << 0LL << 0LL
                             << "„a.png“ ist beschädigt: Es nennt keine Bildgröße";
    // 10,000 * 5001 = 50,010,000 pixels, one row too many.
    QTest::addRow("too many pixels")
        << PictureCheck::TooManyPixels << 0LL << 10'000LL << 5'001LL
        << "„a.png“ ist mit 10000 × 5001 Pixeln zu groß (höchstens 50 Millionen Pixel)";
    QTest::addRow("all black") << PictureCheck::AllBlack << 0LL << 0LL << 0LL
                               << "„a.png“ ist ganz schwarz: Ohne ein leuchtendes Pixel gibt es keine Helligkeit";
}

void TestOwnPicture::refusals()
{
    QFETCH(PictureCheck, check);
    QFETCH(qlonglong, bytes);
    QFETCH(qlonglong, width);
    QFETCH(qlonglong, height);
    const Texts texts;
    const std::string text = RefusalText(texts, check, QuotedName(texts, "a.png"), {bytes, width, height});
    QTEST(QString::fromStdString(text), "text");
}

// A new Picture is black throughout. The faintest blue in the last pixel must be enough to change
// the verdict, so the search has to reach the corner and look at every channel.
void TestOwnPicture::allBlack()
{
    Picture picture;
    QCOMPARE(CheckFitted(picture), PictureCheck::AllBlack);
    picture.setPixel(699, 399, 0x000001);
    QCOMPARE(CheckFitted(picture), PictureCheck::Fine);
}

void TestOwnPicture::quotedName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("shown");
    const QByteArray forty(40, 'a');
    const QByteArray umlauts = QStringLiteral("ä").repeated(41).toUtf8();
    QTest::addRow("umlauts and spaces stay") << QByteArray("-Klasse 7b ä.png") << 0 << "„-Klasse 7b ä.png“";
    // Just the escape character is replaced; the harmless [2J after it stays. A hex escape in a
    // literal swallows all hex digits that follow, so mind the next letter when changing these
    // rows.
    QTest::addRow("control characters") << QByteArray("a\nb\tc\x1b[2Jd\x7f") << 0 << "„a?b?c?[2Jd?“";
    // A valid but unwanted character becomes one question mark, however many bytes it takes:
    // U+2028 has three.
    QTest::addRow("C1 controls and separators") << QByteArray("a\u0085b\u2028c\u2029d") << 0 << "„a?b?c?d“";
    QTest::addRow("marks that turn the text") << QByteArray("abc\u202Egnp.exe\u2066") << 0 << "„abc?gnp.exe?“";
    // Invalid UTF-8 gives one question mark per byte instead, here and in the next three rows: the
    // surrogate's three bytes show as three.
    QTest::addRow("bytes that are not UTF-8") << QByteArray("bild-\xff\xfe.png") << 0 << "„bild-??.png“";
    QTest::addRow("an overlong slash") << QByteArray("\xc0\xaf") << 0 << "„??“";
    QTest::addRow("a surrogate") << QByteArray("\xed\xa0\x80") << 0 << "„???“";
    QTest::addRow("cut inside a character") << QByteArray("ab\xe2\x82") << 0 << "„ab??“";
    QTest::addRow("already replaced") << QByteArray("a\uFFFDb") << 0 << "„a?b“";
    QTest::addRow("40 characters stay") << forty << 40 << "„" + QString(forty) + "“";
    // The ellipsis counts towards the limit: 39 letters and the ellipsis make 40.
    QTest::addRow("41 are shortened") << forty + "b" << 40 << "„" + QString(39, 'a') + "…“";
    // 41 umlauts are 82 bytes; cutting by bytes would leave too few of them or split one.
    QTest::addRow("characters, not bytes")
        << umlauts << 40 << "„" + QStringLiteral("ä").repeated(39) + "…“";
    QTest::addRow("unshortened without a limit") << umlauts << 0 << "„" + QString::fromUtf8(umlauts) + "“";
}

void TestOwnPicture::quotedName()
{
    QFETCH(QByteArray, name);
    QFETCH(int, maxLength);
    QTEST(Quoted(name, maxLength), "shown");
}

// The moc file included below holds the meta object of the class above; as the class lives in a
// source file, the build needs that include.
QTEST_MAIN(TestOwnPicture)
#include "tst_ownpicture.moc"
