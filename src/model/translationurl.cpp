/*
 * Finds the files behind a path and keeps a snapshot of them (total size, time, content hash and a
 * state for each file), so that a later look at the disk can tell whether they differ. A snapshot
 * is built by fileStateFrom from the states of the files, which come from reading, from a map the
 * caller gives or from the snapshot before, and setFileState stores it whole. filesChangedOnDisk
 * compares without storing anything, so a difference goes on being told until a new snapshot is
 * taken.
 */
#include "model/translationurl.h"

#include "model/project.h"
#include "model/translationfiles.h"
#include "model/translationfilestates.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentMap>

#include <QObject>

TranslationUrl::TranslationUrl(GProject* project)
    : PropertyStructDynamic(project)
{
    m_path = addProperty(QStringLiteral("path"), std::make_unique<PropertyFilename>(project));
    m_language = addProperty(QStringLiteral("language"), std::make_unique<PropertyString>(project));
    // For a project that is not a Project the pointer stays null, and files() hands that null on
    // to listTranslationFiles.
    if (auto* p = dynamic_cast<Project*>(project))
        m_frameworkInfo = p->frameworkInfo();
}

TranslationUrl::~TranslationUrl() = default;

QString TranslationUrl::sortKey() const
{
    return m_language->value();
}

void TranslationUrl::setPath(const QString& path)
{
    m_path->setValue(GFileName(path), tr("change translation file path"));
}

QStringList TranslationUrl::files() const
{
    return listTranslationFiles(m_frameworkInfo, path());
}

void TranslationUrl::rememberFileState(const QHash<QString, FileContentState>& known)
{
    const QStringList current = files();
    setFileState(current, fileStateOf(current, known));
}

void TranslationUrl::rememberFileStates(const QList<TranslationUrl*>& urls,
                                        QHash<QString, FileContentState>* fileStates,
                                        const QHash<QString, FileContentState>& known)
{
    QList<QStringList> files;
    files.reserve(urls.size());
    for (const TranslationUrl* url : urls)
        files.append(url->files());
    // blockingMapped returns the results in the order of its input, so states.at(i) belongs to
    // urls.at(i). The workers only read known; the URLs are listed before and changed after, on
    // the calling thread.
    const QList<FileState> states = QtConcurrent::blockingMapped(
        files, [&known](const QStringList& urlFiles) { return fileStateOf(urlFiles, known); });
    for (qsizetype i = 0; i < urls.size(); ++i) {
        urls.at(i)->setFileState(files.at(i), states.at(i));
        if (!fileStates)
            continue;
        for (qsizetype j = 0; j < files.at(i).size(); ++j)
            fileStates->insert(files.at(i).at(j), states.at(i).files.at(j));
    }
}

void TranslationUrl::rememberWrittenFileStates(const QList<TranslationUrl*>& urls,
                                               const QHash<QString, FileContentState>& written)
{
    for (TranslationUrl* url : urls) {
        const QStringList current = url->files();
        QList<FileContentState> states;
        states.reserve(current.size());
        // A file that came or went changes the list, which calls for a new snapshot even when none
        // of the files was written.
        bool touched = current != url->m_files;
        for (const QString& file : current) {
            const auto it = written.constFind(TranslationFileStates::key(file));
            if (it != written.cend()) {
                states.append(*it);
                touched = true;
                continue;
            }
            // m_files and m_fileStates are set together from one list, so the index of a file in
            // the first finds its state in the second.
            const qsizetype before = url->m_files.indexOf(file);
            states.append(before >= 0 ? url->m_fileStates.at(before) : fileContentState(file));
        }
        if (touched)
            url->setFileState(current, fileStateFrom(current, states));
    }
}

TranslationUrl::FileState TranslationUrl::fileStateOf(const QStringList& files,
                                                      const QHash<QString, FileContentState>& known)
{
    QList<FileContentState> states;
    states.reserve(files.size());
    for (const QString& file : files) {
        const auto it = known.constFind(file);
        states.append(it != known.cend() ? *it : fileContentState(file));
    }
    return fileStateFrom(files, states);
}

TranslationUrl::FileState TranslationUrl::fileStateFrom(const QStringList& files, const QList<FileContentState>& states)
{
    FileState state;
    filesSizeAndModificationTime(files, state.size, state.time);
    // The size the states tell, as the hash: a file another program changed since its state
    // was taken must still differ from the snapshot.
    state.size = 0;
    // Files read at 100 and 50 bytes give 150; if the first has since grown to 120,
    // filesChangedOnDisk measures 170 and tells the change.
    for (const FileContentState& file : states)
        state.size += file.size;
    state.files = states;
    state.hash = statesContentHash(state.files);
    return state;
}

void TranslationUrl::setFileState(const QStringList& files, const FileState& state)
{
    m_fileSize = state.size;
    m_fileTime = state.time;
    m_fileHash = state.hash;
    m_files = files;
    m_fileStates = state.files;
}

bool TranslationUrl::filesChangedOnDisk() const
{
    const QStringList current = files();
    qint64 size = 0;
    qint64 time = 0;
    // The totals are compared first, and the content is hashed only when they agree. One file
    // grown by 10 bytes beside another shrunk by 10 is therefore left to the hash.
    filesSizeAndModificationTime(current, size, time);
    Q_UNUSED(time)
    if (size != m_fileSize)
        return true;
    // An unchanged time proves nothing: a copy that keeps it (cp -p, tar, rsync -t) may
    // bring other bytes of the same size.
    return filesContentHash(current) != m_fileHash;
}

void TranslationUrl::deleteFiles()
{
    for (const QString& file : files())
        QFile::remove(file);
    // Without a new snapshot filesChangedOnDisk would take this removal for a change made by
    // another program.
    rememberFileState();
}
