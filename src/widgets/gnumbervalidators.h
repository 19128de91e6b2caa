#pragma once

#include <QRegularExpression>
#include <QValidator>

/// Judges the text of an integer edit keystroke by keystroke: Invalid when it cannot become a
/// number, Intermediate while it is incomplete, outside the range or too large for 32 bits,
/// Acceptable for a whole number inside the range. Optionally takes a " %" suffix, or rounds
/// what was typed to the nearest power of two (percent wins when both are asked for).
class GIntValidator : public QValidator
{
public:
    GIntValidator(bool percent, bool powersOfTwo);
    ~GIntValidator() override;

    /// The sign of `minimum` decides whether a minus can be typed.
    void setRange(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    bool isPercent() const { return m_percent; }
    bool isPowersOfTwo() const { return m_powersOfTwo; }

    /// The value an accepted text stands for; 0 for text that is no number or does not fit.
    int valueFromText(const QString& text) const;

    State validate(QString& text, int& position) const override;

    /// The power of two nearest to `value` (ties round up; 1 for anything below 2; never
    /// above 2^30, the largest power of two an int holds).
    static int roundToPowerOfTwo(int value);

private:
    void buildExpressions();
    /// The number the text spells (percent sign and blanks removed in percent mode), or false
    /// when it spells none that fits 32 bits.
    bool parse(const QString& text, int* value) const;

    int m_minimum = 0;
    int m_maximum = 1000;
    QRegularExpression m_intermediate;
    QRegularExpression m_acceptable;
    bool m_percent;
    bool m_powersOfTwo;
};

/// The decimal counterpart of GIntValidator. Numbers use the C locale; a typed "," becomes "."
/// in the text itself. A leading minus is always allowed while typing.
class GDoubleValidator : public QValidator
{
public:
    explicit GDoubleValidator(bool percent);
    ~GDoubleValidator() override;

    void setPercent(bool percent);
    bool isPercent() const { return m_percent; }
    void setRange(double minimum, double maximum);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }

    /// 0.0 for text that is no number.
    double valueFromText(const QString& text) const;

    State validate(QString& text, int& position) const override;

private:
    void buildExpressions();
    bool parse(const QString& text, double* value) const;

    double m_minimum = 0.0;
    double m_maximum = 1000.0;
    QRegularExpression m_intermediate;
    QRegularExpression m_acceptable;
    QString m_decimalPoint;
    QString m_alternativeSeparator;
    bool m_percent;
};
