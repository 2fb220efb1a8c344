/*
 * Presents a choice panel to screen readers through Qt's accessibility classes. The factory makes
 * a wrapper that reads selection and caption from the panel on each query and holds no copy; its
 * toggle calls click, so it takes the same path as a mouse press.
 */
#include "online/feedbackpanelaccessible.h"

#include "online/feedbackpanel.h"

#include <QAccessibleWidget>

namespace {

class ChoicePanelAccessible final : public QAccessibleWidget
{
public:
    explicit ChoicePanelAccessible(TFeedbackChoicePanel *panel)
        : QAccessibleWidget(panel, QAccessible::CheckBox)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = panel()->isSelected();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        // A name set on the widget itself wins over the caption.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return panel()->caption();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        if (name == toggleAction())
            panel()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    TFeedbackChoicePanel *panel() const { return static_cast<TFeedbackChoicePanel *>(widget()); }
};

} // namespace

QAccessibleInterface *feedbackChoicePanelAccessible(const QString &className, QObject *object)
{
    // Null tells Qt to go on to other factories, and the match is what makes the cast below valid.
    if (className != QLatin1StringView(TFeedbackChoicePanel::staticMetaObject.className()))
        return nullptr;
    return new ChoicePanelAccessible(static_cast<TFeedbackChoicePanel *>(object));
}
