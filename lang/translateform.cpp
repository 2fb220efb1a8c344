/*
 * Fills a dialog with the names of the language files, shows who translated the selected one and
 * reports a confirmed change of language. The constructor creates and connects the controls, then
 * FormCreate sets their translated texts, fills the list and selects the loaded language. From
 * then on a change of selection leads through ComboBox1Change to the language file,
 * LookupLanguageKey and showTranslators. FormCreate also stores the first selection in
 * InitialLanguage, a global that the next dialog overwrites, and Button1Click compares against it.
 */
#include "translateform.h"

#include "languagelist.h"
#include "languagepictures.h"
#include "languages.h"
#include "messagedlgtranslated.h"
#include "picturebutton.h"
#include "textlines.h"

#include "notify/formcontrols.h"
#include "pageopening.h"
#include "platform/systemerror.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QUrl>

#include <optional>

QString InitialLanguage;

namespace {

const QString LanguageSuffix = QStringLiteral(".lang.txt");
const QString BuiltInLanguage = QStringLiteral("English");
const QString TranslatorsKey = QStringLiteral("INFO:Translated By");

// The lines of a language file; nothing when it cannot be read.
std::optional<QStringList> readLanguageLines(const QString &path)
{
    try {
        return ReadLanguageLines(path);
    } catch (const AppError &) {
        return std::nullopt;
    }
}

} // namespace

// The first line that starts with the key in braces wins, case included; later duplicates are
// ignored. For the key OK, the line {OK}Fine has its closing brace at index 3, so the text from
// index 4 on is returned. The cut is at the line's first closing brace, so a key must not contain
// one.
QString LookupLanguageKey(const QString &key, const QStringList &lines)
{
    const QString entry = u'{' + key + u'}';
    for (const QString &line : lines) {
        if (line.startsWith(entry))
            return line.sliced(line.indexOf(u'}') + 1);
    }
    return key;
}

// createControls must run first, since FormCreate writes to the controls through their pointers.
// An empty webSite leaves m_translationPage empty, which disables the link.
TTranslateForm::TTranslateForm(const QString &webSite, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_translationPage(webSite.isEmpty() ? QString() : webSite + u"/translation/"_qs)
{
    createControls();
    FormCreate();
}

TTranslateForm::~TTranslateForm() = default;

void TTranslateForm::createControls()
{
    setFixedSize(ClientWidth, ClientHeight);
    setWindowIcon(LanguagePicture(FlagPicture));

    Label1 = new QLabel(this);
    Label1->setGeometry(3, 6, 178, 19);
    Label1->setFont(tahoma(16));

    Label2 = new QLabel(this);
    Label2->setGeometry(3, 39, 102, 19);
    Label2->setFont(tahoma(16));

    ComboBox1 = new TLanguageList(this);
    ComboBox1->setObjectName(u"ComboBox1"_qs);
    ComboBox1->setGeometry(263, 4, 355, 24);
    ComboBox1->setFont(tahoma(13));
    // Added before the signal is connected: the first entry of an empty combo box becomes current,
    // and ComboBox1Change would then write to RichEdit1, which does not exist yet.
    ComboBox1->addSorted(BuiltInLanguage);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TTranslateForm::ComboBox1Change);

    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(u"RichEdit1"_qs);
    RichEdit1->setGeometry(263, 32, 355, 151);
    RichEdit1->setReadOnly(true);
    RichEdit1->setFont(tahoma(16));
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setTabChangesFocus(true);
    QPalette editPalette = RichEdit1->palette();
    editPalette.setColor(QPalette::Base, editPalette.color(QPalette::Button));
    RichEdit1->setPalette(editPalette);
    RichEdit1->setPlainText(u"Zelvion"_qs);

    PopupMenu1 = new QMenu(this);
    Copy1 = PopupMenu1->addAction(LanguagePicture(CopyPicture), QString());
    Copy1->setObjectName(u"Copy1"_qs);
    SelectAll1 = PopupMenu1->addAction(QString());
    SelectAll1->setObjectName(u"SelectAll1"_qs);
    connect(Copy1, &QAction::triggered, this, &TTranslateForm::Copy1Click);
    connect(SelectAll1, &QAction::triggered, this, &TTranslateForm::SelectAll1Click);
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RichEdit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &point) { PopupMenu1->popup(RichEdit1->mapToGlobal(point)); });

    Panel2 = new QWidget(this);
    Panel2->setGeometry(0, 187, ClientWidth, 1);
    // A plain child widget paints no background by itself; without this the one-pixel line would
    // not show.
    Panel2->setAutoFillBackground(true);
    QPalette linePalette = Panel2->palette();
    linePalette.setColor(QPalette::Window, linePalette.color(QPalette::Mid));
    Panel2->setPalette(linePalette);

    Panel1 = new QWidget(this);
    Panel1->setGeometry(0, 188, ClientWidth, 39);

    Label3 = new QLabel(Panel1);
    Label3->setObjectName(u"Label3"_qs);
    Label3->setFont(tahoma(16));
    Label3->setGeometry(3, 3, 177, 33);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label3->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    QPalette linkPalette = Label3->palette();
    linkPalette.setColor(QPalette::Active, QPalette::Link, Qt::blue);
    linkPalette.setColor(QPalette::Inactive, QPalette::Link, Qt::blue);
    // A disabled link takes the colour of disabled text, so it looks inactive when there is no
    // page to open.
    linkPalette.setColor(QPalette::Disabled, QPalette::Link,
                         linkPalette.color(QPalette::Disabled, QPalette::WindowText));
    Label3->setPalette(linkPalette);
    Label3->setToolTip(m_translationPage);
    Label3->setEnabled(!m_translationPage.isEmpty());
    connect(Label3, &QLabel::linkActivated, this, &TTranslateForm::Label3Click);

    Button1 = new TPictureButton(LanguagePicture(TickButtonPicture), 5, Panel1);
    Button1->setObjectName(u"Button1"_qs);
    Button1->setGeometry(447, 3, 172, 33);
    Button1->setFont(tahoma(16));
    connect(Button1, &QPushButton::clicked, this, &TTranslateForm::Button1Click);

    setTabOrder(ComboBox1, RichEdit1);
    setTabOrder(RichEdit1, Button1);
}

