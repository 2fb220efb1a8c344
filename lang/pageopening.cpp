#include "pageopening.h"

#include "base/appversion.h"
#include "languages.h"
#include "messagedlgtranslated.h"
#include "platform/desktoplinks.h"

#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Told when the opener says it found nothing, which may come after parent has gone.
std::function<void()> tellNothingOpens(QWidget *parent, const QString &page)
{
    return [parent = QPointer<QWidget>(parent), page] {
        MessageDlgTranslated(
            parent, TranslateString(u"No web browser could be opened for %1."_qs).arg(page),
            QMessageBox::Warning, QMessageBox::Ok, AppName, {TranslateString(u"OK"_qs)});
    };
}

} // namespace

void OpenPageForUser(QWidget *parent, const QUrl &address)
{
    // An address that is no page (an update server's garbage) is refused without a word.
    if (!address.isValid() || address.isRelative())
        return;
    const auto failed = tellNothingOpens(parent, address.toDisplayString());
    if (!platform::OpenWebAddress(address, failed))
        failed();
}

void OpenFileForUser(QWidget *parent, const QString &path)
{
    if (path.isEmpty())
        return;
    const auto failed = tellNothingOpens(parent, QDir::toNativeSeparators(path));
    if (!platform::OpenFileInViewer(path, failed))
        failed();
}
