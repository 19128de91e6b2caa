/*
 * Wraps the file choosers of QFileDialog so that a DialogAnswerer, when one is current, replies in
 * place of a dialog on the screen. Each chooser takes or builds a filter string, asks either the
 * answerer or Qt, and returns the chosen paths, with an empty result standing for no choice. The
 * choosers for a single file to open or save also tell the process-wide closed hook whether
 * something was chosen.
 */
#include "widgets/gfiledialog.h"

#include "widgets/dialoganswerer.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

GFileDialog::ClosedHook& closedHook()
{
    // A local static is built on first use, so the hook can be set or called at any point of
    // start-up.
    static GFileDialog::ClosedHook hook;
    return hook;
}

void callClosedHook(const QString& result)
{
    // No hook is set at first, hence the test before the call.
    if (const GFileDialog::ClosedHook& hook = closedHook())
        hook(!result.isEmpty());
}

QStringList askAnswerer(FileDialogRequest::Kind kind, const QString& caption, const QString& directory,
                        const QString& filter, QFileDialog::Options options, const QString& defaultSuffix = QString())
{
    FileDialogRequest request;
    request.options = options;
    request.kind = kind;
    request.caption = caption;
    request.directory = directory;
    request.filter = filter;
    request.defaultSuffix = defaultSuffix;
    // The current answerer is used unchecked, so callers must first make sure that there is one.
    return DialogAnswerer::current()->answerFileDialog(request);
}

QString firstOf(const QStringList& paths)
{
    return paths.isEmpty() ? QString() : paths.first();
}

} // namespace

QString GFileDialog::buildFilter(const GFileTypes& types, bool addAllFiles, bool addAllKnownTypes)
{
    QStringList patterns;
    QStringList filters;
    for (const QString& extension : types.extensions) {
        // Extensions carry their own dot: ".png" described as "Image" gives the pattern "*.png"
        // and the filter "Image (*.png)".
        patterns << QLatin1Char('*') + extension;
        // Both at once: a description holding "%1" or "%2" stays as written.
        filters << QStringLiteral("%1 (*%2)").arg(types.descriptions.value(extension), extension);
    }
    // With a single extension this entry would only repeat that one's filter. It goes first
    // because Qt preselects the first filter: ".png" and ".jpg" give "All known types (*.png
    // *.jpg)".
    if (addAllKnownTypes && types.extensions.size() > 1)
        filters.prepend(
            QCoreApplication::translate("GFileDialog", "All known types (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (addAllFiles)
        filters << QCoreApplication::translate("GFileDialog", "All files (*)");
    // QFileDialog expects its filters separated by two semicolons.
    return filters.join(QLatin1String(";;"));
}

QString GFileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                     const GFileTypes& types, bool addAllFiles, bool addAllKnownTypes,
                                     QFileDialog::Options options)
{
    const QString filter = buildFilter(types, addAllFiles, addAllKnownTypes);
    const QString result = DialogAnswerer::current()
        ? firstOf(askAnswerer(FileDialogRequest::OpenFile, caption, directory, filter, options))
        : QFileDialog::getOpenFileName(parent, caption, directory, filter, nullptr, options);
    // Called for both routes and after a cancel too, where the hook gets false.
    callClosedHook(result);
    return result;
}

QString GFileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                     const GFileTypes& types, bool addAllFiles, bool addAllKnownTypes,
                                     QFileDialog::Options options)
{
    const QString filter = buildFilter(types, addAllFiles, addAllKnownTypes);
    QString suffix;
    if (!types.extensions.isEmpty()) {
        // The first extension is the one added to a name typed without any, so the order in
        // types.extensions matters. ".png" is passed on as "png".
        suffix = types.extensions.first();
        if (suffix.startsWith(QLatin1Char('.')))
            suffix.remove(0, 1);
    }

    QString result;
    if (DialogAnswerer::current()) {
        result = firstOf(askAnswerer(FileDialogRequest::SaveFile, caption, directory, filter, options, suffix));
    } else {
        // Guarded: the parent may go while the dialog runs, and take the dialog along.
        QPointer<QFileDialog> dialog = new QFileDialog(parent, caption, directory, filter);
        // Built by hand because the static QFileDialog::getSaveFileName has no parameter for a
        // default suffix.
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOptions(options);
        if (!suffix.isEmpty())
            dialog->setDefaultSuffix(suffix);
        const int code = dialog->exec();
        // The pointer is null if the dialog was destroyed during exec(); the result then stays
        // empty, as after a cancel.
        if (dialog && code == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            result = dialog->selectedFiles().first();
        // Deleting null does nothing, so this also holds when the parent has already taken the
        // dialog along.
        delete dialog.data();
    }
    callClosedHook(result);
    return result;
}

QStringList GFileDialog::getOpenFileNames(QWidget* parent, const QString& caption, const QString& directory,
                                          const GFileTypes& types, bool addAllFiles, bool addAllKnownTypes,
                                          QFileDialog::Options options)
{
    return getOpenFileNames(parent, caption, directory, buildFilter(types, addAllFiles, addAllKnownTypes), nullptr,
                            options);
}

QStringList GFileDialog::getOpenFileNames(QWidget* parent, const QString& caption, const QString& directory,
                                          const QString& filter, QString* selectedFilter, QFileDialog::Options options)
{
    // On this route selectedFilter is not written, so a caller should give it a starting value.
    if (DialogAnswerer::current())
        return askAnswerer(FileDialogRequest::OpenFiles, caption, directory, filter, options);
    return QFileDialog::getOpenFileNames(parent, caption, directory, filter, selectedFilter, options);
}

QString GFileDialog::getExistingDirectory(QWidget* parent, const QString& caption, const QString& directory,
                                          QFileDialog::Options options)
{
    // Directories have no filter, so the request carries an empty one.
    if (DialogAnswerer::current())
        return firstOf(askAnswerer(FileDialogRequest::ExistingDirectory, caption, directory, QString(), options));
    return QFileDialog::getExistingDirectory(parent, caption, directory, options);
}

void GFileDialog::setClosedHook(ClosedHook hook)
{
    // Replaces the hook set before; there is one for the whole process, and an empty one turns the
    // calls off.
    closedHook() = std::move(hook);
}
