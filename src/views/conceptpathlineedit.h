#pragma once

#include "model/treemanipulator.h"
#include "propertyedit/propertytreeviewrules.h"

#include <QCompleter>
#include <QLineEdit>

class Project;
class Property;
class PropertyTreeViewModel;

/// What the path completion offers: below a folder, file or package node its children of
/// folder kind, by name; never an ID. Follows nothing: the offers are a snapshot.
class CompleterRules : public PropertyTreeViewRules
{
public:
    QList<Property*> children(Property* property) override;
    QVariant data(Property* property, int role) override;
    void observeProperty(Property* property, Observer* observer) override;
};

/// Maps between typed path text and the folder tree: the text is split and joined as a
/// translation ID is (ID delimiter between nested segments, namespace delimiter after the
/// file segment), relative to the root that was set.
class TreeModelCompleter : public QCompleter
{
    Q_OBJECT

public:
    TreeModelCompleter(QObject* parent, Project* project);
    ~TreeModelCompleter() override;

    /// The folder-kind children of the property form the first level; taken once, as a snapshot.
    void setRootProperty(Property* property);

    QStringList splitPath(const QString& path) const override;
    QString pathFromIndex(const QModelIndex& index) const override;

private:
    CompleterRules* m_rules;
    PropertyTreeViewModel* m_model;
    TreeManipulator m_manipulator;
    Project* m_project;
};

/// The line edit of a place in the ID tree, without its package: offers the folders of the
/// level typed so far, and after an accepted offer types the next separator, so that the
/// next level is offered at once. Must not outlive the project.
class ConceptPathLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    ConceptPathLineEdit(QWidget* parent, Project* project);
    ~ConceptPathLineEdit() override;

    /// The node (package or folder) the typed path is read relative to.
    void setRootProperty(Property* property);
    TreeModelCompleter* treeCompleter() const { return m_completer; }

public slots:
    void onCompleted(const QString& path);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    TreeModelCompleter* m_completer;
    Project* m_project;
};
