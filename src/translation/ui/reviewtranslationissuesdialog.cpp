/*
 * Presents the result of a consistency check as a list of proposed changes and applies them when
 * the dialog is accepted. The constructor builds the frame of the dialog first and then fills the
 * grid with one of three things: a note that nothing was found, a note that the result does not
 * fit the project, or a block of rows per translation ID. The row objects in issueRows carry the
 * proposals; applyChanges() walks them on acceptance, and a rejected dialog leaves the project
 * alone. Clipboard and feedback both use the text of the stored result.
 */
#include "translation/ui/reviewtranslationissuesdialog.h"

#include "core/clipboard.h"
#include "model/conceptnode.h"
#include "model/project.h"
#include "properties/gundomacroguard.h"
#include "properties/gundostack.h"
#include "properties/propertystring.h"
#include "shell/themecolors.h"
#include "translation/ui/consistencycheckfeedbackdialog.h"
#include "translation/ui/reviewtranslationissuewidget.h"
#include "widgets/dialoganswerer.h"
#include "widgets/eventfilters.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"
#include "widgets/widgethelpers.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Looks texts up in the "QDialog" translation context; a translation filed under another context
// would not be found.
QString dialogText(const char* text)
{
    return QCoreApplication::translate("QDialog", text);
}

} // namespace

ReviewTranslationIssuesDialog::ReviewTranslationIssuesDialog(QWidget* parent, QSharedPointer<Project> project,
                                                             const ConsistencyCheckResultList& result)
    : QDialog(parent, Qt::Sheet)
    , project(std::move(project))
    , checkResult(result)
{
    setObjectName(QStringLiteral("ReviewTranslationIssuesDialog"));
    setWindowTitle(QStringLiteral("Verilux results"));
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(createTitleRow());

    if (!result.warning().isEmpty())
        layout->addWidget(createWarning(result.warning()));
    // The grid and the button row must both exist before the branches below, which fill m_grid and
    // change the buttons. The order of the calls is also the order from top to bottom in the
    // dialog.
    m_grid = createIssueArea();
    layout->addWidget(createButtonRow());

    if (result.isEmpty()) {
        m_messageLabel = new QLabel(dialogText("no issues found!"), m_grid->parentWidget());
        m_grid->addWidget(m_messageLabel, 0, 0, 1, 4);
        resize(400, 200);
        // With nothing to copy or apply, only the rejecting button stays, renamed to "Close".
        m_copyButton->hide();
        m_okButton->hide();
        m_cancelButton->setText(dialogText("Close"));
        m_cancelButton->setFocus(Qt::OtherFocusReason);
    } else if (!canShow()) {
        m_messageLabel = new QLabel(dialogText("invalid result received!"), m_grid->parentWidget());
        m_grid->addWidget(m_messageLabel, 0, 0, 1, 4);
        resize(400, 200);
    } else {
        addIssueRows(result);
        resize(800, 600);
    }
    // rowCount() is the index just past the last row, so an empty row below the content takes the
    // spare height and the content stays at the top. With only a message in row 0, row 1 gets the
    // stretch.
    m_grid->setRowStretch(m_grid->rowCount(), 100);
}

QWidget* ReviewTranslationIssuesDialog::createTitleRow()
{
    auto* title = new QLabel(QStringLiteral("<h2>Verilux results</h2>"), this);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_feedbackButton = new QPushButton(this);
    m_feedbackButton->setObjectName(QStringLiteral("feedbackButton"));
    m_feedbackButton->setIcon(createSvgIcon(QStringLiteral(":fnb_icons/toolbar/comments.svg")));
    m_feedbackButton->setToolTip(QStringLiteral("Send Feedback..."));
    ToolTipOnEnter::install(m_feedbackButton);
    setThemeAwareStyleSheet(m_feedbackButton, flatHoverButtonStyleSheet);
    connect(m_feedbackButton, &QPushButton::clicked, this, &ReviewTranslationIssuesDialog::sendFeedback);
    return createHBoxContainer(this, title, m_feedbackButton);
}

QLabel* ReviewTranslationIssuesDialog::createWarning(const QString& text)
{
    auto* warning = new QLabel(dialogText("Warning: ") + text, this);
    // The warning comes with the result, so it is shown literally and any markup in it is not
    // interpreted.
    warning->setTextFormat(Qt::PlainText);
    warning->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    warning->setAlignment(Qt::AlignLeft);
    setThemeAwareStyleSheet(
        warning,
        [] {
            return QStringLiteral(
                       "QLabel { font-size: 10px; background-color: %1; padding: 5px; border: 1px solid %2; }")
                .arg(severityColors().value(1), hintColor().name());
        },
        true);
    return warning;
}

