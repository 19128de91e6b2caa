/*
 * Lets the user set or clear approved flags in chosen languages and hands the answers to the
 * project controller. The static changeApprovedFlags is the way in: it builds the dialog on the
 * stack, fits it to the current selection, runs it modally and, once accepted, reads the answers
 * straight from the widgets. The constructor creates the widgets through setupUi before it styles,
 * fills and connects them. The dialog itself changes nothing in the project.
 */
#include "exchange/ui/changeapprovedflagsdialog.h"

#include "model/project.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "setup/languageselectionwidget.h"
#include "shell/themestylesheets.h"
#include "widgets/dialoganswerer.h"
#include "widgets/theme.h"
#include "widgets/widgethelpers.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The controller is used at once, so it must not be null; without an open project the command does
// nothing. Flags change only after the modal run returns Accepted.
void ChangeApprovedFlagsDialog::changeApprovedFlags(QWidget* parent, ProjectController* controller)
{
    const QSharedPointer<Project> project = controller->project();
    if (!project)
        return;
    ChangeApprovedFlagsDialog dialog(parent, project);
    // With a selection the box starts ticked and may be unticked. Without one it is unticked and
    // disabled, so the user cannot ask for a change limited to an empty selection.
    const bool selection = !controller->selectionModel()->selectedNodes().isEmpty();
    dialog.m_changeSelectedOnly->setChecked(selection);
    dialog.m_changeSelectedOnly->setEnabled(selection);
    if (DialogAnswerer::runModal(dialog) != QDialog::Accepted)
        return;
    // The "set" button alone carries the value: the two radio buttons exclude each other, so
    // m_setFlag being unchecked means clear.
    controller->changeApprovedFlags(dialog.m_languages->selectedLanguages(), dialog.m_setFlag->isChecked(),
                                    dialog.m_changeSelectedOnly->isChecked());
}

// The project is dereferenced without a test, so the caller must pass one that is set.
ChangeApprovedFlagsDialog::ChangeApprovedFlagsDialog(QWidget* parent, const QSharedPointer<Project>& project)
    : QDialog(parent, Qt::Sheet)
{
    setupUi();
    setThemeAwareStyleSheet(m_valueGroupBox, &groupFrameStyleSheet);
    // The same list is offered and selected, so the dialog opens with every offered language
    // chosen and the user narrows it down.
    const QStringList languages = project->languageCodes(LanguageSet::WithFiles);
    m_languages->setLanguages(languages, true, false);
    m_languages->setSelectedLanguages(languages);
    connect(m_languages, &LanguageSelectionWidget::languagesChanged, this,
            [this](const QStringList& chosen) { m_updateButton->setEnabled(!chosen.isEmpty()); });
    m_cancelButton->setFocus();
}

ChangeApprovedFlagsDialog::~ChangeApprovedFlagsDialog() = default;

// Widgets get the dialog or the group frame as parent, so Qt deletes them with the dialog and the
// member pointers need no cleanup.
void ChangeApprovedFlagsDialog::setupUi()
{
    setObjectName(QStringLiteral("ChangeApprovedFlagsDialog"));
    setWindowTitle(tr("Change Approved flag"));
    resize(355, 233);
    keepTitleWhole(this);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    QMargins margins = outer->contentsMargins();
    margins.setBottom(6);
    outer->setContentsMargins(margins);

    // A layout made without a parent belongs to nobody until addLayout hands it to the outer one.
    auto* top = new QVBoxLayout;
    top->setObjectName(QStringLiteral("verticalLayout"));
    top->setSpacing(15);
    auto* heading = new QLabel(tr("<h2 style=\" margin-top:16px; margin-bottom:12px; margin-left:0px; "
                                  "margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" "
                                  "font-size:x-large; font-weight:600;\">Change Approved flag</span></h2>"),
                               this);
    heading->setObjectName(QStringLiteral("label"));
    top->addWidget(heading);

    auto* valueLayout = new QVBoxLayout;
    valueLayout->setObjectName(QStringLiteral("valueLayout"));
    valueLayout->setSpacing(6);
    m_valueGroupBox = new QFrame(this);
    m_valueGroupBox->setObjectName(QStringLiteral("valueGroupBox"));
    m_valueGroupBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* values = new QVBoxLayout(m_valueGroupBox);
    values->setObjectName(QStringLiteral("verticalLayout_3"));
    values->setSpacing(6);
    m_setFlag = new QRadioButton(tr("set flag"), m_valueGroupBox);
    m_setFlag->setObjectName(QStringLiteral("setFlag"));
    m_setFlag->setChecked(true);
    // Radio buttons exclude each other when they share a parent, so both must be made inside this
    // frame.
    m_clearFlag = new QRadioButton(tr("clear flag"), m_valueGroupBox);
    m_clearFlag->setObjectName(QStringLiteral("clearFlag"));
    values->addWidget(m_setFlag);
    values->addWidget(m_clearFlag);
    valueLayout->addWidget(m_valueGroupBox);
    top->addLayout(valueLayout);

    auto* languagesLayout = new QVBoxLayout;
    languagesLayout->setObjectName(QStringLiteral("languagesLayout"));
    languagesLayout->setSpacing(6);
    auto* languagesLabel = new QLabel(tr("Languages:"), this);
    languagesLabel->setObjectName(QStringLiteral("mLanguagesLabel"));
    languagesLayout->addWidget(languagesLabel);
    m_languages = new LanguageSelectionWidget(this);
    m_languages->setObjectName(QStringLiteral("mLanguages"));
    m_languages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    languagesLayout->addWidget(m_languages);
    top->addLayout(languagesLayout);
    outer->addLayout(top);

    m_changeSelectedOnly = new QCheckBox(tr("change selected items only"), this);
    m_changeSelectedOnly->setObjectName(QStringLiteral("changeSelectedOnly"));
    outer->addWidget(m_changeSelectedOnly);
    outer->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttonLayout"));
    buttons->addStretch();
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setMinimumWidth(85);
    // With auto-default off, Return pressed while Cancel has the focus goes on to the default
    // button, Update; Space still presses Cancel.
    m_cancelButton->setAutoDefault(false);
    m_updateButton = new QPushButton(tr("Update"), this);
    m_updateButton->setObjectName(QStringLiteral("updateButton"));
    m_updateButton->setMinimumWidth(85);
    m_updateButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_updateButton);
    outer->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_updateButton, &QPushButton::clicked, this, &QDialog::accept);

    // Each call puts its second widget after its first, so the calls follow the chain and need all
    // these widgets to exist.
    setTabOrder(m_cancelButton, m_updateButton);
    setTabOrder(m_updateButton, m_clearFlag);
    setTabOrder(m_clearFlag, m_languages);
    setTabOrder(m_languages, m_changeSelectedOnly);
}
