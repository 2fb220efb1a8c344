/*
 * Sets up the application object's identity, then its appearance. PrepareApplication runs the
 * whole sequence and ends in ApplyLookAndFeel, which works from style to palette to font. The
 * palette follows the style because changing the style can reset the colours.
 */
#include "lookandfeel.h"

#include "base/appversion.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QPalette>
#include <QStyleFactory>

namespace {

// Wine's free Tahoma is packaged outside fontconfig's folders.
void loadTahomaIfMissing()
{
    if (QFontDatabase::families().contains(u"Tahoma"_qs))
        return;
    for (const auto &file :
         {u"/usr/share/wine/fonts/tahoma.ttf"_qs, u"/usr/share/wine/fonts/tahomabd.ttf"_qs}) {
        if (QFile::exists(file))
            QFontDatabase::addApplicationFont(file);
    }
}

QPalette classicPalette()
{
    const QColor buttonFace(240, 240, 240);
    // This constructor derives the roles from the one colour; the calls below replace those that
    // must be exact.
    QPalette palette(buttonFace);
    palette.setColor(QPalette::Window, buttonFace);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(246, 246, 246));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0, 120, 215));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    // Setting a role without a group writes it for all groups, so these greys must come after the
    // blacks above.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(160, 160, 160));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(160, 160, 160));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(160, 160, 160));
    return palette;
}

} // namespace

void ApplyLookAndFeel(QApplication &app)
{
    app.setStyle(QStyleFactory::create(u"Fusion"_qs));
    app.setPalette(classicPalette());

    // Goes before the font is requested by name; with no Tahoma at all, Qt substitutes another
    // family.
    loadTahomaIfMissing();
    QFont font(u"Tahoma"_qs);
    font.setPixelSize(11);
    app.setFont(font);
}

void PrepareApplication(QApplication &app)
{
    QApplication::setApplicationName(BuiltInAppNames().product);
    QApplication::setDesktopFileName(QStringLiteral(AMPELORA_APP_ID));
    QApplication::setWindowIcon(QIcon(u":/icons/ampelora.svg"_qs));
    // By default Qt quits once the last visible window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    ApplyLookAndFeel(app);
}
