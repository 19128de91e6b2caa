/*
 * Implements small building blocks that views and dialogs share, mostly Qt widgets with one
 * changed behaviour. The item views let their base class paint first and then draw a hint over the
 * empty viewport with one common function. The line edit spreads its behaviour over four events
 * that share a flag, so their order matters there.
 */
#include "views/smallwidgets.h"

#include "shell/themecolors.h"
#include "shell/themestylesheets.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- CopyableLabel

CopyableLabel::CopyableLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Text that looks like markup is shown literally instead of being interpreted.
    setTextFormat(Qt::PlainText);
}

CopyableLabel::CopyableLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextFormat(Qt::PlainText);
}

CopyableLabel::~CopyableLabel() = default;

void CopyableLabel::copy()
{
    // Without this check, copying with nothing selected would replace the clipboard's content with
    // an empty text.
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Clipboard);
}

// ---------------------------------------------------------------- LineEditWithAutoSelect

LineEditWithAutoSelect::LineEditWithAutoSelect(QWidget* parent)
    : QLineEdit(parent)
{
}

LineEditWithAutoSelect::~LineEditWithAutoSelect() = default;

void LineEditWithAutoSelect::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Set on each focus gain, so reaching the line with Tab leaves clicks with their normal
    // effect. The focus event comes before the press of the same click, which is why the press can
    // rely on the flag.
    m_selectOnClick = event->reason() == Qt::MouseFocusReason;
}

void LineEditWithAutoSelect::mousePressEvent(QMouseEvent* event)
{
    // The base class places the cursor and drops the selection, so selecting everything has to
    // come after it.
    QLineEdit::mousePressEvent(event);
    if (m_selectOnClick)
        selectAll();
}

void LineEditWithAutoSelect::mouseMoveEvent(QMouseEvent* event)
{
    // The drag of the focusing click must not shrink the selection.
    if (m_selectOnClick)
        return;
    QLineEdit::mouseMoveEvent(event);
}

void LineEditWithAutoSelect::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    // The focusing click ends here; the next press and drag behave as in a plain line edit.
    m_selectOnClick = false;
}

// ---------------------------------------------------------------- UsageHint

UsageHint::UsageHint(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->setSpacing(20);
    // This stretch and the equal one at the end keep label and button in the vertical middle.
    layout->addStretch(1);

    m_label = new QLabel(this);
    setThemeAwareStyleSheet(m_label, hintTextStyleSheet);
    QFont font = m_label->font();
    // A label font of 10 points becomes 14.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    m_label->setFont(font);
    layout->addWidget(m_label, 0, Qt::AlignHCenter);

    m_button = new QToolButton(this);
    // Remembered before setButton can change it, as the fallback for icons without a size.
    m_defaultIconSize = m_button->iconSize();
    m_button->hide();
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid palette(mid); padding: 2px } "
                                           "QToolButton:pressed { background-color: palette(mid) }"));
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

UsageHint::~UsageHint() = default;

void UsageHint::setText(const QString& text)
{
    m_label->setText(text);
}

QString UsageHint::text() const
{
    return m_label->text();
}

void UsageHint::setButton(const QString& iconPath, const QString& text, QObject* context, std::function<void()> action)
{
    const QIcon icon = createSvgIcon(iconPath);
    m_button->setIcon(icon);
    m_button->setText(text);
    // An empty text gives a button with the icon alone, without room for a caption.
    m_button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    // Only the first reported size counts; the button is not fitted to the others.
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    if (!sizes.isEmpty() && sizes.first().isValid()) {
        m_button->setIconSize(sizes.first());
    } else {
        // An icon that reports no size gets the button's default icon size.
        m_button->setIconSize(m_defaultIconSize);
    }
    m_button->show();
    // Without this, a click would run the earlier actions as well. On the first call the
    // connection is still empty and nothing happens.
    disconnect(m_connection);
    // The context object ends the connection when it is destroyed, so the action may use it
    // without a check of its own. An empty function is skipped, because calling one would throw.
    m_connection = connect(m_button, &QToolButton::clicked, context, [action = std::move(action)] {
        if (action)
            action();
    });
}

