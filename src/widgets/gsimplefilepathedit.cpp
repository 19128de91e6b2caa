/*
 * Lets the user type a path or pick one in a chooser, with the line edit's text as the current
 * value. Typing and picking both report a change, while setting the value from code stays silent.
 * A pick runs in a fixed order: the start folder is worked out, the chooser for the current mode
 * runs, and its result is stored and shown. The optional settings key links one pick to the next
 * by keeping the folder.
 */
#include "widgets/gsimplefilepathedit.h"

#include "core/gsettings.h"
#include "widgets/gimagebutton.h"

#include <QFileInfo>
#include <QLineEdit>

GSimpleFilePathEdit::GSimpleFilePathEdit(QWidget* parent)
    : GAbstractFilePathEdit(parent)
{
    m_lineEdit = new QLineEdit(this);
    m_selectorButton = addSelectorRow(m_lineEdit, QSizePolicy::Fixed);
    // textEdited is sent for the user's edits but not for setText, which keeps setValue silent and
    // is why applySelectedPath has to emit by itself.
    connect(m_lineEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { emit valueChanged(GFileName(text)); });
    connect(m_selectorButton, &QAbstractButton::clicked, this, &GSimpleFilePathEdit::triggerDialog);
}

GSimpleFilePathEdit::~GSimpleFilePathEdit() = default;

GFileName GSimpleFilePathEdit::value() const
{
    return GFileName(m_lineEdit->text());
}

void GSimpleFilePathEdit::setValue(GFileName filename)
{
    // Setting an equal text would still move the cursor to the end, so it is skipped.
    if (m_lineEdit->text() != filename.path())
        m_lineEdit->setText(filename.path());
}

void GSimpleFilePathEdit::setDialogTitle(const QString& title)
{
    m_dialogTitle = title;
}

void GSimpleFilePathEdit::setDialogMode(DialogMode mode)
{
    m_dialogMode = mode;
}

void GSimpleFilePathEdit::setSettingsKey(const QString& key)
{
    m_settingsKey = key;
}

void GSimpleFilePathEdit::setDefaultDirectory(const QString& directory)
{
    m_defaultDirectory = directory;
}

void GSimpleFilePathEdit::setPlaceholderText(const QString& text)
{
    m_lineEdit->setPlaceholderText(text);
}

void GSimpleFilePathEdit::disableNativeDialog()
{
    m_nonNativeDialog = true;
}

void GSimpleFilePathEdit::setFileExtensions(const QStringList& extensions, const QString& description,
                                            bool addAllFilesFilter)
{
    // Starting from an empty object makes a new call replace the earlier extensions. "png" and
    // "jpg" become ".png" and ".jpg", which serve both as list entries and as keys to the
    // description.
    m_fileTypes = GFileTypes();
    for (const QString& extension : extensions) {
        const QString dotted = QLatin1Char('.') + extension;
        m_fileTypes.extensions << dotted;
        m_fileTypes.descriptions.insert(dotted, description);
    }
    m_addAllFilesFilter = addAllFilesFilter;
}

QString GSimpleFilePathEdit::startDirectory(const QString& text) const
{
    // The field's text wins and is passed on without checking that it exists.
    if (!text.isEmpty())
        return text;
    if (!m_settingsKey.isEmpty()) {
        const QString remembered = GSettings().value(m_settingsKey, QVariant()).toString();
        // A remembered folder that has since disappeared gives way to the default directory.
        if (remembered.isEmpty() || !QFileInfo::exists(remembered))
            return m_defaultDirectory;
        return remembered;
    }
    return m_defaultDirectory;
}

void GSimpleFilePathEdit::triggerDialog()
{
    const QString start = startDirectory(m_lineEdit->text());
    // The flag is combined with the mode's own options, so it applies to all three choosers.
    const QFileDialog::Options nonNative =
        m_nonNativeDialog ? QFileDialog::DontUseNativeDialog : QFileDialog::Options();
    QString path;
    if (m_dialogMode == Directory)
        path = GFileDialog::getExistingDirectory(this, m_dialogTitle, start, QFileDialog::ShowDirsOnly | nonNative);
    else if (m_dialogMode == SaveFile)
        path =
            GFileDialog::getSaveFileName(this, m_dialogTitle, start, m_fileTypes, m_addAllFilesFilter, true, nonNative);
    else
        path =
            GFileDialog::getOpenFileName(this, m_dialogTitle, start, m_fileTypes, m_addAllFilesFilter, true, nonNative);
    applySelectedPath(path);
}

void GSimpleFilePathEdit::applySelectedPath(const QString& path)
{
    // An empty path counts as no choice: the field, the remembered folder and listeners are left
    // alone.
    if (path.isEmpty())
        return;
    if (!m_settingsKey.isEmpty()) {
        const QFileInfo info(path);
        // A directory is remembered itself and a file by its folder: "/a/b.txt" stores "/a". A
        // file yet to be saved is not a directory either, so its folder is stored too.
        GSettings().setValue(m_settingsKey, info.isDir() ? path : info.absolutePath());
    }
    // The folder above is stored even if the same path was picked again, but a change is reported
    // only for a different one. The text is set before the signal, so listeners calling value()
    // get the new path.
    if (m_lineEdit->text() != path) {
        m_lineEdit->setText(path);
        emit valueChanged(GFileName(path));
    }
}