void TTranslateForm::FormCreate()
{
    setWindowTitle(TranslateString(u"Language"_qs));
    Label1->setText(TranslateString(u"User Interface Language:"_qs));
    Label2->setText(TranslateString(u"Translated by:"_qs));
    Button1->setText(TranslateString(u"OK"_qs));
    // The link target is only a placeholder: Label3Click ignores it and opens m_translationPage.
    // Escaping keeps an ampersand or angle bracket in a translation from being read as markup.
    Label3->setText(u"<a href=\"translation\">%1</a>"_qs.arg(
        TranslateString(u"Contribute to Translation"_qs).toHtmlEscaped()));
    // The labels take the room of their texts, which translations change.
    for (QLabel *label : {Label1, Label2, Label3})
        fitToText(label);
    Copy1->setText(TranslateString(u"Copy"_qs));
    SelectAll1->setText(TranslateString(u"Select All"_qs));

    {
        // Without the block, a change of the current entry during filling could already read a
        // language file; the single call after this scope shows the final selection instead.
        const QSignalBlocker filling(ComboBox1);
        for (const QString &file : std::as_const(LanguageFiles)) {
            // German.lang.txt has the suffix at index 6, so German is listed; a name without the
            // suffix gives an empty entry.
            const qsizetype suffixAt = file.indexOf(LanguageSuffix);
            ComboBox1->addSorted(suffixAt < 0 ? QString() : file.first(suffixAt));
        }
        const int loaded =
            ComboBox1->findText(LanguageName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ComboBox1->setCurrentIndex(loaded >= 0 ? loaded : ComboBox1->findText(BuiltInLanguage));
    }
    ComboBox1Change();
    InitialLanguage = ComboBox1->currentText();
}

void TTranslateForm::ComboBox1Change()
{
    const QString language = ComboBox1->currentText();
    if (language == BuiltInLanguage) {
        showTranslators(u"Zelvion"_qs);
        return;
    }
    // A file that cannot be read leaves the box empty, without a message.
    const std::optional<QStringList> lines =
        readLanguageLines(LanguagesFolder + u'/' + language + LanguageSuffix);
    showTranslators(lines ? LookupLanguageKey(TranslatorsKey, *lines) : QString());
}

// Splits at commas and trims each piece, so "A, B" becomes two lines, A and B. Two commas in a row
// leave an empty line, and an empty text clears the box.
void TTranslateForm::showTranslators(const QString &translators)
{
    QStringList names;
    if (!translators.isEmpty()) {
        for (const QString &piece : translators.split(u','))
            names.append(TrimSpacesAndControls(piece).toString());
    }
    RichEdit1->setPlainText(names.join(u'\n'));
}

void TTranslateForm::Button1Click()
{
    const QString language = ComboBox1->currentText();
    // Going back to the entry selected at the start counts as no change, so the dialog closes
    // without a question.
    if (language == InitialLanguage) {
        accept();
        return;
    }
    const int answer = MessageDlgTranslated(
        this, TranslateString(u"Restart Application?"_qs), QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No, TranslateString(u"Confirmation"_qs),
        {TranslateString(u"Yes"_qs), TranslateString(u"No"_qs)});
    // Any other answer leaves the dialog open with the new entry still selected, so the user can
    // choose again.
    if (answer != mrYes)
        return;
    emit languageConfirmed(language + LanguageSuffix);
}

// Label3 is disabled while m_translationPage is empty and then gets no clicks, so there is a page
// to open here.
void TTranslateForm::Label3Click()
{
    OpenPageForUser(this, QUrl(m_translationPage));
}

// Copies the selected part only; with nothing selected the clipboard keeps its content.
void TTranslateForm::Copy1Click()
{
    RichEdit1->copy();
}

void TTranslateForm::SelectAll1Click()
{
    RichEdit1->selectAll();
}
