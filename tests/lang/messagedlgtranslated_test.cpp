/*
 * Opens MessageDlgTranslated as a real modal box and checks which caption each button gets and
 * which number comes back. runBox queues a callback and then blocks in the box; the callback runs
 * inside the box's own event loop, records what is shown and lets the test's answer close it. The
 * tests therefore need a running QApplication.
 */
#include "lang/messagedlgtranslated.h"
#include "tests/qtprint.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the box and, once it shows, notes its caption and button texts and lets answer close it.
struct ShownBox
{
    QString caption;
    QStringList buttonTexts;
    int result = -1;
};

ShownBox runBox(QMessageBox::StandardButtons buttons, const QStringList &captions,
                const std::function<void(QMessageBox &)> &answer)
{
    ShownBox shown;
    // Must be queued before the blocking call below, or nothing would close the box. The captured
    // references stay valid because runBox does not return until the box has closed.
    QTimer::singleShot(0, qApp, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown.caption = box->windowTitle();
        for (QAbstractButton *button : box->buttons())
            shown.buttonTexts << button->text();
        // Button order follows the platform's style, so the texts are sorted to compare alike
        // everywhere; & sorts before O, which puts &No ahead of Oui.
        shown.buttonTexts.sort();
        answer(*box);
    });
    shown.result = MessageDlgTranslated(nullptr, u"Restart Application?"_qs, QMessageBox::Question,
                                        buttons, u"Bestätigung"_qs, captions);
    return shown;
}

TEST(MessageDlgTranslatedTest, CaptionsGoToTheButtonsInOrderAndTheAnswerIsNumbered)
{
    const auto yesNo = QMessageBox::Yes | QMessageBox::No;
    const ShownBox yes = runBox(yesNo, {u"Ja"_qs, u"Nein"_qs},
                                [](QMessageBox &box) { box.button(QMessageBox::Yes)->click(); });
    EXPECT_EQ(yes.caption, u"Bestätigung"_qs);
    EXPECT_EQ(yes.buttonTexts, QStringList({u"Ja"_qs, u"Nein"_qs}));
    EXPECT_EQ(yes.result, mrYes);
    EXPECT_EQ(mrYes, 6);

    const ShownBox no = runBox(yesNo, {u"Ja"_qs, u"Nein"_qs},
                               [](QMessageBox &box) { box.button(QMessageBox::No)->click(); });
    EXPECT_EQ(no.result, mrNo);
    EXPECT_EQ(mrNo, 7);

    const ShownBox fewer =
        runBox(yesNo, {u"Oui"_qs}, [](QMessageBox &box) { box.button(QMessageBox::No)->click(); });
    EXPECT_EQ(fewer.buttonTexts, QStringList({u"&No"_qs, u"Oui"_qs})) << "No keeps its own text";

    const ShownBox escaped =
        runBox(yesNo, {}, [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(escaped.result, mrNo) << "Escape answers No";
}

} // namespace
