#include "widgets/widgethelpers.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

template<typename Layout>
QWidget* createBoxContainer(QWidget* parent, const QList<QWidget*>& widgets, int spacing, int margin)
{
    auto* container = new QWidget(parent);
    auto* layout = new Layout(container);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets) {
        if (widget)
            layout->addWidget(widget); // re-parents it to the container
    }
    return container;
}

QWidget* createAlignedContainer(QWidget* parent, QWidget* widget, int margin, bool right)
{
    auto* container = new QWidget(parent);
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(margin, margin, margin, margin);
    if (right)
        layout->addStretch(100);
    layout->addWidget(widget);
    if (!right)
        layout->addStretch(100);
    return container;
}

int roundHalfAway(double value)
{
    return int(std::round(value));
}

/// Grows its window to the height the window's rows need at its width each time the window
/// shows or its layout is done again (a label's text changed).
class RowKeeper : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window's layout has done its part of a layout request when the filters see it.
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            growToRows(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void growToRows(QWidget* window)
    {
        QLayout* rows = window->layout();
        if (!rows || !rows->hasHeightForWidth())
            return;
        int needed = rows->totalHeightForWidth(window->width());
        if (needed <= window->height())
            return;
        // Not beyond the screen: the frame stays on it, moved up where the bottom would leave it.
        const QRect screen = window->screen() ? window->screen()->availableGeometry() : QRect();
        const int frame = window->frameGeometry().height() - window->height();
        if (screen.isValid())
            needed = std::min(needed, screen.height() - frame);
        window->resize(window->width(), needed);
        if (screen.isValid() && window->frameGeometry().bottom() > screen.bottom())
            window->move(window->x(), std::max(screen.top(), screen.bottom() + 1 - window->frameGeometry().height()));
    }
};

// A window's minimum width set by hand takes the place of its layout's: the layout would no
// longer keep its rows whole. The keeper sets the larger of the two whenever the layout has
// measured its rows again (a text set after the window was built).
class TitleKeeper : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            keep(static_cast<QWidget*>(watched));
        return false;
    }

    static void keep(QWidget* window)
    {
        int width = titleBarWidth(window);
        if (QLayout* rows = window->layout())
            width = std::max(width, rows->totalMinimumSize().width());
        if (window->minimumWidth() != width)
            window->setMinimumWidth(width);
    }
};

} // namespace

QWidget* createHBoxContainer(QWidget* parent, QWidget* first, QWidget* second, QWidget* third, int spacing, int margin)
{
    return createBoxContainer<QHBoxLayout>(parent, {first, second, third}, spacing, margin);
}

QWidget* createVBoxContainer(QWidget* parent, QWidget* first, QWidget* second, QWidget* third, int spacing, int margin)
{
    return createBoxContainer<QVBoxLayout>(parent, {first, second, third}, spacing, margin);
}

QWidget* createRightAlignedContainer(QWidget* parent, QWidget* widget, int margin)
{
    return createAlignedContainer(parent, widget, margin, true);
}

QWidget* createLeftAlignedContainer(QWidget* parent, QWidget* widget, int margin)
{
    return createAlignedContainer(parent, widget, margin, false);
}

QPixmap loadHiDpiPixmap(const QString& path, int width, int height, double devicePixelRatio)
{
    // A path without an extension gets "@2x" at its end rather than nowhere.
    QString path2x = path;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (dot > slash)
        path2x.insert(dot, QLatin1String("@2x"));
    else
        path2x.append(QLatin1String("@2x"));

    QPixmap pixmap;
    if (qFuzzyCompare(devicePixelRatio, 1.0) && QFileInfo::exists(path))
        pixmap.load(path);
    else if (!pixmap.load(path2x))
        pixmap.load(path); // no "@2x" picture: the plain one, scaled, beats an empty pixmap

    if (width < 1 || height < 1) {
        width = int(pixmap.width() / pixmap.devicePixelRatio());
        height = int(pixmap.height() / pixmap.devicePixelRatio());
    }
    const QSize target(roundHalfAway(width * devicePixelRatio), roundHalfAway(height * devicePixelRatio));
    if (!pixmap.isNull() && pixmap.size() != target) {
        pixmap = pixmap.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(devicePixelRatio);
    }
    return pixmap;
}

QLabel* createHelpLabel(const QString& text, QWidget* parent)
{
    // The text is plain: escaped first, so that only our own cell and row markup is rich.
    QString html = QLatin1String("<table><tr><td>") + text.toHtmlEscaped() + QLatin1String("</td></tr></table>");
    html.replace(QLatin1Char('|'), QLatin1String("</td><td>&nbsp;&nbsp;&nbsp;"));
    html.replace(QLatin1Char('\n'), QLatin1String("</td></tr><tr><td>"));
    auto* label = new QLabel(html, parent);
    label->setTextFormat(Qt::RichText);
    label->setProperty("type", QStringLiteral("helpLabel"));
    return label;
}

