/*
 * Builds a tool button for one framework id, or for a group id whose variant buttons fold out
 * beneath it. Two static tables supply labels, icons and variants, and the constructor asks the
 * group table first: only a group gets the variant container, its layout and the animation. A
 * click on a plain button or on a variant ends in frameworkSelected with that button's id, while a
 * click on a group's main button only folds or unfolds the list. An event filter widens the main
 * button when it is shown, because its text width depends on the style in force by then.
 */
#include "setup/frameworkbutton.h"

#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"

#include <QEvent>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The width is a lower bound that eventFilter may raise, while the height is used as both minimum
// and maximum and so stays fixed.
constexpr int buttonWidth = 110;
constexpr int buttonHeight = 100;
constexpr int unfoldMilliseconds = 80;

} // namespace

// The entries are read by position, so a new one must keep the order of its three strings. An
// empty third string makes addVariantButton fall back to the id.
const QMap<QString, QStringList>& FrameworkButton::frameworkButtonTable()
{
    using namespace IconPaths;
    // Built on the first call and shared by all callers, so the returned reference stays valid
    // while the program runs.
    static const QMap<QString, QStringList> table{
        {QStringLiteral("generic-json"), {QStringLiteral("Generic\nJSON"), FrameworkGenericJson, QString()}},
        {QStringLiteral("generic-yaml"), {QStringLiteral("Generic\nYAML"), FrameworkGenericYaml, QString()}},
        // Offered where dropped XLIFF files leave the framework open.
        {QStringLiteral("xliff"), {QStringLiteral("Generic\nXLIFF"), FrameworkGenericXliff, QString()}},
        {QStringLiteral("svelte-i18n"), {QStringLiteral("Svelte\nsvelte-i18n"), FrameworkSvelte, QString()}},
        {QStringLiteral("react-refinement"), {QStringLiteral("React"), FrameworkReact, QString()}},
        {QStringLiteral("i18next"), {QStringLiteral("i18next"), FrameworkI18next, QString()}},
        {QStringLiteral("arb"), {QStringLiteral("Flutter\nARB"), FrameworkFlutter, QString()}},
        {QStringLiteral("vue-json"), {QStringLiteral("vue-i18n\nJSON"), FrameworkVue, QString()}},
        {QStringLiteral("resx"), {QStringLiteral(".resx\nResource"), FrameworkDotNet, QString()}},
        {QStringLiteral("rails-yaml"), {QStringLiteral("Ruby on Rails\nYAML"), FrameworkRailsYaml, QString()}},
        {QStringLiteral("gettext"), {QStringLiteral("gettext\nPO files"), FrameworkGettext, QString()}},
        {QStringLiteral("prop-files"),
         {QStringLiteral("Java\u2122\n.properties"), FrameworkPropFiles, QStringLiteral("Latin-1 (Java)")}},
        {QStringLiteral("prop-files-utf8"),
         {QStringLiteral("UTF-8\n.properties"), FrameworkPropFiles, QStringLiteral("UTF-8")}},
        {QStringLiteral("ngx-translate"),
         {QStringLiteral("Angular\nngx-translate"), FrameworkAngular, QStringLiteral("ngx-translate")}},
        {QStringLiteral("ng-xliff"), {QStringLiteral("Angular\nXLIFF"), FrameworkAngular, QStringLiteral("XLIFF")}},
        {QStringLiteral("angular-transloco"),
         {QStringLiteral("Angular\nTransloco"), FrameworkTransloco, QStringLiteral("Transloco")}},
        {QStringLiteral("laravel"),
         {QStringLiteral("Laravel\n(php files)"), FrameworkLaravel, QStringLiteral("php files")}},
        {QStringLiteral("laravel-json"),
         {QStringLiteral("Laravel\n(json files)"), FrameworkLaravel, QStringLiteral("json files")}},
        {QStringLiteral("ember-yaml"),
         {QStringLiteral("Ember\n(yaml files)"), FrameworkEmber, QStringLiteral("yaml files")}},
        {QStringLiteral("ember-json"),
         {QStringLiteral("Ember\n(json files)"), FrameworkEmber, QStringLiteral("json files")}},
        {QStringLiteral("react-formatjs-extract"),
         {QStringLiteral("React\n(formatjs extract)"), FrameworkReact, QStringLiteral("formatjs extract")}},
        {QStringLiteral("react-json"),
         {QStringLiteral("React\n(json files)"), FrameworkReact, QStringLiteral("json files")}},
    };
    return table;
}

// Each variant id listed here is also a key of frameworkButtonTable, where addVariantButton finds
// its label. An id added to both tables would become a group, as this table is asked first.
const QMap<QString, QStringList>& FrameworkButton::frameworkGroupTable()
{
    using namespace IconPaths;
    static const QMap<QString, QStringList> table{
        {QStringLiteral("prop-group"),
         {QStringLiteral("Java\u2122\n.properties"), FrameworkPropFiles, QStringLiteral("prop-files"),
          QStringLiteral("prop-files-utf8")}},
        {QStringLiteral("angular-group"),
         {QStringLiteral("Angular\n..."), FrameworkAngular, QStringLiteral("ngx-translate"), QStringLiteral("ng-xliff"),
          QStringLiteral("angular-transloco")}},
        {QStringLiteral("laravel-group"),
         {QStringLiteral("Laravel\n..."), FrameworkLaravel, QStringLiteral("laravel"), QStringLiteral("laravel-json")}},
        {QStringLiteral("ember-group"),
         {QStringLiteral("Ember\n..."), FrameworkEmber, QStringLiteral("ember-yaml"), QStringLiteral("ember-json")}},
    };
    return table;
}

