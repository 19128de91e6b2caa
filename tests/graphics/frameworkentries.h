/*
 * Supplies test frameworks for a selector dialog, and a check of the one link that dialog opens.
 * FrameworkLists creates the entries, keeps them alive in `owned` and puts plain pointers to the
 * same objects into its three lists, so it has to outlive whatever uses those lists. The link
 * check works on a dialog that is already shown, and compares the parts of the URL that
 * LinkCatcher recorded.
 */
#pragma once

#include "graphics/gframeworkentry.h"
#include "graphics/gframeworkselector.h"
#include "support/linkcatcher.h"
#include "widgets/gtextbutton.h"

#include <QColor>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QUrlQuery>

#include <memory>
#include <vector>

// Frameworks to choose from: an id, a name and a plain coloured icon.
class FakeFrameworkEntry : public GFrameworkEntry
{
public:
    FakeFrameworkEntry(QString id, QString name, QColor color)
        : m_id(std::move(id))
        , m_name(std::move(name))
        , m_color(color)
    {
    }

    QString id() const override { return m_id; }
    QString name() const override { return m_name; }
    QIcon icon() const override
    {
        QPixmap pixmap(32, 32);
        // A new pixmap has undefined content; the fill keeps the corners outside the rounded
        // rectangle transparent.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(m_color);
        painter.setPen(m_color.darker());
        // The half pixels put the one-pixel outline on pixel centres: from 2.5 to 29.5, which
        // leaves 2 of the 32 pixels free on each side.
        painter.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 6, 6);
        return QIcon(pixmap);
    }

private:
    QString m_id;
    QString m_name;
    QColor m_color;
};

// The three groups as a program would hand them over: the popular and generic frameworks
// are listed again in the "all" group.
struct FrameworkLists
{
    // The owner of the entries. Growing the vector moves the unique_ptrs, not the entries, so
    // pointers handed out earlier stay valid.
    std::vector<std::unique_ptr<FakeFrameworkEntry>> owned;
    QList<GFrameworkEntry*> popular;
    QList<GFrameworkEntry*> generic;
    QList<GFrameworkEntry*> all;

    FrameworkLists()
    {
        auto* angular = add(QStringLiteral("angular"), QStringLiteral("Angular"), QColor(221, 0, 49));
        auto* json = add(QStringLiteral("generic-json"), QStringLiteral("Generic JSON"), QColor(90, 90, 90));
        auto* yaml = add(QStringLiteral("generic-yaml"), QStringLiteral("Generic YAML"), QColor(203, 23, 30));
        auto* gettext = add(QStringLiteral("gettext"), QStringLiteral("gettext PO"), QColor(40, 110, 180));
        auto* i18next = add(QStringLiteral("i18next"), QStringLiteral("i18next JSON"), QColor(38, 166, 154));
        auto* old = add(QStringLiteral("old-json"), QStringLiteral("Old JSON (Deprecated)"), QColor(150, 150, 150));
        auto* acme = add(QStringLiteral("acme"), QStringLiteral("Acme(TM) Strings"), QColor(240, 160, 20));
        popular = {i18next, gettext};
        generic = {json, yaml};
        // The same pointers as in `popular` and `generic`, not copies, beside three entries listed
        // only here.
        all = {angular, json, yaml, gettext, i18next, old, acme};
    }

private:
    GFrameworkEntry* add(const QString& id, const QString& name, QColor color)
    {
        owned.push_back(std::make_unique<FakeFrameworkEntry>(id, name, color));
        return owned.back().get();
    }
};

// Clicks "Create your own data format..." and checks the one link handed to the desktop:
// the site's redirect to "custom-exporter" under the given product name.
inline void checkCreateYourOwnFormatLink(GFrameworkSelector& dialog, const QString& productName)
{
    // Has to exist before the click, to record the link that the click opens.
    LinkCatcher links({QStringLiteral("http"), QStringLiteral("https")});
    QTest::mouseClick(dialog.findChild<GTextButton*>(QStringLiteral("createExporterLabel")), Qt::LeftButton);
    // A failed comparison leaves only this helper, not the calling test; here it also keeps
    // first() from an empty list.
    QCOMPARE(links.opened.size(), 1);
    const QUrl url = links.opened.first();
    QCOMPARE(url.host(), QStringLiteral("web.test"));
    QCOMPARE(url.path(), QStringLiteral("/api/redirect"));
    const QUrlQuery query(url);
    // `s` has to be the first query item, while `p` may stand anywhere.
    QCOMPARE(query.queryItems().first(), qMakePair(QStringLiteral("s"), QStringLiteral("custom-exporter")));
    QCOMPARE(query.queryItemValue(QStringLiteral("p")), productName);
    QVERIFY(dialog.isVisible());
}
