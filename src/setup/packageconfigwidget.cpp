/*
 * Builds one frame as a grid from a package and turns clicks, menu choices and drops into signals
 * that carry the package name. The constructor reads the package, adds the header row and then one
 * row per translation URL; both kinds of row go through addGridRow, which also styles the cells.
 * After that only the frame's background changes, while a drag is over it. The file mode decides
 * both what the drop helper is set up to take and whether a path button emits at once or opens a
 * menu first.
 */
#include "setup/packageconfigwidget.h"

#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "services/desktopinteraction.h"
#include "widgets/elidedlabel.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

// The leading dots make these exact class selectors. A plain `QFrame` selector would also match
// subclasses such as QLabel, and the labels inside the frame would be painted with the background
// too.
QString frameStyleSheet(bool highlighted)
{
    return QStringLiteral(
               ".QFrame, .LanguageSelectionWidget, .PackageConfigWidget { background: %1; border-radius: 6px }")
        .arg(highlighted ? severityColors().value(1) : themePanelColor());
}

// The colour is read on each call, which is why addGridRow hands over the function itself: a
// finished string would keep the colour of the theme it was made under.
QString labelStyleSheet()
{
    return QStringLiteral("QLabel,ElidedLabel { border: 1px solid %1; padding: 1px }").arg(themeSeparatorColor());
}

QString buttonStyleSheet()
{
    return QStringLiteral("QPushButton:hover, QToolButton:hover { background:palette(light) }")
        + flatButtonStyleSheet();
}

QToolButton* iconButton(QWidget* parent, const QString& icon)
{
    auto* button = new QToolButton(parent);
    button->setIcon(createSvgIcon(icon));
    return button;
}

} // namespace

// `m_dropHandler` is declared before `m_fileMode` and so initialised first; its mode has to come
// from the parameter, as the member has no value yet.
PackageConfigWidget::PackageConfigWidget(QWidget* parent, TranslationPackage* package, FileMode fileMode)
    : QFrame(parent)
    , m_grid(new QGridLayout(this))
    , m_packageName(package->name())
    , m_dropHandler(this, fileMode == FileMode::LanguageDir ? DragDropHelper::Folders : DragDropHelper::AnyPath)
    , m_fileMode(fileMode)
{
    setHighlighted(false);
    // Only the column of names and paths stretches, so it takes the spare width and the buttons
    // stay at the right edge.
    m_grid->setColumnStretch(1, 100);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(6);
    // Rows are appended in call order, so the header has to be added before the languages.
    addHeaderRow();
    const PropertyListT<TranslationUrl>* urls = package->translationUrls();
    for (int i = 0; i < urls->count(); ++i)
        addLanguageRow(urls->at(i)->language(), urls->at(i)->path());
    connect(&m_dropHandler, &DragDropHelper::filesDropped, this,
            [this](const QStringList& paths) { emit filesDropped(paths, m_packageName); });
}

PackageConfigWidget::~PackageConfigWidget() = default;

void PackageConfigWidget::setHighlighted(bool highlighted)
{
    // The flag is captured by value, so the callable stays valid after this method has returned.
    setThemeAwareStyleSheet(
        this, [highlighted] { return frameStyleSheet(highlighted); }, true);
}

void PackageConfigWidget::addGridRow(QWidget* first, QWidget* second, QWidget* third, QWidget* fourth)
{
    // An empty QGridLayout already reports one row, so the header lands in row 1, the first
    // language in row 2, and row 0 stays empty.
    const int row = m_grid->rowCount();
    m_grid->addWidget(first, row, 0, Qt::AlignRight);
    m_grid->addWidget(second, row, 1);
    setThemeAwareStyleSheet(second, labelStyleSheet);
    m_grid->addWidget(third, row, 2);
    setThemeAwareStyleSheet(third, buttonStyleSheet);
    // Language rows pass no fourth widget, which leaves column 3 to the header's remove button.
    if (fourth) {
        m_grid->addWidget(fourth, row, 3);
        setThemeAwareStyleSheet(fourth, buttonStyleSheet);
    }
}

