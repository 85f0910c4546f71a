// The yardstick every Tidewisp figure is divided by: the least a Qt 6 desktop clock can be. One frameless
// window, one label, its text set from a plain 1000 ms timer. It shows the same text at the same size as
// Tidewisp's time display, so both do the same visible work each second.
#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    QLabel label;
    label.setWindowTitle(QStringLiteral("reference clock"));
    label.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    label.setAlignment(Qt::AlignCenter);
    label.setFixedSize(185, 45);
    QFont font = label.font();
    font.setPointSizeF(21.75);
    font.setBold(true);
    label.setFont(font);

    const auto tick = [&label] { label.setText(QTime::currentTime().toString(QStringLiteral("H:mm:ss"))); };
    tick();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &label, tick);
    timer.start(1000);

    label.move(40, 300);
    label.show();
    return QApplication::exec();
}
