#pragma once

#include "online/feedbackrequest.h"

#include <QDialog>
#include <QMessageBox>

class QFrame;
class QLabel;
class QLineEdit;
class TFeedbackChoicePanel;
class TFeedbackMemo;
class TFeedbackSendButton;

// "Send Feedback...": the user marks what they think with one of two toggles ("I like it!",
// "I dislike it!", or neither), writes a message and may add an e-mail address; "Send" posts it
// on the GUI thread, waiting with the busy cursor while windows keep repainting, and reports the
// outcome in a box. A delivered post closes the dialog; a failed one keeps all that was entered.
// Escape closes it without sending. Each opening starts empty.
class TFeedbackForm final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 525;
    static constexpr int ClientHeight = 326;
    static constexpr int MessageMaxLength = 10000;
    static constexpr int EmailMaxLength = 100;

    // post sends the fields; the program's is PostFeedback.
    explicit TFeedbackForm(QWidget *parent = nullptr, FeedbackPost post = PostFeedback);
    ~TFeedbackForm() override;
    Q_DISABLE_COPY_MOVE(TFeedbackForm)

private:
    void FormCreate();
    void Image1MouseDown();
    void Image2MouseDown();
    void BitBtn1Click();

    static void toggle(TFeedbackChoicePanel *clicked, TFeedbackChoicePanel *other);
    // The body of the post for the message, with the chosen panel's text before it.
    QString body(const QString &message) const;
    void showOutcome(QMessageBox::Icon icon, const QString &caption, const QString &text);
    // Centred on the screen of the parent window, or on the primary screen.

    const FeedbackPost m_post;

    QFrame *Panel3;
    TFeedbackChoicePanel *Panel4;
    TFeedbackChoicePanel *Panel5;
    QLabel *Label1;
    QLabel *Label2;
    TFeedbackMemo *Memo1;
    QFrame *Panel1;
    QLabel *Label3;
    QLineEdit *Edit1;
    QFrame *Panel2;
    TFeedbackSendButton *BitBtn1;
};
