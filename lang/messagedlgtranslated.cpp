/*
 * Shows a modal question box with the caller's button captions and turns the pressed button into a
 * ModalResult. One table serves both steps: its order decides which button takes which caption,
 * and its pairs give the result.
 */
#include "messagedlgtranslated.h"

#include <QAbstractButton>
#include <QPushButton>

#include <utility>

namespace {

// The box's buttons in the order they are created, each with the result it gives.
constexpr std::pair<QMessageBox::StandardButton, ModalResult> ButtonResults[] = {
    {QMessageBox::Ok, mrOk},       {QMessageBox::Cancel, mrCancel}, {QMessageBox::Abort, mrAbort},
    {QMessageBox::Retry, mrRetry}, {QMessageBox::Ignore, mrIgnore}, {QMessageBox::Yes, mrYes},
    {QMessageBox::No, mrNo},
};

} // namespace

int MessageDlgTranslated(QWidget *parent, const QString &message, QMessageBox::Icon kind,
                         QMessageBox::StandardButtons buttons, const QString &caption,
                         const QStringList &buttonCaptions)
{
    QMessageBox box(kind, caption, message, buttons, parent);
    qsizetype captionIndex = 0;
    for (const auto &[button, result] : ButtonResults) {
        // A button that was not asked for is null here and uses up no caption, so with Yes and No
        // alone they take captions 0 and 1.
        QAbstractButton *shown = box.button(button);
        if (!shown)
            continue;
        if (captionIndex < buttonCaptions.size())
            shown->setText(buttonCaptions.at(captionIndex));
        ++captionIndex;
    }
    box.exec();
    // Without a clicked button this is NoButton, which the table lacks, so the loop falls through
    // to mrNone.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const auto &[button, result] : ButtonResults) {
        if (button == pressed)
            return result;
    }
    return mrNone;
}
