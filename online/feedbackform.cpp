/*
 * Builds the feedback dialog at fixed positions and carries one message from its fields to the
 * server. The constructor creates the widgets, connects them and ends with FormCreate, which fills
 * in the translated texts. A press on a choice panel comes back as a signal, and toggle alone
 * changes which panel is selected. Send checks the message, then the address, has body put the
 * choice before the message, hands the fields to m_post and judges the reply with
 * FeedbackDelivered. A refused entry or a failed post leaves the dialog open with its contents.
 */
#include "online/feedbackform.h"

#include "base/appversion.h"
#include "lang/languages.h"
#include "lang/messagedlgtranslated.h"
#include "lang/textlines.h"
#include "notify/formcontrols.h"
#include "online/feedbackbutton.h"
#include "online/feedbackmemo.h"
#include "online/feedbackpanel.h"
#include "online/feedbackwait.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <exception>

namespace {

constexpr int SendPictureSize = 24;

QLabel *label(QWidget *parent, const QString &name, const QRect &place, const QFont &font,
              Qt::Alignment alignment)
{
    auto *created = placed(new QLabel(parent), name, place);
    created->setFont(font);
    created->setAlignment(alignment);
    return created;
}

TFeedbackChoicePanel *choicePanel(QWidget *parent, const QString &name, const QString &picture,
                                  const QString &pictureName, const QRect &place)
{
    auto *created = placed(new TFeedbackChoicePanel(picture, pictureName, parent), name, place);
    created->setFont(tahoma(16));
    return created;
}

} // namespace

