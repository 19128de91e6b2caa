#pragma once

#include <QObject>
#include <QString>

class ConceptNode;
class ITranslationIterator;
class Translation;

/// One hit of the quick search: where in which translation's text the search text stands.
class SearchMatch
{
public:
    SearchMatch() = default;
    SearchMatch(ConceptNode* node, Translation* translation, int position, int length)
        : m_concept(node)
        , m_translation(translation)
        , m_position(position)
        , m_length(length)
    {
    }

    ConceptNode* conceptNode() const { return m_concept; }
    Translation* translation() const { return m_translation; }
    /// Index of the first matching character in the text (UTF-16 code units).
    int position() const { return m_position; }
    int length() const { return m_length; }
    bool isValid() const { return m_concept && m_translation && m_length > 0; }

private:
    ConceptNode* m_concept = nullptr;
    Translation* m_translation = nullptr;
    int m_position = 0;
    int m_length = 0;
};

/// The editor's quick search: walks the shown translations, ignoring case, and reports
/// each hit; repeated searches continue behind the last hit and wrap round once.
class SearchTool : public QObject
{
    Q_OBJECT

public:
    SearchTool();
    ~SearchTool() override;

    /// Not owned; resets the search position.
    void setIterator(ITranslationIterator* iterator);
    void setSearchText(const QString& text);
    bool hasSearchText() const { return !m_text.isEmpty(); }
    /// Searches forward from the position in the start translation (the current one, from
    /// where the last search stopped, when null); emits hasMatch on a hit.
    void findNext(Translation* start, int position);

signals:
    void hasMatch(const SearchMatch& match);

private:
    bool matchAtCurrent();

    QString m_text;
    ITranslationIterator* m_iterator = nullptr;
    SearchMatch m_match;
    int m_position = 0;
};

Q_DECLARE_METATYPE(SearchMatch)