// The main button has to exist before the variants, because addVariantButton copies its minimum
// width. For a plain id the container, its layout and the animation stay null.
FrameworkButton::FrameworkButton(QWidget* parent, const QString& id)
    : QWidget(parent)
    , m_id(id)
{
    const bool group = frameworkGroupTable().contains(id);
    setupMainButton(group);
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_mainButton);
    if (group) {
        // The list starts folded; the animation unfolds it to its layout's height.
        m_variants = new QWidget(this);
        m_variants->setMaximumHeight(0);
        m_variantLayout = new QVBoxLayout(m_variants);
        m_variantLayout->setContentsMargins(0, 6, 0, 0);
        m_variantLayout->setSpacing(6);
        // Animating the maximum size leaves the placing to the layout, which moves whatever stands
        // below as the limit grows.
        m_animation = new QPropertyAnimation(m_variants, "maximumSize", this);
        m_layout->addWidget(m_variants);
        const QStringList entry = frameworkGroupTable().value(id);
        // The first two strings of a group are its label and icon, and variant ids follow from
        // index 2: "ember-group" yields "ember-yaml", then "ember-json".
        for (const QString& variant : entry.mid(2))
            addVariantButton(variant);
    }
    // The stretch takes the spare height, so the main button stays at the top while the list
    // unfolds.
    m_layout->addStretch(100);
    setLayout(m_layout);
}

FrameworkButton::~FrameworkButton() = default;

void FrameworkButton::setupMainButton(bool group)
{
    m_mainButton = new QToolButton(this);
    m_mainButton->setIconSize(QSize(32, 32));
    // 110 wide at least, wider where the style's font and padding need it for the label: a
    // narrower button would cut the label in the middle ("Ruby on Rails").
    m_mainButton->setMinimumSize(buttonWidth, buttonHeight);
    m_mainButton->setMaximumHeight(buttonHeight);
    m_mainButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_mainButton->resize(buttonWidth, buttonHeight);
    // The filter sends the button's events through eventFilter first, which corrects the minimum
    // width on showing.
    m_mainButton->installEventFilter(this);
    m_mainButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_mainButton->setProperty("type", QStringLiteral("frameworkButton"));
    const QStringList entry = group ? frameworkGroupTable().value(m_id) : frameworkButtonTable().value(m_id);
    // An id without an entry shows itself, without an icon, rather than nothing.
    m_mainButton->setText(entry.isEmpty() ? m_id : entry.at(0));
    // An unknown id gives an empty list, so the size is tested before the icon path is read.
    if (entry.size() > 1 && !entry.at(1).isEmpty())
        m_mainButton->setIcon(createSvgIcon(entry.at(1)));
    if (group) {
        m_mainButton->setCheckable(true);
        connect(m_mainButton, &QToolButton::toggled, this, &FrameworkButton::toggleVariants);
    } else {
        connect(m_mainButton, &QToolButton::clicked, this, [this] { emit frameworkSelected(m_id); });
    }
}

// The event is passed on in every case; the filter only adjusts the width on the way. A size hint
// of 126 raises the minimum to 126, while one of 90 leaves it at 110.
bool FrameworkButton::eventFilter(QObject* watched, QEvent* event)
{
    // The label's width is known once the page's style sheet reached the button: the layout
    // takes it as the button's minimum width when the button shows.
    if (watched == m_mainButton && event->type() == QEvent::Show) {
        const int width = std::max(buttonWidth, m_mainButton->sizeHint().width());
        if (m_mainButton->minimumWidth() != width)
            m_mainButton->setMinimumWidth(width);
    }
    return QWidget::eventFilter(watched, event);
}

void FrameworkButton::addVariantButton(const QString& variantId)
{
    auto* button = new QToolButton(m_variants);
    button->setProperty("type", QStringLiteral("frameworkVariant"));
    const QStringList entry = frameworkButtonTable().value(variantId);
    button->setText(entry.size() > 2 && !entry.at(2).isEmpty() ? entry.at(2) : variantId);
    // Called from the constructor, before the main button was ever shown, so the width copied is
    // buttonWidth.
    button->setMinimumWidth(m_mainButton->minimumWidth());
    m_variantLayout->addWidget(button);
    // The lambda keeps its own copy of the id, as the reference parameter ends with this call.
    connect(button, &QToolButton::clicked, this, [this, variantId] { emit frameworkSelected(variantId); });
}

// The animation starts from the current maximum size, not from a fixed end, so a second click
// halfway turns the list round at the height it has reached.
void FrameworkButton::toggleVariants(bool checked)
{
    const QSize hint = m_variantLayout->sizeHint();
    m_animation->stop();
    m_animation->setStartValue(m_variants->maximumSize());
    m_animation->setEndValue(checked ? hint : QSize(hint.width(), 0));
    m_animation->setDuration(unfoldMilliseconds);
    // The animation object is used again for each toggle, so it must survive its own end; deleting
    // it on stop would leave m_animation dangling.
    m_animation->start(QAbstractAnimation::KeepWhenStopped);
}
