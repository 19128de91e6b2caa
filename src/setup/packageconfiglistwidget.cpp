/*
 * Shows one frame per translation package above a drop zone, and passes on what the user does
 * there as signals. setProject() rebuilds the whole content each time instead of updating it, so
 * pointers to frames or to the drop zone do not outlive the next call. Clicks and drops in the
 * frames are forwarded through queued connections. Drags over the list itself go through
 * m_dropHandler, which judges them, while the event handlers here only switch the highlight of the
 * drop zone.
 */
#include "setup/packageconfiglistwidget.h"

#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "model/translationpackage.h"
#include "properties/propertylistt.h"
#include "setup/packageconfigwidget.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QString dropZoneStyleSheet(bool highlighted)
{
    // The leading dot limits the rule to QFrame itself. Without it the QLabel inside, which is
    // derived from QFrame, would get a dashed border too.
    if (highlighted)
        return QStringLiteral(".QFrame { border: 2px dashed %1; border-radius: 6px; background: %2 }")
            .arg(themeBorderColor(), severityColors().value(1));
    return QStringLiteral(".QFrame { border: 2px dashed %1; border-radius: 6px }").arg(themeBorderColor());
}

QString dropZoneTextStyleSheet()
{
    return QStringLiteral("QWidget { color: %1; }").arg(themeBorderColor());
}

QString buttonStyleSheet()
{
    return QStringLiteral("QPushButton:hover, QToolButton:hover { background:palette(light) }")
        + flatButtonStyleSheet();
}

} // namespace

PackageConfigListWidget::PackageConfigListWidget(QWidget* parent)
    : QScrollArea(parent)
    , m_dropHandler(this, DragDropHelper::AnyPath)
{
    setWidgetResizable(true);
    // Drag events arrive at the viewport, and the scroll area hands them to the event handlers
    // below.
    viewport()->setAcceptDrops(true);
    setThemeAwareStyleSheet(
        this, [] { return QStringLiteral("QAbstractScrollArea { border: 1px solid palette(dark); }"); }, true);
    // The handler reports paths only, so an empty string fills the second argument, which the
    // frames supply in their own filesDropped signal.
    connect(&m_dropHandler, &DragDropHelper::filesDropped, this,
            [this](const QStringList& paths) { emit filesDropped(paths, QString()); });
}

PackageConfigListWidget::~PackageConfigListWidget() = default;

void PackageConfigListWidget::setProject(Project* project)
{
    // A null project is allowed: it counts as file mode with no packages, which leaves just the
    // drop zone.
    const IFrameworkInfo* info = project ? project->frameworkInfo() : nullptr;
    const FileMode fileMode = info ? info->fileMode() : FileMode::LanguageFile;
    if (fileMode == FileMode::LanguageDir)
        m_dropHandler.setMode(DragDropHelper::Folders);
    // The previous content stays in place until setWidget() replaces it further down.
    m_content = new QWidget(this);
    auto* layout = new QVBoxLayout(m_content);
    int packages = 0;
    if (project) {
        const PropertyListT<TranslationPackage>* list = project->translationPackages();
        packages = list->count();
        for (int i = 0; i < list->count(); ++i) {
            auto* frame = new PackageConfigWidget(m_content, list->at(i), fileMode);
            layout->addWidget(frame);
            // Queued: the dialog's action rebuilds the list, which destroys the sending frame.
            connect(frame, &PackageConfigWidget::renamePackageClicked, this,
                    &PackageConfigListWidget::renamePackageClicked, Qt::QueuedConnection);
            connect(frame, &PackageConfigWidget::removePackageClicked, this,
                    &PackageConfigListWidget::removePackageClicked, Qt::QueuedConnection);
            connect(frame, &PackageConfigWidget::setExistingFileClicked, this,
                    &PackageConfigListWidget::setExistingFileClicked, Qt::QueuedConnection);
            connect(frame, &PackageConfigWidget::setNewFileClicked, this, &PackageConfigListWidget::setNewFileClicked,
                    Qt::QueuedConnection);
            connect(frame, &PackageConfigWidget::setDirectoryClicked, this,
                    &PackageConfigListWidget::setDirectoryClicked, Qt::QueuedConnection);
            connect(frame, &PackageConfigWidget::filesDropped, this, &PackageConfigListWidget::filesDropped,
                    Qt::QueuedConnection);
        }
    }
    // The zone goes into the layout of m_content, so that layout must exist by now. The button for
    // adding a package appears only once there is at least one package.
    addDropHint(fileMode == FileMode::LanguageDir, packages > 0);
    layout->addStretch(100);
    // Every change rebuilds the list; the user keeps the place they were working at.
    const int scrolled = verticalScrollBar()->value();
    // Deletes the previous content with its frames, which is why the scroll position is read
    // before this line and why the layout is already filled.
    setWidget(m_content);
    // A widget set on a scroll area that is already visible stays hidden until it is shown
    // explicitly.
    m_content->show();
    // Gives the content its full size, and with it the scroll range, before the position is
    // restored. The scroll bar limits the value to its range: a saved 450 becomes 300 if the
    // shorter list ends there.
    m_content->adjustSize();
    verticalScrollBar()->setValue(scrolled);
}

