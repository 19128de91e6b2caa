/*
 * Edits coordinates as plain text with a dot and two decimals. While the user types, validate
 * checks only the form of the text; an unfinished or too precise text stays Intermediate, and
 * fixup then rounds surplus decimals. Sizes are measured from sample texts or, after
 * setValueAndFit, from the shown text.
 */
#include "widgets/gdoublespinbox.h"

#include <QFontMetrics>
#include <QLocale>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr double coordinateLimit = 99999999999999.0;
constexpr int acceptedDecimals = 2;

} // namespace

GDoubleSpinBox::GDoubleSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
    , m_expression(QStringLiteral("^-?(\\d*)\\.?(\\d*)$"))
{
    QLocale c = QLocale::c();
    // The pattern in m_expression knows digits, a sign and a dot; a group separator would make the
    // box's own text invalid.
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    setLocale(c);
    setDecimals(2);
    setRange(-coordinateLimit, coordinateLimit);
    setSingleStep(0.1);
    setAlignment(Qt::AlignRight);
}

GDoubleSpinBox::~GDoubleSpinBox() = default;

QSize GDoubleSpinBox::sizeForText(const QString& text) const
{
    // The style may change the font, so it has to be applied before the text is measured.
    ensurePolished();
    const int width = fontMetrics().horizontalAdvance(text) + 35;
    return {width, QAbstractSpinBox::sizeHint().height() + 2};
}

QSize GDoubleSpinBox::sizeHint() const
{
    return sizeForText(QStringLiteral("-1000.00"));
}

QSize GDoubleSpinBox::minimumSizeHint() const
{
    return sizeForText(QStringLiteral("9.9"));
}

void GDoubleSpinBox::wheelEvent(QWheelEvent* event)
{
    // Left unaccepted, the event goes on to the parent, so a surrounding scroll area can scroll.
    event->ignore();
}

QValidator::State GDoubleSpinBox::validate(QString& text, int& /*position*/) const
{
    const QRegularExpressionMatch match = m_expression.match(text);
    if (!match.hasMatch())
        return QValidator::Invalid;
    if (match.capturedLength(1) == 0 && match.capturedLength(2) == 0)
        return QValidator::Intermediate;
    // "12." and ".5" are Acceptable, "-" and "." were Intermediate above, and "1.234" is
    // Intermediate until fixup turns it into "1.23".
    return match.capturedLength(2) <= acceptedDecimals ? QValidator::Acceptable : QValidator::Intermediate;
}

void GDoubleSpinBox::fixup(QString& text) const
{
    const QRegularExpressionMatch match = m_expression.match(text);
    if (match.hasMatch() && match.capturedLength(2) > decimals())
        text = QString::number(text.toDouble(), 'f', decimals());
}

void GDoubleSpinBox::setValueAndFit(double value)
{
    const double current = this->value();
    if (value == current && !std::isnan(value) && !std::isnan(current))
        return;
    setValue(value);
    setMinimumSize(sizeForText(text()));
}
