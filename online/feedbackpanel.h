#pragma once

#include <QWidget>

class QLabel;

// One of the feedback dialog's two large toggles: a picture on the left and a caption centred
// over the panel. Unselected it shows the button colours with a raised edge, selected the
// highlight colours with a lowered one. A left-button press on the panel or its picture, Space
// while it has the focus, or a screen reader's toggle clicks it; what that toggles is the
// dialog's business. Tab reaches it, while a press leaves the focus where it was, so that the
// user can go on typing. Screen readers know it as a check box named by its caption.
class TFeedbackChoicePanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PictureSize = 32;

    TFeedbackChoicePanel(const QString &pictureFile, const QString &pictureName, QWidget *parent);
    Q_DISABLE_COPY_MOVE(TFeedbackChoicePanel)

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // The colours the panel is painted in, as its state gives them.
    QColor backgroundColor() const;
    QColor captionColor() const;

    // As a left-button press: reports the click.
    void click();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_picture;
    QString m_caption;
    bool m_selected = false;
};