void PackageConfigListWidget::addDropHint(bool directories, bool showAddPackage)
{
    m_dropZone = new QFrame(m_content);
    m_dropZone->setObjectName(QStringLiteral("dropZone"));
    // Gives the new zone its plain border; m_dropZone has to be assigned first, since the call
    // styles that member.
    setDropZoneHighlighted(false);
    auto* layout = new QVBoxLayout(m_dropZone);
    auto* text = new QLabel(
        directories ? tr("Drop your language directories here") : tr("Drop your language files here"), m_dropZone);
    setThemeAwareStyleSheet(text, dropZoneTextStyleSheet, true);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    buttons->addStretch(1);
    if (showAddPackage) {
        layout->setSpacing(15);
        auto* addPackage = new QPushButton(createSvgIcon(IconPaths::SmallPackage), tr("Add package"), m_dropZone);
        addPackage->setObjectName(QStringLiteral("addPackageButton"));
        setThemeAwareStyleSheet(addPackage, buttonStyleSheet);
        connect(addPackage, &QPushButton::clicked, this, &PackageConfigListWidget::addPackageClicked);
        buttons->addWidget(addPackage);
    } else {
        // With no packages the zone is the main thing on show, so it gets 30 pixels of space above
        // and below.
        layout->setContentsMargins(0, 30, 0, 30);
    }
    // Choosing a folder is the way to the files for whoever cannot drop them.
    auto* scan = new QPushButton(createSvgIcon(IconPaths::SmallFolder),
                                 directories ? tr("Select folder of language directories...")
                                             : tr("Select folder of language files..."),
                                 m_dropZone);
    scan->setObjectName(QStringLiteral("scanFolderButton"));
    setThemeAwareStyleSheet(scan, buttonStyleSheet);
    connect(scan, &QPushButton::clicked, this, &PackageConfigListWidget::selectFilePath);
    buttons->addWidget(scan);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_content->layout()->addWidget(m_dropZone);
}

void PackageConfigListWidget::setDropZoneHighlighted(bool highlighted)
{
    // Drags can arrive before setProject() has made a zone. The lambda keeps its own copy of the
    // flag, so the sheet can be built again after this call has returned.
    if (m_dropZone)
        setThemeAwareStyleSheet(
            m_dropZone, [highlighted] { return dropZoneStyleSheet(highlighted); }, true);
}

void PackageConfigListWidget::dragEnterEvent(QDragEnterEvent* event)
{
    m_dropHandler.dragEnterEvent(event);
    // The highlight follows the handler's verdict, so the zone does not invite a drop that would
    // be refused.
    if (event->isAccepted())
        setDropZoneHighlighted(true);
}

void PackageConfigListWidget::dragMoveEvent(QDragMoveEvent* event)
{
    m_dropHandler.dragMoveEvent(event);
}

void PackageConfigListWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    QScrollArea::dragLeaveEvent(event);
    setDropZoneHighlighted(false);
}

void PackageConfigListWidget::dropEvent(QDropEvent* event)
{
    // A drop ends the drag without a leave event, so the highlight is removed here too. This comes
    // first because the handler may emit filesDropped, and a receiver may rebuild the list with a
    // new zone.
    setDropZoneHighlighted(false);
    m_dropHandler.dropEvent(event);
}
