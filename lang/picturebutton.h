#pragma once

#include <QPushButton>

// A push button whose picture sits at its left edge, pictureMargin from it and centred upright,
// while the text stays centred in the whole button.
class TPictureButton final : public QPushButton
{
    Q_OBJECT

public:
    TPictureButton(const QIcon &picture, int pictureMargin, QWidget *parent = nullptr);
    ~TPictureButton() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(TPictureButton)

    const int m_pictureMargin;
};
