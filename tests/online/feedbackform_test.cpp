#include "base/appversion.h"
#include "lang/languages.h"
#include "online/feedbackform.h"
#include "online/feedbackpanel.h"

#include "loopbackservertest.h"
#include "tests/qtprint.h"
#include "tests/widgettesting.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Long enough for a loopback exchange on a busy machine.
constexpr int ReplyTimeoutMs = 20000;
// A stalled server: long enough for the checks made while the post waits, short for the test.
constexpr int StallTimeoutMs = 1500;

// The exact wording, blank line included, is compared with the message box. It holds only while no
// language lines are loaded, since the dialog looks its texts up in them.
const QString FailureText =
    u"Something went wrong. Your feedback could not be delivered.\n\nPlease try again later."_qs;
const QString SuccessText = u"Your feedback is received.\n\nThank you!"_qs;

class FeedbackFormTest : public testing::Test
{
protected:
    // These values come back in the assertions: the product name starts the window title, while
    // the full name and the version travel as the appname and version fields. Changing one here
    // means changing the expected texts too.
    void SetUp() override
    {
        AppName = u"ZELVION - Ampelora"_qs;
        AppProductName = u"Ampelora"_qs;
        AppVersion = u"1.3"_qs;
    }

    // The language globals outlive the fixture object, so a translated test would otherwise leave
    // its captions to the next test in the same process.
    void TearDown() override
    {
        LanguageFile.clear();
        LanguageLines.clear();
    }

    // A dialog on screen whose posts are noted and answered with reply.
    std::unique_ptr<TFeedbackForm> shownForm(const ServerReply &reply = {true, u"OK"_qs})
    {
        // The reply is captured by value because the argument may be a temporary that is gone when
        // Send is pressed. The fixture is captured by pointer, which holds as long as the form is
        // a local of the test body and dies first.
        auto form =
            std::make_unique<TFeedbackForm>(nullptr, [this, reply](const QStringList &fields) {
                m_posts.append(fields);
                return reply;
            });
        show(*form);
        return form;
    }

