/*
 * Displays the common colour on a button and opens a colour dialog when it is clicked. Colour
 * changes in the dialog go straight through apply to the bound properties, so the dialog's result
 * matters only on cancel, when a snapshot taken beforehand is written back. A flag separates
 * changes the code makes in the dialog from the user's.
 */
#include "propertyedit/propertycoloredit.h"

#include "properties/propertydescriptioncolor.h"
#include "widgets/dialoganswerer.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QPalette>
#include <QPushButton>

namespace {
const QString& swatchTemplate()
{
    static const QString text = QStringLiteral(
        "border: 1px solid black;padding: 1px; margin-top:2px; margin-bottom: 3px;border-radius: 6px;color: %1; "
        "background-color: %2");
    return text;
}

QColor paletteButtonColor()
{
    return QGuiApplication::palette().color(QPalette::Current, QPalette::Button);
}
} // namespace

PropertyColorEdit::PropertyColorEdit(QWidget* parent, PropertyDescriptionColor* description, GProject* project)
    : PropertyEditT(description, project)
    , m_button(new QPushButton(parent))
    , m_dialog(new QColorDialog(parent))
{
    QObject::connect(m_button, &QPushButton::clicked, this, [this] { chooseColor(); });
    m_dialog->setWindowTitle(description->label());
    // Connected once, yet it acts on whatever is bound when the signal arrives.
    QObject::connect(m_dialog, &QColorDialog::currentColorChanged, this, [this](const QColor& color) {
        if (!m_settingDialogColor)
            apply(color);
    });
    applyToolTip();
    showNoValue();
}

PropertyColorEdit::~PropertyColorEdit()
{
    // Both pointers turn null if the parent has already deleted the widgets, and deleting null
    // does nothing.
    delete m_dialog.data();
    delete m_button.data();
}

QWidget* PropertyColorEdit::widget() const
{
    return m_button;
}

void PropertyColorEdit::showNoValue()
{
    if (!m_button)
        return;
    m_button->setText(QString());
    m_button->setEnabled(false);
    applySwatchStyle(paletteButtonColor());
}

void PropertyColorEdit::showMultipleValues()
{
    if (!m_button)
        return;
    m_button->setText(m_multipleValuesText);
    m_button->setEnabled(true);
    applySwatchStyle(paletteButtonColor());
}

void PropertyColorEdit::showValue()
{
    if (!m_button)
        return;
    const QColor color = value();
    // name() gives #rrggbb, so alpha does not show.
    m_button->setText(color.name());
    m_button->setEnabled(true);
    applySwatchStyle(color);
}

QString PropertyColorEdit::swatchTextColor(const QColor& color)
{
    // Green weighs most: pure green gives 0.7152 and black text, pure red 0.2126 and white text.
    const float luminance = float(0.2126 * color.redF() + 0.7152 * color.greenF() + 0.0722 * color.blueF());
    return luminance > 0.5f ? QStringLiteral("#000000") : QStringLiteral("#ffffff");
}

QString PropertyColorEdit::swatchStyleSheet(const QColor& color)
{
    return swatchTemplate().arg(swatchTextColor(color), color.name());
}

void PropertyColorEdit::applySwatchStyle(const QColor& color)
{
    m_button->setStyleSheet(swatchStyleSheet(color));
}

void PropertyColorEdit::chooseColor()
{
    if (!m_dialog || m_properties.isEmpty())
        return;
    // Taken before the dialog can change anything, one colour per property, since a mixed
    // selection has no single colour to return to.
    QList<QPair<Property*, QColor>> before;
    for (qsizetype i = 0; i < m_properties.size(); ++i)
        before.append({m_properties.at(i), typed(i)->value()});
    // Setting the start colour can emit currentColorChanged; without the flag, a mixed selection
    // would take the first property's colour just by opening the dialog.
    m_settingDialogColor = true;
    m_dialog->setCurrentColor(value());
    m_settingDialogColor = false;
    const int result = DialogAnswerer::runModal(*m_dialog);
    if (result != QDialog::Accepted)
        restoreColors(before);
}

void PropertyColorEdit::restoreColors(const QList<QPair<Property*, QColor>>& before)
{
    // Only properties still bound: one that went away meanwhile is no longer ours to touch.
    QList<QPair<PropertyColor*, QColor>> changed;
    for (const auto& [property, color] : before) {
        if (!m_properties.contains(property))
            continue;
        auto* typedProperty = static_cast<PropertyColor*>(property);
        // Properties already at their old colour are left out, so cancelling without a pick writes
        // nothing.
        if (typedProperty->value() != color)
            changed.append({typedProperty, color});
    }
    if (changed.isEmpty())
        return;
    const QString text = undoText();
    if (changed.size() == 1) {
        changed.first().first->setValue(changed.first().second, text);
        return;
    }
    // Three restored properties form one step whose text ends in (3x).
    GUndoMacroGuard guard(m_project->undoStack(), countedUndoText(text, int(changed.size())), true);
    for (const auto& [property, color] : std::as_const(changed))
        property->setValue(color, text);
}
