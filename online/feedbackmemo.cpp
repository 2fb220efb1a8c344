/*
 * Keeps the text the user enters within m_maxLength by checking it before the base class inserts
 * it. Typed keys are refused whole, while composed text and pasted or dropped text are cut by
 * fitting, which asks room for what is left.
 */
#include "online/feedbackmemo.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include <algorithm>

TFeedbackMemo::TFeedbackMemo(int maxLength, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_maxLength(maxLength)
{
}

// Counts the selection as free, because new text replaces it: with a limit of 10, 8 characters and
// 3 of them selected, 5 fit. Negative when the program has set a longer text.
qsizetype TFeedbackMemo::room() const
{
    const QTextCursor cursor = textCursor();
    // The count includes the separator after the last paragraph.
    const qsizetype length = document()->characterCount() - 1;
    return m_maxLength - length + (cursor.selectionEnd() - cursor.selectionStart());
}

QString TFeedbackMemo::fitting(QString text) const
{
    // Each line break becomes one character of the box.
    text.replace(u"\r\n"_qs, u"\n"_qs);
    // Must follow the pairs: done first, it would make two breaks of one CR LF.
    text.replace(u'\r', u'\n');
    const qsizetype kept = std::max<qsizetype>(room(), 0);
    if (text.size() <= kept)
        return text;
    text.truncate(kept);
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

void TFeedbackMemo::keyPressEvent(QKeyEvent *event)
{
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = lineBreak ? u"\n"_qs : event->text();
    // Control characters are editing keys (Backspace, Ctrl+V ...), not text.
    const bool insertsText =
        !typed.isEmpty() && (lineBreak || typed.front().category() != QChar::Other_Control);
    if (insertsText && typed.size() > room()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TFeedbackMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = fitting(event->commitString());
    if (commit == event->commitString()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // Keeps the composition text and the replaced range, and changes only what is committed.
    QInputMethodEvent fitted(event->preeditString(), event->attributes());
    fitted.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&fitted);
}

void TFeedbackMemo::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData fitted;
    fitted.setText(fitting(source->text()));
    QPlainTextEdit::insertFromMimeData(&fitted);
}
