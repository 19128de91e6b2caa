#pragma once

#include <QPalette>
#include <QPushButton>

class QHBoxLayout;

/// A flat button that shows one suggested text (and, for a similar phrase, the source text
/// below it in a weaker colour) with its Ctrl+digit shortcut. Texts are shown as plain text:
/// they come from servers and other IDs, never from the program.
class SuggestionButton : public QPushButton
{
public:
    /// A machine-translation suggestion: only the first (index 0) gets Ctrl+1; a result of
    /// the engine "google" carries the engine's attribution.
    static SuggestionButton* suggestion(QWidget* parent, int index, const QString& text, const QString& service);
    /// A similar phrase: index 1 to 8 give Ctrl+2 to Ctrl+9.
    static SuggestionButton* phrase(QWidget* parent, int index, const QString& text, const QString& sourceText);
    ~SuggestionButton() override;

    /// The texts shown, in order.
    QStringList texts() const;
    /// Whether the engine's attribution picture is shown.
    bool hasAttribution() const;

private:
    SuggestionButton(QWidget* parent, int index, const QString& text);
    void initButton(int index, const QString& text);
    void addText(const QString& text, QPalette::ColorRole role);

    QHBoxLayout* buttonLayout = nullptr;
};
