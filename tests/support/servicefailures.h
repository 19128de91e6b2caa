#pragma once

#include <QStringList>
#include <QTest>

// The three failures of a request to one of the maker's services that every client tells its
// user about, as rows of the columns "failure" ("unset", "server error", "refused") and
// "told" (parts the message holds): the unset address by its variable, an HTTP 500 answer
// as a sentence with the server's own message (`serverMessage`, without its full stop), and
// a refused connection with what to do.
inline void addServiceFailureRows(const QString& service, const char* variable, const QString& serverMessage)
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("address not configured")
        << QStringLiteral("unset")
        << QStringList{QStringLiteral("The address of %1 is not configured").arg(service),
                       QStringLiteral("set the environment variable %1").arg(QLatin1String(variable)),
                       QStringLiteral("start the program again")};
    QTest::newRow("HTTP 500 with the server's message")
        << QStringLiteral("server error")
        << QStringList{QStringLiteral("answered with HTTP status 500."),
                       QStringLiteral("The server failed to handle the request."),
                       QStringLiteral("Please try again later."),
                       QStringLiteral("The server says: ") + serverMessage + u'.'};
    QTest::newRow("refused connection")
        << QStringLiteral("refused")
        << QStringList{QStringLiteral("No answer from the server 127.0.0.1:"), QStringLiteral("Connection refused."),
                       QStringLiteral("Please check your internet connection and try again later.")};
}

// The first of the parts that the message lacks; empty when it holds them all.
inline QString missingPart(const QString& message, const QStringList& parts)
{
    for (const QString& part : parts) {
        if (!message.contains(part))
            return part;
    }
    return QString();
}
