#pragma once

#include "views/filteroptions.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;

/// Edits the filter of the ID list: the ID and text substrings.
class ConceptFilterDialog : public QDialog
{
    Q_OBJECT
public:
    ConceptFilterDialog(QWidget* parent, const QStringList& languageCodes, bool embeddedSourceTexts,
                        int usageAvailability, bool showSourceChanged);
    ~ConceptFilterDialog() override;

    /// Runs the dialog on the filter; when accepted, the filter becomes the edited one and
    /// the answer is true, else the filter stays as it was.
    static bool editFilter(QWidget* parent, FilterOptions& filter, const QStringList& languageCodes,
                           bool embeddedSourceTexts, int usageAvailability, bool showSourceChanged);

    void setFilter(const FilterOptions& filter);
    FilterOptions filter() const;

    QStringList languageCodes() const { return m_languageCodes; }
    bool embeddedSourceTexts() const { return m_embeddedSourceTexts; }
    /// 0: the usage criterion is available; 1: no source code found; 2: not offered.
    int usageAvailability() const { return m_usageAvailability; }
    bool showSourceChanged() const { return m_showSourceChanged; }
    QLineEdit* idEdit() const { return m_idEdit; }
    QLineEdit* textEdit() const { return m_textEdit; }

private:
    QStringList m_languageCodes;
    bool m_embeddedSourceTexts;
    int m_usageAvailability;
    bool m_showSourceChanged;
    FilterOptions m_filter;
    QLineEdit* m_idEdit;
    QLineEdit* m_textEdit;
};
