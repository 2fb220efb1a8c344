/*
 * Builds the dialog in code on a fixed 446 × 374 surface and drives it with two timers. The rain
 * timer draws each frame into an off-screen image, clipped to what the panels leave free, and
 * paintEvent only copies that image to the window. The slide timer moves the central panel across
 * the same image, so the strip it uncovers is wiped as it goes. Clicks on the labels arrive
 * through eventFilter, while other presses that reach the dialog drag it. A change of pixel
 * density rebuilds the image and the pictures, as they are rendered for one ratio.
 */
#include "about/aboutbox.h"

#include "base/appversion.h"
#include "base/programfolders.h"
#include "base/serverconfig.h"
#include "lang/languages.h"
#include "lang/pageopening.h"
#include "notify/formcontrols.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace {

const QString RainChars = u"zel"_qs;
// The paths begin with a slash because openSitePage appends them straight to the site's address,
// which is expected to end without one.
const QString CreditsPath = u"/blog/credits-and-acknowledgements/"_qs;
const QString UninstallPath = u"/blog/how-to-uninstall-zelvion-software/"_qs;
constexpr QSize LogoSize(344, 105);
constexpr QSize EggSize(320, 214);
constexpr int IconSize = 32;
constexpr int ArrowSize = 12;

void setColours(QWidget *widget, const QColor &background, const QColor &text)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::WindowText, text);
    widget->setPalette(colours);
    // A child widget does not paint its own background by default; without this the parent would
    // show through whatever Window colour is set.
    widget->setAutoFillBackground(true);
}

QLabel *label(QWidget *parent, const QString &name, const QRect &place)
{
    return placed(new QLabel(parent), name, place);
}

QPushButton *button(QWidget *parent, const QString &name, const QRect &place)
{
    auto *created = placed(new QPushButton(parent), name, place);
    created->setFont(tahoma(16));
    // White captions need a dark face to be read.
    QPalette colours = created->palette();
    colours.setColor(QPalette::Button, QColor(48, 48, 48));
    colours.setColor(QPalette::ButtonText, Qt::white);
    created->setPalette(colours);
    return created;
}

// A picture drawn to fill exactly size, at the given pixel density.
QPixmap stretchedPicture(const QString &file, QSize size, qreal pixelRatio)
{
    // The pixmap is painted in physical pixels and told its ratio only at the end: at ratio 2 the
    // logo is 688 × 210 pixels, which Qt then lays out as 344 × 105. A new pixmap holds undefined
    // pixels, hence the transparent fill.
    QPixmap picture(size * pixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QSvgRenderer(file).render(&painter);
    painter.end();
    picture.setDevicePixelRatio(pixelRatio);
    return picture;
}

// Draws the rain into an image, only inside the region it is given.
class ImageRainCanvas final : public RainCanvas
{
public:
    ImageRainCanvas(QImage &image, const QRegion &region)
        : m_painter(&image)
    {
        // The clip is set once for the whole frame, so the rain can send every cell without
        // knowing where the panels lie.
        m_painter.setClipRegion(region);
        m_painter.setFont(tahoma(12));
    }

    void eraseCell(const QRect &cell) override { m_painter.fillRect(cell, Qt::black); }

    void drawChar(const QRect &cell, QChar character, const QColor &colour) override
    {
        // The cell may still hold the letter of an earlier tick, which would show through the new
        // one.
        m_painter.fillRect(cell, Qt::black);
        m_painter.setPen(colour);
        m_painter.drawText(cell, Qt::AlignLeft | Qt::AlignBottom | Qt::TextDontClip,
                           QString(character));
    }

private:
    QPainter m_painter;
};

} // namespace

// On a primary screen of ratio 1, a window at ratio 1 gets 5 ms and one at ratio 2 gets 2.5,
// rounded to 2. At ratio 10 the result 0.5 rounds to 0 and is raised to 1, because a zero interval
// would make the timer fire on every pass of the event loop.
int EggTimerInterval(qreal systemPixelRatio, qreal windowPixelRatio)
{
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const auto interval = int(std::nearbyint(5 * systemPixelRatio / windowPixelRatio));
    return std::max(interval, 1);
}

TAboutBox::TAboutBox(const QString &executablePath, QWidget *parent)
    : TAboutBox(executablePath, WebSite, QRandomGenerator::securelySeeded(), parent)
{
}

