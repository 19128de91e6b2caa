/*
 * Keeps one file path in step between a text field, a bound property and a file chooser. The text
 * of the line edit is the state that value() reads. A change reported by the line edit enters
 * through stringChanged, a choice in the dialog through triggerDialog; both end in
 * setValue(GFileName), which updates the field and then the property. The extension setters only
 * fill the lists that the next chooser is opened with.
 */
#include "widgets/gfilenameedit.h"

#include "core/gsettings.h"
#include "widgets/gfiledialog.h"
#include "widgets/gimagebutton.h"
#include "widgets/glineedit.h"

#include <QFileInfo>

GFileNameEdit::GFileNameEdit(QWidget* parent)
    : GAbstractFilePathEdit(parent)
{
    m_lineEdit = new GLineEdit(this);
    m_selectorButton = addSelectorRow(m_lineEdit, QSizePolicy::Fixed);

    // The line edit calls back into this object, so rules plugged into the whole widget judge the
    // text although the inner field runs the validation.
    m_lineEdit->addValidator(this, &GFileNameEdit::validateWithOwnRules);
    connect(m_lineEdit, SIGNAL(stringValueChanged(const QString&)), this, SLOT(stringChanged(const QString&)));
    connect(m_selectorButton, &QAbstractButton::clicked, this, &GFileNameEdit::triggerDialog);
}

GFileNameEdit::~GFileNameEdit() = default;

GValidationStateList GFileNameEdit::validateWithOwnRules(QObject* /*widget*/, QString text)
{
    return runValidators(this, text);
}

GFileName GFileNameEdit::value() const
{
    return GFileName(m_lineEdit->text());
}

void GFileNameEdit::setValue(GFileName filename)
{
    // A path equal to the text leaves the field alone, so a change that came from the field does
    // not rewrite what is being typed. The property write below is attempted in either case.
    if (m_lineEdit->text() != filename.path())
        m_lineEdit->setText(filename.path());
    writeUnlessHeld(boundObject, propertyName, filename);
}

void GFileNameEdit::setValue(const QString& path)
{
    setValue(GFileName(path));
}

void GFileNameEdit::stringChanged(const QString& value)
{
    setValue(GFileName(value));
    emit valueChanged(GFileName(value));
}

void GFileNameEdit::cleanPressed()
{
    setValue(GFileName());
}

void GFileNameEdit::revalidate()
{
    m_lineEdit->revalidate();
}

void GFileNameEdit::setDialogTitle(const QString& dialogTitle)
{
    m_dialogTitle = dialogTitle;
}

void GFileNameEdit::setDefaultDirectory(const QString& directory)
{
    m_defaultDirectory = directory;
}

void GFileNameEdit::setSuggestedSaveName(const QString& suggestedPath)
{
    m_suggestedSaveName = suggestedPath;
}

void GFileNameEdit::setDialogMode(DialogMode mode)
{
    m_dialogMode = mode;
}

void GFileNameEdit::setPlaceholderText(const QString& text)
{
    m_lineEdit->setPlaceholderText(text);
}

void GFileNameEdit::setFileFilter(const QString& filter, const QString& description, bool addMatchAllFilter)
{
    m_extensions.clear();
    m_descriptions.clear();
    // Only a leading "*" is dropped: "*.po" and ".po" both give ".po".
    const QString extension = filter.startsWith(QLatin1Char('*')) ? filter.mid(1) : filter;
    m_extensions << extension;
    m_descriptions.insert(extension, description);
    m_addMatchAllFilter = addMatchAllFilter;
}

void GFileNameEdit::setFileExtensions(const QStringList& extension, const QString& description, bool addMatchAllFilter)
{
    m_extensions.clear();
    m_descriptions.clear();
    for (const QString& e : extension) {
        // "po" becomes ".po", the form GFileTypes expects. An extension given with its dot would
        // end up as "..po".
        const QString dotted = QLatin1Char('.') + e;
        m_extensions << dotted;
        m_descriptions.insert(dotted, description);
    }
    m_addMatchAllFilter = addMatchAllFilter;
}

bool GFileNameEdit::hasKnownExtension(const QString& name) const
{
    // The suffix is compared case-sensitively against the end of the whole name, so ".tar.gz" can
    // match, while "a.PO" does not match ".po".
    for (const QString& extension : m_extensions)
        if (name.endsWith(extension))
            return true;
    return false;
}

QString GFileNameEdit::boundPropertyName() const
{
    return QString::fromUtf8(propertyName);
}

QString GFileNameEdit::lastKey() const
{
    return lastChosenKey(propertyName);
}

// Tries the sources in a fixed order: the current text, the suggested name (save mode only), the
// folder remembered in the settings, then the default directory. A suggestion therefore hides the
// remembered folder.
QString GFileNameEdit::startPath() const
{
    const QString text = m_lineEdit->text();
    QString start;
    if (!text.isEmpty()) {
        const QFileInfo info(text);
        // A path ending in ".app" starts at its parent, so "/Applications/X.app" gives
        // "/Applications"; other text is made absolute and kept whole.
        start = text.endsWith(QLatin1String(".app")) ? info.absolutePath() : info.absoluteFilePath();
    }
    if (start.isEmpty()) {
        if (m_dialogMode == SaveDialog && !m_suggestedSaveName.isEmpty()) {
            start = m_suggestedSaveName;
        } else {
            if (!propertyName.isEmpty())
                start = GSettings().value(lastKey(), QVariant()).toString();
            if (start.isEmpty())
                return m_defaultDirectory;
        }
    }
    // The start need not exist itself as long as its parent folder does, which lets a new file
    // name through: "/tmp/new.po" is returned if "/tmp" exists. Otherwise the default directory
    // takes over.
    const QFileInfo info(start);
    if (!info.exists() && !QFileInfo::exists(info.absolutePath()))
        return m_defaultDirectory;
    return start;
}

void GFileNameEdit::triggerDialog()
{
    const QString start = startPath();
    GFileTypes types;
    types.extensions = m_extensions;
    types.descriptions = m_descriptions;
    const QString path = m_dialogMode == SaveDialog
        ? GFileDialog::getSaveFileName(this, m_dialogTitle, start, types, m_addMatchAllFilter, true)
        : GFileDialog::getOpenFileName(this, m_dialogTitle, start, types, m_addMatchAllFilter, true);
    // An empty path means the chooser was cancelled; text, property and remembered folder stay as
    // they were.
    if (path.isEmpty())
        return;
    // The key is built from the property name, so an unbound edit remembers nothing.
    if (!propertyName.isEmpty())
        GSettings().setValue(lastKey(), QFileInfo(path).absolutePath());
    setValue(path);
    // Emitted after setValue, so that a listener finds the new path already in place.
    emit fileSelected(GFileName(path));
}

void GFileNameEdit::connectToProperty(QObject* object, const char* propertyName, bool bindingOnly)
{
    // The slot is named by a string the compiler does not check; it has to follow any change to
    // the signature of setValue.
    connectPropertyToSlot<GFileName>(object, propertyName, this, "setValue(GFileName)", bindingOnly);
}
