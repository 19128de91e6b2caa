#pragma once

#include <QDialog>
#include <QStringList>

class Error;
class Ui_GErrorDialog;

/// Lists collected errors and warnings, one HTML row each under a headline that counts
/// them. Add first, then show: showing forgets the entries, so one dialog serves report after
/// report. Links in the rows open only when `openClickedLink` allows them (local file links
/// included). Modal runs go through `DialogAnswerer::runModal`.
class GErrorDialog : public QDialog
{
public:
    explicit GErrorDialog(QWidget* parent = nullptr);
    ~GErrorDialog() override;

    virtual void addError(const Error& error);
    bool hasEntries() const;
    /// Shows what was collected, if anything (the result of the modal run, else 0).
    int showErrors();
    /// Shows only this error; whatever was collected before is discarded.
    int showError(const Error& error);
    void clear();

protected:
    Ui_GErrorDialog* form() const { return m_form; }

private:
    void updateHeadline();
    /// Moves the dialog to the nearest shown window above its parent, where that is hidden.
    void keepOverAShownWindow();
    /// The error and warning signs the rows show, as images of the document.
    void addSignImages();

    Ui_GErrorDialog* m_form;
    QStringList m_entries;
    int m_errorCount = 0;
};
