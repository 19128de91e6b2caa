/*
 * Builds the frame for one hint and turns each click in it into a signal followed by an effect.
 * The constructor makes the horizontal layout first, because the text, the solutions and the close
 * button are all added to it. A dismissal hides the box, emits dismissed and then writes to an
 * ignore list, either at once or after a choice in a menu. Solutions are reported and then run;
 * links are reported, tracked and then opened.
 */
#include "services/ghelpbox.h"

#include "core/gsettings.h"
#include "core/metrics.h"
#include "services/iprojectignorelist.h"
#include "widgets/gglobalignorelist.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"
#include "widgets/linkopening.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

GHelpBox::GHelpBox(const GHelpItem& item, IProjectIgnoreList* projectIgnoreList, QWidget* parent)
    : QFrame(parent)
    , m_item(item)
    , m_projectIgnoreList(projectIgnoreList)
{
    const int type = m_item.type();
    // The function captures the type by value, so it needs nothing from the box when it is called.
    setThemeAwareStyleSheet(this, [type] { return helpBoxStyleSheet(type); });

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);

    addTextLabel();
    if (!m_item.solutions().isEmpty())
        addSolutionButtons();
    // Without this button an error cannot be dismissed by the user; it goes after a solution click
    // or when its owner removes it.
    if (m_item.type() != GHelpItem::Error)
        addCloseButton();

    GSettings settings;
    // This check governs only the usage event and the record of the id; the box is built either
    // way.
    if (settings.shouldDisplayHelpItem(m_item.id())) {
        Metrics::track(QStringLiteral("help item displayed"), {{QStringLiteral("id"), m_item.id()}});
        settings.addDisplayedHelpItem(m_item.id());
    }
}

GHelpBox::~GHelpBox() = default;

void GHelpBox::addTextLabel()
{
    QString text = m_item.text();
    // Puts the theme's link colour into each anchor: "<a href='x'>" becomes "<a style='color: ...'
    // href='x'>". The match is case-sensitive and needs the space, so "<A href" keeps the default
    // colour.
    text.replace(QLatin1String("<a "), QStringLiteral("<a style='color: %1' ").arg(linkColor()));

    auto* label = new QLabel(this);
    label->setTextFormat(Qt::RichText);
    label->setText(text);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    label->setMinimumWidth(200);
    label->setContentsMargins(12, 12, 12, 12);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                   | Qt::LinksAccessibleByKeyboard);
    // With this on, QLabel would open web links itself and not emit linkActivated, which would
    // bypass the reporting and the filter in the slot.
    label->setOpenExternalLinks(false);
    m_layout->addWidget(label, 0);
    connect(label, &QLabel::linkActivated, this, &GHelpBox::linkActivated);
}

void GHelpBox::addSolutionButtons()
{
    auto* column = new QVBoxLayout();
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(6);
    m_layout->addLayout(column);

    const QList<GHelpItem::Solution> solutions = m_item.solutions();
    for (int index = 0; index < solutions.size(); ++index) {
        auto* button = new QPushButton(solutions.at(index).text(), this);
        button->setFocusPolicy(Qt::NoFocus);
        column->addWidget(button);
        // The button's id is its position in the solutions list; solutionButtonClicked uses it
        // directly as an index.
        m_buttonGroup.addButton(button, index);
    }
    column->addStretch(100);

    // A click hides the box, then reports the solution, then runs it.
    connect(&m_buttonGroup, &QButtonGroup::idClicked, this, &QWidget::hide);
    // Qt calls slots in the order they were connected, so this connection must stay after the one
    // to hide.
    connect(&m_buttonGroup, &QButtonGroup::idClicked, this, &GHelpBox::solutionButtonClicked);
}

void GHelpBox::addCloseButton()
{
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("closeButton"));
    button->setIcon(createSvgIcon(IconPaths::SmallClear));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; } "
                                         "QPushButton:hover { border: none; background: rgba(0,0,0,0.1); }"));
    button->setFixedSize(22, 22);
    button->setFocusPolicy(Qt::NoFocus);
    m_layout->addWidget(button, 0, Qt::AlignTop);
    connect(button, &QPushButton::clicked, this, &GHelpBox::closeClicked);
}

void GHelpBox::closeClicked()
{
    switch (m_item.ignoreAction()) {
    case GHelpItem::IgnoreGloballyOrInProject:
        // Without a project list there is nothing to choose between, so the case falls through and
        // ignores the hint globally with no menu.
        if (m_projectIgnoreList) {
            popupCloseMenu(tr("Ignore in project"), &GHelpBox::ignoreInProject, tr("Ignore always"),
                           &GHelpBox::ignoreGlobally);
            return;
        }
        [[fallthrough]];
    case GHelpItem::IgnoreGlobally:
        hide();
        ignoreGlobally();
        return;
    case GHelpItem::IgnoreGloballyOrRemindMeLater:
        popupCloseMenu(tr("Remind me later"), &GHelpBox::remindMeLater, tr("Don't show again"),
                       &GHelpBox::ignoreGlobally);
        return;
    }
    // Any other ignore action: the close button does nothing.
}

// Takes the two choices as member function pointers, so closeClicked decides what each entry does
// and this method only shows them. Closing the menu without a choice leaves the box visible and
// emits nothing.
void GHelpBox::popupCloseMenu(const QString& first, void (GHelpBox::*firstSlot)(), const QString& second,
                              void (GHelpBox::*secondSlot)())
{
    // Not a modal loop: the choice arrives as the action's signal. The menu goes when closed.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The box is the context object, so the connection ends with it. The menu is also its child,
    // and goes with the box if that is deleted while the menu is open.
    connect(menu->addAction(first), &QAction::triggered, this, [this, firstSlot] {
        hide();
        (this->*firstSlot)();
    });
    connect(menu->addAction(second), &QAction::triggered, this, [this, secondSlot] {
        hide();
        (this->*secondSlot)();
    });
    menu->popup(QCursor::pos());
}

void GHelpBox::ignoreInProject()
{
    emit dismissed(m_item.id(), QStringLiteral("project"));
    if (m_projectIgnoreList)
        m_projectIgnoreList->ignore(m_item.id());
}

void GHelpBox::ignoreGlobally()
{
    emit dismissed(m_item.id(), QStringLiteral("global"));
    GGlobalIgnoreList::instance()->ignorePermanently(m_item.id());
}

void GHelpBox::remindMeLater()
{
    emit dismissed(m_item.id(), QStringLiteral("later"));
    GGlobalIgnoreList::instance()->ignoreTemporarily(m_item.id());
}

void GHelpBox::solutionButtonClicked(int id)
{
    const QString itemId = m_item.id();
    // Copied before the signal goes out, so the solution that runs does not depend on what the
    // listeners do.
    const GHelpItem::Solution solution = m_item.solutions().at(id);
    emit solutionTriggered(itemId, id);
    solution.trigger();
}

void GHelpBox::linkActivated(const QString& url)
{
    emit urlClicked(m_item.id(), url);
    Metrics::track(QStringLiteral("help item url clicked"),
                   {{QStringLiteral("id"), m_item.id()}, {QStringLiteral("url"), url}});
    // Hint texts may come from the server: only web, mail and the program's own links open.
    openClickedLink(QUrl(url, QUrl::TolerantMode));
}
