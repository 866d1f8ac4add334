// The window in every language the program carries: its texts from the
// catalogue and no word of another language, its layout unchanged, and a
// report of what its fixed layout cannot hold.

#include "formfixture.h"
#include "languagewords.h"
#include "ui/startup.h"
#include "ui/textfit.h"

#include <QMessageBox>
#include <QTimer>

using namespace lens;

namespace {

// A window as the user meets it, on the display panel after a "Start".
std::unique_ptr<TForm1> WindowAfterStart(std::string_view language)
{
    // The slots are called directly, so the window need not be visible. The page is left before
    // the run, and the run is over when Button1Click() returns, so the reading and its tooltip are
    // in place.
    auto form = std::make_unique<TForm1>(language);
    form->Button7Click();
    form->Button1Click();
    return form;
}

// Every text the window shows: its title, the captions, the label, the
// fields and their tooltips.
QStringList ShownTexts(const TForm1 &form)
{
    // findChildren searches all levels, so controls on hidden pages count too. Nine buttons, one
    // label and three fields give 1 + 9 + 1 + 6 = 17 entries; empty texts are kept.
    QStringList texts{form.windowTitle()};
    for (const QPushButton *button : form.findChildren<QPushButton *>())
        texts << button->text();
    for (const QLabel *label : form.findChildren<QLabel *>())
        texts << label->text();
    for (const QLineEdit *edit : form.findChildren<QLineEdit *>())
        texts << edit->text() << edit->toolTip();
    return texts;
}

// The same control in two windows is two objects, so results are compared by object name. The
// order of the list is kept.
QStringList Names(const QList<UnfittedText> &unfitted)
{
    QStringList names;
    for (const UnfittedText &fit : unfitted)
        names << fit.control->objectName();
    return names;
}

// The texts of the window's error box, which is closed at once.
QStringList ErrorBoxFor(const QString &style, const Texts &texts)
{
    // The style has to be one that is not found. Then setStyle() waits in its modal box, and the
    // queued lambda reads the box and closes it while the local list it fills still exists. The
    // result is the title, the message and the buttons, in that order.
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown << box->windowTitle() << box->text();
        for (QAbstractButton *button : box->buttons())
            shown << button->text();
        box->buttons().first()->click();
    });
    StyleManager::setStyle(style, texts);
    return shown;
}

} // namespace

// Windows are built by language code and read without being shown, since the constructor already
// fills in their texts. The style set in initTestCase matters to the tests that measure text,
// because it can change fonts and margins.
class TestLanguages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void captionsFromTheCatalogue_data();
    void captionsFromTheCatalogue();
    void noWordOfTheOtherLanguage_data();
    void noWordOfTheOtherLanguage();
    void informationPagesInTheLanguage();
    void layoutTheSameInEveryLanguage();
    void unfittedTexts_data();
    void unfittedTexts();
    void whatTheLayoutCannotHold();
    void errorBoxInEnglish();
    void commandLine_data();
    void commandLine();
};

void TestLanguages::initTestCase()
{
    // Fixes the decimal separator of the readouts, which follows the default locale, so results do
    // not vary with the machine.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(StyleManager::trySetStyle(QStringLiteral("Aqua Light Slate")));
}

void TestLanguages::captionsFromTheCatalogue_data()
{
    // These three texts are written out, so they pin the catalogue's content; the other captions
    // are compared by key in the test itself.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("clear");
    QTest::addColumn<QString>("label");
    QTest::addRow("German, as specified") << "de" << "Start" << "Löschen" << "Helligkeit (Verstärkung)";
    QTest::addRow("English") << "en" << "Start" << "Clear" << "Brightness (gain)";
    // The long language doubles letters of the German text: "Start" grows from 5 to 7 and
    // "Löschen" from 7 to 10.
    QTest::addRow("the long language") << "de-x-long" << "Staartt" << "Lösschhenn"
                                       << QString::fromStdString(Lengthened("Helligkeit (Verstärkung)"));
    // A code that the catalogue does not know falls back to German instead of failing.
    QTest::addRow("unknown: German") << "xx" << "Start" << "Löschen" << "Helligkeit (Verstärkung)";
}

void TestLanguages::captionsFromTheCatalogue()
{
    QFETCH(QString, language);
    const TForm1 form(language.toStdString());
    QTEST(form.Button1->text(), "start");
    QTEST(form.Button3->text(), "clear");
    QTEST(form.Label1->text(), "label");
    const Texts texts(language.toStdString());
    // Expected texts come from the catalogue, so this part proves that each button uses the right
    // key. Button7 and Button9 share one, as both lead back to the program.
    const QList<QPair<QPushButton *, const char *>> captions = {
        {form.Button2, "window.button.end"},    {form.Button4, "window.button.info1"},
        {form.Button5, "window.button.axes"},   {form.Button6, "window.button.noAxes"},
        {form.Button8, "window.button.info2"},  {form.Button7, "window.button.toProgram"},
        {form.Button9, "window.button.toProgram"}};
    for (const auto &[button, key] : captions)
        QCOMPARE(button->text(), QString::fromStdString(texts(key)));
    QCOMPARE(form.windowTitle(), QString::fromStdString(texts("window.caption")));
}

