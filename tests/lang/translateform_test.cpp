/*
 * Tests the language dialog from its list of files to the confirmed choice, through the real
 * widgets. A test writes language files into the scratch folder, loads one, and then opens the
 * form, which reads the folder and the loaded language at that moment; this order matters. open
 * also stores pointers to the form's widgets, through which the helpers select entries and read
 * the translators. Questions are modal and block the click that raises them, so a QuestionWatch
 * must be running before OK is clicked. The last test checks the entry lookup on plain lists of
 * lines.
 */
#include "lang/languagelist.h"
#include "lang/languagepictures.h"
#include "lang/translateform.h"
#include "tests/lang/languagefolder.h"
#include "tests/platform/fakedesktophandler.h"
#include "tests/qtprint.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Every text of the dialog, and the restart question, in German.
const QByteArray GermanTexts = "{Language}Sprache\n"
                               "{User Interface Language:}Sprache der Benutzeroberfläche:\n"
                               "{Translated by:}Übersetzt von:\n"
                               "{OK}Gut\n"
                               "{Contribute to Translation}Mitübersetzen\n"
                               "{Copy}Kopieren\n"
                               "{Select All}Alles auswählen\n"
                               "{Yes}Ja\n"
                               "{No}Nein\n"
                               "{Confirmation}Bestätigung\n"
                               "{Restart Application?}Anwendung neu starten?\n";

// The loaded language is shared by the whole process, whereas the files and widgets belong to one
// test.
class TranslateFormTest : public LanguageFolderTest
{
protected:
    // Loads from a folder that does not exist, which drops the loaded texts, so the next test does
    // not start in German.
    void TearDown() override { LoadLanguage(QString(), dir.filePath(u"none/ampelora"_qs)); }

    // German and French present, German loaded.
    void loadGermanWithFrench()
    {
        // This file starts with a byte order mark and ends its first line with CRLF. The tests
        // expect the names without either, so the reader has to strip both.
        writeLanguageFile(u"German.lang.txt"_qs, "\xEF\xBB\xBF"
                                                 "{INFO:Translated By}Anna Adler,Bernd Bauer\r\n"
                                                     + GermanTexts);
        writeLanguageFile(u"French.lang.txt"_qs, "{INFO:Translated By}Claire\n");
        load(u"German.lang.txt"_qs);
    }

    // The caller owns the form, and the four pointers are valid only while it lives. Opening a
    // second form points them at its widgets, even if the first is still there.
    std::unique_ptr<TTranslateForm> open(const QString &webSite = {})
    {
        auto form = std::make_unique<TTranslateForm>(webSite);
        list = form->findChild<TLanguageList *>(u"ComboBox1"_qs);
        box = form->findChild<QPlainTextEdit *>(u"RichEdit1"_qs);
        okButton = form->findChild<QPushButton *>(u"Button1"_qs);
        link = form->findChild<QLabel *>(u"Label3"_qs);
        return form;
    }

    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }

    QStringList boxLines() const
    {
        const QString text = box->toPlainText();
        // Splitting an empty text would give one empty line, so an empty box is turned into an
        // empty list here.
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }

    void select(const QString &text) const
    {
        // findText matches exactly and with case, and takes the first hit, so german and German
        // are different entries.
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        list->setCurrentIndex(index);
    }

    TLanguageList *list = nullptr;
    QPlainTextEdit *box = nullptr;
    QPushButton *okButton = nullptr;
    QLabel *link = nullptr;
};

// Watches for question boxes while it lives: counts them and answers each with answer.
class QuestionWatch final
{
public:
    // The answer must be one of the buttons of the box that is expected, because the timer looks
    // that button up and clicks it.
    explicit QuestionWatch(QMessageBox::StandardButton answer)
    {
        // A click that opens a question does not return until it is answered, so the answer has to
        // come from a timer that runs in the event loop of the box. The connection goes with the
        // timer, a member, so it cannot outlive the watch it captures.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, answer] {
            auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!question)
                return;
            ++asked;
            // The texts are read before the click, which closes the box. A box is therefore
            // counted once, as the next tick no longer finds it.
            text = question->text();
            caption = question->windowTitle();
            question->button(answer)->click();
        });
        m_timer.start(10);
    }

    int asked = 0;
    QString text;
    QString caption;

