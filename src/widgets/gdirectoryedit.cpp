/*
 * Keeps a line edit, a directory chooser and a bound property on the same path. Typed text arrives
 * through stringChanged and a chosen directory through triggerDialog; both end in setValue, which
 * updates the text and writes the property. While setValue changes the text itself, m_showingValue
 * is set, so the echo from the line edit is not handled as typing.
 */
#include "widgets/gdirectoryedit.h"

#include "core/gsettings.h"
#include "widgets/gfiledialog.h"
#include "widgets/gimagebutton.h"
#include "widgets/glineedit.h"

#include <QDir>
#include <QFileInfo>

GDirectoryEdit::GDirectoryEdit(QWidget* parent)
    : GAbstractFilePathEdit(parent)
{
    m_lineEdit = new GLineEdit(this);
    m_selectorButton = addSelectorRow(m_lineEdit, QSizePolicy::Minimum);
    connect(m_lineEdit, &GLineEdit::stringValueChanged, this, &GDirectoryEdit::stringChanged);
    connect(m_selectorButton, &QAbstractButton::pressed, this, &GDirectoryEdit::triggerDialog);
}

GDirectoryEdit::~GDirectoryEdit() = default;

GFileName GDirectoryEdit::value() const
{
    return GFileName(m_lineEdit->text());
}

void GDirectoryEdit::setValue(GFileName filename)
{
    if (m_lineEdit->text() != filename.path()) {
        // The line edit reports the accepted text back through stringChanged; this call
        // reports it once itself.
        m_showingValue = true;
        m_lineEdit->setText(filename.path());
        m_showingValue = false;
        emit valueChanged(filename);
    }
    // Runs even when the text did not change: typed text is already on show when it gets here, and
    // the property still has to receive it.
    writeUnlessHeld(boundObject, propertyName, filename);
}

void GDirectoryEdit::setError(const QString& /*error*/)
{
}

void GDirectoryEdit::setDialogTitle(const QString& dialogTitle)
{
    m_dialogTitle = dialogTitle;
}

void GDirectoryEdit::setDialogFileTypes(const QString& fileTypes)
{
    m_dialogFileTypes = fileTypes;
}

void GDirectoryEdit::stringChanged(const QString& text)
{
    if (m_showingValue)
        return;
    setValue(GFileName(text));
    // When the path equals the typed text, setValue skips its own report, so listeners hear of
    // typing from here.
    emit valueChanged(GFileName(text));
}

void GDirectoryEdit::setPlaceholderText(const QString& text)
{
    m_lineEdit->setPlaceholderText(text);
}

QString GDirectoryEdit::placeholderText() const
{
    return m_lineEdit->placeholderText();
}

void GDirectoryEdit::triggerDialog()
{
    const QString text = m_lineEdit->text();
    const QString placeholder = m_lineEdit->placeholderText();
    QString start;
    // The first source that yields a path wins: the text, then the directory last chosen for this
    // property, then the placeholder.
    if (!text.isEmpty())
        start = QFileInfo(text).absoluteFilePath();
    if (start.isEmpty() && !propertyName.isEmpty())
        start = GSettings().value(lastChosenKey(propertyName), QVariant()).toString();
    if (start.isEmpty() && !placeholder.isEmpty()) {
        QDir dir(placeholder);
        // A missing directory gives way to its parent, one level up only: "/data/maps" without
        // "maps" starts in "/data". If that is missing too, start stays empty.
        if (dir.exists() || dir.cdUp())
            start = dir.absolutePath();
    }

    const QString chosen = GFileDialog::getExistingDirectory(this, m_dialogTitle, start, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return;
    if (!propertyName.isEmpty())
        GSettings().setValue(lastChosenKey(propertyName), QDir(chosen).absolutePath());
    setValue(GFileName(chosen));
}

void GDirectoryEdit::connectToProperty(QObject* object, const char* propertyName, bool bindingOnly)
{
    connectPropertyToSlot<GFileName>(object, propertyName, this, "setValue(GFileName)", bindingOnly);
}
