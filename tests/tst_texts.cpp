// The text catalogues: every language the program carries has every key
// German has, with the same placeholders, and texts come out filled in.

#include "lens/texts.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace lens;

// Checks the text catalogues from two sides: the parser on small PO texts written in the test, and
// the catalogues the program carries as Texts looks them up, fills them in and formats numbers. Qt
// Test calls each _data slot before the test it is named after, and that test then runs once per
// row. The class has no fields and each test builds its own objects, so tests may run alone or in
// another order.
class TestTexts : public QObject {
    Q_OBJECT
private slots:
    void everyLanguageHasEveryKey_data();
    void everyLanguageHasEveryKey();
    void placeholdersFilledIn();
    void numbersWithTheDecimalPoint();
    void lengthened_data();
    void lengthened();
    void longLanguage();
    void parsing_data();
    void parsing();
    void badCatalogues_data();
    void badCatalogues();
};

// The rows come from Texts::Languages(), so a language newly listed there is checked without a
// change here.
void TestTexts::everyLanguageHasEveryKey_data()
{
    QTest::addColumn<QString>("language");
    for (const std::string &language : Texts::Languages())
        QTest::addRow("%s", language.c_str()) << QString::fromStdString(language);
}

// The first loop looks up each German key in the other catalogue, the last loop goes the other
// way; only together do they show that the key sets are equal.
void TestTexts::everyLanguageHasEveryKey()
{
    QFETCH(QString, language);
    const Catalogue &source = CarriedCatalogue(Texts::SourceLanguage);
    const Catalogue &catalogue = CarriedCatalogue(language.toStdString());
    // With an empty German catalogue the loop below would pass without checking a single text.
    QVERIFY(!source.empty());
    for (const auto &[key, entry] : source) {
        QVERIFY2(!entry.source.empty(), key.c_str());
        const auto found = catalogue.find(key);
        QVERIFY2(found != catalogue.end(), qPrintable(language + ": no " + QString::fromStdString(key)));
        // An entry keeps the German text it was translated from. Exact comparison makes any
        // rewording in German fail here until the translation follows.
        QVERIFY2(found->second.source == entry.source,
                 qPrintable(language + ": " + QString::fromStdString(key) + " translates an older German text"));
        if (language.toStdString() != Texts::SourceLanguage) {
            QVERIFY2(!found->second.translation.empty(),
                     qPrintable(language + ": " + QString::fromStdString(key) + " is not translated"));
            // Languages order their words differently, so placeholders are compared sorted.
            // Repeats still count: one used twice in German must appear twice in the translation.
            auto wanted = Placeholders(entry.source), given = Placeholders(found->second.translation);
            std::sort(wanted.begin(), wanted.end());
            std::sort(given.begin(), given.end());
            QVERIFY2(wanted == given, qPrintable(language + ": " + QString::fromStdString(key) + " placeholders"));
        }
    }
    for (const auto &entry : catalogue)
        QVERIFY2(source.count(entry.first), qPrintable(language + ": a key German lacks: "
                                                       + QString::fromStdString(entry.first)));
}

void TestTexts::placeholdersFilledIn()
{
    const Texts texts;
    const std::string theory = texts("reading.theory", {{"measured", "1,67"}, {"disc", "1,65"}, {"point", "1,64"},
                                                        {"own", "1,66"}});
    QCOMPARE(QString::fromStdString(theory), QStringLiteral("gemessen 1,67 · exakt (Sternscheibe) 1,65 · "
                                                            "punktförmige Quelle 1,64 · mit der Linse des Programms 1,66"));
    // A missing argument shows its placeholder; an unknown key its name.
    QCOMPARE(QString::fromStdString(texts("reading.theory")).count('{'), 4);
    QCOMPARE(texts("no.such.key"), std::string("[no.such.key]"));
    // For an unknown code, language() names the language actually in use, not the one asked for.
    QCOMPARE(Texts("xx").language(), std::string(Texts::SourceLanguage));
}

void TestTexts::numbersWithTheDecimalPoint()
{
    QCOMPARE(Texts("de", ",").number(-0.7, 2), std::string("-0,70"));
    // The decimal point is an argument of its own and overrides the habit of the language. The
    // double nearest 1.665 lies just above it, so 1.67 is no test of how ties are rounded.
    QCOMPARE(Texts("de", ".").number(1.665, 2), std::string("1.67"));
    QCOMPARE(Texts("de", ",").figure(1.0 / 0.0, 2), std::string("unendlich"));
    QCOMPARE(Texts("de", ",").figure(10.655, 1), std::string("10,7"));
    // Where the program writes numbers its own way, each language has its point.
    QCOMPARE(Texts::WithOwnNumbers("de").number(-0.7, 2), std::string("-0,70"));
    QCOMPARE(Texts::WithOwnNumbers("en").number(-0.7, 2), std::string("-0.70"));
    QCOMPARE(Texts::WithOwnNumbers("en").list({"de", "en"}), std::string("de, en"));
}