    // Waits until the window is active, because QApplication::focusWidget() is null without an
    // active window, and many tests send their keys to that widget.
    static void show(TFeedbackForm &form)
    {
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    static QPlainTextEdit *memo(const QWidget &form)
    {
        return namedChild<QPlainTextEdit>(form, "Memo1");
    }
    static QLineEdit *edit(const QWidget &form) { return namedChild<QLineEdit>(form, "Edit1"); }
    static QPushButton *sendButton(const QWidget &form)
    {
        return namedChild<QPushButton>(form, "BitBtn1");
    }
    static TFeedbackChoicePanel *like(const QWidget &form)
    {
        return namedChild<TFeedbackChoicePanel>(form, "Panel4");
    }
    static TFeedbackChoicePanel *dislike(const QWidget &form)
    {
        return namedChild<TFeedbackChoicePanel>(form, "Panel5");
    }

    // Presses Send; returns the boxes it showed.
    static std::vector<ShownBox> send(const QWidget &form)
    {
        // The watcher has to exist before the click: a modal box would hold up click() until
        // something closes it. The boxes are read after the click has returned, when the whole
        // exchange is over.
        const MessageBoxCloser watcher;
        sendButton(form)->click();
        return watcher.boxes();
    }

    QList<QStringList> m_posts;
};

TEST_F(FeedbackFormTest, TheControlsSitWhereTheLayoutPutsThem)
{
    const auto form = shownForm();
    EXPECT_EQ(form->size(), QSize(525, 326));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "fixed size";
    EXPECT_EQ(form->windowTitle(), u"Ampelora feedback"_qs);
    // The masked value is zero only if none of the three button flags is set, so one check covers
    // them together.
    EXPECT_FALSE(form->windowFlags()
                 & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                    | Qt::WindowContextHelpButtonHint));
    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);

    // Geometry is relative to the parent widget, not the dialog: both pictures stand at 4, 4
    // because each is measured inside its own panel.
    struct Place
    {
        const char *name;
        QRect geometry;
        int fontPixels;
        bool fitsItsText = false; // a label: at least this big, more where its text needs it
    };
    // The numbers fit together, so moving one row moves others. The text box ends at 96 + 158 =
    // 254, the address row starts 3 pixels below at 257 and ends at 287, where the button row
    // starts, and 287 + 39 = 326 is the dialog's height.
    const Place places[] = {
        {"Panel3", {0, 0, 525, 46}, 11},        {"Panel4", {3, 3, 257, 40}, 16},
        {"Image1", {4, 4, 32, 32}, 16},         {"Panel5", {266, 3, 256, 40}, 16},
        {"Image2", {4, 4, 32, 32}, 16},         {"Label1", {3, 49, 519, 19}, 16, true},
        {"Label2", {3, 74, 519, 16}, 13, true}, {"Memo1", {3, 96, 519, 158}, 13},
        {"Panel1", {0, 257, 525, 30}, 11},      {"Label3", {3, 3, 107, 24}, 13, true},
        {"Panel2", {0, 287, 525, 39}, 11},      {"BitBtn1", {350, 3, 172, 33}, 16},
    };
    for (const Place &place : places) {
        const QWidget *control = namedChild<QWidget>(*form, place.name);
        ASSERT_NE(control, nullptr);
        if (place.fitsItsText) {
            EXPECT_EQ(control->pos(), place.geometry.topLeft()) << place.name;
            EXPECT_GE(control->width(), place.geometry.width()) << place.name;
            EXPECT_GE(control->height(), place.geometry.height()) << place.name;
        } else {
            EXPECT_EQ(control->geometry(), place.geometry) << place.name;
        }
        EXPECT_EQ(control->font().pixelSize(), place.fontPixels) << place.name;
        // QFont::family() gives the family that was asked for, not the one the system found, so
        // this holds on machines without that font. Text widths may differ there, which is why the
        // labels get only lower bounds.
        EXPECT_EQ(control->font().family(), u"Tahoma"_qs) << place.name;
    }
    EXPECT_TRUE(namedChild<QLabel>(*form, "Label2")->font().bold());
    // The address field starts 6 pixels after its label, however wide that is, and ends where the
    // layout ends it.
    const QWidget *label3 = namedChild<QWidget>(*form, "Label3");
    const QWidget *edit1 = namedChild<QWidget>(*form, "Edit1");
    // QRect::right() is left + width - 1, hence 7 for a gap of 6. With a label 107 wide at 3,
    // right() is 109, the field starts at 116 and is 522 - 109 - 7 = 406 wide, so it ends 3 pixels
    // short of the dialog's 525.
    EXPECT_EQ(edit1->geometry(),
              QRect(label3->geometry().right() + 7, 3, 522 - label3->geometry().right() - 7, 24));
    EXPECT_EQ(edit1->font().pixelSize(), 13);
    EXPECT_EQ(namedChild<QLabel>(*form, "Label3")->alignment(), Qt::AlignCenter);
    EXPECT_EQ(memo(*form)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(edit(*form)->maxLength(), 100);
    EXPECT_FALSE(sendButton(*form)->icon().isNull());
    EXPECT_FALSE(namedChild<QLabel>(*form, "Image1")->pixmap().isNull());
    EXPECT_FALSE(namedChild<QLabel>(*form, "Image2")->pixmap().isNull());
    EXPECT_EQ(like(*form)->cursor().shape(), Qt::PointingHandCursor);

    const QStringList texts{like(*form)->caption(),
                            dislike(*form)->caption(),
                            namedChild<QLabel>(*form, "Label1")->text(),
                            namedChild<QLabel>(*form, "Label2")->text(),
                            namedChild<QLabel>(*form, "Label3")->text(),
                            sendButton(*form)->text()};
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(texts, (QStringList{u"I like it!"_qs, u"I dislike it!"_qs,
                                  u"We would really appreciate your feedback."_qs,
                                  u"What did you like or dislike?"_qs, u"Include my e-mail:"_qs,
                                  u"Send"_qs}));
}

TEST_F(FeedbackFormTest, FocusStartsInTheTextBoxAndTabGoesToTheAddressSendAndTheToggles)
{
    const auto form = shownForm();
    EXPECT_EQ(QApplication::focusWidget(), memo(*form));
    // The list ends with the text box again, which shows that the tab order is a closed ring
    // without further stops.
    const QWidget *expected[] = {edit(*form), sendButton(*form), like(*form), dislike(*form),
                                 memo(*form)};
    for (const QWidget *next : expected) {
        // The key goes to whatever has the focus now, so each step builds on the one before, and a
        // wrong stop shows up at the place where it happens.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << qUtf8Printable(next->objectName());
    }
    EXPECT_TRUE(memo(*form)->toPlainText().isEmpty()) << "Tab moves on, it is no text";
}

