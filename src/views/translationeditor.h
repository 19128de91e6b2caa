#pragma once

#include "editing/textedittools.h"

#include <QSharedPointer>
#include <QWidget>

class ItemSelectionModel;
class Project;

/// The middle panel of the main window: the translations of the selected IDs, one
/// editing row per language.
class TranslationEditor : public QWidget
{
    Q_OBJECT
public:
    TranslationEditor(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel);
    ~TranslationEditor() override;

    void setProject(QSharedPointer<Project> project);
    TextEditTools& textEditTools() { return m_textEditTools; }

public slots:
    void find();
    void findNext();

signals:
    void configureLanguages();
    void addConcept();

private:
    QSharedPointer<ItemSelectionModel> m_selectionModel;
    QSharedPointer<Project> m_project;
    TextEditTools m_textEditTools;
};
