#pragma once

#include <QPlainTextEdit>

// The feedback dialog's text box: the user can type, paste, drop or compose at most maxLength
// characters (UTF-16 code units; a line break is one). What does not fit is left out at its end,
// never half a character; a key that would go beyond the limit does nothing. Text set by the
// program is not limited.
class TFeedbackMemo final : public QPlainTextEdit
{
    Q_OBJECT

public:
    TFeedbackMemo(int maxLength, QWidget *parent);
    Q_DISABLE_COPY_MOVE(TFeedbackMemo)

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // The most that may come in place of the selection.
    qsizetype room() const;
    // text, with its line breaks as the box keeps them, cut to the room.
    QString fitting(QString text) const;

    const int m_maxLength;
};
