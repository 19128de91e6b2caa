#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

/// The question a save asks when files it would write were changed by another program since
/// the project read or last wrote them. The window that owns the ProjectController implements
/// it; without one, a save leaves such files alone and reports them as not saved.
class IChangedFilesQuestion
{
public:
    enum class Answer {
        /// Read the files again: the other program's changes win, then save the rest.
        Reload,
        /// Write the project's texts over the other program's changes.
        Overwrite,
        /// Save nothing.
        Cancel,
    };

    virtual ~IChangedFilesQuestion() = default;
    /// Asked once per save, with the files' paths.
    virtual Answer askAboutChangedFiles(const QStringList& files) = 0;
    /// Asked by a save whose project file another program changed or replaced since the
    /// project was opened or last saved, before anything is written. Reload opens the project
    /// file again as an open does, dropping the unsaved edits; Overwrite writes the project
    /// over the other program's file; Cancel saves nothing. A question that does not say lets
    /// nothing be written over.
    virtual Answer askAboutChangedProjectFile(const QString& file)
    {
        Q_UNUSED(file);
        return Answer::Cancel;
    }
};
