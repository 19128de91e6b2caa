#pragma once

#include "widgets/gabstractfilepathedit.h"
#include "widgets/gpluggablevalidator.h"
#include "widgets/gpropertywidget.h"

#include <QHash>
#include <QStringList>

class GImageButton;
class GLineEdit;

/// The path of one file: a validating line edit with a button that opens a save (the default)
/// or an open chooser filtered by extensions. Rules plugged into the edit judge
/// the text. Bound to a property, it writes the path into it and remembers the folder of the
/// last chosen file under "last_<property name>".
class GFileNameEdit : public GAbstractFilePathEdit, public GPluggableValidator<QString>, public GPropertyWidget
{
    Q_OBJECT
    Q_INTERFACES(GPropertyWidget)

public:
    enum DialogMode { OpenDialog = 0, SaveDialog = 1 };

    explicit GFileNameEdit(QWidget* parent = nullptr);
    ~GFileNameEdit() override;

    GFileName value() const override;
    void connectToProperty(QObject* object, const char* propertyName, bool bindingOnly) override;

    void setDialogMode(DialogMode mode);
    DialogMode dialogMode() const { return m_dialogMode; }
    void setPlaceholderText(const QString& text);
    /// True when the name ends with one of the extensions (none: false).
    bool hasKnownExtension(const QString& name) const;
    /// The bound property's name; empty while unbound.
    QString boundPropertyName() const;

    const QStringList& extensions() const { return m_extensions; }
    const QHash<QString, QString>& descriptions() const { return m_descriptions; }
    bool addsMatchAllFilter() const { return m_addMatchAllFilter; }
    GLineEdit* lineEdit() const { return m_lineEdit; }
    GImageButton* selectorButton() const { return m_selectorButton; }

    /// The folder (or file) the chooser starts at.
    QString startPath() const;

signals:
    void fileSelected(GFileName name);

public slots:
    void setValue(GFileName filename) override;
    void setValue(const QString& path);
    void triggerDialog();
    void cleanPressed();
    void setDialogTitle(const QString& dialogTitle) override;
    /// One extension: the filter without a leading "*".
    void setFileFilter(const QString& filter, const QString& description, bool addMatchAllFilter = true);
    /// Extensions without dot, all with the one description.
    void setFileExtensions(const QStringList& extension, const QString& description, bool addMatchAllFilter = true);
    void setDefaultDirectory(const QString& directory);
    void setSuggestedSaveName(const QString& suggestedPath);
    void stringChanged(const QString& value);
    void revalidate();

private:
    GValidationStateList validateWithOwnRules(QObject* widget, QString text);
    QString lastKey() const;

    GLineEdit* m_lineEdit;
    GImageButton* m_selectorButton;
    QString m_dialogTitle;
    QStringList m_extensions;
    QHash<QString, QString> m_descriptions;
    bool m_addMatchAllFilter = true;
    QString m_defaultDirectory;
    QString m_suggestedSaveName;
    DialogMode m_dialogMode = SaveDialog;
};