TEST_F(FeedbackFormTest, TheCaptionsAndTheBodyFollowATranslatedInterface)
{
    // Each line holds the English text in braces and its translation after them. The globals are
    // filled before the form is created, so that its captions can pick them up.
    LanguageFile = u"German.lang.txt"_qs;
    // clang-format off
    LanguageLines = {u"{feedback}Feedback"_qs, u"{I like it!}Gef\u00e4llt mir!"_qs,
                     u"{I dislike it!}Gef\u00e4llt mir nicht!"_qs, u"{Send}Senden"_qs,
                     u"{Failure}Fehler"_qs, u"{Invalid e-mail address!}Ung\u00fcltige Adresse!"_qs,
                     u"{Success}Erfolg"_qs, u"{Thank you!}Danke!"_qs};
    // clang-format on
    const auto form = shownForm();
    // Only the word after the product name is translated; the capital F comes from the language
    // line.
    EXPECT_EQ(form->windowTitle(), u"Ampelora Feedback"_qs);
    EXPECT_EQ(sendButton(*form)->text(), u"Senden"_qs);
    EXPECT_EQ(namedChild<QLabel>(*form, "Label1")->text(),
              u"We would really appreciate your feedback."_qs)
        << "a text the file lacks stays English";

    QTest::mouseClick(dislike(*form), Qt::LeftButton);
    memo(*form)->setPlainText(u"Zu laut."_qs);
    const std::vector<ShownBox> success = send(*form);
    ASSERT_EQ(m_posts.size(), 1);
    // Index 3 is the feedback field, after cmd, appname and version. The choice is sent in English
    // with the translation in parentheses, so a reader of the message understands it whatever the
    // user's language; a lone CR parts it from the message.
    EXPECT_EQ(m_posts.at(0).at(3),
              u"feedback=I dislike it! (Gef\u00e4llt mir nicht!)\rZu laut."_qs);
    ASSERT_EQ(success.size(), 1u);
    EXPECT_EQ(success.at(0).caption, u"Erfolg"_qs);
    // The two sentences are looked up separately: the first has no line in the file and stays
    // English, the second is translated.
    EXPECT_EQ(success.at(0).text, u"Your feedback is received.\n\nDanke!"_qs);

    // A second dialog is needed because a delivered message closes the first one.
    const auto second = shownForm();
    memo(*second)->setPlainText(u"Zu laut."_qs);
    edit(*second)->setText(u"nicht-g\u00fcltig"_qs);
    const std::vector<ShownBox> invalid = send(*second);
    ASSERT_EQ(invalid.size(), 1u);
    EXPECT_EQ(invalid.at(0).caption, u"Fehler"_qs);
    EXPECT_EQ(invalid.at(0).text, u"Ung\u00fcltige Adresse!"_qs);
}