// The expected texts are 1.4 times as long, rounded up, counting characters outside placeholders
// but doubling letters only: "Start" goes from 5 to 7, "Löschen" from 7 to 10 (9.8 rounded up).
// Counted in UTF-8 bytes, the umlaut would make that 12.
void TestTexts::lengthened_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("longer");
    QTest::addRow("a word") << "Start" << "Staartt";
    QTest::addRow("umlauts") << "Löschen" << "Lösschhenn";
    QTest::addRow("placeholders kept, not counted") << "{count} Bilder" << "{count} Biildderr";
    QTest::addRow("no letter") << "{count}: {images}." << "{count}: {images}.";
    // × and ÷ sit among the accented letters of Latin-1, so a plain range check would double them.
    QTest::addRow("signs are no letters") << "4 × 3 ÷ 2" << "4 × 3 ÷ 2";
    // The space counts too: 3 characters need 4.2, so 5, and both letters must be doubled.
    QTest::addRow("more than one repeat each") << "a b" << "aa bb";
}

void TestTexts::lengthened()
{
    QFETCH(QString, text);
    QTEST(QString::fromStdString(Lengthened(text.toStdString())), "longer");
}

// Accepted, offered nowhere, and every text 40 % longer than German with
// the same placeholders.
void TestTexts::longLanguage()
{
    QVERIFY(Texts::Has(Texts::LongLanguage));
    const std::vector<std::string> offered = Texts::Languages();
    QVERIFY(std::find(offered.begin(), offered.end(), Texts::LongLanguage) == offered.end());
    const Texts german, longer(Texts::LongLanguage);
    QCOMPARE(longer.language(), std::string(Texts::LongLanguage));
    // Leaves what a reader sees as fixed text, since placeholders do not count towards the length.
    const auto plain = [](const std::string &text) {
        return QString::fromStdString(text).remove(QRegularExpression(QStringLiteral("\\{[^}]*\\}")));
    };
    for (const std::string &key : TextKeys()) {
        const std::string source = german(key), text = longer(key);
        // Unsorted, unlike the check between languages: lengthening must leave the order alone as
        // well.
        QCOMPARE(Placeholders(text), Placeholders(source));
        // A text without a letter has nothing to double and must come back unchanged. Otherwise
        // the lengths are compared in code points and whole numbers: 5 characters need at least 7,
        // as 7 * 5 = 5 * 7.
        if (plain(source).contains(QRegularExpression(QStringLiteral("\\p{L}"))))
            QVERIFY2(plain(text).toUcs4().size() * 5 >= plain(source).toUcs4().size() * 7, key.c_str());
        else
            QCOMPARE(text, source);
    }
    // Ties the loop above to the whole German catalogue: a shorter key list would leave texts
    // unchecked.
    QCOMPARE(TextKeys().size(), CarriedCatalogue(Texts::SourceLanguage).size());
}

void TestTexts::parsing_data()
{
    QTest::addColumn<QString>("po");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");
    QTest::addRow("plain") << "msgctxt \"a\"\nmsgid \"Eins\"\nmsgstr \"One\"\n" << "a" << "Eins" << "One";
    QTest::addRow("continued, escaped")
        << "# comment\nmsgctxt \"k.x\"\nmsgid \"\"\n\"zwei \\\"Zeilen\\\"\\n\"\n\"hier\"\nmsgstr \"two\\\\\"\n"
        << "k.x" << "zwei \"Zeilen\"\nhier" << "two\\";
    // The key and German text survive but "Uno" is dropped, so a fuzzy entry in a carried
    // catalogue fails as not translated.
    QTest::addRow("fuzzy is untranslated") << "#, fuzzy\nmsgctxt \"a\"\nmsgid \"Eins\"\nmsgstr \"Uno\"\n\n"
                                           << "a" << "Eins" << "";
    // An empty msgid without a msgctxt is the header; with one, as in the continued row, it begins
    // a real entry. The next msgctxt ends the header even without a blank line.
    QTest::addRow("header skipped, no blank line between")
        << "msgid \"\"\nmsgstr \"Content-Type: text/plain\\n\"\nmsgctxt \"a\"\nmsgid \"A\"\nmsgstr \"\"\n" << "a"
        << "A" << "";
}

void TestTexts::parsing()
{
    QFETCH(QString, po);
    QFETCH(QString, key);
    const Catalogue catalogue = ParseCatalogue(po.toStdString());
    // Exactly one entry: a header taken for a text, or a continued string split in two, would show
    // here.
    QCOMPARE(catalogue.size(), std::size_t(1));
    const auto &entry = catalogue.at(key.toStdString());
    QTEST(QString::fromStdString(entry.source), "source");
    QTEST(QString::fromStdString(entry.translation), "translation");
}

void TestTexts::badCatalogues_data()
{
    QTest::addColumn<QString>("po");
    QTest::addRow("no key") << "msgid \"A\"\nmsgstr \"B\"\n";
    // A missing msgstr is an error, whereas an empty one, as in the header row of parsing_data, is
    // merely untranslated.
    QTest::addRow("no msgstr") << "msgctxt \"a\"\nmsgid \"A\"\n\n";
    QTest::addRow("unquoted") << "msgctxt a\nmsgid \"A\"\nmsgstr \"B\"\n";
    QTest::addRow("unknown keyword") << "msgctx \"a\"\n";
    QTest::addRow("stray string") << "\"A\"\n";
    QTest::addRow("unknown escape") << "msgctxt \"a\"\nmsgid \"\\q\"\nmsgstr \"\"\n";
}

void TestTexts::badCatalogues()
{
    QFETCH(QString, po);
    // Another exception type fails the test too, so callers can rely on std::invalid_argument for
    // malformed text.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ParseCatalogue(po.toStdString()));
}

QTEST_MAIN(TestTexts)
#include "tst_texts.moc"