// Members are initialised in the order the header declares them, whatever the order here, so a
// strip must stay declared before the widgets it holds: Panel3 before Panel4 and Panel5, Panel1
// before Label3 and Edit1, Panel2 before BitBtn1. Their rectangles count from the strip's corner.
// The heights have to add up: Panel2 starts at 287 and is 39 high, which ends at ClientHeight,
// 326.
TFeedbackForm::TFeedbackForm(QWidget *parent, FeedbackPost post)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_post(std::move(post))
    , Panel3(panel(this, u"Panel3"_qs, QRect(0, 0, ClientWidth, 46)))
    , Panel4(choicePanel(Panel3, u"Panel4"_qs, u":/feedback/like.svg"_qs, u"Image1"_qs,
                         QRect(3, 3, 257, 40)))
    , Panel5(choicePanel(Panel3, u"Panel5"_qs, u":/feedback/dislike.svg"_qs, u"Image2"_qs,
                         QRect(266, 3, 256, 40)))
    , Label1(label(this, u"Label1"_qs, QRect(3, 49, 519, 19), tahoma(16),
                   Qt::AlignLeft | Qt::AlignTop))
    , Label2(label(this, u"Label2"_qs, QRect(3, 74, 519, 16), tahoma(13, true),
                   Qt::AlignLeft | Qt::AlignTop))
    , Memo1(placed(new TFeedbackMemo(MessageMaxLength, this), u"Memo1"_qs, QRect(3, 96, 519, 158)))
    , Panel1(panel(this, u"Panel1"_qs, QRect(0, 257, ClientWidth, 30)))
    , Label3(label(Panel1, u"Label3"_qs, QRect(3, 3, 107, 24), tahoma(13), Qt::AlignCenter))
    , Edit1(placed(new QLineEdit(Panel1), u"Edit1"_qs, QRect(116, 3, 406, 24)))
    , Panel2(panel(this, u"Panel2"_qs, QRect(0, 287, ClientWidth, 39)))
    , BitBtn1(placed(new TFeedbackSendButton(Panel2), u"BitBtn1"_qs, QRect(350, 3, 172, 33)))
{
    setObjectName(u"FeedbackForm"_qs);
    setWindowTitle(u"Feedback"_qs);
    setFixedSize(ClientWidth, ClientHeight);
    setFont(tahoma(11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    Memo1->setFont(tahoma(13));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the text box, as in every other field.
    Memo1->setTabChangesFocus(true);

    Edit1->setFont(tahoma(13));
    Edit1->setMaxLength(EmailMaxLength);

    BitBtn1->setFont(tahoma(16));
    BitBtn1->setIcon(QIcon(u":/feedback/send.svg"_qs));
    BitBtn1->setIconSize(QSize(SendPictureSize, SendPictureSize));

    for (QFrame *inert : {Panel3, Panel1, Panel2})
        inert->setFocusPolicy(Qt::NoFocus);
    // From the top down; the dialog opens in the text box.
    setTabOrder(Panel4, Panel5);
    // Each call puts its second widget right behind its first, so the pairs are chained: Panel5
    // has to have its place before Memo1 is hung on it.
    setTabOrder(Panel5, Memo1);
    setTabOrder(Memo1, Edit1);
    setTabOrder(Edit1, BitBtn1);
    Memo1->setFocus();

    connect(Panel4, &TFeedbackChoicePanel::clicked, this, &TFeedbackForm::Image1MouseDown);
    connect(Panel5, &TFeedbackChoicePanel::clicked, this, &TFeedbackForm::Image2MouseDown);
    connect(BitBtn1, &QPushButton::clicked, this, &TFeedbackForm::BitBtn1Click);

    FormCreate();
}

// The widgets are children of the dialog or of its strips, and Qt deletes them with it, so the
// pointers own nothing.
TFeedbackForm::~TFeedbackForm() = default;

void TFeedbackForm::FormCreate()
{
    setWindowTitle(AppProductName + u' ' + TranslateString(u"feedback"_qs));
    Label1->setText(TranslateString(u"We would really appreciate your feedback."_qs));
    Label2->setText(TranslateString(u"What did you like or dislike?"_qs));
    Label3->setText(TranslateString(u"Include my e-mail:"_qs));
    BitBtn1->setText(TranslateString(u"Send"_qs));
    // Translations take the room they need; the address field gives up what its label takes.
    fitToText(Label1);
    fitToText(Label2);
    const int widened = fitToText(Label3);
    // Moves the left edge alone, so the right one stays put: with 20 pixels of widening the field
    // goes from x 116, width 406 to x 136, width 386.
    Edit1->setGeometry(Edit1->geometry().adjusted(widened, 0, 0, 0));
    Panel4->setCaption(TranslateString(LikeCaption.toString()));
    Panel5->setCaption(TranslateString(DislikeCaption.toString()));

    // What screen readers say of the fields and toggles besides their captions.
    Panel4->setAccessibleDescription(TranslateString(u"Tell us you like the program"_qs));
    Panel5->setAccessibleDescription(TranslateString(u"Tell us you dislike the program"_qs));
    Memo1->setAccessibleName(TranslateString(u"Message"_qs));
    // Reads the label back, so it must come after Label2 has its translated text.
    Memo1->setAccessibleDescription(Label2->text());
    Edit1->setAccessibleName(TranslateString(u"E-mail address"_qs));
    Edit1->setAccessibleDescription(TranslateString(u"Optional, so that we can reply to you"_qs));
}

void TFeedbackForm::Image1MouseDown()
{
    toggle(Panel4, Panel5);
}

void TFeedbackForm::Image2MouseDown()
{
    toggle(Panel5, Panel4);
}

// Keeps at most one panel selected. A press on the selected one clears it and leaves neither;
// otherwise the pressed one is set and the other cleared, which does nothing if it was clear
// already.
void TFeedbackForm::toggle(TFeedbackChoicePanel *clicked, TFeedbackChoicePanel *other)
{
    if (clicked->isSelected()) {
        clicked->setSelected(false);
        return;
    }
    clicked->setSelected(true);
    other->setSelected(false);
}

QString TFeedbackForm::body(const QString &message) const
{
    if (Panel4->isSelected())
        return FeedbackBody(LikeCaption, Panel4->caption(), message);
    if (Panel5->isSelected())
        return FeedbackBody(DislikeCaption, Panel5->caption(), message);
    return FeedbackBody({}, {}, message);
}

void TFeedbackForm::BitBtn1Click()
{
    // Already trimmed, so a box of blanks and line breaks counts as empty below. Line breaks are
    // now two characters: "a", break, "b" takes 3 in the box and 4 here, so the posted message can
    // exceed MessageMaxLength.
    const QString message = FeedbackMessage(Memo1->toPlainText());
    if (message.isEmpty()) {
        // A choice alone says too little to be sent.
        Memo1->setFocus();
        QApplication::beep();
        return;
    }
    // The trimmed address is both checked and sent. An empty one skips the check, which it would
    // fail, because the address is optional.
    const QString email = TrimSpacesAndControls(Edit1->text()).toString();
    if (!email.isEmpty() && !IsValidEmail(email)) {
        Edit1->setFocus();
        showOutcome(QMessageBox::Critical, TranslateString(u"Failure"_qs),
                    TranslateString(u"Invalid e-mail address!"_qs));
        return;
    }

    ServerReply reply;
    try {
        // Lives only inside the try block, so the cursor and the input filter are gone before
        // showOutcome opens its box, after an exception too. Held any longer, it would swallow the
        // clicks and keys meant to close that box.
        const FeedbackWait wait;
        reply = m_post(FeedbackFields(body(message), email));
    } catch (const std::exception &) {
        // Whatever kept the post from going out, the user is told only that it did not.
        reply = {};
    }

    if (FeedbackDelivered(reply)) {
        showOutcome(QMessageBox::Information, TranslateString(u"Success"_qs),
                    TranslateString(u"Your feedback is received."_qs) + u"\n\n"_qs
                        + TranslateString(u"Thank you!"_qs));
        accept();
        return;
    }
    showOutcome(QMessageBox::Critical, TranslateString(u"Failure"_qs),
                TranslateString(u"Something went wrong. Your feedback could not be delivered."_qs)
                    + u"\n\n"_qs + TranslateString(u"Please try again later."_qs));
}

void TFeedbackForm::showOutcome(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    MessageDlgTranslated(this, text, icon, QMessageBox::Ok, caption, {});
}
