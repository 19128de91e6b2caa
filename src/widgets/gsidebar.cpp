/*
 * Stacks foldable sections in a scroll area and stores their state. The mode chosen at
 * construction decides whether a splitter or a column layout holds the sections, and later calls
 * branch on which of the two exists. Boxes are also kept in a list, which is what saving and
 * restoring walk through; other widgets are only placed. Inside a box the title holds the open
 * state and the content's visibility follows it.
 */
#include "widgets/gsidebar.h"

#include "core/gsettingsbase.h"
#include "widgets/gexpandingtitle.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString expandedSuffix = QStringLiteral("-expanded");
const QString splitterSuffix = QStringLiteral("Splitter");

} // namespace

GSideBar::GSideBar(QWidget* parent, bool splitterMode)
    : QScrollArea(parent)
{
    // Exactly one of m_splitter and m_layout is set here and the other stays null; the other
    // methods rely on that to tell the modes apart.
    if (splitterMode) {
        m_splitter = new QSplitter(Qt::Vertical, this);
        m_splitter->setChildrenCollapsible(false);
        setWidget(m_splitter);
    } else {
        auto* column = new QWidget(this);
        m_layout = new QVBoxLayout(column);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
        setWidget(column);
    }
    setWidgetResizable(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &GSideBar::onScroll);
}

GSideBar::~GSideBar() = default;

void GSideBar::addBox(GSideBarBox* box)
{
    m_boxes.append(box);
    if (m_splitter)
        m_splitter->addWidget(box);
    else
        m_layout->addWidget(box, 0);
}

void GSideBar::addWidget(QWidget* widget)
{
    if (m_splitter)
        m_splitter->addWidget(widget);
    else
        m_layout->addWidget(widget, 0, Qt::AlignBottom);
}

void GSideBar::addStretch()
{
    if (m_layout)
        m_layout->addStretch(100);
}

void GSideBar::saveState(GSettingsBase& settings) const
{
    // The object name is the key, so boxes sharing a store need distinct names: a box named
    // "layers" is kept under "layers-expanded".
    for (const GSideBarBox* box : m_boxes) {
        if (box->isExpandable())
            settings.setValue(box->objectName() + expandedSuffix, box->isExpanded());
    }
    // Without a name the key would be the bare suffix, which other unnamed side bars would share.
    if (m_splitter && !objectName().isEmpty())
        settings.setValue(objectName() + splitterSuffix, m_splitter->saveState());
}

void GSideBar::restoreState(GSettingsBase& settings)
{
    // A box with no stored state opens, since the default is true.
    for (GSideBarBox* box : std::as_const(m_boxes))
        box->setExpanded(settings.value(box->objectName() + expandedSuffix, true).toBool());
    // With nothing stored the byte array is empty; QSplitter rejects it and keeps its present
    // sizes.
    if (m_splitter && !objectName().isEmpty())
        m_splitter->restoreState(settings.value(objectName() + splitterSuffix).toByteArray());
}

QSize GSideBar::minimumSizeHint() const
{
    // Without a scroll bar the whole content has to fit. Otherwise only the width must: content of
    // 200 by 600 with a bar 15 wide and no minimum height set gives 215 by 0.
    const QSize content = m_splitter ? m_splitter->minimumSizeHint() : m_layout->minimumSize();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return content;
    return {content.width() + verticalScrollBar()->sizeHint().width(), minimumHeight()};
}

void GSideBar::onScroll(int /*value*/)
{
}

GSideBarBox::GSideBarBox(const QString& title, QWidget* parent, int frameStyle)
    : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_title = new GExpandingTitle(title, this, frameStyle);
    m_layout->addWidget(m_title);
    // The lambda looks up m_content when the signal arrives, so it also works for content set
    // later.
    QObject::connect(m_title, &GExpandingTitle::toggleExpanded, this, [this](bool show) {
        if (m_content)
            m_content->setVisible(show);
    });

    // The empty widget gives setContentLayout something to work on before any content has been
    // set.
    setContentWidget(new QWidget);
    setThemeAwareStyleSheet(this, comboPopupStyleSheet);
}

GSideBarBox::~GSideBarBox() = default;

// The box takes ownership of the widget through the parent. It must not be the current content,
// which is deleted before the new one is put in; null leaves the box without content.
void GSideBarBox::setContentWidget(QWidget* widget)
{
    if (m_content) {
        m_layout->removeWidget(m_content);
        delete m_content;
    }
    m_content = widget;
    if (m_content) {
        m_content->setParent(this);
        m_layout->addWidget(m_content, 0);
    }
}

QLayout* GSideBarBox::contentLayout() const
{
    return m_content ? m_content->layout() : nullptr;
}

void GSideBarBox::setContentLayout(QLayout* layout)
{
    // A widget that already has a layout does not accept another, so replacing one calls for a new
    // content widget first.
    if (m_content)
        m_content->setLayout(layout);
}

void GSideBarBox::addTitleAction(QAction* action)
{
    m_title->addAction(action);
}

void GSideBarBox::setExpandable(bool expandable)
{
    m_title->setExpandable(expandable);
}

bool GSideBarBox::isExpandable() const
{
    return m_title->isExpandable();
}

void GSideBarBox::setExpanded(bool expanded)
{
    m_title->setExpanded(expanded);
    // The content is switched here as well, so the result does not depend on the title sending its
    // signal.
    if (m_content)
        m_content->setVisible(expanded);
}

bool GSideBarBox::isExpanded() const
{
    return m_title->isExpanded();
}

void GSideBarBox::setWidgetVisible(QWidget* widget, bool visible)
{
    widget->setVisible(visible);
    // The inner layout is activated first because the box's own layout takes its sizes from the
    // content.
    if (m_content && m_content->layout())
        m_content->layout()->activate();
    m_layout->activate();
}
