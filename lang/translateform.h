#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class TLanguageList;
class TPictureButton;

// The text of the entry that was selected when the language dialog last finished its creation;
// empty until a dialog is first created.
extern QString InitialLanguage;

// The translation of key in the lines of a language file, even when it is empty; key itself
// when no line holds it or there are no lines.
QString LookupLanguageKey(const QString &key, const QStringList &lines);

// The language dialog: the user picks the language of the dialogs from the language files found
// at start-up and sees who translated it. Confirming a change asks whether to restart and then
// hands the choice on; the restart itself is the application's.
class TTranslateForm final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 622;
    static constexpr int ClientHeight = 227;

    // webSite: scheme and host of the maker's site; without one the link to its translation
    // page is shown disabled.
    explicit TTranslateForm(const QString &webSite, QWidget *parent = nullptr);
    ~TTranslateForm() override;

    Q_DISABLE_COPY_MOVE(TTranslateForm)

signals:
    // The user chose another language and agreed to restart: fileName is the language name
    // followed by ".lang.txt". The dialog stays open, as the restart ends the program.
    void languageConfirmed(const QString &fileName);

private:
    void createControls();
    void FormCreate();
    void ComboBox1Change();
    void Button1Click();
    void Label3Click();
    void Copy1Click();
    void SelectAll1Click();
    // The chosen language file's translators, one to a line.
    void showTranslators(const QString &translators);

    const QString m_translationPage;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    TLanguageList *ComboBox1 = nullptr;
    QPlainTextEdit *RichEdit1 = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *Label3 = nullptr;
    TPictureButton *Button1 = nullptr;
    QWidget *Panel2 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Copy1 = nullptr;
    QAction *SelectAll1 = nullptr;
};
