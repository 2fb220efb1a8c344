/*
 * Draws a combo box whose popup rows and closed field share one drawing routine. The delegate
 * serves the popup and paintEvent the closed box; both set brush, pen and font on the painter and
 * then call ComboBox1DrawItem, which relies on them. A change to that routine therefore shows in
 * both places.
 */
#include "languagelist.h"

#include "languagepictures.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

// The image list's pictures are this big at 96 dots per inch; Qt scales them with the screen.
constexpr int PictureSize = 16;
// Leaves two pixels beyond the 16-pixel picture.
constexpr int ItemHeight = 18;

// The popup's entries, drawn by the list itself.
class LanguageItemDelegate final : public QStyledItemDelegate
{
public:
    explicit LanguageItemDelegate(TLanguageList &list)
        : QStyledItemDelegate(&list)
        , m_list(list)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QPalette &palette = option.palette;
        // The view uses one painter for its rows, so the changes made here must not carry over to
        // the next.
        painter->save();
        painter->setBrush(selected ? palette.highlight() : palette.base());
        painter->setPen(selected ? palette.color(QPalette::HighlightedText)
                                 : palette.color(QPalette::Text));
        painter->setFont(m_list.font());
        m_list.ComboBox1DrawItem(*painter, index.row(), option.rect);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The style still decides the width from the entry's text; only the height is fixed.
        return {QStyledItemDelegate::sizeHint(option, index).width(), ItemHeight};
    }

private:
    // Stays valid while rows are painted, because the list is the delegate's parent and deletes
    // it.
    const TLanguageList &m_list;
};

} // namespace

TLanguageList::TLanguageList(QWidget *parent)
    : QComboBox(parent)
{
    setItemDelegate(new LanguageItemDelegate(*this));
}

TLanguageList::~TLanguageList() = default;

void TLanguageList::addSorted(const QString &text)
{
    // Counts on the entries being sorted already, since it stops at the first greater one:
    // "finnish" added to Dutch, French, German stops at French and goes in at 1.
    int place = 0;
    while (place < count() && itemText(place).compare(text, Qt::CaseInsensitive) <= 0)
        ++place;
    insertItem(place, text);
}

void TLanguageList::ComboBox1DrawItem(QPainter &canvas, int index, const QRect &rect) const
{
    const QString text = itemText(index);
    // Without a pen the rectangle is filled but gets no outline. Restoring brings the caller's pen
    // back, which the text below is drawn with.
    canvas.save();
    canvas.setPen(Qt::NoPen);
    canvas.drawRect(rect);
    canvas.restore();
    LanguagePicture(LanguagePictureIndex(text))
        .paint(&canvas, QRect(rect.topLeft(), QSize(PictureSize, PictureSize)));
    const QRect textRect = rect.adjusted(PictureSize, 0, 0, 0);
    canvas.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void TLanguageList::paintEvent(QPaintEvent * /*event*/)
{
    // The frame and the arrow as the style draws them, the entry as the list draws it.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The entry is drawn further down, so the option hands the style neither text nor icon that
    // could show beneath it.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // With nothing chosen, the box stays an empty frame with its arrow.
    if (currentIndex() < 0)
        return;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Like a focused drop-down list of the desktop, the chosen entry shows selected.
    const bool selected = hasFocus();
    painter.setBrush(selected ? palette().highlight() : palette().base());
    painter.setPen(selected ? palette().color(QPalette::HighlightedText)
                            : palette().color(QPalette::Text));
    painter.setFont(font());
    ComboBox1DrawItem(painter, currentIndex(), field);
}
