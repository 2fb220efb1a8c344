/*
 * Finds labels whose translated text does not fit. For each language file the test loads the
 * language, builds each dialog anew, and has each label that would be visible measured and drawn
 * into an image, where ink on the border counts as cut off. The dialogs are never shown on screen.
 */
#include "app/lookandfeel.h"
#include "lang/languages.h"
#include "lang/translateform.h"
#include "online/feedbackform.h"

#include "tests/qtprint.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Why a label's text does not fit it, or empty: wider than the label, or glyphs that reach its
// edge, where they are cut off.
QString misfit(QLabel &label)
{
    // A label without text or with a picture has no text to measure.
    if (label.text().isEmpty() || !label.pixmap().isNull())
        return {};
    // Labels with word wrap are left out, because they can break a long text into lines instead of
    // needing more width.
    if (!label.wordWrap() && label.sizeHint().width() > label.width())
        return u"needs %1 px of %2"_qs.arg(label.sizeHint().width()).arg(label.width());
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Empty flags leave out the window background, which the default flags would draw. It would
    // fill the border and make every label look cut off.
    label.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    const auto inked = [&image](int x, int y) { return qAlpha(image.pixel(x, y)) != 0; };
    // Only the outermost pixels are looked at: in an image 100 wide and 20 high, rows 0 and 19
    // here, columns 0 and 99 below.
    for (int x = 0; x < image.width(); ++x) {
        if (inked(x, 0) || inked(x, image.height() - 1))
            return u"glyphs touch its top or bottom edge"_qs;
    }
    for (int y = 0; y < image.height(); ++y) {
        if (inked(0, y) || inked(image.width() - 1, y))
            return u"glyphs touch its left or right edge"_qs;
    }
    return {};
}

// Each dialog with translated labels, in every shipped language, as the program loads them.
class TranslatedLabelsTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ApplyLookAndFeel(*qApp); }

    void SetUp() override
    {
        ASSERT_TRUE(program.isValid());
        // LoadLanguage() is given a program path inside the temporary folder, so the shipped files
        // are linked in beside that path.
        ASSERT_TRUE(
            QFile::link(QString::fromUtf8(AMPELORA_LANGUAGES), program.filePath(u"Languages"_qs)));
    }
    // The loaded language is global state and would otherwise stay in force for later tests.
    void TearDown() override { LoadLanguage(QString(), QString()); }

    QStringList languageFiles() const
    {
        return QDir(QString::fromUtf8(AMPELORA_LANGUAGES))
            .entryList({u"*.lang.txt"_qs}, QDir::Files);
    }

    QTemporaryDir program;
};

TEST_F(TranslatedLabelsTest, EveryLabelHoldsItsTextInEveryShippedLanguage)
{
    // Functions rather than finished dialogs, as each dialog must be built after its language is
    // loaded.
    const std::pair<const char *, std::function<std::unique_ptr<QWidget>()>> dialogs[] = {
        {"feedback", [] { return std::make_unique<TFeedbackForm>(); }},
        {"language", [] { return std::make_unique<TTranslateForm>(u"https://example.com"_qs); }},
    };
    const QStringList files = languageFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        LoadLanguage(file, program.filePath(u"ampelora"_qs));
        // Stops here if nothing was loaded, since the checks would then pass or fail for the wrong
        // texts.
        ASSERT_FALSE(LanguageFile.isEmpty()) << file.toStdString();
        for (const auto &[name, make] : dialogs) {
            const std::unique_ptr<QWidget> dialog = make();
            for (QLabel *label : dialog->findChildren<QLabel *>()) {
                // isVisible() would be false for every label, as the dialog itself is not shown.
                // This asks whether the label would appear if it were.
                if (!label->isVisibleTo(dialog.get()))
                    continue;
                const QString why = misfit(*label);
                EXPECT_TRUE(why.isEmpty())
                    << file.toStdString() << ", " << name << " dialog, "
                    << label->objectName().toStdString() << " \"" << label->text().toStdString()
                    << "\": " << why.toStdString();
            }
        }
    }
}

} // namespace
