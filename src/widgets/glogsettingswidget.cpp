/*
 * Shows the log server's facilities as a tree and writes check box changes back as level masks.
 * The constructor fills the model once through `populate`, which splits each name and lets
 * `insertFacilityPath` create or reuse one row per component. Each check box made there carries
 * its facility path and level as item data, and `onItemChanged` needs nothing else to find the
 * mask to change. Facilities that become known later do not appear in an existing widget.
 */
#include "widgets/glogsettingswidget.h"

#include "core/glogserver.h"

#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Set on the check boxes of facility rows only; the items holding names have neither role.
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kLevelRole = Qt::UserRole + 2;

// The levels a user switches while hunting a problem; the others stay as configured at start.
constexpr int kColumnLevels[] = {DEBG, WARN, FUNC};

} // namespace

GLogSettingsWidget::GLogSettingsWidget()
{
    auto* layout = new QVBoxLayout(this);
    auto* view = new QTreeView(this);
    layout->addWidget(view);

    m_model = new QStandardItemModel(0, 4, this);
    m_model->setHorizontalHeaderLabels(
        {tr("Facility"), QStringLiteral("DEBG"), QStringLiteral("WARN"), QStringLiteral("FUNC")});
    m_rootItem = new QStandardItem(QStringLiteral("/"));
    QList<QStandardItem*> rootRow{m_rootItem};
    for (int i = 0; i < 3; ++i) {
        auto* check = new QStandardItem();
        check->setCheckable(true);
        rootRow.append(check);
    }
    m_model->appendRow(rootRow);

    populate();
    // Connected only now, so that the check states set while filling change nothing.
    connect(m_model, &QStandardItemModel::itemChanged, this, &GLogSettingsWidget::onItemChanged);

    view->setModel(m_model);
    // Expanding works on the rows present now, so it follows filling and `setModel`.
    view->expandAll();
}

// The model is a child of the widget and goes with it.
GLogSettingsWidget::~GLogSettingsWidget() = default;

void GLogSettingsWidget::onItemChanged(QStandardItem* item)
{
    const QString path = item->data(kPathRole).toString();
    // Items without a path stand for no facility, so a change to them stops here.
    if (path.isEmpty())
        return;
    GLogServer* server = GLogServer::instance();
    if (!server)
        return;
    const int level = item->data(kLevelRole).toInt();
    // The mask is read afresh so that levels without a column survive. With mask 0b110 and level
    // 0b010, checking keeps 0b110 and unchecking leaves 0b100.
    int mask = server->facilityLevel(path);
    if (item->checkState() == Qt::Checked)
        mask |= level;
    else
        mask &= ~level;
    server->setFacilityLevel(path.toUtf8().constData(), mask);
}

void GLogSettingsWidget::populate()
{
    GLogServer* server = GLogServer::instance();
    if (!server)
        return;
    const QStringList facilities = server->knownFacilities();
    for (const QString& name : facilities) {
        // Chosen per name, with "::" taking precedence: "a::b/c" becomes "a" and "b/c", while
        // "a/b" becomes "a" and "b".
        const QString separator = name.contains(QLatin1String("::")) ? QStringLiteral("::") : QStringLiteral("/");
        insertFacilityPath(QString(), m_rootItem, name.split(separator), separator);
    }
}

void GLogSettingsWidget::insertFacilityPath(const QString& pathSoFar, QStandardItem* parent, QStringList components,
                                            const QString& separator)
{
    // The list must not be empty. `split` yields at least one component, and the recursion below
    // runs only while some are left.
    const QString component = components.takeFirst();
    // The path is rebuilt with the name's own separator: "core/net" visits "core" and then
    // "core/net".
    const QString path = pathSoFar.isEmpty() ? component : pathSoFar + separator + component;

    QStandardItem* next = nullptr;
    // Names with a common beginning share rows: after "core/net", "core/disk" finds "core" and
    // adds only "disk".
    for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem* child = parent->child(row, 0);
        if (child && child->text() == component) {
            next = child;
            break;
        }
    }
    if (!next) {
        // Not tested for null, because `populate` returns early without a server.
        GLogServer* server = GLogServer::instance();
        const QByteArray source = path.toUtf8();
        next = new QStandardItem(component);
        QList<QStandardItem*> row{next};
        for (const int level : kColumnLevels) {
            auto* check = new QStandardItem();
            check->setCheckable(true);
            check->setData(path, kPathRole);
            check->setData(level, kLevelRole);
            // A parent row gets working boxes as well, even if its path is only the beginning of
            // known names.
            check->setCheckState(server->isEnabled(source.constData(), level) ? Qt::Checked : Qt::Unchecked);
            row.append(check);
        }
        parent->appendRow(row);
    }
    if (!components.isEmpty())
        insertFacilityPath(path, next, components, separator);
}