TEST_F(FeedbackFormTest, TabReachesTheTogglesAndSpaceSwitchesThem)
{
    struct Case
    {
        std::vector<QKeyCombination> keys; // from the text box
        bool likeSelected;
        bool dislikeSelected;
    };
    const QKeyCombination tab(Qt::Key_Tab);
    // Shift+Tab reaches a widget as Key_Backtab with the Shift modifier, not as Key_Tab, so the
    // test sends it in that form.
    const QKeyCombination backTab(Qt::SHIFT | Qt::Key_Backtab);
    const QKeyCombination space(Qt::Key_Space);
    // Three Tabs from the text box pass the address and Send and stop at the like panel; one
    // Shift+Tab goes round the ring to the dislike panel. In the third row the second Space
    // selects dislike and thereby clears like. The last row shows that Return on a toggle neither
    // switches it nor presses Send.
    const Case cases[] = {
        {{tab, tab, tab, space}, true, false},
        {{tab, tab, tab, space, space}, false, false},
        {{tab, tab, tab, space, tab, space}, false, true},
        {{backTab, space}, false, true},
        {{backTab, space, backTab, space}, true, false},
        {{tab, tab, tab, QKeyCombination(Qt::Key_Return)}, false, false},
    };
    for (const Case &testCase : cases) {
        const auto form = shownForm();
        for (const QKeyCombination key : testCase.keys)
            QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        EXPECT_EQ(like(*form)->isSelected(), testCase.likeSelected) << testCase.keys.size();
        EXPECT_EQ(dislike(*form)->isSelected(), testCase.dislikeSelected) << testCase.keys.size();
        EXPECT_TRUE(memo(*form)->toPlainText().isEmpty());
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_TRUE(m_posts.isEmpty());
}

TEST_F(FeedbackFormTest, AHeldSpaceSwitchesOnce)
{
    const auto form = shownForm();
    like(*form)->setFocus();
    QTest::keyPress(like(*form), Qt::Key_Space);
    // The last argument marks the event as auto-repeat, as the system sends it while a key is
    // held. If repeats counted, this second press would switch the panel off again and the final
    // check would fail.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_qs, true);
    QApplication::sendEvent(like(*form), &repeated);
    QTest::keyRelease(like(*form), Qt::Key_Space);
    EXPECT_TRUE(like(*form)->isSelected());
}

TEST_F(FeedbackFormTest, PanelsToggleByTheLeftButtonOnThePanelOrItsPicture)
{
    enum Target { Like, LikePicture, Dislike, DislikePicture, LikeRight };
    struct Case
    {
        std::vector<Target> clicks;
        bool likeSelected;
        bool dislikeSelected;
    };
    // The choices exclude each other but both may be off. In the sixth row with clicks, Like goes
    // on, the click on the other picture moves the choice to dislike, and the next click there
    // clears it, leaving neither. The right button changes nothing, whether the panel was off or
    // on.
    const Case cases[] = {
        {{}, false, false},
        {{Like}, true, false},
        {{LikePicture}, true, false},
        {{Like, Like}, false, false},
        {{Like, LikePicture}, false, false},
        {{Like, Dislike}, false, true},
        {{Like, DislikePicture, Dislike}, false, false},
        {{Dislike, Like}, true, false},
        {{LikeRight}, false, false},
        {{Like, LikeRight}, true, false},
    };
    for (const Case &testCase : cases) {
        const auto form = shownForm();
        for (const Target target : testCase.clicks) {
            QWidget *panel =
                target == Dislike || target == DislikePicture ? dislike(*form) : like(*form);
            // The picture's place inside its panel.
            const QPoint at = target == LikePicture || target == DislikePicture ? QPoint(20, 20)
                                                                                : QPoint(150, 20);
            QTest::mouseClick(panel, target == LikeRight ? Qt::RightButton : Qt::LeftButton, {},
                              at);
        }
        EXPECT_EQ(like(*form)->isSelected(), testCase.likeSelected) << testCase.clicks.size();
        EXPECT_EQ(dislike(*form)->isSelected(), testCase.dislikeSelected) << testCase.clicks.size();
        // A click on a panel must not take the focus, unlike Tab, which does stop there.
        EXPECT_EQ(QApplication::focusWidget(), memo(*form)) << "the user can go on typing";
    }
}

TEST_F(FeedbackFormTest, ScreenReadersNameTheTogglesAndFieldsInTheUsersLanguage)
{
    struct Heard
    {
        const char *control;
        QAccessible::Role role;
        QString name;
        QString description;
    };
    // A language file name, its lines and what a screen reader should then hear. The first entry
    // has no file and no lines and so expects the English texts.
    struct Language
    {
        QString file;
        QStringList lines;
        std::vector<Heard> heard;
    };
    // clang-format off
    const Language languages[] = {
        {{}, {}, {
            {"Panel4", QAccessible::CheckBox, u"I like it!"_qs, u"Tell us you like the program"_qs},
            {"Panel5", QAccessible::CheckBox, u"I dislike it!"_qs,
             u"Tell us you dislike the program"_qs},
            {"Memo1", QAccessible::EditableText, u"Message"_qs, u"What did you like or dislike?"_qs},
            {"Edit1", QAccessible::EditableText, u"E-mail address"_qs,
             u"Optional, so that we can reply to you"_qs},
        }},
        {u"German.lang.txt"_qs, {
            u"{I like it!}Gef\u00e4llt mir!"_qs, u"{I dislike it!}Gef\u00e4llt mir nicht!"_qs,
            u"{Tell us you like the program}Das Programm gef\u00e4llt mir"_qs,
            u"{Tell us you dislike the program}Das Programm gef\u00e4llt mir nicht"_qs,
            u"{Message}Nachricht"_qs, u"{What did you like or dislike?}Was gefiel?"_qs,
            u"{E-mail address}E-Mail-Adresse"_qs,
            u"{Optional, so that we can reply to you}F\u00fcr eine Antwort"_qs,
        }, {
            {"Panel4", QAccessible::CheckBox, u"Gef\u00e4llt mir!"_qs,
             u"Das Programm gef\u00e4llt mir"_qs},
            {"Panel5", QAccessible::CheckBox, u"Gef\u00e4llt mir nicht!"_qs,
             u"Das Programm gef\u00e4llt mir nicht"_qs},
            {"Memo1", QAccessible::EditableText, u"Nachricht"_qs, u"Was gefiel?"_qs},
            {"Edit1", QAccessible::EditableText, u"E-Mail-Adresse"_qs, u"F\u00fcr eine Antwort"_qs},
        }},
    };
    // clang-format on
    for (const Language &language : languages) {
        SCOPED_TRACE(language.file.toStdString());
        // Both globals are replaced before the form is built, so the second round does not see the
        // first round's language.
        LanguageFile = language.file;
        LanguageLines = language.lines;
        const auto form = shownForm();
        for (const Heard &heard : language.heard) {
            SCOPED_TRACE(heard.control);
            // Qt keeps the returned interface in its own cache and owns it, so the test must not
            // delete it.
            QAccessibleInterface *control =
                QAccessible::queryAccessibleInterface(namedChild<QWidget>(*form, heard.control));
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->role(), heard.role);
            EXPECT_EQ(control->text(QAccessible::Name), heard.name);
            EXPECT_EQ(control->text(QAccessible::Description), heard.description);
        }
    }
}

