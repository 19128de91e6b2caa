/*
 * Supplies what file-path inputs share: the row of line edit and chooser button, a guarded write
 * to a bound property, and the settings key for the last choice. Derived classes connect the
 * returned button and supply the value handling.
 */
#include "widgets/gabstractfilepathedit.h"

#include "widgets/gimagebutton.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMetaType>

GAbstractFilePathEdit::GAbstractFilePathEdit(QWidget* parent)
    : QWidget(parent)
{
    // Slots and properties are also reached by the type's name ("setValue(GFileName)").
    static const int registered = qRegisterMetaType<GFileName>("GFileName");
    Q_UNUSED(registered);
}

GAbstractFilePathEdit::~GAbstractFilePathEdit() = default;

GImageButton* GAbstractFilePathEdit::addSelectorRow(QLineEdit* lineEdit, QSizePolicy::Policy verticalPolicy)
{
    // The layout is set on this widget, which can hold just one, so this is to be called once per
    // instance.
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(0, 0, 0, 0);

    lineEdit->setSizePolicy(QSizePolicy::Expanding, verticalPolicy);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to this widget goes to the line edit, so callers can treat the whole as one
    // input.
    setFocusProxy(lineEdit);
    layout->addWidget(lineEdit);

    auto* button = new GImageButton(createSvgIcon(IconPaths::SmallFolder), this);
    button->setToolTip(tr("Open file selector"));
    layout->addWidget(button);
    return button;
}

void GAbstractFilePathEdit::writeUnlessHeld(QObject* object, const QByteArray& propertyName, const GFileName& filename)
{
    if (!object)
        return;
    const QVariant current = object->property(propertyName.constData());
    // A property that does not exist reads as an invalid variant, fails the conversion and is
    // therefore written.
    if (current.canConvert<GFileName>() && current.value<GFileName>() == filename)
        return;
    object->setProperty(propertyName.constData(), QVariant::fromValue(filename));
}

QString GAbstractFilePathEdit::lastChosenKey(const QByteArray& propertyName)
{
    // For a property named "output" the key is "last_output".
    return QStringLiteral("last_%1").arg(QString::fromUtf8(propertyName));
}
