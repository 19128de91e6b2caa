/*
 * Offers two buttons, each with a description containing links, and turns a click into a new empty
 * project. The constructor first sets the descriptions with numbered placeholders and then has
 * insertDescriptionLinks put the addresses in. Both click handlers go through createEmptyProject
 * and differ only in the framework name; it uses the controller that the inherited enterPage
 * stored.
 */
#include "setup/reactrefinementpage.h"

#include "model/project.h"
#include "services/urlprovider.h"
#include "widgets/linkopening.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

ReactRefinementPage::ReactRefinementPage(QWidget* parent)
    : ProjectWizardPage(parent, QStringLiteral("ReactRefinement"))
{
    auto* horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setSpacing(30);
    horizontalLayout->addStretch(1);
    auto* column = new QVBoxLayout;
    horizontalLayout->addLayout(column);
    horizontalLayout->addStretch(1);
    column->addStretch(1);
    auto* title = new QLabel(tr("How do you extract text messages from source?"), this);
    title->setObjectName(QStringLiteral("label_5"));
    // Set before the style is applied, because Qt does not re-evaluate style sheet selectors on a
    // dynamic property when the property changes later.
    title->setProperty("type", QStringLiteral("title"));
    column->addWidget(title);
    auto* question = new QLabel(tr("Do you use a tool to extract all translatable text items from your application's "
                                   "source code and add them to the JSON translation file?"),
                                this);
    question->setObjectName(QStringLiteral("label_4"));
    question->setWordWrap(true);
    column->addWidget(question);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(20);
    m_formatJsButton = new QPushButton(tr("formatjs extract"), this);
    m_formatJsButton->setObjectName(QStringLiteral("formatJsButton"));
    m_formatJsButton->setMinimumSize(200, 60);
    // The placeholders stay in the label's text until insertDescriptionLinks replaces them: the
    // first is the website, the second the tutorial.
    m_formatJsDescription = new QLabel(tr("For more information check the <a href=\"%1\">formatjs website</a> and "
                                          "read our <a href=\"%2\">tutorial</a>."),
                                       this);
    m_formatJsDescription->setObjectName(QStringLiteral("formatJsDescription"));
    m_formatJsDescription->setMinimumWidth(450);
    m_manuallyButton = new QPushButton(tr("manually"), this);
    m_manuallyButton->setObjectName(QStringLiteral("manuallyButton"));
    m_manuallyButton->setMinimumSize(200, 60);
    m_manuallyDescription = new QLabel(tr("Select this option if you're manually adding translatable texts to the JSON "
                                          "file. Check this <a href=\"%1\">tutorial</a> for more information."),
                                       this);
    m_manuallyDescription->setObjectName(QStringLiteral("manuallyDescription"));
    // Both descriptions are handled alike: forced to rich text so that the anchors work, and
    // wrapped, since they are long sentences.
    for (QLabel* label : {m_formatJsDescription, m_manuallyDescription}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::RichText);
        // Through the kit, so that a link without an address (the web site's is not
        // configured) says why it does not open.
        label->setOpenExternalLinks(false);
        connect(label, &QLabel::linkActivated, this,
                [](const QString& link) { openClickedLink(QUrl(link, QUrl::TolerantMode)); });
    }
    grid->addWidget(m_formatJsButton, 0, 0);
    grid->addWidget(m_formatJsDescription, 0, 1);
    grid->addWidget(m_manuallyButton, 1, 0);
    grid->addWidget(m_manuallyDescription, 1, 1);
    column->addLayout(grid);
    column->addStretch(1);

    applyWizardPageStyle(this);
    // Needs both labels to exist with their placeholder texts.
    insertDescriptionLinks();
    connect(m_formatJsButton, &QPushButton::clicked, this, &ReactRefinementPage::formatJsClicked);
    connect(m_manuallyButton, &QPushButton::clicked, this, &ReactRefinementPage::manuallyClicked);
}

ReactRefinementPage::~ReactRefinementPage() = default;

// Uses the labels' current text as the template and overwrites it, so it may run only once. On a
// second run the placeholders are gone, and an encoded sequence such as %20 in an address could be
// taken for one.
void ReactRefinementPage::insertDescriptionLinks()
{
    const UrlProvider urls;
    const QString extract = QStringLiteral("react-formatjs-extract");
    // Both placeholders in one pass: a "%2" inside the first address stays as it is.
    const QString website = urls.externalUrl(extract).toString(QUrl::FullyEncoded).toHtmlEscaped();
    // Fully encoded first, then escaped for HTML, because the address lands inside a quoted
    // attribute; an ampersand between query items would otherwise be read as the start of an
    // entity.
    const QString tutorial = urls.tutorialsUrl(false, extract).toString(QUrl::FullyEncoded).toHtmlEscaped();
    m_formatJsDescription->setText(m_formatJsDescription->text().arg(website, tutorial));
    const QString manual =
        urls.tutorialsUrl(false, QStringLiteral("react-json")).toString(QUrl::FullyEncoded).toHtmlEscaped();
    m_manuallyDescription->setText(m_manuallyDescription->text().arg(manual));
}

// Shared end of both choices. A null project means that nothing was created, so no signal is sent
// and the page stays open for another try.
void ReactRefinementPage::createEmptyProject(const QString& framework)
{
    const QSharedPointer<Project> project = createProject(framework);
    if (!project)
        return;
    // The project is announced before the end of the flow: done makes the wizard show the
    // information page, and whoever receives the project should have it by then. The true says
    // that it has no translation files yet.
    emit newProject(project);
    emit done(true);
}

void ReactRefinementPage::formatJsClicked()
{
    // The same name also selects this option's links in insertDescriptionLinks.
    createEmptyProject(QStringLiteral("react-formatjs-extract"));
}

void ReactRefinementPage::manuallyClicked()
{
    createEmptyProject(QStringLiteral("react-json"));
}
