#include "setup/entertreepathdialog.h"

#include "core/error.h"
#include "model/foldernode.h"
#include "model/packagenode.h"
#include "model/frameworkfileformat.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "model/treemanipulator.h"
#include "views/conceptpathlineedit.h"
#include "views/packageselectorwidget.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EnterTreePathDialog::EnterTreePathDialog(QWidget* parent, Project* project, const QStringList& initialPath,
                                         bool appendSeparator)
    : QDialog(parent, Qt::Sheet)
    , m_project(project)
{
    if (const IFrameworkInfo* info = project->frameworkInfo()) {
        m_separator = info->delimiter();
        m_namespaceSeparator = info->namespaceDelimiter();
    }
    setMinimumWidth(400);

    m_layout = new QVBoxLayout(this);
    m_titleLabel = new QLabel(QStringLiteral("<h2>Title</h2>"), this);
    m_layout->addWidget(m_titleLabel);
    const QString package = initialPath.value(0);
    m_packageSelector = new PackageSelectorWidget(project, QStringLiteral("to package:"));
    m_packageSelector->setCurrentPackage(package);
    m_layout->addWidget(m_packageSelector);
    m_descriptionLabel = new QLabel(QStringLiteral("Description"), this);
    m_descriptionLabel->setTextFormat(Qt::RichText);
    m_descriptionLabel->setWordWrap(true);
    m_layout->addWidget(m_descriptionLabel);

    QString text = project->translationIdForPath(initialPath, WithoutPackage);
    if (appendSeparator && !text.isEmpty())
        text += initialPath.size() == 2 ? m_namespaceSeparator : m_separator;

    m_pathEdit = new ConceptPathLineEdit(this, project);
    m_pathEdit->setRootProperty(project->folderNode()->findChildPackage(package));
    m_pathEdit->setText(text);
    m_pathEdit->setMinimumWidth(600);
    m_layout->addWidget(m_pathEdit);
    connect(m_pathEdit, &QLineEdit::textChanged, this, [this] { validateInput(); });
    // A path is judged against its package: another package needs a new verdict.
    connect(m_packageSelector, &PackageSelectorWidget::selectedPackageChanged, this, [this] { validateInput(); });
    m_pathEdit->setFocus();

    m_messageLabel = new QLabel(this);
    m_messageLabel->setTextFormat(Qt::PlainText);
    // A refusal names the IDs it is about, which can be longer than the dialog is wide.
    m_messageLabel->setWordWrap(true);
    m_layout->addWidget(m_messageLabel);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addWidget(buttons);
    m_layout->addLayout(m_buttonRow);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    m_okButton->setEnabled(false);
    m_okButton->setDefault(true);
}

EnterTreePathDialog::~EnterTreePathDialog() = default;

void EnterTreePathDialog::setMessage(const QString& text)
{
    m_messageLabel->setText(text);
    // The wrapped message needs more height than the layout gives a window by itself.
    if (!isVisible() || !layout())
        return;
    layout()->activate();
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}

void EnterTreePathDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window manager activates a dialog that opens; not every desktop runs one, and the
    // path is typed as soon as the dialog is there.
    activateWindow();
}

QStringList EnterTreePathDialog::treePath() const
{
    const QString package = m_packageSelector->currentPackage();
    const QString text = m_pathEdit->text().trimmed();
    if (text.isEmpty())
        return {package};
    return TreeManipulator(m_project).treePathFromId(package + QLatin1Char(':') + text, false);
}

bool EnterTreePathDialog::hasNestedKeys() const
{
    try {
        const FrameworkFileFormat* format = m_project->fileFormat();
        return format && format->nestedKeys();
    } catch (const Error&) {
        // Without a format option there is nothing to nest; the hint is left out.
        return false;
    }
}
