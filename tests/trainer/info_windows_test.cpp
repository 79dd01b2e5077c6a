// Help and About windows: to be written.
#include <QtTest>
class InfoWindowsTest : public QObject {
    Q_OBJECT
};
QTEST_MAIN(InfoWindowsTest)
#include "info_windows_test.moc"