private:
    QTimer m_timer;
};

TEST_F(TranslateFormTest, ListsTheLanguagesSortedWithTheLoadedOneSelectedAndItsTranslators)
{
    loadGermanWithFrench();
    const auto form = open();

    // Two files give three entries, because English is built in and needs no file.
    EXPECT_EQ(entries(), QStringList({u"English"_qs, u"French"_qs, u"German"_qs}));
    EXPECT_EQ(list->currentText(), u"German"_qs);
    EXPECT_EQ(boxLines(), QStringList({u"Anna Adler"_qs, u"Bernd Bauer"_qs}));
    EXPECT_EQ(InitialLanguage, u"German"_qs);
    EXPECT_EQ(form->windowTitle(), u"Sprache"_qs);
    EXPECT_EQ(okButton->text(), u"Gut"_qs);
    EXPECT_TRUE(link->text().contains(u"Mitübersetzen"_qs));
    EXPECT_EQ(form->findChild<QAction *>(u"Copy1"_qs)->text(), u"Kopieren"_qs);
    EXPECT_EQ(form->findChild<QAction *>(u"SelectAll1"_qs)->text(), u"Alles auswählen"_qs);
    EXPECT_EQ(form->size(), QSize(TTranslateForm::ClientWidth, TTranslateForm::ClientHeight));

    select(u"French"_qs);
    EXPECT_EQ(boxLines(), QStringList({u"Claire"_qs}));
    select(u"English"_qs);
    // These translators come from the program, as no English file was written.
    EXPECT_EQ(boxLines(), QStringList({u"Zelvion"_qs}));

    // Each opening starts afresh from the loaded language.
    load(u"French.lang.txt"_qs);
    // The first form is still alive here, but list now belongs to the second, and InitialLanguage,
    // shared by both, has moved on to French.
    const auto second = open();
    EXPECT_EQ(list->currentText(), u"French"_qs);
    EXPECT_EQ(InitialLanguage, u"French"_qs);
}

TEST_F(TranslateFormTest, ShowsTheTranslatorsEntryAsWritten)
{
    struct Case
    {
        // The raw bytes of the language file, followed by the lines that the box must then show.
        QByteArray file;
        QStringList lines;
    };
    // The first case has four commas and so five pieces; each is trimmed, and the empty ones stay
    // as empty lines. An entry without a value gives an empty box, whereas a missing entry shows
    // the key itself. In the last case the leading space keeps the first line from being an entry,
    // and of the two real entries the first wins.
    const Case cases[] = {
        {"{INFO:Translated By}  Anna ,\tBernd,,Carl,\n",
         {u"Anna"_qs, u"Bernd"_qs, {}, u"Carl"_qs, {}}},
        {"{INFO:Translated By}\n", {}},
        {"{OK}Gut\n", {u"INFO:Translated By"_qs}},
        {"", {u"INFO:Translated By"_qs}},
        {" {INFO:Translated By}Not an entry\n"
         "{INFO:Translated By}First\n{INFO:Translated By}Second\n",
         {u"First"_qs}},
    };
    for (const Case &example : cases) {
        writeLanguageFile(u"Test.lang.txt"_qs, example.file);
        load(u"Test.lang.txt"_qs);
        const auto form = open();
        EXPECT_EQ(boxLines(), example.lines) << example.file.toStdString();
    }
}

TEST_F(TranslateFormTest, AnEnglishFileGivesASecondEnglishAndANameWithoutTheSuffixAnEmptyEntry)
{
    writeLanguageFile(u"English.lang.txt"_qs, "{INFO:Translated By}Someone\n");
    // Without the dot before lang.txt the file is still listed, but its name comes out empty,
    // which sorts before the others.
    writeLanguageFile(u"Klingonlang.txt"_qs, "{INFO:Translated By}Worf\n");
    load(u"English.lang.txt"_qs);
    const auto form = open();
    EXPECT_EQ(entries(), QStringList({QString(), u"English"_qs, u"English"_qs}));
    // Both entries have the same text, so this cannot tell them apart; the translators below can,
    // as Someone from the file does not appear.
    EXPECT_EQ(list->currentText(), u"English"_qs);
    EXPECT_EQ(boxLines(), QStringList({u"Zelvion"_qs}))
        << "every English entry is the built-in one";
}