void TestLanguages::noWordOfTheOtherLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("other");
    QTest::addRow("English") << "en" << "de";
    QTest::addRow("German") << "de" << "en";
}

// "wait" is the same word in both, as specified.
void TestLanguages::noWordOfTheOtherLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, other);
    // The order of arguments matters: the result holds words of the other language that this one
    // lacks, so a word common to both is not counted as foreign.
    const QSet<QString> foreign = WordsOnlyIn(other.toStdString(), language.toStdString());
    // With an empty or tiny set the loop below would pass whatever the window shows.
    QVERIFY(foreign.size() > 50);
    const auto form = WindowAfterStart(language.toStdString());
    QVERIFY(!form->Edit3->toolTip().isEmpty());
    QStringList texts = ShownTexts(*form);
    // The box quotes the style name, so the name itself must not add a foreign word: "Gibt Es
    // Nicht" could bring a German "nicht" into the English check.
    texts << ErrorBoxFor(QStringLiteral("Plum"), form->Texts());
    QVERIFY(StyleManager::trySetStyle(QStringLiteral("Aqua Light Slate")));
    // Makes sure that there was something to search; the window alone gives 17 entries.
    QVERIFY(texts.size() > 15);
    for (const QString &text : texts)
        QVERIFY2(WordsFrom(text, foreign).isEmpty(),
                 qPrintable(text + ": " + WordsFrom(text, foreign).join(", ")));
}

// The pages are pictures with their words drawn in, one for each language.
void TestLanguages::informationPagesInTheLanguage()
{
    // A window built without a language is German. The long language has no pages of its own and
    // shows the German ones.
    const TForm1 german, english("en"), longer(Texts::LongLanguage);
    QCOMPARE(german.Image3->image(), QImage(":/pages/info1.png"));
    QCOMPARE(german.Image4->image(), QImage(":/pages/info2.png"));
    QCOMPARE(english.Image3->image(), QImage(":/pages/info1_en.png"));
    QCOMPARE(english.Image4->image(), QImage(":/pages/info2_en.png"));
    // A missing resource loads as a null image, and two null images compare equal, so the
    // comparisons above would not notice it.
    QVERIFY(!english.Image3->image().isNull() && english.Image3->image() != german.Image3->image());
    QCOMPARE(english.Image3->image().size(), german.Image3->image().size());
    QCOMPARE(english.Image4->image().size(), german.Image4->image().size());
    QCOMPARE(longer.Image3->image(), german.Image3->image());
}

void TestLanguages::layoutTheSameInEveryLanguage()
{
    const TForm1 german;
    std::vector<std::string> languages = Texts::Languages();
    // The long language is added by hand, so that the layout is also held against the longest
    // texts.
    languages.emplace_back(Texts::LongLanguage);
    for (const std::string &language : languages) {
        const TForm1 form(language);
        QCOMPARE(form.size(), german.size());
        for (const QWidget *control : german.findChildren<QWidget *>()) {
            // Controls are matched between windows by object name, so a widget without one has no
            // partner to look up.
            if (control->objectName().isEmpty())
                continue;
            const auto *same = form.findChild<QWidget *>(control->objectName());
            QVERIFY2(same, qPrintable(control->objectName()));
            QVERIFY2(same->geometry() == control->geometry(), qPrintable(control->objectName()));
        }
    }
}

void TestLanguages::unfittedTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    // Sizes are those of the whole control. The rows separate the two ways to fail: 89 by 6 is too
    // low for "Start", which fits the same width at height 25. In a label 34 high, two lines of 13
    // pixel type take about 26 and three about 39, while one long word cannot wrap and fails by
    // its width.
    QTest::addRow("a button's short caption") << "button" << QSize(89, 25) << "Start" << true;
    QTest::addRow("a button's long caption") << "button" << QSize(89, 25) << "Start the lens right now" << false;
    QTest::addRow("a button too low for its text") << "button" << QSize(89, 6) << "Start" << false;
    QTest::addRow("a label in two lines") << "label" << QSize(100, 34) << "Brightness (gain)" << true;
    QTest::addRow("a label in three lines") << "label" << QSize(100, 34) << "Brightness of the lensed star" << false;
    QTest::addRow("a label with a long word") << "label" << QSize(100, 34) << "Brightnessamplification" << false;
    QTest::addRow("a field's short text") << "field" << QSize(58, 22) << "wait" << true;
    QTest::addRow("a field's long text") << "field" << QSize(58, 22) << "please wait" << false;
}

