#pragma once

#include <QFrame>

class QLineEdit;
class QPushButton;

/// The translation editor's search bar: reports the text while it is typed and asks for the
/// next match on Return or "Find". Escape anywhere in the parent widget hides it.
class QuickSearchWidget : public QFrame
{
    Q_OBJECT

public:
    explicit QuickSearchWidget(QWidget* parent);

    /// Puts a non-empty start text into the line, shows the bar, focuses the line and
    /// selects all of it.
    void activate(const QString& text);

    QLineEdit* lineEdit() const { return m_lineEdit; }
    QPushButton* findButton() const { return m_findButton; }

signals:
    void searchTextChanged(const QString& text);
    void findNext();

private:
    void onTextChanged(const QString& text);
    void onFindRequested();

    QLineEdit* m_lineEdit;
    QPushButton* m_findButton;
};