// Members are initialised in the order the header declares them, so each frame must stay declared
// before the labels and buttons built on it. The widgets, menu and timers belong to their Qt
// parents, which delete them; the pointers here only refer to them.
TAboutBox::TAboutBox(const QString &executablePath, QStringView webSite, QRandomGenerator random,
                     QWidget *parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_executablePath(executablePath)
    , m_webSite(webSite.toString())
    , m_rain(random, RainChars)
    , PanelEgg(new QFrame(this))
    , ImageEgg(label(PanelEgg, u"ImageEgg"_qs, QRect(QPoint(2, 3), EggSize)))
    , Panel1(new QFrame(this))
    , Image2(label(Panel1, u"Image2"_qs, QRect(QPoint(3, 4), LogoSize)))
    , Bevel1(new QFrame(Panel1))
    , VirtualImage1(label(Bevel1, u"VirtualImage1"_qs, QRect(1, 1, IconSize, IconSize)))
    , Label2(label(Panel1, u"Label2"_qs, QRect(49, 122, 290, 40)))
    , BitBtn1(button(Panel1, u"BitBtn1"_qs, QRect(49, 226, 122, 33)))
    , BitBtn2(button(Panel1, u"BitBtn2"_qs, QRect(177, 226, 122, 33)))
    , Label5(label(Panel1, u"Label5"_qs, QRect()))
    , PopupMenu1(new QMenu(this))
    , tmTimer(formTimer(this, u"tmTimer"_qs, RainIntervalMs))
    , TimerEgg(formTimer(this, u"TimerEgg"_qs, SlideStep))
{
    setObjectName(u"AboutBox"_qs);
    setFixedSize(ClientWidth, ClientHeight);
    setFont(tahoma(11));
    setColours(this, Qt::black, Qt::white);

    PanelEgg->setObjectName(u"PanelEgg"_qs);
    // The picture sits at (2, 3) in its frame, so the extra 4 × 6 leaves 2 pixels free at the
    // sides and 3 above and below.
    PanelEgg->resize(EggSize + QSize(4, 6));
    PanelEgg->setFrameStyle(QFrame::NoFrame);
    // An explicit hide keeps the panel hidden when the dialog, its parent, is shown.
    PanelEgg->hide();

    Panel1->setObjectName(u"Panel1"_qs);
    Panel1->setGeometry(48, 42, 350, 291);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    setColours(Panel1, Qt::black, Qt::white);
    // Starts from the panel's palette as setColours left it, so black and white stay; the raised
    // frame takes its two edge shades from Light and Dark.
    QPalette bevel = Panel1->palette();
    bevel.setColor(QPalette::Light, QColor(96, 96, 96));
    bevel.setColor(QPalette::Dark, QColor(32, 32, 32));
    Panel1->setPalette(bevel);
    Panel1->raise();

    Bevel1->setObjectName(u"Bevel1"_qs);
    // Two pixels more than the icon leave room for a one-pixel frame around it, as the icon is
    // placed at (1, 1).
    Bevel1->setGeometry(9, 122, IconSize + 2, IconSize + 2);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setFont(tahoma(16));

    BitBtn2->setIcon(QIcon(u":/about/arrow.svg"_qs));
    BitBtn2->setIconSize(QSize(ArrowSize, ArrowSize));
    // The arrow sits on the button's right side.
    BitBtn2->setLayoutDirection(Qt::RightToLeft);

    QFont linkFont = tahoma(13);
    linkFont.setUnderline(true);
    Label5->setFont(linkFont);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setCursor(Qt::PointingHandCursor);
    QPalette linkColours = Label5->palette();
    linkColours.setColor(QPalette::WindowText, QColor(0, 255, 0));
    Label5->setPalette(linkColours);
    const int linkHeight = QFontMetrics(linkFont).height();
    // Placed only now because the height depends on the font. The link ends 4 pixels above the
    // panel's lower edge, the same margin as at its sides: at a height of 16 it starts at 291 - 4
    // - 16 = 271.
    Label5->setGeometry(4, Panel1->height() - 1 - 3 - linkHeight, Panel1->width() - 8, linkHeight);

    ImageEgg->setObjectName(u"ImageEgg"_qs);
    // A QLabel has no clicked signal, so these three are watched through the filter. eventFilter
    // takes whatever is neither the link nor the icon for the hidden picture; a fourth watched
    // widget needs its own branch there.
    for (QWidget *control : {static_cast<QWidget *>(VirtualImage1),
                             static_cast<QWidget *>(ImageEgg), static_cast<QWidget *>(Label5)})
        control->installEventFilter(this);

    connect(BitBtn1, &QPushButton::clicked, this, &TAboutBox::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TAboutBox::BitBtn2Click);
    connect(tmTimer, &QTimer::timeout, this, &TAboutBox::tmTimerTimer);
    connect(TimerEgg, &QTimer::timeout, this, &TAboutBox::TimerEggTimer);

    FormCreate();
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::FormCreate()
{
    StartMatrix();

    const QString title = TranslateString(u"About %s"_qs);
    // Only the first placeholder is replaced, and a translation without one is used as it stands.
    // The product name and version are read just once, so they must be set before the box is
    // built.
    const qsizetype placeholder = title.indexOf(u"%s"_qs);
    setWindowTitle(placeholder < 0 ? title
                                   : QString(title).replace(placeholder, 2, AppProductName));
    Label2->setText(AppProductName + u' ' + AppVersion);

    BitBtn1->setText(TranslateString(u"OK"_qs));
    BitBtn2->setText(TranslateString(u"Info"_qs));
    QAction *credits = PopupMenu1->addAction(TranslateString(u"Acknowledgements..."_qs));
    QAction *uninstall = PopupMenu1->addAction(TranslateString(u"How to uninstall..."_qs));
    QAction *license = PopupMenu1->addAction(TranslateString(u"License..."_qs));
    credits->setObjectName(u"Credits1"_qs);
    uninstall->setObjectName(u"Howtouninstall1"_qs);
    license->setObjectName(u"LicensePrivacyPolicy1"_qs);
    connect(credits, &QAction::triggered, this, &TAboutBox::Credits1Click);
    connect(uninstall, &QAction::triggered, this, &TAboutBox::Howtouninstall1Click);
    connect(license, &QAction::triggered, this, &TAboutBox::LicensePrivacyPolicy1Click);

    // Without a web site its pages cannot be opened: the link is left out and the entries greyed.
    const bool hasSite = !m_webSite.isEmpty();
    // The licence entry stays enabled either way, as it opens a local file.
    credits->setEnabled(hasSite);
    uninstall->setEnabled(hasSite);
    Label5->setVisible(hasSite);
    if (hasSite) {
        const QUrl home(m_webSite + u'/');
        Label5->setText(home.host());
        Label5->setToolTip(home.toString());
    }

    HighDPIImageYukle();

    // This gives (61, 77), which puts the 324 × 220 picture panel wholly behind the central one at
    // (48, 42), so showing it reveals nothing until the slide begins.
    PanelEgg->move((width() - PanelEgg->width()) / 2, (height() - PanelEgg->height()) / 2);
}

void TAboutBox::HighDPIImageYukle()
{
    const qreal ratio = devicePixelRatioF();
    Image2->clear();
    Image2->setPixmap(stretchedPicture(u":/about/logo.svg"_qs, LogoSize, ratio));
    ImageEgg->clear();
    ImageEgg->setPixmap(stretchedPicture(u":/about/cat.svg"_qs, EggSize, ratio));
    VirtualImage1->setPixmap(QApplication::windowIcon().pixmap(QSize(IconSize, IconSize), ratio));
}

void TAboutBox::StartMatrix()
{
    // Remembers the ratio the image is made for, which event() compares with the window's. At 1.5
    // the image is 669 × 561 pixels, yet painters on it go on using the window's 446 × 374
    // coordinates.
    m_rainPixelRatio = devicePixelRatioF();
    m_rainImage = QImage(size() * m_rainPixelRatio, QImage::Format_RGB32);
    m_rainImage.setDevicePixelRatio(m_rainPixelRatio);
    m_rainImage.fill(Qt::black);
    // The grid covers the whole window, frame included, as far as the window manager has told.
    m_rain.StartMatrix(frameGeometry().size());
    tmTimer->start();
    update();
}

void TAboutBox::tmTimerTimer()
{
    // One region serves both the drawing and the repaint, so exactly the area that could have
    // changed is refreshed. The inner block ends the painter before the image is put to any other
    // use.
    const QRegion region = rainRegion();
    {
        ImageRainCanvas canvas(m_rainImage, region);
        m_rain.MatrixTick(canvas);
    }
    update(region);
}

QRegion TAboutBox::rainRegion() const
{
    QRegion region(rect());
    for (const QWidget *panel :
         {static_cast<const QWidget *>(Panel1), static_cast<const QWidget *>(PanelEgg)}) {
        // Asks whether the panel would show if the dialog did, because the rain timer already runs
        // before the dialog is shown, when isVisible() is false for both panels.
        if (panel->isVisibleTo(this))
            region -= panel->geometry();
    }
    return region;
}

void TAboutBox::wipeRain(const QRegion &region)
{
    QPainter painter(&m_rainImage);
    painter.setClipRegion(region);
    painter.fillRect(rect(), Qt::black);
}

void TAboutBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_rainImage);
}