TEST_F(TranslateFormTest, DrawsEachEntryWithItsFlagAndTheUnknownOnesWithTheFirstPicture)
{
    // German and german become two files, which needs a file system that tells case apart. Only
    // the exact spelling has a flag.
    for (const QString &name : {u"German"_qs, u"german"_qs, u"Klingon"_qs, u"Ünïcödé"_qs})
        writeLanguageFile(name + u".lang.txt"_qs, {});
    writeLanguageFile(u"Emptylang.txt"_qs, {});
    load(QString());
    const auto form = open();

    // The picture at the top-left corner, the text right of it, on the brush's colour.
    const auto drawn = [&](const QString &text) {
        QImage image(120, 18, QImage::Format_ARGB32);
        // Red is neither the brush's colour nor the pen's, so a part of the item left unpainted
        // would show.
        image.fill(Qt::red);
        QPainter painter(&image);
        painter.setBrush(Qt::white);
        painter.setPen(Qt::black);
        list->ComboBox1DrawItem(painter, list->findText(text), image.rect());
        // Ends the painting before the image is handed back.
        painter.end();
        return image;
    };
    const auto picture = [](int index) {
        QImage image(120, 18, QImage::Format_ARGB32);
        // White matches the brush used above, so transparent parts of a picture compare equal in
        // both images.
        image.fill(Qt::white);
        QPainter painter(&image);
        LanguagePicture(index).paint(&painter, QRect(0, 0, 16, 16));
        return image.copy(0, 0, 16, 16);
    };
    for (const QString &unknown : {u"german"_qs, u"Klingon"_qs, u"Ünïcödé"_qs, QString()})
        EXPECT_EQ(drawn(unknown).copy(0, 0, 16, 16), picture(UnknownLanguagePicture))
            << unknown.toStdString();
    EXPECT_EQ(drawn(u"German"_qs).copy(0, 0, 16, 16), picture(LanguagePictureIndex(u"German"_qs)));
    // Without this, the comparisons above would also pass if all pictures looked the same.
    EXPECT_NE(picture(LanguagePictureIndex(u"German"_qs)), picture(UnknownLanguagePicture));
    EXPECT_EQ(drawn(u"English"_qs).copy(0, 0, 16, 16),
              picture(LanguagePictureIndex(u"English"_qs)));

    const QImage german = drawn(u"German"_qs);
    EXPECT_EQ(german.pixelColor(119, 17), QColor(Qt::white)) << "the brush fills the whole item";
    // Looks column by column for the leftmost pixel that is not white, starting at 16 where the
    // picture ends. It stays -1 if no text was drawn, which fails the first check below.
    int firstInk = -1;
    for (int x = 16; x < german.width() && firstInk < 0; ++x) {
        for (int y = 0; y < german.height(); ++y) {
            if (german.pixelColor(x, y) != QColor(Qt::white)) {
                firstInk = x;
                break;
            }
        }
    }
    EXPECT_GE(firstInk, 16) << "the text starts right of the picture";
    // Allows a gap of at most three pixels between the picture and the text.
    EXPECT_LT(firstInk, 20);
}

TEST_F(TranslateFormTest, OkWithoutAChangeClosesAtOnceAfterGoingBackToo)
{
    loadGermanWithFrench();
    // No question is expected, but if one came, the watch would answer it, so the test would fail
    // instead of hanging.
    const QuestionWatch watch(QMessageBox::No);
    // The second pass selects French and then German again. What counts is the choice when OK is
    // clicked compared with the loaded language, not whether the list was touched.
    for (const bool goBack : {false, true}) {
        const auto form = open();
        QSignalSpy confirmed(form.get(), &TTranslateForm::languageConfirmed);
        form->show();
        if (goBack) {
            select(u"French"_qs);
            select(u"German"_qs);
        }
        okButton->click();
        EXPECT_FALSE(form->isVisible()) << goBack;
        EXPECT_EQ(confirmed.count(), 0);
    }
    EXPECT_EQ(watch.asked, 0);
}