TEST_F(FeedbackFormTest, AScreenReaderHearsWhichToggleIsOnAndCanSwitchIt)
{
    enum Target { Like, Dislike };
    struct Case
    {
        std::vector<Target> toggles;
        bool likeChecked;
        bool dislikeChecked;
    };
    const Case cases[] = {
        {{}, false, false},
        {{Like}, true, false},
        {{Like, Like}, false, false},
        {{Like, Dislike}, false, true},
    };
    // Switches the panels through the accessibility action alone, with no key or click, and then
    // reads the result back through the same interface.
    for (const Case &testCase : cases) {
        const auto form = shownForm();
        QAccessibleInterface *likeHeard = QAccessible::queryAccessibleInterface(like(*form));
        QAccessibleInterface *dislikeHeard = QAccessible::queryAccessibleInterface(dislike(*form));
        ASSERT_NE(likeHeard, nullptr);
        ASSERT_NE(dislikeHeard, nullptr);
        for (const Target target : testCase.toggles) {
            QAccessibleActionInterface *actions =
                (target == Like ? likeHeard : dislikeHeard)->actionInterface();
            ASSERT_NE(actions, nullptr);
            // Stops the test if the action is not offered: the checks after it would say nothing
            // about switching.
            ASSERT_TRUE(
                actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
            actions->doAction(QAccessibleActionInterface::toggleAction());
        }
        EXPECT_TRUE(likeHeard->state().checkable);
        EXPECT_EQ(likeHeard->state().checked, testCase.likeChecked) << testCase.toggles.size();
        EXPECT_EQ(dislikeHeard->state().checked, testCase.dislikeChecked)
            << testCase.toggles.size();
        // The state told to the screen reader has to agree with the panel's own state, or the two
        // would drift apart unnoticed.
        EXPECT_EQ(like(*form)->isSelected(), testCase.likeChecked) << testCase.toggles.size();
    }
}

TEST_F(FeedbackFormTest, ASelectedPanelShowsTheHighlightColours)
{
    const auto form = shownForm();
    TFeedbackChoicePanel *panel = like(*form);
    // A copy taken before the click. The expected colours are roles of this palette rather than
    // fixed values, so the test follows the system's theme.
    const QPalette colours = panel->palette();
    // Painted, away from the picture, the caption and the edge.
    const auto background = [panel] { return panel->grab().toImage().pixelColor(60, 6); };
    EXPECT_EQ(panel->backgroundColor(), colours.color(QPalette::Button));
    EXPECT_EQ(panel->captionColor(), colours.color(QPalette::WindowText));
    // The accessor and the painted pixel are checked apart, since the right value could be
    // reported while the panel still shows the old colour.
    EXPECT_EQ(background(), colours.color(QPalette::Button));
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_EQ(panel->backgroundColor(), colours.color(QPalette::Highlight));
    EXPECT_EQ(panel->captionColor(), colours.color(QPalette::HighlightedText));
    EXPECT_EQ(background(), colours.color(QPalette::Highlight));
}

TEST_F(FeedbackFormTest, TheFocusedToggleShowsAFrameInItsCaptionsColour)
{
    // Both states are tried because the caption colour changes with the selection and the frame
    // has to change along with it.
    for (const bool selected : {false, true}) {
        const auto form = shownForm();
        TFeedbackChoicePanel *panel = like(*form);
        panel->setSelected(selected);
        // The frame's row, right of the picture.
        const auto framed = [panel] {
            const QImage image = panel->grab().toImage();
            int dots = 0;
            for (int x = 40; x < 250; ++x)
                dots += image.pixelColor(x, 2) == panel->captionColor();
            return dots;
        };
        EXPECT_EQ(framed(), 0) << selected;
        // Two steps back from the text box: first the dislike panel, then the like panel.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), panel);
        // The bound is far below 210, so a dotted frame with gaps passes too.
        EXPECT_GT(framed(), 50) << selected;
    }
}

TEST_F(FeedbackFormTest, EscapeClosesFromEachFieldWithoutSending)
{
    for (const char *name : {"Memo1", "Edit1", "BitBtn1", "Panel4"}) {
        const auto form = shownForm();
        // With a message in the box there is something to send, so an empty list of posts at the
        // end really speaks for Escape.
        memo(*form)->setPlainText(u"Unsent."_qs);
        QWidget *control = namedChild<QWidget>(*form, name);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible()) << name;
        EXPECT_EQ(form->result(), QDialog::Rejected) << name;
    }
    EXPECT_TRUE(m_posts.isEmpty());
}

