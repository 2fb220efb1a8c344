#pragma once

#include "about/dropdownmenu.h"
#include "about/matrixrain.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringView>

class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

// The interval of the hidden picture's slide timer: 5 ms at the system's own pixel density,
// shorter on a denser screen (halves rounded to even), never below 1 ms.
int EggTimerInterval(qreal systemPixelRatio, qreal windowPixelRatio);

// The about box: a black tool window with the maker's logo, the program's icon, name and
// version, "OK", an "Info" menu and a link to the maker's web site on a central panel, and a
// matrix rain of green letters on the black margins around it. A double-click on the icon slides
// the panel out to the right and uncovers a hidden picture; a double-click on the picture puts
// the panel back. The window is dragged by any of its surfaces but the buttons and the link.
class TAboutBox final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 446;
    static constexpr int ClientHeight = 374;
    // How far the panel moves at each tick of the slide.
    static constexpr int SlideStep = 5;
    static constexpr int RainIntervalMs = 50;

    // executablePath: where the licence file is looked for. webSite: scheme and host of the
    // maker's site; without one the link is hidden and the menu's web pages cannot be chosen.
    TAboutBox(const QString &executablePath, QStringView webSite, QRandomGenerator random,
              QWidget *parent = nullptr);
    // With the build's web site and a randomly seeded rain.
    explicit TAboutBox(const QString &executablePath, QWidget *parent = nullptr);
    ~TAboutBox() override;

    Q_DISABLE_COPY_MOVE(TAboutBox)

    const MatrixRain &rain() const { return m_rain; }
    // The surface the rain is drawn on, as large as the client area.
    const QImage &rainImage() const { return m_rainImage; }

    // Renders the logo and the hidden picture at the window's current pixel density.
    void HighDPIImageYukle();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void FormCreate();
    void StartMatrix();
    void tmTimerTimer();
    void TimerEggTimer();
    void Image1DblClick();
    void ImageEggDblClick();
    void FormAfterMonitorDpiChanged();
    void BitBtn2Click();
    void Label5Click();
    void Credits1Click();
    void Howtouninstall1Click();
    void LicensePrivacyPolicy1Click();
    void openSitePage(const QString &path);
    // The client area the rain may draw on: all but the panels that lie on top.
    QRegion rainRegion() const;
    void wipeRain(const QRegion &region);

    const QString m_executablePath;
    const QString m_webSite;
    MatrixRain m_rain;
    QImage m_rainImage;
    qreal m_rainPixelRatio = 0;
    DropDownMenu m_dropDown;

    QFrame *PanelEgg;
    QLabel *ImageEgg;
    QFrame *Panel1;
    QLabel *Image2;
    QFrame *Bevel1;
    QLabel *VirtualImage1;
    QLabel *Label2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QLabel *Label5;
    QMenu *PopupMenu1;
    QTimer *tmTimer;
    QTimer *TimerEgg;

    bool dragging = false;
    // The pointer's screen position at the last drag step.
    QPoint m_dragFrom;
};
