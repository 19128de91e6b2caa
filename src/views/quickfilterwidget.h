#pragma once

#include "views/filteroptions.h"

#include <QFrame>
#include <QLineEdit>

/// The bar above the sidebar's ID list that filters the IDs by a typed text. Every change of
/// the text emits a filter whose only criterion is that text as ID substring. Hidden and
/// inactive until activated.
class QuickFilterWidget : public QFrame
{
    Q_OBJECT

public:
    explicit QuickFilterWidget(QWidget* parent);

    /// Shows the bar, focuses the line, selects its text and marks the bar active.
    void activate();
    /// Hides the bar, clears the line (an empty filter is emitted when it held text) and
    /// marks the bar inactive.
    void deactivate();
    bool isActive() const { return m_active; }

    QLineEdit* lineEdit() { return &m_lineEdit; }

signals:
    void filterChanged(const FilterOptions& filter);

private:
    void onTextChanged(const QString& text);
    void onEscape();

    QLineEdit m_lineEdit;
    bool m_active = false;
};
