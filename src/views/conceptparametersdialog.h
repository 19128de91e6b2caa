/*
 * Separates the widgets from the behaviour: a plain struct creates and lays out the controls, and
 * the dialog holds the data and reacts to them. The struct's pointers are null until setupUi() has
 * run, which the dialog's constructor does first. The widgets belong to the dialog through Qt's
 * parent relation, so the struct deletes nothing.
 */
#pragma once

#include "model/conceptparameter.h"

#include <QDialog>
#include <QList>

class ConceptParameters;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

/// The widgets of the parameters dialog, by object name.
struct Ui_ConceptParametersDialog
{
    QLabel* titleLabel = nullptr;
    QListWidget* paramList = nullptr;
    QLineEdit* nameEdit = nullptr;
    QLineEdit* descriptionEdit = nullptr;
    QComboBox* typeEdit = nullptr;
    QLineEdit* formatEdit = nullptr;
    QLineEdit* formatParamsEdit = nullptr;
    QLineEdit* exampleEdit = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* upButton = nullptr;
    QPushButton* downButton = nullptr;
    QLabel* errorLabel = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* okButton = nullptr;

    void setupUi(QDialog* dialog);

private:
    QGridLayout* setupFields(QDialog* dialog);
    QHBoxLayout* setupListButtons(QDialog* dialog);
    QHBoxLayout* setupFooter(QDialog* dialog);
    void setupTabOrder();
};

/// Edits the parameter definitions of one translation ID on a working copy; "Ok" stores the
/// whole list as one undoable change.
class ConceptParametersDialog : public QDialog
{
public:
    ConceptParametersDialog(QWidget* parent, ConceptParameters* parameters, const QString& name);
    ~ConceptParametersDialog() override;

    void accept() override;

    const Ui_ConceptParametersDialog& ui() const { return m_ui; }
    const QList<ConceptParameter>& workingCopy() const { return m_parameters; }

private:
    // Tells storeForm() which field was edited, so that only that part of the parameter is
    // rewritten.
    enum Field { NameField, DescriptionField, TypeField, ExampleField, FormatField, FormatParamsField };

    void refreshList();
    void onSelectionChanged();
    void loadForm();
    void storeForm(Field field);
    void updateCurrentItem();
    void validate();
    void addParameter();
    void removeParameter();
    void moveUp();
    void moveDown();
    void removeUnnamedParameters();
    // Guards access to the copy by index: false for -1 and for an empty list.
    bool hasCurrent() const { return m_current >= 0 && m_current < m_parameters.size(); }

    Ui_ConceptParametersDialog m_ui;
    // Not owned; read in the constructor and written only by accept().
    ConceptParameters* m_property;
    QList<ConceptParameter> m_parameters;
    // Index into m_parameters and row in the list alike; -1 when nothing is selected.
    int m_current = -1;
    // True while loadForm() fills the fields; storeForm() then does nothing.
    bool m_updating = false;
    // Set by addParameter() and cleared when validate() first passes over the unnamed current
    // entry.
    bool m_newParameter = false;
};
