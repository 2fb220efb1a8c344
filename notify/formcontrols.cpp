#include "notify/formcontrols.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QTextDocument>
#include <QTimer>

QFont tahoma(int pixelSize, bool bold)
{
    QFont font(u"Tahoma"_qs);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QTimer *formTimer(QObject *owner, const QString &name, int intervalMs)
{
    auto *created = new QTimer(owner);
    created->setObjectName(name);
    created->setInterval(intervalMs);
    // A coarse timer may drift by a twentieth of its interval, which adds up over many ticks.
    created->setTimerType(Qt::PreciseTimer);
    return created;
}

QFrame *panel(QWidget *parent, const QString &name, const QRect &place)
{
    return placed(new QFrame(parent), name, place);
}

int fitToText(QLabel *label)
{
    QString text = label->text();
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    // The ink of accented capitals and of some letters reaches past the font's ascent, descent or
    // advance; the margins make room for it too.
    const QFontMetrics metrics(label->font());
    const QRect ink = metrics.tightBoundingRect(text);
    const int before = std::max(0, -ink.left());
    const int after = std::max(0, ink.right() + 1 - metrics.horizontalAdvance(text));
    const int above = std::max(0, -ink.top() - metrics.ascent());
    const int below = std::max(0, ink.bottom() + 1 - metrics.descent());
    label->setContentsMargins(1 + before, 1 + above, 1 + after, 1 + below);
    const QSize needed = label->sizeHint();
    const int widthBefore = label->width();
    label->resize(std::max(widthBefore, needed.width()),
                  std::max(label->height(), needed.height()));
    return label->width() - widthBefore;
}
