#include "core/glogstream.h"
#include "core/glogstreamgui.h"

#include "logcapture.h"

#include <QTest>

class tst_LogStream : public QObject
{
    Q_OBJECT

private slots:
    void plainItems();
};

void tst_LogStream::plainItems()
{
    StderrCapture capture;
    GLogStream("T", WARN) << "text" << 42;
    QCOMPARE(logMessage(capture.take()), QByteArray("text 42 "));
}

QTEST_GUILESS_MAIN(tst_LogStream)
#include "tst_logstream.moc"
