#pragma once

#include <QPushButton>

// The feedback dialog's "Send": its picture a few pixels from the left edge and the caption
// right after it, rather than both centred. Enter presses it while it has the focus, and only
// then: Enter in the dialog's text fields sends nothing.
class TFeedbackSendButton final : public QPushButton
{
    Q_OBJECT

public:
    // From the left edge to the picture, and from the picture to the caption.
    static constexpr int PictureMargin = 5;
    static constexpr int PictureSpacing = 4;

    explicit TFeedbackSendButton(QWidget *parent);
    Q_DISABLE_COPY_MOVE(TFeedbackSendButton)

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
