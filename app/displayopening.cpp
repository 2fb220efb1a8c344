/*
 * Creates the QApplication while a temporary message handler holds back what Qt says. On success
 * the held messages are replayed through the previous handler; on a fatal one the process ends
 * with a single line giving the reason.
 */
#include "displayopening.h"

#include "base/programlog.h"

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <cstdlib>

namespace {

struct HeldMessage
{
    QtMsgType type;
    // An own copy, since the context's pointer is only good during the handler call.
    QByteArray category;
    QString text;
};

QList<HeldMessage> s_held;

// While the display opens: a fatal message means there is none, and the platform's warnings
// before it say why.
void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        s_held.append({type, context.category, text});
        return;
    }
    QString reason;
    for (const HeldMessage &message : std::as_const(s_held)) {
        if (message.category.startsWith("qt.qpa") && message.type >= QtWarningMsg) {
            reason = message.text;
            break;
        }
    }
    if (reason.isEmpty())
        reason =
            u"Qt has no usable platform \"%1\""_qs.arg(qEnvironmentVariable("QT_QPA_PLATFORM"));
    std::fprintf(stderr, "ampelora: cannot open the display: %s\n", qPrintable(logLine(reason)));
    std::fflush(stderr);
    // Ends here without running destructors or exit handlers; returning would let Qt abort.
    std::_Exit(1);
}

} // namespace

std::unique_ptr<QApplication> OpenDisplay(int &argc, char **argv)
{
    const QtMessageHandler previousHandler = qInstallMessageHandler(holdMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    // Restored before the replay, or the messages would be appended to the list being walked.
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &message : std::as_const(s_held)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    s_held.clear();
    return application;
}
