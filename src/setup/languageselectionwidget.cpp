/*
 * Shows a list of languages as check boxes for several choices or radio buttons for one, and
 * reports each change by signal. setLanguages builds the buttons and files them by entry text; the
 * other methods find them through that table, so it runs before them. Up to forty entries go into
 * fixed columns of ten, while more are laid out in rows inside a scroll area and placed again when
 * its width changes. Clicks and programmatic changes both end in emitSelectionChanged, which picks
 * the signal by mode.
 */
#include "setup/languageselectionwidget.h"

#include "shell/themestylesheets.h"
#include "widgets/theme.h"

#include <algorithm>

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QString noneKey()
{
    // Serves both as the radio button's label and as its key in m_buttons. It is not added to
    // m_languages, so selectedLanguages passes over this entry and a checked "none" reads as an
    // empty selection.
    return QStringLiteral("none");
}

constexpr int rowsPerColumn = 10;
// More columns of ten than these make the panel wider than a dialog: rows then, scrolled.
constexpr int columnsUnscrolled = 4;
// The scrolled form's columns before the view has a width.
constexpr int firstColumns = 5;

// Radio buttons of one parent exclude each other, and Qt keeps the last one checked; taking
// that away for a moment lets a button be unchecked.
void setButtonChecked(QAbstractButton* button, bool checked)
{
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
}

/// Asks for the rows in view it holds at the least (ten), not for every row.
class LanguageScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        // The horizontal scroll bar is switched off, so the vertical bar's width is added to keep
        // the last column from being cut.
        const int width =
            widget() ? widget()->sizeHint().width() + verticalScrollBar()->sizeHint().width() : minimumWidth();
        return {std::max(width, minimumWidth()), minimumHeight()};
    }
};

} // namespace

LanguageSelectionWidget::LanguageSelectionWidget(QWidget* parent)
    : QFrame(parent)
{
    setThemeAwareStyleSheet(this, &groupFrameStyleSheet);
}

LanguageSelectionWidget::~LanguageSelectionWidget() = default;

