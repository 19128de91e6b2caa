#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSignalMapper;
class QToolButton;

/// Edits unsigned bit fields side by side: per value a column of check boxes (bit 0 at the
/// top), a hexadecimal edit and "All", "None" and "Inv." buttons; a column of bit names that
/// all values share. 32 bits per value, or 16 (any other count keeps the 16-bit masks).
class GBitEditor : public QWidget
{
    Q_OBJECT

public:
    explicit GBitEditor(QWidget* parent = nullptr, int columnCount = 1, int bitCount = 32);
    ~GBitEditor() override;

    /// Nothing happens when the boxes already show the value; otherwise boxes and text follow
    /// and `valueChanged` is emitted.
    void setValue(int column, uint value);
    void addColumn();
    /// Names for the first bits; the others get "bit_<n>". Emits nothing.
    void setBitLabels(const QStringList& labels);
    void setColumnLabel(int column, const QString& text);

    int columnCount() const { return m_columnCount; }
    int bitCount() const { return m_bitCount; }
    QStringList bitLabels() const;
    QLineEdit* valueEdit(int column) const { return m_valueEdits.at(column); }
    QCheckBox* checkBox(int column, int bit) const { return m_checkBoxes.at(column).at(bit); }
    QLineEdit* bitNameEdit(int bit) const { return m_bitNameEdits.at(bit); }
    QToolButton* allButton(int column) const { return m_allButtons.at(column); }
    QToolButton* noneButton(int column) const { return m_noneButtons.at(column); }
    QToolButton* inverseButton(int column) const { return m_inverseButtons.at(column); }
    QLabel* columnLabel(int column) const { return m_headerLabels.at(column + 1); }

    /// The hexadecimal text of a value: 8 digits for 32 bits, else 4.
    QString hexText(uint value) const;

signals:
    void valueChanged(int column, uint value);
    void labelsChanged(const QStringList& labels);

public slots:
    void allButtonPressed(int column);
    void noneButtonPressed(int column);
    void inverseButtonPressed(int column);
    void bitChanged(int column);
    void labelEdited();
    void lineEditChanged(int column);
    void setValueInBoxes(int column, uint value);
    uint getValueFromBoxes(int column);

private:
    uint mask() const;

    QGridLayout* m_layout;
    int m_columnCount = 0;
    int m_bitCount;
    QList<QLabel*> m_headerLabels;
    QList<QLineEdit*> m_bitNameEdits;
    QList<QList<QCheckBox*>> m_checkBoxes;
    QList<QLineEdit*> m_valueEdits;
    QList<QToolButton*> m_allButtons;
    QList<QToolButton*> m_noneButtons;
    QList<QToolButton*> m_inverseButtons;
    QLabel* m_valueRowLabel = nullptr;
    QSignalMapper* m_allMapper;
    QSignalMapper* m_noneMapper;
    QSignalMapper* m_inverseMapper;
    QSignalMapper* m_bitMapper;
    QSignalMapper* m_valueEditMapper;
};
