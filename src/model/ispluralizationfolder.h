#pragma once

#include "model/computedpropertyt.h"

#include <QList>

class FolderNode;

/// Whether a folder holds the plural forms of one ID: at most five children, all of
/// them translation IDs named after plural categories. An empty folder is one.
class IsPluralizationFolder : public ComputedPropertyT<bool>
{
public:
    IsPluralizationFolder(GProject* project, FolderNode* folder);
    ~IsPluralizationFolder() override;

    void observableDestroyed(Observable* observable) override;

protected:
    void observe() override;
    void updateObservations(Observable* changed) override;
    bool compute() override;

private:
    void releaseNames();

    FolderNode* m_folder;
    QList<Property*> m_heldNames;
};
