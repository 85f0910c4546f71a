// The sound libraries are no part of the clock's start: they load when a sound is near, on a worker thread, or at
// the first sound. A process of its own, so that nothing else has loaded them before.

#include "platform/qt_platform.h"

#include <QFile>
#include <QThreadPool>
#include <QtTest>

using namespace tidewisp;

namespace {

bool mapped(const char* library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

} // namespace

class SoundLoadingTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Whatever the machine runs, no sound reaches, or starts, a sound server of the host.
        qputenv("PULSE_SERVER", QFile::encodeName(QDir::tempPath() + QStringLiteral("/tidewisp-no-sound-server")));
    }

    void theLibrariesLoadWhenTheSoundIsPreparedNotBefore()
    {
        QtPlatform platform;
        QVERIFY(!mapped("/libcanberra.so"));
        QVERIFY(!mapped("/libsndfile.so"));
        platform.prepareSound();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QVERIFY(mapped("/libcanberra.so"));
        QVERIFY(mapped("/libsndfile.so"));
        // Made ready once: the second call finds everything in place.
        platform.prepareSound();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
    }
};

QTEST_GUILESS_MAIN(SoundLoadingTest)
#include "sound_loading_test.moc"
