/*
 * Decides whether text typed into a number edit can stay, and turns it into a value. Each
 * validator keeps two patterns: a loose one for text that may still become a number and a strict
 * one for a finished number. validate() tries the strict one first, then parses the text and
 * checks the range; the loose one is asked only when the strict one fails. The patterns depend on
 * settings, so setters that change such a setting must rebuild them.
 */
#include "widgets/gnumbervalidators.h"

#include <QLocale>

#include <cmath>

namespace {

// Blank and sign are each optional: "50", "50 ", "50%" and "50 %" match, while two blanks do not.
const QString percentSuffixPattern = QStringLiteral(" ?%?");

} // namespace

GIntValidator::GIntValidator(bool percent, bool powersOfTwo)
    : m_percent(percent)
    , m_powersOfTwo(powersOfTwo)
{
    buildExpressions();
}

GIntValidator::~GIntValidator() = default;

void GIntValidator::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    // The sign of the minimum is part of the patterns: a lone "-" is Intermediate for -5..10 but
    // Invalid for 0..10.
    buildExpressions();
}

void GIntValidator::buildExpressions()
{
    const QString sign = m_minimum < 0 ? QStringLiteral("-?") : QString();
    const QString suffix = m_percent ? percentSuffixPattern : QString();
    // The star also accepts empty text, so the user can clear the edit.
    m_intermediate.setPattern(QStringLiteral("^%1[0-9]*%2$").arg(sign, suffix));
    m_acceptable.setPattern(QStringLiteral("^%1[0-9]+%2$").arg(sign, suffix));
}

bool GIntValidator::parse(const QString& text, int* value) const
{
    bool ok = false;
    if (m_percent) {
        QString copy = text;
        *value = copy.remove(QLatin1Char('%')).trimmed().toInt(&ok, 10);
    } else {
        *value = text.toInt(&ok, 10);
    }
    if (!ok)
        *value = 0;
    return ok;
}

int GIntValidator::roundToPowerOfTwo(int value)
{
    if (value < 2)
        return 1;
    constexpr int largest = 1 << 30;
    // Returning here keeps the doubling below from overflowing an int.
    if (value >= largest)
        return largest;
    int lower = 1;
    while (lower * 2 <= value)
        lower *= 2;
    const int upper = lower == value ? value : lower * 2;
    // For 6 the neighbours are 4 and 8, both 2 away, so 8 wins; 5 gives 4.
    return value - lower >= upper - value ? upper : lower;
}

int GIntValidator::valueFromText(const QString& text) const
{
    int value = 0;
    if (!parse(text, &value))
        return 0;
    // Zero stays 0, although rounding would make it 1.
    if (m_percent || !m_powersOfTwo || value == 0)
        return value;
    return roundToPowerOfTwo(value);
}

QValidator::State GIntValidator::validate(QString& text, int& /*position*/) const
{
    if (m_acceptable.match(text).hasMatch()) {
        int parsed = 0;
        // Digits that overflow 32 bits are no value yet: the user must shorten them.
        if (!parse(text, &parsed))
            return Intermediate;
        // The range applies to the rounded value: with powers of two and a maximum of 1000, "700"
        // becomes 512 and is accepted, but "800" becomes 1024 and stays Intermediate.
        const int value = valueFromText(text);
        return value >= m_minimum && value <= m_maximum ? Acceptable : Intermediate;
    }
    return m_intermediate.match(text).hasMatch() ? Intermediate : Invalid;
}

GDoubleValidator::GDoubleValidator(bool percent)
    : m_decimalPoint(QLocale::c().decimalPoint())
    , m_percent(percent)
{
    m_alternativeSeparator = m_decimalPoint == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
    buildExpressions();
}

GDoubleValidator::~GDoubleValidator() = default;

void GDoubleValidator::setPercent(bool percent)
{
    m_percent = percent;
    buildExpressions();
}

void GDoubleValidator::setRange(double minimum, double maximum)
{
    // No rebuild is needed, since these patterns do not depend on the range.
    m_minimum = minimum;
    m_maximum = maximum;
}

void GDoubleValidator::buildExpressions()
{
    const QString point = QRegularExpression::escape(m_decimalPoint);
    const QString suffix = m_percent ? percentSuffixPattern : QString();
    m_intermediate.setPattern(QStringLiteral("^-?[0-9]*([%1][0-9]*)?%2$").arg(point, suffix));
    // Digits are required on both sides of the point, so "5." and ".5" remain Intermediate.
    m_acceptable.setPattern(QStringLiteral("^-?[0-9]+([%1][0-9]+)?%2$").arg(point, suffix));
}

bool GDoubleValidator::parse(const QString& text, double* value) const
{
    bool ok = false;
    if (m_percent) {
        QString copy = text;
        *value = copy.remove(QLatin1Char('%')).trimmed().toDouble(&ok);
    } else {
        *value = text.toDouble(&ok);
    }
    if (!ok || !std::isfinite(*value)) {
        *value = 0.0;
        return false;
    }
    return true;
}

double GDoubleValidator::valueFromText(const QString& text) const
{
    double value = 0.0;
    // The result can be ignored because a failed parse leaves 0.0.
    parse(text, &value);
    return value;
}

QValidator::State GDoubleValidator::validate(QString& text, int& /*position*/) const
{
    // Edits the caller's text in place, one character for another, so the cursor position still
    // fits.
    text.replace(m_alternativeSeparator, m_decimalPoint);
    if (m_acceptable.match(text).hasMatch()) {
        double value = 0.0;
        // Digits beyond what a double holds are no value yet.
        if (!parse(text, &value))
            return Intermediate;
        return value >= m_minimum && value <= m_maximum ? Acceptable : Intermediate;
    }
    return m_intermediate.match(text).hasMatch() ? Intermediate : Invalid;
}