// Call it once per widget: it installs the layout and adds to m_buttons without clearing what is
// there. The "none" entry applies to single selection only and counts towards the limit, so forty
// languages plus "none" already scroll.
void LanguageSelectionWidget::setLanguages(const QStringList& languages, bool multiSelection, bool noneEntry)
{
    m_languages = languages;
    m_multiSelection = multiSelection;
    auto* layout = new QHBoxLayout(this);

    QStringList entries = languages;
    const bool withNone = !multiSelection && noneEntry;
    if (withNone)
        entries.prepend(noneKey());
    const bool scrolled = entries.size() > rowsPerColumn * columnsUnscrolled;
    QWidget* host = this;
    auto* grid = new QGridLayout;
    if (scrolled) {
        m_scrollArea = new LanguageScrollArea(this);
        m_scrollArea->setObjectName(QStringLiteral("languageScrollArea"));
        m_scrollArea->setFrameShape(QFrame::NoFrame);
        m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollArea->setWidgetResizable(true);
        // The panel's own background shows through.
        m_scrollArea->viewport()->setAutoFillBackground(false);
        host = new QWidget;
        host->setObjectName(QStringLiteral("languageButtons"));
        host->setAutoFillBackground(false);
        grid->setContentsMargins(0, 0, 0, 0);
        host->setLayout(grid);
        m_rows = grid;
        layout->addWidget(m_scrollArea, 1);
    } else {
        layout->addLayout(grid);
    }
    for (int i = 0; i < entries.size(); ++i) {
        QAbstractButton* button = multiSelection ? static_cast<QAbstractButton*>(new QCheckBox(entries.at(i), host))
                                                 : new QRadioButton(entries.at(i), host);
        // The clicked signal comes from the user only; setChecked does not raise it. Methods that
        // change buttons from code therefore emit the selection themselves.
        connect(button, &QAbstractButton::clicked, this, &LanguageSelectionWidget::emitSelectionChanged);
        if (scrolled)
            m_ordered.append(button);
        else
            grid->addWidget(button, i % rowsPerColumn, i / rowsPerColumn);
        m_buttons.insert(entries.at(i), button);
    }
    if (scrolled) {
        int height = 0;
        for (const QAbstractButton* button : std::as_const(m_ordered)) {
            m_cellWidth = std::max(m_cellWidth, button->sizeHint().width());
            height = std::max(height, button->sizeHint().height());
        }
        const int spacing = std::max(0, grid->verticalSpacing());
        // QScrollArea wants the layout filled before setWidget, when the viewport has no useful
        // width yet, so a width that yields firstColumns is passed in.
        placeInRows(firstColumns * (m_cellWidth + std::max(0, grid->horizontalSpacing())));
        m_scrollArea->setWidget(host);
        // One column at the least, ten rows in view.
        m_scrollArea->setMinimumSize(m_cellWidth + m_scrollArea->verticalScrollBar()->sizeHint().width(),
                                     rowsPerColumn * (height + spacing) - spacing);
        m_scrollArea->viewport()->installEventFilter(this);
    }
    if (multiSelection && entries.size() > 3) {
        layout->addSpacing(20);
        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        auto* all = new QPushButton(tr("all"), this);
        auto* none = new QPushButton(tr("none"), this);
        for (QPushButton* button : {all, none}) {
            button->setFixedWidth(64);
            // Inside a dialog, push buttons are auto-default, and Enter could otherwise trigger
            // "all" or "none".
            button->setAutoDefault(false);
            column->addWidget(button);
        }
        column->addStretch(1);
        layout->addLayout(column);
        connect(all, &QPushButton::clicked, this, [this] { setAllChecked(true); });
        connect(none, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    }

    if (withNone) {
        QAbstractButton* none = m_buttons.value(noneKey());
        none->setFocus();
        none->setChecked(true);
    }
    layout->addStretch(0);
}

bool LanguageSelectionWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (m_scrollArea && watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        placeInRows(static_cast<QResizeEvent*>(event)->size().width());
    return QFrame::eventFilter(watched, event);
}

void LanguageSelectionWidget::placeInRows(int width)
{
    const int spacing = std::max(0, m_rows->horizontalSpacing());
    // The last column needs no gap after it, hence the spacing added to the width: 500 wide, cells
    // of 95 and a spacing of 6 give 506 / 101 = 5 columns. A view narrower than one cell still
    // gets one.
    const int columns = std::max(1, (width + spacing) / (m_cellWidth + spacing));
    if (columns == m_columns)
        return;
    // The empty column after the last one takes the spare width. With more columns it would hold
    // buttons, so its stretch is cleared first.
    if (m_columns > 0)
        m_rows->setColumnStretch(m_columns, 0);
    m_columns = columns;
    for (QAbstractButton* button : std::as_const(m_ordered))
        m_rows->removeWidget(button);
    // In reading order, so that scrolling down goes on where a row ends.
    for (int i = 0; i < m_ordered.size(); ++i)
        m_rows->addWidget(m_ordered.at(i), i / columns, i % columns);
    m_rows->setColumnStretch(columns, 1);
    // Rounds up to the first row below the buttons: 45 buttons in 4 columns fill rows 0 to 11, and
    // row 12 takes the spare height.
    m_rows->setRowStretch(int((m_ordered.size() + columns - 1) / columns), 1);
}

// Follows the order given to setLanguages, not the order of clicking.
QStringList LanguageSelectionWidget::selectedLanguages() const
{
    QStringList selected;
    for (const QString& language : m_languages) {
        const QAbstractButton* button = m_buttons.value(language);
        if (button && button->isChecked())
            selected.append(language);
    }
    return selected;
}

QString LanguageSelectionWidget::selectedLanguage() const
{
    const QStringList selected = selectedLanguages();
    if (selected.isEmpty() || selected.first() == noneKey())
        return QString();
    return selected.first();
}

void LanguageSelectionWidget::setSelectedLanguages(const QStringList& languages)
{
    // Exclusivity is off during each change, so in single selection the list should name one
    // language at most. Disabled buttons end up unchecked even when named, and an empty list
    // unchecks "none" too.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        setButtonChecked(it.value(), languages.contains(it.key()) && it.value()->isEnabled());
    emitSelectionChanged();
}

void LanguageSelectionWidget::setSelectedLanguage(const QString& language)
{
    const QString key = language.isEmpty() ? noneKey() : language;
    if (QAbstractButton* button = m_buttons.value(key)) {
        // Checked directly, so that radio buttons uncheck their siblings; check boxes keep their
        // other choices.
        button->setChecked(true);
        emitSelectionChanged();
        return;
    }
    // An unknown language, or an empty one without a "none" entry, clears the selection;
    // setAllChecked emits the signal here.
    setAllChecked(false);
}

void LanguageSelectionWidget::setAllChecked(bool checked)
{
    for (QAbstractButton* button : std::as_const(m_buttons))
        setButtonChecked(button, checked && button->isEnabled());
    emitSelectionChanged();
}

void LanguageSelectionWidget::setLanguagesEnabled(const QStringList& languages)
{
    bool unchecked = false;
    // Goes through m_languages, so the added "none" button stays enabled. A checked language that
    // gets disabled is unchecked with no replacement, and one signal after the loop covers all
    // such changes.
    for (const QString& language : std::as_const(m_languages)) {
        QAbstractButton* button = m_buttons.value(language);
        if (!button)
            continue;
        const bool enabled = languages.contains(language);
        button->setEnabled(enabled);
        if (!enabled && button->isChecked()) {
            setButtonChecked(button, false);
            unchecked = true;
        }
    }
    if (unchecked)
        emitSelectionChanged();
}

void LanguageSelectionWidget::emitSelectionChanged()
{
    if (m_multiSelection)
        emit languagesChanged(selectedLanguages());
    else
        emit languageChanged(selectedLanguage());
}
