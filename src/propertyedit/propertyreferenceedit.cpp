/*
 * Lets the user point references at a named preset or turn them into custom settings, and shows
 * the preset's members in a form below the chooser. A change of the chooser's index goes to
 * choosePreset(), which either applies the preset of that name or calls customize(). In the other
 * direction the show methods set the chooser through setChooserQuietly(), so that displaying a
 * state never counts as a choice, and bind the form to the presets' data.
 */
#include "propertyedit/propertyreferenceedit.h"

#include "core/glogstream.h"
#include "properties/clonepropertyvisitor.h"
#include "properties/gproject.h"
#include "properties/propertydescriptionpreset.h"
#include "properties/propertydescriptionreference.h"
#include "properties/propertypresetcollection.h"
#include "properties/propertystring.h"
#include "propertyedit/propertystructedit.h"
#include "widgets/eventfilters.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QVBoxLayout>

// m_presetCollection is looked up through m_presetDescription, so the class must go on declaring
// the description first. The lookup also comes before any widget is made.
PropertyReferenceEdit::PropertyReferenceEdit(QWidget* parent, PropertyDescriptionReference* description,
                                             GProject* project)
    : PropertyEditT(description, project)
    , m_presetDescription(description->presetDescription())
    , m_presetCollection(project->presetCollection(m_presetDescription->presetType()))
{
    m_frame = new QFrame(parent);
    auto* layout = new QVBoxLayout(m_frame);

    m_presetChooser = new QComboBox(m_frame);
    m_settingChooser = true;
    m_presetChooser->addItems(m_presetCollection->presetNames());
    // Has to stay the last item: showValue() and choosePreset() take count() - 1 for the custom
    // settings. With two presets these are items 0 and 1, and custom is 2.
    m_presetChooser->addItem(QCoreApplication::translate("PropertyReferenceEdit", "(custom settings)"));
    m_settingChooser = false;
    EventEater::eatWheelEvents(m_presetChooser);
    QObject::connect(m_presetChooser, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_settingChooser)
            choosePreset(index);
    });
    m_presetChooser->setObjectName(QStringLiteral("PropertyReferenceEdit(%1)").arg(description->name()));

    m_presetForm = new PropertyStructEdit(m_frame, m_presetDescription->memberDescriptions(), project);

    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_presetChooser);
    layout->addWidget(m_presetForm->widget());

    applyToolTip();
    showNoValue();
}

PropertyReferenceEdit::~PropertyReferenceEdit()
{
    // The form object is no widget, so the frame does not delete it. It goes first, while the
    // widgets of its editors are still there.
    delete m_presetForm;
    delete m_frame.data();
}

QWidget* PropertyReferenceEdit::widget() const
{
    return m_frame;
}

// Compares each preset with the first by identity, so two separate objects of the same name
// differ. If the result is true, either all references share one preset or all their presets are
// unnamed, and showValue() may judge by the first alone.
bool PropertyReferenceEdit::allValuesEqual() const
{
    if (m_properties.size() < 2)
        return true;
    const QSharedPointer<PropertyPreset> first = value();
    for (qsizetype i = 1; i < m_properties.size(); ++i) {
        const QSharedPointer<PropertyPreset> other = typed(i)->value();
        if (other.data() != first.data() && (first->hasName() || other->hasName()))
            return false;
    }
    return true;
}

void PropertyReferenceEdit::setChooserQuietly(int index)
{
    // setCurrentIndex() emits its signal before it returns, so the flag needs to cover just this
    // call.
    m_settingChooser = true;
    m_presetChooser->setCurrentIndex(index);
    m_settingChooser = false;
}

void PropertyReferenceEdit::showNoValue()
{
    if (!m_frame)
        return;
    setChooserQuietly(-1);
    m_presetChooser->setEnabled(false);
    m_presetForm->setStructs({});
}

void PropertyReferenceEdit::showMultipleValues()
{
    if (!m_frame)
        return;
    setChooserQuietly(-1);
    // Stays enabled, so that one choice can bring differing references to the same preset.
    m_presetChooser->setEnabled(true);
    m_presetForm->setStructs({});
}

void PropertyReferenceEdit::showValue()
{
    if (!m_frame)
        return;
    m_presetChooser->setEnabled(true);
    const QSharedPointer<PropertyPreset> preset = value();
    const int customIndex = m_presetChooser->count() - 1;
    if (preset->hasName()) {
        // Looked up among the chooser's own items, which stay as they were made: a
        // position in the collection as it is now may stand for another item.
        int index = -1;
        for (int i = 0; i < customIndex; ++i) {
            if (m_presetChooser->itemText(i) == preset->name()) {
                index = i;
                break;
            }
        }
        // Still -1, a blank chooser, when the preset's name was not among the items taken at
        // construction.
        setChooserQuietly(index);
        m_presetForm->setStructs({preset->data()});
        // The preset is shared, so an edit here would reach its other users. Disabling the parent
        // widget is enough: Qt keeps the children disabled whatever the editors set on themselves.
        if (QWidget* form = m_presetForm->widget())
            form->setEnabled(false);
    } else {
        setChooserQuietly(customIndex);
        // One structure per reference, so an edit in the form goes to all the private presets
        // together.
        QList<PropertyStruct*> data;
        for (qsizetype i = 0; i < m_properties.size(); ++i)
            data.append(typed(i)->value()->data());
        m_presetForm->setStructs(data);
        if (QWidget* form = m_presetForm->widget())
            form->setEnabled(true);
    }
}

void PropertyReferenceEdit::choosePreset(int index)
{
    if (index < 0 || !m_frame)
        return;
    if (index == m_presetChooser->count() - 1) {
        customize();
        return;
    }
    // By name: the collection may have gained, lost or reordered presets since the
    // chooser's items were taken.
    const QString name = m_presetChooser->itemText(index);
    if (!m_presetCollection->contains(name)) {
        gLog("PropertyReferenceEdit", WARN) << "preset" << name << "is no longer in its collection";
        return;
    }
    apply(m_presetCollection->preset(name));
}

// With references to A, A and an unnamed preset, the first two get a clone each and the third is
// left alone. The named ones are collected first, so that no undo macro is opened when there are
// none.
void PropertyReferenceEdit::customize()
{
    QList<PropertyReference*> named;
    for (qsizetype i = 0; i < m_properties.size(); ++i) {
        if (typed(i)->value()->hasName())
            named.append(typed(i));
    }
    if (named.isEmpty())
        return;
    const QString text = QCoreApplication::translate("PropertyReferenceEdit", "customize preset");
    GUndoMacroGuard guard(m_project->undoStack(), text, true);
    for (PropertyReference* reference : std::as_const(named)) {
        Property* clone = ClonePropertyVisitor::clone(reference->value().data());
        QSharedPointer<PropertyPreset> copy(dynamic_cast<PropertyPreset*>(clone));
        if (!copy) {
            // The failed cast left the shared pointer empty, so nothing else owns the clone.
            delete clone;
            throw ErrorTypeConflict(tr("cannot copy preset '%1'").arg(reference->value()->name()));
        }
        // Done before the reference gets the copy, so that it never holds one still carrying the
        // preset's name.
        copy->nameProperty()->setValue(QString(), QString());
        reference->setValue(copy, text);
    }
}
