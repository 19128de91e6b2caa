/*
 * Keeps a fixed set of menu actions in step with the recent files stored in the settings. Changes
 * to the list or the filter end in refresh(), which reads the stored list again and rewrites the
 * actions, and then in fileListRefreshed. Triggering an action emits loadFile with the path held
 * in its data.
 */
#include "widgets/grecentfileprovider.h"

#include "core/filetools.h"
#include "core/gsettings.h"
#include "widgets/gaction.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>

GRecentFileProvider* GRecentFileProvider::instance()
{
    // A function-local static is initialised once, also when first calls race.
    static GRecentFileProvider* const provider = new GRecentFileProvider();
    return provider;
}

GRecentFileProvider::GRecentFileProvider()
    : QObject(nullptr)
{
    for (int i = 0; i < actionCount; ++i) {
        // The actions are created once and later only rewritten, so menus that hold them need no
        // rebuilding.
        auto* action = new GAction(this);
        action->setVisible(false);
        connect(action, &QAction::triggered, this, &GRecentFileProvider::openRecentFile);
        m_actions.append(action);
    }
    refresh();
}

void GRecentFileProvider::addRecentFile(const QString& path)
{
    QString normalized = path;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A file the filter rejects is neither stored nor announced.
    if (!acceptsFile(normalized))
        return;
    {
        // The block ends this settings object before refresh() opens its own.
        GSettings settings;
        settings.addRecentFile(normalized);
    }
    refresh();
    emit fileListRefreshed();
}

void GRecentFileProvider::clearRecentFiles()
{
    {
        GSettings settings;
        settings.clearRecentFileList();
    }
    refresh();
    emit fileListRefreshed();
}

void GRecentFileProvider::setFileSuffixFilter(const QString& suffix)
{
    m_suffixFilter = suffix;
    // The stored list is untouched, so files hidden by one filter can return with another.
    refresh();
    emit fileListRefreshed();
}

QString GRecentFileProvider::mostRecentFile() const
{
    // Hidden actions keep their old data, so the names must tell whether the list is empty.
    if (m_names.isEmpty())
        return QString();
    return m_actions.first()->data().toString();
}

void GRecentFileProvider::addActionsToMenu(QWidget* menu) const
{
    for (QAction* action : m_actions)
        menu->addAction(action);
}

void GRecentFileProvider::openRecentFile()
{
    // sender() is null when the slot is called directly, and then nothing is emitted.
    if (auto* action = qobject_cast<GAction*>(sender()))
        emit loadFile(action->data().toString());
}

void GRecentFileProvider::refresh()
{
    QStringList paths;
    {
        GSettings settings;
        paths = settings.recentFileList();
    }
    // Filtering comes before the cut to actionCount, so missing or rejected files take no place
    // from usable ones.
    paths = filterFiles(existingFiles(paths));
    if (paths.size() > actionCount)
        paths = paths.mid(0, actionCount);
    m_names = FileTools::displayNames(paths);
    const int shown = int(paths.size());
    for (int i = 0; i < actionCount; ++i) {
        QAction* action = m_actions.at(i);
        if (i < shown) {
            action->setText(m_names.at(i));
            action->setData(paths.at(i));
            action->setToolTip(paths.at(i));
            action->setVisible(true);
        } else {
            action->setVisible(false);
            action->setText(QString());
        }
    }
}

bool GRecentFileProvider::acceptsFile(const QString& path) const
{
    // suffix() is the part after the last dot, so the filter is given without one: "gz" accepts
    // "a.tar.GZ".
    return m_suffixFilter.isEmpty() || QFileInfo(path).suffix().compare(m_suffixFilter, Qt::CaseInsensitive) == 0;
}

QStringList GRecentFileProvider::filterFiles(const QStringList& paths) const
{
    if (m_suffixFilter.isEmpty())
        return paths;
    QStringList accepted;
    for (const QString& path : paths) {
        if (acceptsFile(path))
            accepted.append(path);
    }
    return accepted;
}

QStringList GRecentFileProvider::existingFiles(const QStringList& paths)
{
    QStringList existing;
    for (const QString& path : paths) {
        if (QFile::exists(path))
            existing.append(path);
    }
    return existing;
}