void TAboutBox::Image1DblClick()
{
    // A second double-click during the slide changes nothing. The interval is worked out at each
    // start, since the window may have moved to another screen meanwhile.
    if (TimerEgg->isActive())
        return;
    PanelEgg->show();
    const qreal systemRatio = QGuiApplication::primaryScreen()->devicePixelRatio();
    TimerEgg->setInterval(EggTimerInterval(systemRatio, devicePixelRatioF()));
    TimerEgg->start();
}

void TAboutBox::TimerEggTimer()
{
    const QRect was = Panel1->geometry();
    // The move comes first because the strip to wipe is the old place minus the new one, 5 pixels
    // wide. It can hold letters drawn there while the panel was away on an earlier slide.
    Panel1->move(Panel1->x() + SlideStep, Panel1->y());
    // The margin the panel uncovers shows black until the rain reaches it.
    wipeRain(QRegion(was) - Panel1->geometry());
    // From x = 48 the panel passes the right edge on the 80th tick, at 48 + 80 × 5 = 448, the
    // first position beyond 446. At 5 ms a tick that takes at least 400 ms.
    if (Panel1->x() > width())
        TimerEgg->stop();
}

void TAboutBox::ImageEggDblClick()
{
    // Putting the panel back in mid-slide would leave the timer running, and it would push the
    // panel out again.
    if (TimerEgg->isActive())
        return;
    PanelEgg->hide();
    // Yields (446 - 350) / 2 = 48, the place the constructor gave it; the slide never changes y.
    Panel1->move((width() - Panel1->width()) / 2, Panel1->y());
}

