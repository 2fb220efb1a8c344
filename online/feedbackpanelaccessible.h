#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// The factory of what screen readers know of a TFeedbackChoicePanel: a check box named by its
// caption, checked while the panel is selected, whose toggle clicks it.
QAccessibleInterface *feedbackChoicePanelAccessible(const QString &className, QObject *object);