void UsageHint::hideButton()
{
    m_button->hide();
}

// ---------------------------------------------------------------- paintPlaceholder

void paintPlaceholder(QPaintDevice* device, const QString& text, Qt::Alignment flags)
{
    // Opens its own painter, so on a widget it must be called during a paint event and after any
    // other painter on that device has ended.
    QPainter painter(device);
    painter.setPen(hintColor());
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    painter.setFont(font);
    // Nobody has changed the new painter's viewport, so it covers the whole device and the
    // alignment refers to that area.
    painter.drawText(painter.viewport(), int(flags), text);
}

// ---------------------------------------------------------------- CustomListWidget

CustomListWidget::CustomListWidget(QWidget* parent)
    : QListWidget(parent)
{
}

CustomListWidget::~CustomListWidget() = default;

void CustomListWidget::setPlaceholderText(const QString& text)
{
    m_placeholderText = text;
}

void CustomListWidget::paintEvent(QPaintEvent* event)
{
    // The items and background come first; the hint would otherwise be painted over.
    QListWidget::paintEvent(event);
    if (count() == 0 && !m_placeholderText.isEmpty())
        paintPlaceholder(viewport(), m_placeholderText, Qt::AlignCenter);
}

// ---------------------------------------------------------------- CustomDelegate

CustomDelegate::CustomDelegate(QObject* parent, int role)
    : QStyledItemDelegate(parent)
    , m_role(role)
{
}

CustomDelegate::~CustomDelegate() = default;

void CustomDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The icon goes over the finished item. No room is reserved for it, so a long item text can
    // run beneath it.
    QStyledItemDelegate::paint(painter, option, index);
    // An index without a model counts as having no text and gets no icon.
    const QString text = index.model() ? index.data(m_role).toString() : QString();
    if (text.isEmpty())
        return;
    // Created on the first item that needs it and then shared by all delegates, rather than loaded
    // on each paint.
    static const QIcon warning = createSvgIcon(QStringLiteral(":fnb_icons/small-colored/warning.svg"));
    QRect rect = option.rect;
    // Leaves a strip 24 pixels wide, since both edges count: with right edge 199 the left one is
    // 176. The icon is centred in it over the full row height.
    rect.setLeft(option.rect.right() - 23);
    warning.paint(painter, rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

void setCustomDelegate(QAbstractItemView* view, int role)
{
    // setItemDelegate does not take ownership; the view deletes the delegate because it is passed
    // as its parent.
    view->setItemDelegate(new CustomDelegate(view, role));
}

// ---------------------------------------------------------------- DropTreeWidget

DropTreeWidget::DropTreeWidget(QWidget* parent)
    : QTreeWidget(parent)
    , m_dropHandler(this, DragDropHelper::AnyPath)
{
    connect(&m_dropHandler, &DragDropHelper::filesDropped, this, &DropTreeWidget::filesDropped);
}

DropTreeWidget::~DropTreeWidget() = default;

void DropTreeWidget::setPlaceholderText(const QString& text)
{
    m_placeholderText = text;
}

void DropTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // The three drag events go to the helper alone. The base class does not see them, so the
    // tree's built-in item dropping does not take part.
    m_dropHandler.dragEnterEvent(event);
}

void DropTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    m_dropHandler.dragMoveEvent(event);
}

void DropTreeWidget::dropEvent(QDropEvent* event)
{
    m_dropHandler.dropEvent(event);
}

void DropTreeWidget::mousePressEvent(QMouseEvent* event)
{
    // The event position is in viewport coordinates, as itemAt expects.
    if (!itemAt(event->position().toPoint()))
        clearSelection();
    QTreeWidget::mousePressEvent(event);
}

void DropTreeWidget::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    const int top = topLevelItemCount();
    // A single top-level item without children also counts as empty, so a tree showing just a bare
    // root still gets the hint. The child count is read only when that one item exists.
    if (top == 0 || (top == 1 && topLevelItem(0)->childCount() == 0))
        paintPlaceholder(viewport(), m_placeholderText, Qt::AlignCenter);
}
