#pragma once

// What the tests of the exchange commands share besides the acting answerer: the usage
// events sent, the windows shown, and the widgets of a dialog by name.

#include "core/metrics.h"
#include "support/actinganswerer.h"
#include "support/usageevents.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QJsonObject>
#include <QWidget>

/// The object names of the widgets shown while it lives, in order.
class ShownWidgets : public QObject
{
public:
    QStringList names;
    ShownWidgets() { qApp->installEventFilter(this); }
    ~ShownWidgets() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            names << watched->objectName();
        return false;
    }
};

template<class T>
T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QString::fromLatin1(name));
}

/// A data folder whose spreadsheet script logs a line from each of its functions (and
/// otherwise exports the byte "x" and imports the rows given as script text), and the cursor
/// the application showed when each line was logged.
class LoggingSheetScript
{
public:
    explicit LoggingSheetScript(const QString& importedRows = QStringLiteral("[]"))
    {
        QDir(m_data.path()).mkpath(QStringLiteral("scripts"));
        QFile script(m_data.filePath(QStringLiteral("scripts/excel-exporter.mjs")));
        if (script.open(QIODevice::WriteOnly))
            script.write(QStringLiteral("export function exportSheet(table) { console.warn('sheet script: export');"
                                        " return 'eA=='; }\n"
                                        "export function importSheet(data) { console.warn('sheet script: import');"
                                        " return %1; }\n")
                             .arg(importedRows)
                             .toUtf8());
        s_cursors.clear();
        s_previous = qInstallMessageHandler(&LoggingSheetScript::handle);
    }
    ~LoggingSheetScript() { qInstallMessageHandler(s_previous); }

    QString path() const { return m_data.path(); }
    /// Per line logged by the script: its text and the override cursor's shape (-1: none).
    static QList<QPair<QString, int>> cursors() { return s_cursors; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains(QLatin1String("sheet script: "))) {
            const QCursor* cursor = QApplication::overrideCursor();
            s_cursors.append({message.mid(message.indexOf(QLatin1String("sheet script: ")) + 14),
                              cursor ? int(cursor->shape()) : -1});
            return;
        }
        if (s_previous)
            s_previous(type, context, message);
    }

    QTemporaryDir m_data;
    static inline QtMessageHandler s_previous = nullptr;
    static inline QList<QPair<QString, int>> s_cursors;
};