TEST_F(FeedbackFormTest, EnterSendsOnlyFromTheButton)
{
    const auto form = shownForm();
    memo(*form)->setPlainText(u"Hi"_qs);
    // In a QDialog, Return in a line edit can press an auto-default button. The message is already
    // filled in, so such a press would show up as a post.
    edit(*form)->setFocus();
    QTest::keyClick(edit(*form), Qt::Key_Return);
    EXPECT_TRUE(m_posts.isEmpty());
    sendButton(*form)->setFocus();
    // The delivered message brings up a box, which the watcher has to close before keyClick() can
    // return.
    const MessageBoxCloser watcher;
    QTest::keyClick(sendButton(*form), Qt::Key_Return);
    EXPECT_EQ(m_posts.size(), 1);
}

TEST_F(FeedbackFormTest, NothingIsSentWithoutAMessageOrWithAnInvalidAddress)
{
    const auto form = shownForm();
    QTest::mouseClick(like(*form), Qt::LeftButton);
    // White space alone counts as no message, even with a choice selected.
    memo(*form)->setPlainText(u" \n\t \n"_qs);
    // Moves the focus away first, so that finding it in the text box afterwards proves the dialog
    // put it there.
    sendButton(*form)->setFocus();
    EXPECT_TRUE(send(*form).empty()) << "only a beep";
    EXPECT_EQ(form->focusWidget(), memo(*form));

    memo(*form)->setPlainText(u"Hello"_qs);
    // Has an @ but no dot in the domain, and is refused before anything is posted.
    edit(*form)->setText(u"user@example"_qs);
    const std::vector<ShownBox> boxes = send(*form);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.at(0).caption, u"Failure"_qs);
    EXPECT_EQ(boxes.at(0).text, u"Invalid e-mail address!"_qs);
    EXPECT_EQ(boxes.at(0).icon, QMessageBox::Critical);
    // form->focusWidget() is the field focused within the dialog. Unlike the application's focus
    // widget, it does not depend on the window being active again after the box closed.
    EXPECT_EQ(form->focusWidget(), edit(*form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(m_posts.isEmpty());
}

TEST_F(FeedbackFormTest, TheFieldsCarryTheChoiceTheMessageAndTheAddressOnlyWhenGiven)
{
    struct Case
    {
        QString email;
        QStringList fields;
    };
    // The expected message shows the clean-up of the text typed below: blank lines and spaces at
    // both ends go, the space before the inner line break stays, and that break becomes CR LF. In
    // English no translation follows the choice.
    const QStringList common{u"cmd=feedback"_qs, u"appname=ZELVION - Ampelora"_qs,
                             u"version=1.3"_qs, u"feedback=I like it!\r\u00e9 \r\n\U0001F50B"_qs};
    // An address of spaces counts as none, and then the email field is left out rather than sent
    // empty. A real address is trimmed at both ends.
    const Case cases[] = {
        {u"   "_qs, common},
        {{}, common},
        {u"  me@example.com \t"_qs, common + QStringList{u"email=me@example.com"_qs}},
    };
    for (const Case &testCase : cases) {
        // The list is shared by the rounds, so without this the second round would find two posts.
        m_posts.clear();
        const auto form = shownForm();
        QTest::mouseClick(like(*form), Qt::LeftButton);
        memo(*form)->setPlainText(u"\n\n \u00e9 \n\U0001F50B \n"_qs);
        edit(*form)->setText(testCase.email);
        send(*form);
        ASSERT_EQ(m_posts.size(), 1);
        EXPECT_EQ(m_posts.at(0), testCase.fields) << qUtf8Printable(testCase.email);
    }
}

TEST_F(FeedbackFormTest, TheUserCanEnterAtMostTheLimitsWholeCharactersAndNoMore)
{
    const auto form = shownForm();
    QPlainTextEdit *box = memo(*form);
    // Emoji are two code units: one past the limit would split the last one. A pasted CR LF is one
    // line break of the box.
    QString lines;
    // Each round adds 3 code units, two for the emoji and one for the break, so the loop stops at
    // exactly 10002. The limit is 10000: 3333 rounds fill 9999, and the next emoji would need two
    // units where one is left, so the paste is cut to 9999.
    while (lines.size() < 10002)
        lines += u"\U0001F600\n"_qs;
    QString pasted = lines;
    // replace() changes the copy in place, so lines keeps its single breaks for the comparison
    // with the box's text.
    QApplication::clipboard()->setText(pasted.replace(u"\n"_qs, u"\r\n"_qs));
    box->paste();
    const QString kept = box->toPlainText();
    // Compares with == inside EXPECT_TRUE so that a failure prints the length, not two texts of
    // ten thousand characters.
    EXPECT_TRUE(kept == lines.left(9999)) << kept.size();

    QTest::keyClicks(box, u"a"_qs);
    EXPECT_TRUE(box->toPlainText() == kept + u'a') << "room for one more";
    QTest::keyClicks(box, u"bcd"_qs);
    QTest::keyClick(box, Qt::Key_Return);
    box->paste();
    EXPECT_TRUE(box->toPlainText() == kept + u'a') << "nothing more at the limit";
    // Backspace takes the last a away, 10000 to 9999, and Return fills the freed unit with a line
    // break.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(box->toPlainText() == kept + u'\n') << "editing keys still work, and room is made";

    while (box->document()->isUndoAvailable())
        box->undo();
    EXPECT_TRUE(box->toPlainText().isEmpty());
    // After undoing everything, the first redo has to bring back the whole cut paste. Had the cut
    // been an edit of its own, the box would show a different text here.
    box->redo();
    EXPECT_TRUE(box->toPlainText() == kept) << "the cut paste is one step of undo";

    box->selectAll();
    // Everything is selected, so the full 10000 units are free for the paste and half of the 20000
    // are kept.
    QApplication::clipboard()->setText(QString(20000, u'x'));
    box->paste();
    EXPECT_EQ(box->toPlainText(), QString(10000, u'x')) << "the selection makes room";

    edit(*form)->clear();
    QTest::keyClicks(edit(*form), QString(101, u'a'));
    EXPECT_EQ(edit(*form)->text(), QString(100, u'a'));
}

TEST_F(FeedbackFormTest, WithoutAServerInTheBuildSendFailsAtOnce)
{
    if (!FeedbackEndpoint().isEmpty())
        GTEST_SKIP() << "this build names a server";
    TFeedbackForm form;
    show(form);
    memo(form)->setPlainText(u"Hello"_qs);
    const std::vector<ShownBox> boxes = send(form);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.at(0).caption, u"Failure"_qs);
    EXPECT_EQ(boxes.at(0).text, FailureText);
    EXPECT_EQ(boxes.at(0).icon, QMessageBox::Critical);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(memo(form)->toPlainText(), u"Hello"_qs);
}