void copyToolTipsToBuddies(QWidget* widget)
{
    const QList<QLabel*> labels = widget->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (QWidget* buddy = label->buddy())
            label->setToolTip(buddy->toolTip());
    }
}

void alignLabelColumns(const QList<QLayout*>& layouts)
{
    int width = 0;
    auto consider = [&width](QLayoutItem* item) {
        if (item && item->widget())
            width = qMax(width, item->widget()->sizeHint().width());
    };
    for (QLayout* layout : layouts) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            for (int row = 0; row < grid->rowCount(); ++row)
                consider(grid->itemAtPosition(row, 0));
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            for (int row = 0; row < form->rowCount(); ++row)
                consider(form->itemAt(row, QFormLayout::LabelRole));
        }
    }
    for (QLayout* layout : layouts) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            grid->setColumnMinimumWidth(0, width);
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            if (form->rowCount() > 0) {
                if (QLayoutItem* item = form->itemAt(0, QFormLayout::LabelRole); item && item->widget())
                    item->widget()->setMinimumWidth(width);
            }
        }
    }
}

bool isInputWidget(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QSlider*>(widget) || qobject_cast<const QComboBox*>(widget);
}

void setTabOrderOfInputs(const QList<QWidget*>& widgets)
{
    QWidget* previous = nullptr;
    auto chain = [&previous](QWidget* widget) {
        if (!isInputWidget(widget))
            return;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    };
    for (QWidget* root : widgets) {
        if (!root)
            continue;
        chain(root);
        const QList<QWidget*> descendants = root->findChildren<QWidget*>();
        for (QWidget* child : descendants)
            chain(child);
    }
}

QWidget* previousFocusableWidget(QWidget* widget)
{
    if (!widget)
        return nullptr;
    // The focus chain is a ring: one round without a taker ends the walk.
    QWidget* current = widget;
    do {
        if (current->focusPolicy() != Qt::NoFocus)
            return current;
        current = current->previousInFocusChain();
    } while (current && current != widget);
    return nullptr;
}

QShortcut* addShortcut(QObject* receiver, const QKeySequence& key, const char* slot, bool ambiguousToo)
{
    auto* shortcut = new QShortcut(key, receiver);
    shortcut->setContext(Qt::WidgetShortcut);
    QObject::connect(shortcut, SIGNAL(activated()), receiver, slot);
    if (ambiguousToo)
        QObject::connect(shortcut, SIGNAL(activatedAmbiguously()), receiver, slot);
    return shortcut;
}

void scaleFontSize(QWidget* widget, double factor)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * factor);
    widget->setFont(font);
}

void setExpandingSizePolicy(QWidget* widget, bool horizontal, bool vertical)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setHorizontalPolicy(horizontal ? QSizePolicy::Expanding : QSizePolicy::Minimum);
    policy.setHorizontalStretch(horizontal ? 100 : 0);
    policy.setVerticalPolicy(vertical ? QSizePolicy::Expanding : QSizePolicy::Minimum);
    policy.setVerticalStretch(vertical ? 100 : 0);
    widget->setSizePolicy(policy);
}

bool hasEqualAdvances(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char(' '));
    if (width <= 0)
        return false;
    for (const char c : {'i', 'W', 'm', '0'}) {
        if (qAbs(metrics.horizontalAdvance(QLatin1Char(c)) - width) > width / 100)
            return false;
    }
    return true;
}

QFont equalAdvanceFont()
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (hasEqualAdvances(system))
        return system;
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family))
            continue;
        QFont candidate = system;
        candidate.setFamilies({family});
        if (hasEqualAdvances(candidate))
            return candidate;
    }
    return system;
}

QString titleBarText(const QWidget* window)
{
    // The window system plug-ins (xcb, wayland) hand the title on with the application's
    // display name after an em dash, unless the title already ends with it.
    const QString title = window->windowTitle();
    const QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty() || title.endsWith(name))
        return title;
    return title.isEmpty() ? name : title + QStringLiteral(" \u2014 ") + name;
}

int titleBarWidth(const QWidget* window)
{
    // Title bars draw the title in a bold font somewhat larger than the application's and
    // keep about 200 pixels for the window menu, the three window buttons and their margins.
    constexpr int controls = 200;
    QFont font = window->font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.1);
    else
        font.setPixelSize(int(std::ceil(font.pixelSize() * 1.1)));
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(titleBarText(window)))) + controls;
}

void keepTitleWhole(QWidget* window)
{
    TitleKeeper::keep(window);
    window->installEventFilter(new TitleKeeper(window));
}

void keepRowsWhole(QWidget* window)
{
    window->installEventFilter(new RowKeeper(window));
}
