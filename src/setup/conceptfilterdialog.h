#pragma once

#include "views/filteroptions.h"

#include <QDialog>
#include <QStringList>

class IXrefCheck;
class Project;
class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

/// Edits a copy of the ID filter: substrings of the ID and of translation texts, the state
/// and approval of translations (each for all, any or one language), use in the source code
/// and the need of a review. The caller's filter changes only when "Filter" is pressed.
class ConceptFilterDialog : public QDialog
{
    Q_OBJECT

public:
    /// Whether the criterion of use in the source code can be chosen.
    enum UsageAvailability {
        UsageAvailable = 0,
        NoSourceCodeFound = 1, ///< shown, fixed
        UsageNotOffered = 2,
    };

    ConceptFilterDialog(QWidget* parent, const QStringList& languageCodes, bool embeddedSourceTexts,
                        UsageAvailability usageAvailability, bool showSourceChanged);
    ~ConceptFilterDialog() override;

    /// Runs the dialog on the filter; when accepted, the filter becomes the edited one and
    /// the answer is true, else the filter stays as it was.
    static bool editFilter(QWidget* parent, FilterOptions& filter, const QStringList& languageCodes,
                           bool embeddedSourceTexts, UsageAvailability usageAvailability, bool showSourceChanged);
    /// The same over the project's languages and what its framework and source-reference
    /// index (null when there is none) offer.
    static bool editFilter(QWidget* parent, FilterOptions& filter, const Project& project, const IXrefCheck* xref);
    /// Whether use in the source code can be asked: never where the IDs come from the
    /// sources, otherwise once the index scans or has scanned some source file.
    static UsageAvailability usageAvailabilityFor(const Project& project, const IXrefCheck* xref);

    void setFilter(const FilterOptions& filter);
    /// A new filter read from the widgets, hidden ones included.
    FilterOptions filter() const;

    QStringList languageCodes() const { return m_languageCodes; }
    bool embeddedSourceTexts() const { return m_embeddedSourceTexts; }
    UsageAvailability usageAvailability() const { return m_usageAvailability; }
    bool showSourceChanged() const { return m_showSourceChanged; }
    QLineEdit* idEdit() const { return m_searchStringID; }
    QLineEdit* textEdit() const { return m_searchStringTranslation; }

public slots:
    void resetWidgets();
    void updateComboboxes();

private:
    void buildForm();
    QVBoxLayout* buildSubstringSearch();
    /// The translation, approval, usage and source-changed filters.
    QVBoxLayout* buildStatusFilters();
    QHBoxLayout* buildButtons();
    void fillChoices();
    void updateRow(QComboBox* state, QLabel* label, QComboBox* language, int offValue);

    QStringList m_languageCodes;
    bool m_embeddedSourceTexts;
    UsageAvailability m_usageAvailability;
    bool m_showSourceChanged;

    QFrame* m_substringGroupbox = nullptr;
    QFrame* m_statusGroupbox = nullptr;
    QLineEdit* m_searchStringID = nullptr;
    QLineEdit* m_searchStringTranslation = nullptr;
    QComboBox* m_searchInLanguage = nullptr;
    QCheckBox* m_caseSensitive = nullptr;
    QComboBox* m_translationState = nullptr;
    QLabel* m_translationStateLanguageLabel = nullptr;
    QComboBox* m_translationStateLanguage = nullptr;
    QComboBox* m_approvalState = nullptr;
    QLabel* m_approvalStateLanguageLabel = nullptr;
    QComboBox* m_approvalStateLanguage = nullptr;
    QLabel* m_xrefLabel = nullptr;
    QComboBox* m_xrefState = nullptr;
    QLabel* m_xrefErrorLabel = nullptr;
    QLabel* m_sourceChangedLabel = nullptr;
    QCheckBox* m_sourceChangedCheckBox = nullptr;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_filterButton = nullptr;
};
