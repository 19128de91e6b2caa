/*
 * Keeps a grid in which a column's check boxes hold its value and the hexadecimal edit mirrors
 * them. addColumn wires the widgets to signal mappers that turn a widget's signal into its column
 * index, so one slot serves a whole row of the grid. The buttons go through setValue, while clicks
 * and typing update the other side directly. The wiring uses clicked and textEdited, which
 * setChecked and setText do not emit, so updates made by the code do not loop back.
 */
#include "widgets/gbiteditor.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalMapper>
#include <QToolButton>

GBitEditor::GBitEditor(QWidget* parent, int columnCount, int bitCount)
    : QWidget(parent)
    , m_bitCount(bitCount)
{
    m_layout = new QGridLayout(this);
    m_layout->setSpacing(1);
    m_layout->setColumnStretch(0, 10);

    // The mappers must exist before the addColumn calls below, which connect the new widgets to
    // them.
    m_allMapper = new QSignalMapper(this);
    m_noneMapper = new QSignalMapper(this);
    m_inverseMapper = new QSignalMapper(this);
    m_bitMapper = new QSignalMapper(this);
    m_valueEditMapper = new QSignalMapper(this);
    connect(m_allMapper, &QSignalMapper::mappedInt, this, &GBitEditor::allButtonPressed);
    connect(m_noneMapper, &QSignalMapper::mappedInt, this, &GBitEditor::noneButtonPressed);
    connect(m_inverseMapper, &QSignalMapper::mappedInt, this, &GBitEditor::inverseButtonPressed);
    connect(m_bitMapper, &QSignalMapper::mappedInt, this, &GBitEditor::bitChanged);
    connect(m_valueEditMapper, &QSignalMapper::mappedInt, this, &GBitEditor::lineEditChanged);

    auto* nameHeader = new QLabel(tr("Bit's name"), this);
    m_layout->addWidget(nameHeader, 0, 0);
    m_headerLabels.append(nameHeader);
    // Grid row 0 holds the headers, so bit n sits in row n + 1.
    for (int bit = 0; bit < m_bitCount; ++bit) {
        auto* edit = new QLineEdit(this);
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_layout->addWidget(edit, bit + 1, 0);
        m_bitNameEdits.append(edit);
        connect(edit, &QLineEdit::textEdited, this, &GBitEditor::labelEdited);
    }

    for (int c = 0; c < columnCount; ++c)
        addColumn();
    setBitLabels({});
}

GBitEditor::~GBitEditor() = default;

uint GBitEditor::mask() const
{
    return m_bitCount == 32 ? 0xFFFFFFFFu : 0xFFFFu;
}

QString GBitEditor::hexText(uint value) const
{
    // Pads with zeros: 255 gives "000000ff" for 32 bits and "00ff" for 16.
    return QStringLiteral("%1").arg(value, m_bitCount == 32 ? 8 : 4, 16, QLatin1Char('0'));
}

