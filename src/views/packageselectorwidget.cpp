/*
 * Fills a combo box once, in the constructor, from the project's packages and passes its text
 * changes on as a signal. Packages added or renamed later do not show up in an existing widget.
 */
#include "views/packageselectorwidget.h"

#include "model/project.h"
#include "model/translationpackage.h"
#include "properties/propertylistt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

PackageSelectorWidget::PackageSelectorWidget(Project* project, const QString& labelText)
    : QWidget(nullptr)
    , m_comboBox(new QComboBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(labelText, this));
    layout->addWidget(m_comboBox);
    layout->addStretch(100);

    m_comboBox->setAttribute(Qt::WA_MacSmallSize);
    // Connected before the filling, so the first item already emits the signal, but no caller can
    // be connected by then; the initial choice has to be read with currentPackage.
    connect(m_comboBox, &QComboBox::currentTextChanged, this, &PackageSelectorWidget::selectedPackageChanged);
    if (project) {
        const PropertyListT<TranslationPackage>* packages = project->translationPackages();
        for (int i = 0; i < packages->count(); ++i) {
            if (const TranslationPackage* package = packages->at(i))
                m_comboBox->addItem(QIcon(), package->name());
        }
    }
    // Still parentless here: hide explicitly, so that the layout that adopts it keeps it hidden;
    // showing it now would make it a window of its own.
    if (m_comboBox->count() <= 1)
        setVisible(false);
}

QString PackageSelectorWidget::currentPackage() const
{
    // Works while the widget is hidden too: the single package's name, or an empty string when
    // there is none.
    return m_comboBox->currentText();
}

void PackageSelectorWidget::setCurrentPackage(const QString& name)
{
    // The match is exact and case-sensitive; an unknown name leaves the selection as it is.
    const int index = m_comboBox->findText(name);
    if (index >= 0)
        m_comboBox->setCurrentIndex(index);
}
