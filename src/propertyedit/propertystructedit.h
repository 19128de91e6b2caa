#pragma once

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>

class GProject;
class PropertyDescription;
class PropertyEdit;
class PropertyStruct;
class QLabel;
class QWidget;

/// A form built once from property descriptions: one grid row per description that has an
/// editor (its label left, the editor right), in description order. It is then bound to one
/// structure or to several of one kind; each row's editor edits the member of the row's
/// name in all of them. The form does not observe the structures: rebind (or bind an empty
/// list) when the selection changes.
class PropertyStructEdit
{
    Q_DECLARE_TR_FUNCTIONS(PropertyStructEdit)
public:
    /// Throws what an editor's constructor throws (a reference editor without its preset
    /// collection: ErrorDoesNotExist); then no form is made.
    PropertyStructEdit(QWidget* parent, const QList<PropertyDescription*>& descriptions, GProject* project);
    virtual ~PropertyStructEdit();

    PropertyStructEdit(const PropertyStructEdit&) = delete;
    PropertyStructEdit& operator=(const PropertyStructEdit&) = delete;

    /// The form widget, or null once it is gone.
    virtual QWidget* widget() const;

    /// Binds row after row. A structure without a row's member throws ErrorDoesNotExist
    /// "requested undefined property '<name>'", a member of another kind ErrorTypeConflict;
    /// the rows before stay bound to the new structures, the rows after keep their binding.
    void setStructs(const QList<PropertyStruct*>& structs);
    void setStruct(PropertyStruct* structure);
    /// Shows or hides the label and the editor of the first row of that name.
    void setPropertyVisible(const QString& name, bool visible);

    const QStringList& rowNames() const { return m_rowNames; }
    const QList<QSharedPointer<PropertyEdit>>& rowEditors() const { return m_rowEditors; }
    const QList<QLabel*>& rowLabels() const { return m_rowLabels; }
    /// The editor of the first row of that name, or null.
    PropertyEdit* editor(const QString& name) const;

private:
    QStringList m_rowNames;
    QPointer<QWidget> m_widget;
    QList<QSharedPointer<PropertyEdit>> m_rowEditors;
    QList<QLabel*> m_rowLabels;
};