// Posts to the loopback stand-in for the maker's server, HTTPS and then plain HTTP.
class FeedbackPostTest : public LoopbackServerTest<FeedbackFormTest>
{
protected:
    // Has to be called before the form posts. The stall test shows the one scripted action
    // answering both the HTTPS and the HTTP attempt.
    static void answer(const QJsonObject &action)
    {
        server().setScript(QJsonObject{{u"*"_qs, action}});
    }

    // Uses the real posting code, so m_posts stays empty here; tests read what arrived through
    // newRequests() instead.
    static std::unique_ptr<TFeedbackForm> postingForm(int timeoutMs)
    {
        auto form =
            std::make_unique<TFeedbackForm>(nullptr, [timeoutMs](const QStringList &fields) {
                return postToServerWith(server().secureHost() + u"/php/feedback.php"_qs, fields,
                                        timeoutMs, true);
            });
        show(*form);
        return form;
    }
};

TEST_F(FeedbackPostTest, OkBetweenBlankLinesDeliversAndClosesTheDialog)
{
    // White space and blank lines around the answer are ignored, but the word itself is matched
    // exactly, as the failing replies of the next test show.
    answer({{u"body"_qs, u"\r\n\r\n  OK\r\n\r\n"_qs}});
    const auto form = postingForm(ReplyTimeoutMs);
    // A full text box of emoji and line breaks and the longest address.
    QString message;
    // 3333 rounds of 3 code units make 9999, and the x fills the limit of 10000. Ending in a
    // letter also matters because a closing line break would be trimmed before sending.
    while (message.size() < 9999)
        message += u"\U0001F50B\n"_qs;
    message += u'x';
    // 88 letters and the 12 characters of the domain part with its @ give 100, the address field's
    // maximum.
    const QString email = QString(88, u'a') + u"@example.com"_qs;
    memo(*form)->setPlainText(message);
    edit(*form)->setText(email);
    // Makes sure the fields took the input uncut, so that a later mismatch points to the sending
    // and not to the limits.
    ASSERT_EQ(memo(*form)->toPlainText(), message);
    ASSERT_EQ(edit(*form)->text(), email);

    const std::vector<ShownBox> boxes = send(*form);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.at(0).caption, u"Success"_qs);
    EXPECT_EQ(boxes.at(0).text, SuccessText);
    EXPECT_EQ(boxes.at(0).icon, QMessageBox::Information);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);

    const QJsonArray requests = newRequests();
    // Exactly one request: once HTTPS has delivered, the message must not go out a second time
    // over HTTP.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.at(0).toObject().value(u"path"_qs).toString(), u"/php/feedback.php"_qs);
    QString sentMessage = message;
    // The box holds single line breaks, while the sent text has CR LF. No panel was selected, so
    // the field starts with the message itself.
    sentMessage.replace(u"\n"_qs, u"\r\n"_qs);
    EXPECT_EQ(decodedForm(requests.at(0).toObject()),
              (QStringList{u"cmd=feedback"_qs, u"appname=ZELVION - Ampelora"_qs, u"version=1.3"_qs,
                           u"feedback="_qs + sentMessage, u"email="_qs + email}));
}

