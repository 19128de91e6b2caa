// The plain JSON road's reorderer and merger: a file that holds just the saved texts, whatever
// their order, put in the order saved; and one whose texts the save changes (texts dropped,
// texts added at new keys), as the document's merge writes it. Here the front of the
// reorderer (plainjsonreorderer.h) and the functions of plainjson.h it serves.

#include "loaders/scripts/plainjsonreorderer.h"

#include <algorithm>
#include <vector>

namespace PlainJson {

using namespace detail;

namespace detail {

template<typename Unit>
bool Reorderer<Unit>::reorder()
{
    if (m_placement && std::all_of(m_p, m_p + m_n, [](Unit c) { return isJsonSpace(c); }))
        return fresh();
    if (!this->readBounds())
        return false;
    if (m_n >= qsizetype(Entry::kCreated))
        return false;
    // Every entry has a key, two quotes: the entries are made as many as there may be at
    // once, rather than grown and copied (what is not used of them is never touched).
    m_entries.reserve(size_t(std::count(m_p, m_p + m_n, Unit(u'"'))) / 2 + 1);
    m_pos = this->m_start;
    m_entries.emplace_back();
    if (!object(0, 0) || m_pos != this->m_end || (!m_placement && m_leaves != m_saved.size()))
        return false;
    m_fileEntries = m_entries.size();
    // The document's separator for new keys where the file has none to tell.
    if (!this->m_sepKnown) {
        m_sep = ascii<Unit>(": ");
        this->m_sepKnown = true;
    }
    if (!indexKeys() || !order() || !changesKept())
        return false;
    m_orderOnly = !m_created && m_fileEntriesKept + 1 >= m_fileEntries && textsKept();
    keepGroupsInPlace();
    // Entries the save adds take about as much as the file's own each: a copy of many IDs
    // would otherwise grow the output, and copy it, on the way.
    const qsizetype added = qsizetype(m_entries.size() - m_fileEntries);
    const qsizetype perEntry = m_n / qsizetype(std::max<size_t>(1, m_fileEntries));
    m_out.resize(m_n + m_n / 16 + added * perEntry + added * perEntry / 4);
    put(m_p, this->m_start);
    write(0, 0);
    put(m_p + this->m_end, m_n - this->m_end);
    m_out.resize(m_used);
    return true;
}

template<typename Unit>
bool Reorderer<Unit>::fresh()
{
    m_spacing.emplace(false, ascii<Unit>(","), unitsOf<Unit>(m_placement->indent));
    m_sep = ascii<Unit>(": ");
    this->m_sepKnown = true;
    m_entries.reserve(1 + expectedAdditions());
    m_entries.emplace_back();
    m_fileEntries = 1;
    if (!indexKeys() || !order())
        return false;
    write(0, 0);
    static const Unit lineFeed[] = {Unit(u'\n')};
    put(lineFeed, 1);
    m_out.resize(m_used);
    return true;
}

template bool Reorderer<uchar>::reorder();
template bool Reorderer<char16_t>::reorder();
template bool Reorderer<uchar>::fresh();
template bool Reorderer<char16_t>::fresh();

namespace {

RewrittenBytes reorderOrMerge(QByteArrayView bytes, const std::vector<SavedText>& saved, const Placement* placement)
{
    RewrittenBytes result;
    Reorderer<uchar> reorderer(reinterpret_cast<const uchar*>(bytes.data()), bytes.size(), saved, placement);
    if (!reorderer.reorder())
        return result;
    result.bytes = reorderer.takeOutput();
    result.outcome = result.bytes == bytes ? RewrittenBytes::Outcome::Unchanged : RewrittenBytes::Outcome::Changed;
    result.orderOnly = result.outcome == RewrittenBytes::Outcome::Changed && reorderer.orderOnly();
    return result;
}

} // namespace

RewrittenBytes reorderValidUtf8(QByteArrayView bytes, const std::vector<SavedText>& saved)
{
    return reorderOrMerge(bytes, saved, nullptr);
}

RewrittenBytes mergeValidUtf8(QByteArrayView bytes, const std::vector<SavedText>& saved, const Placement& placement)
{
    return reorderOrMerge(bytes, saved, &placement);
}

} // namespace detail

QString reorderTexts(const QString& text, const std::vector<SavedText>& saved)
{
    Reorderer<char16_t> reorderer(reinterpret_cast<const char16_t*>(text.constData()), text.size(), saved);
    if (!reorderer.reorder())
        return QString();
    return reorderer.takeOutput();
}

RewrittenBytes reorderUtf8Texts(QByteArrayView bytes, const std::vector<SavedText>& saved)
{
    if (!isUtf8(bytes))
        return RewrittenBytes();
    return reorderValidUtf8(bytes, saved);
}

QString mergeTexts(const QString& text, const std::vector<SavedText>& saved, const Placement& placement)
{
    Reorderer<char16_t> merger(reinterpret_cast<const char16_t*>(text.constData()), text.size(), saved, &placement);
    if (!merger.reorder())
        return QString();
    return merger.takeOutput();
}

RewrittenBytes mergeUtf8Texts(QByteArrayView bytes, const std::vector<SavedText>& saved, const Placement& placement)
{
    if (!isUtf8(bytes))
        return RewrittenBytes();
    return mergeValidUtf8(bytes, saved, placement);
}

} // namespace PlainJson