void PackageConfigWidget::addHeaderRow()
{
    auto* caption = new QLabel(QStringLiteral("<b>Package name:</b>"), this);
    // A package name comes from the user or a project file: never markup of its own.
    auto* name = new QLabel(QStringLiteral("<b>") + m_packageName.toHtmlEscaped() + QStringLiteral("</b>"), this);
    name->setObjectName(QStringLiteral("packageName"));
    name->setTextFormat(Qt::RichText);
    QToolButton* rename = iconButton(this, IconPaths::SmallPen);
    rename->setObjectName(QStringLiteral("renamePackageButton"));
    rename->setToolTip(tr("Rename package"));
    QToolButton* remove = iconButton(this, IconPaths::SmallTrash);
    remove->setObjectName(QStringLiteral("removePackageButton"));
    remove->setToolTip(tr("Remove package"));
    connect(rename, &QToolButton::clicked, this, [this] { emit renamePackageClicked(m_packageName); });
    connect(remove, &QToolButton::clicked, this, [this] { emit removePackageClicked(m_packageName); });
    addGridRow(caption, name, rename, remove);
}

void PackageConfigWidget::addLanguageRow(const QString& language, const QString& path)
{
    auto* code = new QLabel(this);
    code->setTextFormat(Qt::PlainText);
    code->setText(language);
    // Eliding on the left keeps the end of a long path visible, where the file name is.
    auto* pathLabel =
        new ElidedLabel(path.isEmpty() ? QStringLiteral("<please select path>") : path, this, Qt::ElideLeft);
    pathLabel->setObjectName(QStringLiteral("path_") + language);
    pathLabel->setTextFormat(Qt::PlainText);
    // An empty path means nothing is bound yet: the hint is shown in red and gets no context menu,
    // as there is no path to copy or show.
    if (path.isEmpty()) {
        QPalette palette = pathLabel->palette();
        palette.setColor(QPalette::All, QPalette::Text, Qt::red);
        palette.setColor(QPalette::All, QPalette::WindowText, Qt::red);
        pathLabel->setPalette(palette);
    } else {
        pathLabel->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pathLabel, &QWidget::customContextMenuRequested, this, [this, pathLabel, path](const QPoint& position) {
            showPathContextMenu(path, pathLabel->mapToGlobal(position));
        });
    }
    QToolButton* button = iconButton(this, IconPaths::SmallFolder);
    button->setObjectName(QStringLiteral("pathButton_") + language);
    connect(button, &QToolButton::clicked, this, [this, language, button] { pathButtonClicked(language, button); });
    addGridRow(code, pathLabel, button);
}

void PackageConfigWidget::pathButtonClicked(const QString& language, QAbstractButton* button)
{
    if (m_fileMode == FileMode::LanguageDir) {
        emit setDirectoryClicked(m_packageName, language);
        return;
    }
    // The menu lives on the stack but is a child of the button, and its actions emit while `exec`
    // is still running. A receiver must not destroy this frame directly, or the menu would be
    // deleted as a child; it has to wait until this handler has returned.
    QMenu menu(button);
    menu.setObjectName(QStringLiteral("pathMenu"));
    menu.addAction(tr("Select existing file..."), this,
                   [this, language] { emit setExistingFileClicked(m_packageName, language); });
    menu.addAction(tr("Set new file..."), this, [this, language] { emit setNewFileClicked(m_packageName, language); });
    menu.exec(button->mapToGlobal(QPoint(0, 0)));
}

void PackageConfigWidget::showPathContextMenu(const QString& path, const QPoint& globalPosition)
{
    QMenu menu(this);
    menu.addAction(tr("Copy path"), this, [path] { QGuiApplication::clipboard()->setText(path); });
    menu.addAction(DesktopInteraction::showInFileManagerLabel(), this,
                   [this, path] { DesktopInteraction::showInFileManager(this, path); });
    menu.exec(globalPosition);
}

void PackageConfigWidget::dragEnterEvent(QDragEnterEvent* event)
{
    m_dropHandler.dragEnterEvent(event);
    // The helper decides whether the drag is acceptable; the highlight only follows its answer.
    if (event->isAccepted())
        setHighlighted(true);
}

void PackageConfigWidget::dragMoveEvent(QDragMoveEvent* event)
{
    m_dropHandler.dragMoveEvent(event);
}

void PackageConfigWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    QFrame::dragLeaveEvent(event);
    setHighlighted(false);
}

void PackageConfigWidget::dropEvent(QDropEvent* event)
{
    // A drop ends the drag without a leave event, so the highlight has to be cleared here as well.
    setHighlighted(false);
    m_dropHandler.dropEvent(event);
}