TEST_F(TranslateFormTest, AChangeAsksInTheLoadedLanguageNoKeepsTheDialogYesHandsTheChoiceOn)
{
    loadGermanWithFrench();
    const auto form = open();
    QSignalSpy confirmed(form.get(), &TTranslateForm::languageConfirmed);
    form->show();
    select(u"French"_qs);
    {
        // The inner block ends this watch before one that answers Yes is made; two at once would
        // both answer the same box.
        const QuestionWatch watch(QMessageBox::No);
        okButton->click();
        EXPECT_EQ(watch.asked, 1);
        EXPECT_EQ(watch.text, u"Anwendung neu starten?"_qs);
        EXPECT_EQ(watch.caption, u"Bestätigung"_qs);
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(list->currentText(), u"French"_qs);
    EXPECT_EQ(confirmed.count(), 0);

    // The dialog stays open after Yes, so one form can confirm twice. English is handed on as
    // English.lang.txt although no such file exists.
    for (const QString &choice : {u"French"_qs, u"English"_qs}) {
        select(choice);
        const QuestionWatch watch(QMessageBox::Yes);
        okButton->click();
        ASSERT_EQ(confirmed.count(), 1);
        // takeFirst also empties the spy, so the count is one again in the next pass.
        EXPECT_EQ(confirmed.takeFirst().at(0).toString(), choice + u".lang.txt"_qs);
        EXPECT_TRUE(form->isVisible()) << "the restart ends the program, not the dialog";
    }
}

TEST_F(TranslateFormTest, EscapeClosesTheDialogFromEachControl)
{
    loadGermanWithFrench();
    // The key goes to each control in turn, because one that kept Escape for itself would leave
    // the dialog open. Each pass needs a new form, as the key closes it.
    for (const char *control : {"ComboBox1", "RichEdit1", "Button1"}) {
        const auto form = open();
        form->show();
        auto *widget = form->findChild<QWidget *>(QString::fromLatin1(control));
        ASSERT_NE(widget, nullptr) << control;
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible()) << control;
    }
}

TEST_F(TranslateFormTest, TheLinkOpensTheTranslationPageOfTheSiteAndIsDisabledWithoutOne)
{
    // Lives through both halves of the test, so the final count of one is the call from the first
    // half.
    const FakeDesktopHandler desktop;
    {
        // The site is given without a slash at its end, and /translation/ is appended to it.
        const auto form = open(u"https://example.com"_qs);
        form->show();
        EXPECT_EQ(link->toolTip(), u"https://example.com/translation/"_qs);
        EXPECT_TRUE(link->isEnabled());
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(10, link->height() / 2));
        EXPECT_EQ(desktop.waitForCalls(1), QStringList({u"1:https://example.com/translation/"_qs}));
    }
    const auto form = open();
    form->show();
    EXPECT_FALSE(link->isEnabled());
    EXPECT_EQ(link->toolTip(), QString());
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(10, link->height() / 2));
    // A call that never comes cannot be waited for, so the test gives a wrong one 200 ms to
    // arrive.
    QTest::qWait(200);
    EXPECT_EQ(desktop.calls().size(), 1);
}

TEST_F(TranslateFormTest, CopyAndSelectAllWorkOnTheTranslators)
{
    loadGermanWithFrench();
    const auto form = open();
    // Copy takes the selection, so everything has to be selected first.
    form->findChild<QAction *>(u"SelectAll1"_qs)->trigger();
    form->findChild<QAction *>(u"Copy1"_qs)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), u"Anna Adler\nBernd Bauer"_qs);
}