void TestLanguages::unfittedTexts()
{
    QFETCH(QString, kind);
    QFETCH(QSize, size);
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QWidget window;
    QFont font;
    // A size in pixels keeps the measured text independent of the screen's resolution.
    font.setPixelSize(13);
    font.setBold(true);
    QWidget *control = nullptr;
    if (kind == "button") {
        control = new QPushButton(text, &window);
    } else if (kind == "label") {
        auto *label = new QLabel(text, &window);
        label->setWordWrap(true);
        control = label;
    } else {
        // The field stays empty: the text to be measured is handed to UnfittedTexts() beside the
        // control.
        control = new QLineEdit(&window);
    }
    control->setObjectName(kind);
    control->setFont(font);
    control->setGeometry(QRect(QPoint(8, 8), size));
    // Applies the style before measuring, as the window is not shown.
    window.ensurePolished();
    const QList<UnfittedText> unfitted = UnfittedTexts({{control, text}});
    QCOMPARE(unfitted.isEmpty(), fits);
    if (!fits) {
        // Reading the first entry is valid here, because the comparison above has returned if the
        // list was empty. One dimension too large is enough.
        QVERIFY(unfitted[0].needed.width() > unfitted[0].room.width()
                || unfitted[0].needed.height() > unfitted[0].room.height());
        // The sentence begins with the object name, which was set to the kind, so a button's line
        // starts with "button cannot hold its text".
        const QStringList lines = Described(unfitted, Texts("en"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(kind + " cannot hold its text: “" + text + "” needs "), qPrintable(lines[0]));
    }
}

// The long language, 40 % longer than German, overflows the boxes made for
// German, and English overflows none that German fits. The report is
// printed: it says what the window's fixed layout cannot hold, which stays
// as it is.
void TestLanguages::whatTheLayoutCannotHold()
{
    const TForm1 german, english("en"), longer(Texts::LongLanguage);
    // These windows are not shown either, so fonts and margins of the style have to be applied
    // before their texts are measured.
    for (const TForm1 *form : {&german, &english, &longer})
        form->ensurePolished();
    const QStringList inGerman = Names(UnfittedTexts(german.CatalogueTexts()));
    const QStringList inEnglish = Names(UnfittedTexts(english.CatalogueTexts()));
    const QList<UnfittedText> unfitted = UnfittedTexts(longer.CatalogueTexts());
    for (const QString &line : Described(unfitted, longer.Texts()))
        qInfo("%s", qPrintable(line));
    // The long texts are the worst case: a control too small for German or English must turn up in
    // their list as well.
    for (const QString &name : inGerman + inEnglish)
        QVERIFY2(Names(unfitted).contains(name), qPrintable(name));
    QVERIFY(unfitted.size() >= 3);
    for (const QString &name : inEnglish)
        QVERIFY2(inGerman.contains(name), qPrintable(name));
    // Pins how many texts are measured, so a control dropped from the list is noticed.
    QCOMPARE(longer.CatalogueTexts().size(), 11);
}

void TestLanguages::errorBoxInEnglish()
{
    // The style name is quoted as given, while the words around it and the button are in English.
    const QStringList shown = ErrorBoxFor(QStringLiteral("Gibt Es Nicht"), Texts("en"));
    QCOMPARE(shown, (QStringList{"Error", "Style 'Gibt Es Nicht' not found", "&Close"}));
    QVERIFY(StyleManager::trySetStyle(QStringLiteral("Aqua Light Slate")));
}

void TestLanguages::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("given");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("refusal");
    // A refusal leaves the language at "de" and not given, whereas notes go together with a valid
    // result. The long language is accepted although the refusals do not list it.
    const QStringList none;
    QTest::addRow("none: German") << none << "de" << false << none << "";
    QTest::addRow("English") << QStringList{"--lang", "en"} << "en" << true << none << "";
    QTest::addRow("English, with an equals sign") << QStringList{"--lang=en"} << "en" << true << none << "";
    QTest::addRow("German, asked for") << QStringList{"--lang", "de"} << "de" << true << none << "";
    QTest::addRow("the long language") << QStringList{"--lang", "de-x-long"} << "de-x-long" << true << none << "";
    // The stray argument comes before --lang, yet its note is in English, so notes have to be
    // worded after the language is known.
    QTest::addRow("another argument, passed over in English")
        << QStringList{"bild.png", "--lang", "en"} << "en" << true
        << QStringList{"unknown argument “bild.png” is passed over"} << "";
    QTest::addRow("another argument, passed over in German")
        << QStringList{"-x"} << "de" << false << QStringList{"unbekanntes Argument „-x“ wird übergangen"} << "";
    // No language has been settled when the choice is refused, so the message is in German.
    QTest::addRow("an unknown language") << QStringList{"--lang", "fr"} << "de" << false << none
                                         << "unbekannte Sprache „fr“ (vorhanden: de, en)";
    QTest::addRow("no language") << QStringList{"--lang"} << "de" << false << none
                                 << "--lang braucht eine Sprache (de, en)";
}

void TestLanguages::commandLine()
{
    QFETCH(QStringList, arguments);
    // The list holds the arguments without the program's name.
    const WindowArguments read = ReadWindowArguments(arguments);
    QTEST(QString::fromStdString(read.language), "language");
    QTEST(read.languageGiven, "given");
    QTEST(read.notes, "notes");
    QTEST(read.refusal, "refusal");
}

// Supplies main() with a QApplication; the .moc include below needs the complete class above it.
QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