TEST_F(FeedbackPostTest, AnyOtherReplyFailsAndKeepsTheInput)
{
    // Near misses first: wrong case, then an extra dot. An error page fails although it contains
    // the word, and so does an endless-looking body of 100 * 1024 * 1024 bytes.
    const QJsonObject replies[] = {
        {{u"body"_qs, u"ok"_qs}},
        {{u"body"_qs, u"OK."_qs}},
        {{u"status"_qs, 500}, {u"body"_qs, u"<h1>OK</h1>"_qs}},
        {{u"mode"_qs, u"stream"_qs}, {u"size"_qs, 100 * 1024 * 1024}},
    };
    for (const QJsonObject &reply : replies) {
        answer(reply);
        const auto form = postingForm(ReplyTimeoutMs);
        QTest::mouseClick(dislike(*form), Qt::LeftButton);
        memo(*form)->setPlainText(u"Too loud."_qs);
        edit(*form)->setText(u"me@example.com"_qs);
        const std::vector<ShownBox> boxes = send(*form);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.at(0).caption, u"Failure"_qs);
        EXPECT_EQ(boxes.at(0).text, FailureText);
        // The dialog stays open with choice, message and address untouched, so the user can simply
        // press Send again.
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(dislike(*form)->isSelected());
        EXPECT_EQ(memo(*form)->toPlainText(), u"Too loud."_qs);
        EXPECT_EQ(edit(*form)->text(), u"me@example.com"_qs);
    }
}

TEST_F(FeedbackPostTest, AStalledServerFailsAfterBothAttemptsWhileTheDialogWaitsBusyButRepaints)
{
    answer({{u"mode"_qs, u"stall"_qs}});
    const auto form = postingForm(StallTimeoutMs);
    memo(*form)->setPlainText(u"Hello"_qs);

    // Counts the dialog's paints.
    struct PaintCounter final : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            // False lets the event go on to the dialog; the filter only watches. It is destroyed
            // before the form, and Qt drops a destroyed filter by itself.
            return false;
        }
    } counter;
    form->installEventFilter(&counter);

    // Starts as the arrow so that the check for the wait cursor fails if the timer below did not
    // run during the post.
    Qt::CursorShape cursorWhileWaiting = Qt::ArrowCursor;
    int paintsBefore = 0;
    // Set up before Send because the click returns only after the post has ended. The timer can
    // fire in between only if the waiting code keeps processing events. At 100 ms it falls well
    // inside the 1500 ms stall.
    QTimer::singleShot(100, form.get(), [&] {
        cursorWhileWaiting = QApplication::overrideCursor()
                                 ? QApplication::overrideCursor()->shape()
                                 : Qt::ArrowCursor;
        // Typing, a click, Escape and close() must all come to nothing while the post is under
        // way; the checks after send() look for their traces.
        QTest::keyClicks(memo(*form), u"xyz"_qs);
        QTest::mouseClick(like(*form), Qt::LeftButton);
        QTest::keyClick(memo(*form), Qt::Key_Escape);
        form->close();
        // Read before update(), which merely schedules a paint. The count can grow afterwards only
        // if the event loop paints during the wait.
        paintsBefore = counter.paints;
        form->update();
    });
    int paintsAfter = 0;
    // 300 ms after the first timer, which leaves time for the paint, and still before the stall
    // runs out.
    QTimer::singleShot(400, form.get(), [&] { paintsAfter = counter.paints; });

    const std::vector<ShownBox> boxes = send(*form);
    EXPECT_EQ(cursorWhileWaiting, Qt::WaitCursor);
    EXPECT_GT(paintsAfter, paintsBefore) << "repainted while waiting";
    // The wait cursor has to be taken back on failure too, or it would stay for the whole
    // application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.at(0).text, FailureText);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(memo(*form)->toPlainText(), u"Hello"_qs) << "no input while waiting, and input kept";
    EXPECT_FALSE(like(*form)->isSelected());

    QStringList schemes;
    for (const QJsonValue &request : newRequests())
        schemes.append(request.toObject().value(u"scheme"_qs).toString());
    // The order matters: the encrypted attempt comes first, and plain HTTP follows only after it
    // has failed.
    EXPECT_EQ(schemes, (QStringList{u"https"_qs, u"http"_qs}));

    // Input is taken again.
    QTest::keyClicks(memo(*form), u"!"_qs);
    // setPlainText() leaves the text cursor at the start, so the new character lands before the
    // old text.
    EXPECT_EQ(memo(*form)->toPlainText(), u"!Hello"_qs);
}

} // namespace
