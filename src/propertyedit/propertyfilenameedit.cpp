/*
 * Passes each path the edit reports to apply and fills the edit from the bound properties on
 * refresh. Mode, folder key and title are read from the description once, in the constructor.
 */
#include "propertyedit/propertyfilenameedit.h"

#include "properties/propertydescriptionfilename.h"
#include "widgets/eventfilters.h"
#include "widgets/gsimplefilepathedit.h"

#include <QCoreApplication>

PropertyFilenameEdit::PropertyFilenameEdit(QWidget* parent, PropertyDescriptionFilename* description, GProject* project)
    : PropertyEditT(description, project)
    , m_edit(new GSimpleFilePathEdit(parent))
{
    m_edit->setDialogMode(description->mode() == PropertyDescriptionFilename::Directory
                              ? GSimpleFilePathEdit::Directory
                              : GSimpleFilePathEdit::SaveFile);
    // A property named out uses the key last_out.
    m_edit->setSettingsKey(QStringLiteral("last_") + description->name());
    EventEater::eatShortcutOverride(m_edit);
    m_edit->setObjectName(QStringLiteral("PropertyFilenameEdit(%1)").arg(description->name()));
    m_edit->setDialogTitle(QCoreApplication::translate("PropertyFilenameEdit", "Select %1").arg(description->label()));
    QObject::connect(m_edit, &GSimpleFilePathEdit::valueChanged, this, [this](GFileName name) { apply(name); });
    applyToolTip();
    showNoValue();
}

PropertyFilenameEdit::~PropertyFilenameEdit()
{
    delete m_edit.data();
}

QWidget* PropertyFilenameEdit::widget() const
{
    return m_edit;
}

void PropertyFilenameEdit::showNoValue()
{
    if (!m_edit)
        return;
    m_edit->setValue(GFileName());
    m_edit->setEnabled(false);
}

void PropertyFilenameEdit::showMultipleValues()
{
    if (!m_edit)
        return;
    // An empty path marks the mixed state as it does the unbound one; only the enabled edit tells
    // them apart.
    m_edit->setValue(GFileName());
    m_edit->setEnabled(true);
}

void PropertyFilenameEdit::showValue()
{
    if (!m_edit)
        return;
    // The first property's path stands for all, since refresh comes here only when they agree.
    m_edit->setValue(value());
    m_edit->setEnabled(true);
}