void GBitEditor::addColumn()
{
    // Index of the new column, which is also its position in the per-column lists. Grid column 0
    // belongs to the bit names, hence the shift by one.
    const int c = m_columnCount;
    const int gridColumn = c + 1;

    auto* header = new QLabel(this);
    header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_layout->addWidget(header, 0, gridColumn, Qt::AlignCenter);
    m_headerLabels.append(header);
    m_layout->setColumnStretch(gridColumn, 5);

    QList<QCheckBox*> boxes;
    for (int bit = 0; bit < m_bitCount; ++bit) {
        auto* box = new QCheckBox(this);
        m_layout->addWidget(box, bit + 1, gridColumn, Qt::AlignCenter);
        // The mapper reports the column, not the bit, so bitChanged rebuilds the whole value.
        m_bitMapper->setMapping(box, c);
        connect(box, &QCheckBox::clicked, m_bitMapper, qOverload<>(&QSignalMapper::map));
        boxes.append(box);
    }
    m_checkBoxes.append(boxes);

    // Bits fill rows 1 to m_bitCount and one row stays unused below them: with 32 bits the value
    // is in row 34 and the buttons are in rows 36 to 38.
    const int valueRow = m_bitCount + 2;
    if (!m_valueRowLabel) {
        m_valueRowLabel = new QLabel(QStringLiteral("value (hex)"), this);
        m_layout->addWidget(m_valueRowLabel, valueRow, 0);
    }
    auto* edit = new QLineEdit(this);
    const QFontMetrics metrics(edit->font());
    // One hexadecimal digit covers four bits, so 32 bits allow 8 characters.
    edit->setMaxLength(m_bitCount / 4);
    // Four digits' width per 16 bits plus 6 pixels: 32 bits reserve twice the width of "ffff".
    edit->setMinimumWidth(m_bitCount * metrics.horizontalAdvance(QStringLiteral("ffff")) / 16 + 6);
    edit->setMaximumWidth(m_bitCount * metrics.horizontalAdvance(QStringLiteral("DDDD")) / 16 + 6);
    edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_layout->addWidget(edit, valueRow, gridColumn);
    m_valueEditMapper->setMapping(edit, c);
    connect(edit, &QLineEdit::textEdited, m_valueEditMapper, qOverload<>(&QSignalMapper::map));
    m_valueEdits.append(edit);

    const auto addButton = [&](const QString& text, int row, QSignalMapper* mapper, QList<QToolButton*>& list) {
        auto* button = new QToolButton(this);
        button->setText(text);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_layout->addWidget(button, row, gridColumn);
        mapper->setMapping(button, c);
        connect(button, &QToolButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
        list.append(button);
    };
    addButton(tr("All"), m_bitCount + 4, m_allMapper, m_allButtons);
    addButton(tr("None"), m_bitCount + 5, m_noneMapper, m_noneButtons);
    addButton(tr("Inv."), m_bitCount + 6, m_inverseMapper, m_inverseButtons);

    ++m_columnCount;
}

void GBitEditor::setValue(int column, uint value)
{
    // The boxes are compared, not the text, so a second press of "All" in a row emits nothing.
    if (value == getValueFromBoxes(column))
        return;
    setValueInBoxes(column, value);
    m_valueEdits.at(column)->setText(hexText(value));
    emit valueChanged(column, value);
}

void GBitEditor::setBitLabels(const QStringList& labels)
{
    for (int bit = 0; bit < m_bitNameEdits.size(); ++bit)
        m_bitNameEdits.at(bit)->setText(bit < labels.size() ? labels.at(bit) : QStringLiteral("bit_%1").arg(bit));
}

QStringList GBitEditor::bitLabels() const
{
    QStringList labels;
    for (const QLineEdit* edit : m_bitNameEdits)
        labels << edit->text();
    return labels;
}

void GBitEditor::setColumnLabel(int column, const QString& text)
{
    // Entry 0 of the list is the header of the name column.
    m_headerLabels.at(column + 1)->setText(text);
}

void GBitEditor::allButtonPressed(int column)
{
    setValue(column, mask());
}

void GBitEditor::noneButtonPressed(int column)
{
    setValue(column, 0);
}

void GBitEditor::inverseButtonPressed(int column)
{
    // The mask drops the bits above the field: with 16 bits, 0x00F0 inverts to 0xFFFFFF0F and is
    // cut to 0xFF0F.
    setValue(column, ~getValueFromBoxes(column) & mask());
}

void GBitEditor::bitChanged(int column)
{
    // The click has already changed the box, so setValue would find the value in place and return
    // early; the text and the signal are therefore handled here.
    const uint value = getValueFromBoxes(column);
    m_valueEdits.at(column)->setText(hexText(value));
    emit valueChanged(column, value);
}

void GBitEditor::labelEdited()
{
    emit labelsChanged(bitLabels());
}

void GBitEditor::lineEditChanged(int column)
{
    bool ok = false;
    // Empty or non-hexadecimal text counts as 0 and clears the boxes. The text itself is left
    // alone, so typing is not reformatted under the cursor.
    uint value = m_valueEdits.at(column)->text().toUInt(&ok, 16);
    if (!ok)
        value = 0;
    setValueInBoxes(column, value);
    emit valueChanged(column, value);
}

void GBitEditor::setValueInBoxes(int column, uint value)
{
    const QList<QCheckBox*>& boxes = m_checkBoxes.at(column);
    // The limit of 32 keeps the shift within the width of uint; a larger shift would be undefined.
    for (int bit = 0; bit < m_bitCount && bit < 32; ++bit)
        boxes.at(bit)->setChecked((value >> bit) & 1u);
}

uint GBitEditor::getValueFromBoxes(int column)
{
    const QList<QCheckBox*>& boxes = m_checkBoxes.at(column);
    uint value = 0;
    // Goes from the highest bit down and doubles at each step: with boxes 0 and 2 checked, the
    // last three steps give 1, 2 and 5.
    for (int bit = m_bitCount - 1; bit >= 0; --bit)
        value = value * 2 + (boxes.at(bit)->checkState() == Qt::Checked ? 1u : 0u);
    return value;
}
