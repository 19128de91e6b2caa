#pragma once

#include "widgets/gabstractfilepathedit.h"
#include "widgets/gfiledialog.h"

class GImageButton;
class QLineEdit;

/// A path input whose button opens a chooser for a file to open, a file to save or a
/// directory (`DialogMode`). With a settings key it remembers the folder of the last choice and
/// starts there while the field is empty.
class GSimpleFilePathEdit : public GAbstractFilePathEdit
{
    Q_OBJECT

public:
    enum DialogMode { OpenFile = 0, SaveFile = 1, Directory = 2 };

    explicit GSimpleFilePathEdit(QWidget* parent = nullptr);
    ~GSimpleFilePathEdit() override;

    GFileName value() const override;
    /// Emits nothing.
    void setValue(GFileName filename) override;
    void setDialogTitle(const QString& title) override;

    void setDialogMode(DialogMode mode);
    void setSettingsKey(const QString& key);
    void setDefaultDirectory(const QString& directory);
    void setPlaceholderText(const QString& text);
    /// For good.
    void disableNativeDialog();
    /// Extensions without dot, all with the one description.
    void setFileExtensions(const QStringList& extensions, const QString& description, bool addAllFilesFilter);

    /// Where the chooser starts for the field text `text`.
    QString startDirectory(const QString& text) const;
    void triggerDialog();

    QLineEdit* lineEdit() const { return m_lineEdit; }
    GImageButton* selectorButton() const { return m_selectorButton; }
    const GFileTypes& fileTypes() const { return m_fileTypes; }

private:
    void applySelectedPath(const QString& path);

    QLineEdit* m_lineEdit;
    GImageButton* m_selectorButton;
    QString m_dialogTitle;
    QString m_settingsKey;
    GFileTypes m_fileTypes;
    QString m_defaultDirectory;
    DialogMode m_dialogMode = OpenFile;
    bool m_addAllFilesFilter = true;
    bool m_nonNativeDialog = false;
};
