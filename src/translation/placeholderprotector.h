#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

/// Cuts the placeholders out of a text before it goes to a translation engine and puts
/// them back into the engine's answer. A placeholder is a brace group (with an optional
/// leading "%", nested braces counted), a markup tag, a character entity or a colon-prefixed
/// name, together with the whitespace character in front of it and the space after a
/// brace group or tag. Each one becomes a numbered marker " {N} "; an answer whose markers
/// do not match the pieces one-to-one cannot be restored.
class PlaceholderProtector
{
public:
    PlaceholderProtector();

    /// The text with every placeholder replaced by its marker; the pieces, in order, go to
    /// `placeholders` (piece N at index N).
    QString protect(const QString& text, QStringList& placeholders) const;
    /// The translation with each marker replaced by its piece; a null string when a marker
    /// is unknown, repeated or missing. Without pieces the translation comes back unchanged.
    QString restore(const QString& translation, const QStringList& placeholders) const;

    /// The number of the marker that starts exactly at `position`, with its length, or -1.
    int markerAt(const QString& text, int position, int& length) const;
    QString marker(int number) const;

    /// Full-width percent signs that an engine wrote for the "%" of the source become "%"
    /// again, unless the source holds one itself or the translation already has a "%".
    static QString restorePercentSigns(const QString& translation, const QString& protectedSource);

    /// Whether the expression matches exactly at `position`; `length` is the match length.
    static bool matchesAt(const QRegularExpression& expression, const QString& text, int position, int& length);
    /// The last index of a brace group whose opening ends before `position`, or the text
    /// length when it does not close.
    static int closingBraceEnd(const QString& text, int position);
    /// The last index of a tag whose opening ends before `position`, or the text length when
    /// it does not close.
    static int closingAngleEnd(const QString& text, int position);

private:
    QString markerPattern;
    QRegularExpression markerExpression;
};
