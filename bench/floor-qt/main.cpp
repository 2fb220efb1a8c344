// The least a Qt program can be for this job: one window of the main window's size, a tray icon,
// and a reading of three power-supply files every second shown in a label. Running costs of
// Ampelora are measured against it (tools/measure-resources.sh); "--tray" starts it hidden.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

QString firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readLine().trimmed());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString root =
        qEnvironmentVariable("AMPELORA_POWER_SUPPLY_ROOT", u"/sys/class/power_supply"_qs);

    QLabel window;
    window.setFixedSize(440, 287);
    window.setAlignment(Qt::AlignCenter);
    QPixmap iconPicture(32, 32);
    iconPicture.fill(Qt::darkGreen);
    QSystemTrayIcon tray{QIcon(iconPicture)};
    tray.show();

    const auto readPower = [&] {
        window.setText(firstLine(root + u"/BAT0/capacity"_qs) + u" % "_qs
                       + firstLine(root + u"/BAT0/status"_qs) + u", mains "_qs
                       + firstLine(root + u"/AC/online"_qs));
    };
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &window, readPower);
    timer.start(1000);
    readPower();
    if (!QApplication::arguments().contains(u"--tray"_qs))
        window.show();
    return app.exec();
}