void ReviewTranslationIssuesDialog::addIssueRows(const ConsistencyCheckResultList& result)
{
    auto* yours = new QLabel(dialogText("<h4>Your project</h4>"), m_grid->parentWidget());
    auto* proposed = new QLabel(dialogText("<h4>Proposed change</h4>"), m_grid->parentWidget());
    m_grid->addWidget(yours, 0, 1, Qt::AlignTop);
    m_grid->addWidget(proposed, 0, 3, Qt::AlignTop);
    const QString primary = this->project->primaryLanguageProperty()->value();
    for (const QString& id : result.translationIds()) {
        const QList<ConsistencyCheckIssue> issues = result.issues(id);
        // The concept is looked up through the first issue of the ID and then serves all of its
        // issues. An ID without a concept in the project is skipped before its separator is added;
        // it gets no row object, so applyChanges() does not touch it either.
        ConceptNode* conceptNode = issues.isEmpty() ? nullptr : issues.first().findConcept(this->project);
        if (!conceptNode)
            continue;
        // Read anew in each pass, since the block before may have added rows to the grid. The
        // headings fill row 0, so the first separator goes into row 1.
        const int row = m_grid->rowCount();
        auto* separator = new QFrame(m_grid->parentWidget());
        separator->setFrameShape(QFrame::HLine);
        setThemeAwareStyleSheet(
            separator,
            [] {
                return QStringLiteral("border: 1 solid %1; border-left: 0; border-right: 0; border-top: 0")
                    .arg(hintColor().name());
            },
            true);
        m_grid->addWidget(separator, row, 0, 1, 4);
        m_grid->setRowMinimumHeight(row, 30);
        auto* issueRow = new ReviewTranslationIssueWidget(m_grid);
        issueRow->setIssues(conceptNode, primary, issues);
        issueRows.append(issueRow);
    }
}

ReviewTranslationIssuesDialog::~ReviewTranslationIssuesDialog()
{
    // The row objects are deleted here, before the base class destroys the child widgets, so the
    // grid they were given still exists at this point.
    qDeleteAll(issueRows);
}

// Rows can be shown only for a project with a source language and a result in exactly one language
// that the project contains. A result in "de" and "fr" fails on the count. The size check also
// protects the first() call after it, which needs a non-empty list.
bool ReviewTranslationIssuesDialog::canShow() const
{
    if (!project)
        return false;
    const QString primary = project->primaryLanguageProperty()->value();
    return !primary.isEmpty() && checkResult.languages().size() == 1
        && project->languageCodes(LanguageSet::WithFiles).contains(checkResult.languages().first());
}

QGridLayout* ReviewTranslationIssuesDialog::createIssueArea()
{
    auto* scrollArea = new QScrollArea(this);
    scrollArea->setWidgetResizable(true);
    // Created without a parent because setWidget() below takes ownership. The grid is installed
    // before that call, as QScrollArea expects a widget that already has its layout.
    auto* frame = new QFrame;
    frame->setMinimumSize(400, 400);
    frame->setBackgroundRole(QPalette::Base);
    frame->setAutoFillBackground(true);
    auto* grid = new QGridLayout(frame);
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 50);
    grid->setColumnStretch(3, 50);
    scrollArea->setWidget(frame);
    layout()->addWidget(scrollArea);
    return grid;
}

QWidget* ReviewTranslationIssuesDialog::createButtonRow()
{
    auto* row = new QWidget(this);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* cost = new QLabel(checkResult.costText(), row);
    cost->setObjectName(QStringLiteral("costLabel"));
    setThemeAwareStyleSheet(
        cost, [] { return QStringLiteral("QWidget { color: %1; }").arg(hintColor().name()); }, true);
    buttons->addWidget(cost);
    buttons->addStretch(100);
    m_copyButton = new QPushButton(dialogText("Copy to clipboard"), row);
    m_copyButton->setAutoDefault(false);
    buttons->addWidget(m_copyButton);
    buttons->addSpacing(30);
    m_okButton = new QPushButton(dialogText("Ok"), row);
    m_okButton->setMinimumWidth(80);
    m_okButton->setAutoDefault(false);
    // Enter accepts the dialog. Auto-default is off for all three buttons, so moving the focus to
    // Copy or Cancel does not make that button the default instead.
    m_okButton->setDefault(true);
    buttons->addWidget(m_okButton);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), row);
    m_cancelButton->setMinimumWidth(80);
    m_cancelButton->setAutoDefault(false);
    buttons->addWidget(m_cancelButton);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_copyButton, &QPushButton::clicked, this, &ReviewTranslationIssuesDialog::copyToClipboard);
    // Changes hang on the accepted signal rather than on the button, so every way of accepting the
    // dialog applies them and rejecting never does.
    connect(this, &QDialog::accepted, this, &ReviewTranslationIssuesDialog::applyChanges);
    return row;
}

void ReviewTranslationIssuesDialog::copyToClipboard()
{
    auto data = std::make_unique<QMimeData>();
    data->setText(checkResult.toText(project));
    // Ownership of the data passes to the clipboard; it must not be used here afterwards.
    IClipboard::instance()->setMimeData(std::move(data));
}

void ReviewTranslationIssuesDialog::sendFeedback()
{
    ConsistencyCheckFeedbackDialog dialog(this, checkResult.toText(project));
    DialogAnswerer::runModal(dialog);
}

void ReviewTranslationIssuesDialog::applyChanges()
{
    if (!project)
        return;
    // The guard lives until the method returns, so the changes of all rows fall into one undo
    // macro. It must be created before the loop.
    GUndoMacroGuard guard(project->undoStack(), tr("change translations"), true);
    for (ReviewTranslationIssueWidget* row : std::as_const(issueRows))
        row->applyChanges();
}