TEST_F(TranslateFormTest, StaysUsableWithManyOddBigAndUnreadableFiles)
{
    // With case ignored alpha comes before Beta; a comparison by character code would put the
    // capital first.
    QStringList expected = {u"alpha"_qs, u"Beta"_qs, u"English"_qs};
    // Counts down from Language099 to Language000, so the names are not already in order. Padding
    // to three digits makes the order of the texts that of the numbers.
    for (int i = 0; i < 100; ++i)
        expected << u"Language%1"_qs.arg(99 - i, 3, 10, QChar(u'0'));
    expected.sort(Qt::CaseInsensitive);
    for (const QString &name : std::as_const(expected)) {
        // English is built in, and a file for it would add a second entry.
        if (name != u"English"_qs)
            writeLanguageFile(name + u".lang.txt"_qs,
                              "{INFO:Translated By}" + name.toUtf8() + '\n');
    }
    // The name holds quotes and shell commands; a command that ran would leave a file called
    // injected, which the end of the test looks for.
    const QString odd = u"Ünïcödé $(touch injected) `touch injected2`; 'q' \"d\" *"_qs;
    writeLanguageFile(odd + u".lang.txt"_qs, "{INFO:Translated By}Zoë, Łukasz\n");
    // A translators' line of a megabyte: 1 MB of names.
    QByteArray names;
    int count = 0;
    // Stops at the first length of a million bytes or more. Each name ends with a comma, so the
    // line does too, which later gives one empty piece more than there are names.
    while (names.size() < 1000 * 1000)
        names += "Translator " + QByteArray::number(count++) + ',';
    writeLanguageFile(u"Big.lang.txt"_qs, "{INFO:Translated By}" + names + '\n');
    writeLanguageFile(u"Locked.lang.txt"_qs, "{INFO:Translated By}Secret\n");
    // Without the read bit the file is still listed, since that needs only the folder, but its
    // contents cannot be read. This holds for a user whom permissions bind.
    ASSERT_TRUE(
        QFile::setPermissions(languagesFolder() + u"/Locked.lang.txt"_qs, QFile::WriteOwner));
    expected << odd << u"Big"_qs << u"Locked"_qs;
    expected.sort(Qt::CaseInsensitive);

    load(odd + u".lang.txt"_qs);
    const auto form = open();
    // Watches from before the first selection, so a message box raised by the large or the
    // unreadable file would be counted and closed.
    const QuestionWatch noMessage(QMessageBox::Ok);
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(list->currentText(), odd);
    EXPECT_EQ(boxLines(), QStringList({u"Zoë"_qs, u"Łukasz"_qs}));

    select(u"Language042"_qs);
    EXPECT_EQ(boxLines(), QStringList({u"Language042"_qs}));

    // The time covers the selection and reading the box back; it is printed but not checked.
    QElapsedTimer shown;
    shown.start();
    select(u"Big"_qs);
    const QStringList big = boxLines();
    std::printf("a translators' line of %lld bytes shown in %lld ms\n",
                static_cast<long long>(names.size()), static_cast<long long>(shown.elapsed()));
    ASSERT_EQ(big.size(), count + 1) << "a piece after the final comma too";
    // Names are numbered from 0, so the index of a line equals the number in it.
    EXPECT_EQ(big.at(12345), u"Translator 12345"_qs);

    select(u"Locked"_qs);
    EXPECT_EQ(boxLines(), QStringList()) << "an unreadable file shows no translators";
    // The watch ticks every 10 ms, so this leaves it several chances to see a box.
    QTest::qWait(50);
    EXPECT_EQ(noMessage.asked, 0) << "and no message";
    EXPECT_FALSE(QDir(dir.path()).exists(u"injected"_qs));
    // A relative name would land in the working directory, so that is checked besides the scratch
    // folder.
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + u"/injected"_qs));
}

TEST(LookupLanguageKeyTest, FindsTheFirstEntryAndGivesAnEmptyOneAsEmpty)
{
    const QString key = u"INFO:Translated By"_qs;
    // With no lines at all the key itself comes back, as it does for an entry that is missing.
    EXPECT_EQ(LookupLanguageKey(key, {}), key);
    // The empty first entry wins over the later B, so empty is a valid answer and differs from not
    // found.
    EXPECT_EQ(LookupLanguageKey(key, {u"{INFO:Translated By}"_qs, u"{INFO:Translated By}B"_qs}),
              QString());
    // Keys are compared with case, so the first line is passed over. The value starts after the
    // brace that closes the key, and a later brace belongs to it.
    EXPECT_EQ(LookupLanguageKey(key, {u"{info:translated by}A"_qs, u"{INFO:Translated By}B}C"_qs}),
              u"B}C"_qs);
    // An entry has to start its line; with the x before it the line does not count.
    EXPECT_EQ(LookupLanguageKey(key, {u"x{INFO:Translated By}A"_qs}), key);
}

} // namespace
