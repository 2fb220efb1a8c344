#pragma once

#include <QComboBox>

class QPainter;
class QRect;

// The drop-down list of languages: entries kept sorted without regard to letter case, each drawn
// with its flag, in the list and in the closed box alike.
class TLanguageList final : public QComboBox
{
    Q_OBJECT

public:
    explicit TLanguageList(QWidget *parent = nullptr);
    ~TLanguageList() override;

    // Inserts text at its sorted place, after the entries equal to it.
    void addSorted(const QString &text);

    // Draws entry index into rect with the painter's current brush, pen and font: the brush fills
    // the rectangle, the flag sits at its top-left corner and the text starts right of the flag,
    // at the top.
    void ComboBox1DrawItem(QPainter &canvas, int index, const QRect &rect) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(TLanguageList)
};