void TAboutBox::BitBtn2Click()
{
    // The drop-down helper is a member because it must remember from one click to the next when
    // the menu last closed.
    m_dropDown.ShowDropDownMenu(BitBtn2, PopupMenu1);
}

// Without a site the link is hidden and both web entries are disabled, so the interface does not
// get here with an empty address.
void TAboutBox::openSitePage(const QString &path)
{
    OpenPageForUser(this, QUrl(m_webSite + path));
}

void TAboutBox::Label5Click()
{
    openSitePage(u"/"_qs);
}

void TAboutBox::Credits1Click()
{
    openSitePage(CreditsPath);
}

void TAboutBox::Howtouninstall1Click()
{
    openSitePage(UninstallPath);
}

void TAboutBox::LicensePrivacyPolicy1Click()
{
    const QFileInfo license(programDataFile(m_executablePath, u"license.txt"_qs));
    // Checked at each click, as the file can come or go while the box is open. A folder of that
    // name or an unreadable file ends in the same message as a missing one.
    if (license.isFile() && license.isReadable()) {
        OpenFileForUser(this, license.absoluteFilePath());
        return;
    }
    QMessageBox box(QMessageBox::Critical, TranslateString(u"License"_qs),
                    TranslateString(u"File not found!"_qs), QMessageBox::Ok, this);
    box.exec();
}

void TAboutBox::FormAfterMonitorDpiChanged()
{
    StartMatrix();
    HighDPIImageYukle();
}

bool TAboutBox::event(QEvent *event)
{
    // The base class goes first, so that the ratio read below is the new one. A move between
    // screens of equal density compares equal and lets the rain run on.
    const bool handled = QDialog::event(event);
    // Qt has rescaled the window for its new screen; the rain and the pictures start afresh at
    // the new density.
    if (event->type() == QEvent::ScreenChangeInternal && devicePixelRatioF() != m_rainPixelRatio)
        FormAfterMonitorDpiChanged();
    return handled;
}

void TAboutBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return;
    dragging = true;
    m_dragFrom = event->globalPosition().toPoint();
}

void TAboutBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging)
        return;
    const QPoint to = event->globalPosition().toPoint();
    // Screen coordinates are used because local ones shift with the window itself. Each step adds
    // only the latest movement: a pointer going from (500, 300) to (507, 296) takes a window at
    // (100, 80) to (107, 76).
    move(pos() + to - m_dragFrom);
    m_dragFrom = to;
}

void TAboutBox::mouseReleaseEvent(QMouseEvent *)
{
    // The release of any button ends the drag, including the right one, which cannot start it.
    dragging = false;
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == Label5) {
        // The link takes its own presses, so that they never start a drag.
        if (type == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<const QMouseEvent *>(event);
            // A click counts only if the button comes up over the link, so sliding off it cancels.
            // Qt sends the release to the widget that took the press, so a drag begun elsewhere
            // and ended here opens nothing.
            if (mouse->button() == Qt::LeftButton
                && Label5->rect().contains(mouse->position().toPoint()))
                Label5Click();
        }
        return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
               || type == QEvent::MouseButtonDblClick;
    }
    // Single presses on the icon and the picture go on to the dialog, which is why the window can
    // be dragged by them.
    if (type != QEvent::MouseButtonDblClick)
        return false;
    if (watched == VirtualImage1)
        Image1DblClick();
    else
        ImageEggDblClick();
    // Consumed here, because Qt's default handling of a double-click in the dialog is to treat it
    // as a press, which would start a drag.
    return true;
}
