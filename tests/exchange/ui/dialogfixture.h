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
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QWidget>

#include <algorithm>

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

/// 94 language codes, as a project bound to the GTK catalogues of a desktop holds them (the
/// long ones included).
inline QStringList manyLanguageCodes()
{
    return QString::fromLatin1(
               "af am ang ar as ast az az_IR be be@latin bg bn bn_IN br bs ca ca@valencia ckb crh cs cy da "
               "de dz el en_CA en_GB eo es et eu fa fi fr fur ga gd gl gu he hi hr hu hy ia id is it ja ka "
               "kk km kn ko ku ky lg lt lv mai mi mk ml mn mr ms my nb nds ne nl nn nso oc or pa pl ps pt "
               "pt_BR ro ru rw si sk sl sq sr sr@latin sv ta te uz@cyrillic zh_TW")
        .split(QLatin1Char(' '));
}

/// What keeps a language code of the dialog's selection from being read at the dialog's
/// geometry: the dialog larger than a 1280 x 800 screen (less a title bar), or a check box
/// narrower than its label, hidden, or (in a scroll area) beyond its view's sides. Empty when
/// every code can be read, scrolling down where the list is long.
inline QString unreadableLanguages(QWidget& dialog, const QWidget& languages, const QStringList& codes)
{
    if (dialog.width() > 1280 || dialog.height() > 800 - 40)
        return QStringLiteral("the dialog is %1 x %2").arg(dialog.width()).arg(dialog.height());
    QStringList cut;
    for (const QString& code : codes) {
        const auto buttons = languages.findChildren<QAbstractButton*>();
        const auto found = std::find_if(buttons.cbegin(), buttons.cend(),
                                        [&code](const QAbstractButton* b) { return b->text() == code; });
        if (found == buttons.cend()) {
            cut << code + QStringLiteral(" (missing)");
            continue;
        }
        const QAbstractButton* button = *found;
        const QWidget* view = button->parentWidget();
        while (view && view != &dialog && !view->inherits("QAbstractScrollArea"))
            view = view->parentWidget();
        const QWidget* clip = view && view != &dialog ? static_cast<const QAbstractScrollArea*>(view)->viewport()
                                                      : static_cast<const QWidget*>(&dialog);
        const QRect shown(button->mapTo(clip, QPoint(0, 0)), button->size());
        if (!button->isVisibleTo(&dialog) || button->width() < button->sizeHint().width() || shown.left() < 0
            || shown.right() >= clip->width())
            cut << QStringLiteral("%1 (%2 of %3 px)").arg(code).arg(button->width()).arg(button->sizeHint().width());
    }
    return cut.join(QStringLiteral(", "));
}
