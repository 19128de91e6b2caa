#pragma once

#include <functional>
#include <utility>

/// A batch of work opened and closed by scopes that may nest: open while any of its scopes
/// lives. When the last one closes, the batch's end runs (to drop what was learnt in it).
class NestedBatch
{
public:
    explicit NestedBatch(std::function<void()> end)
        : m_end(std::move(end))
    {
    }
    NestedBatch(const NestedBatch&) = delete;
    NestedBatch& operator=(const NestedBatch&) = delete;

    bool isOpen() const { return m_depth > 0; }

    class Scope
    {
    public:
        explicit Scope(NestedBatch& batch)
            : m_batch(batch)
        {
            ++m_batch.m_depth;
        }
        ~Scope()
        {
            if (--m_batch.m_depth == 0 && m_batch.m_end)
                m_batch.m_end();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        NestedBatch& m_batch;
    };

private:
    std::function<void()> m_end;
    int m_depth = 0;
};
