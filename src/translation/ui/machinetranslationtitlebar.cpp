/*
 * Draws a title row with a button for each translation engine and keeps track of which engine the
 * user chose. The constructor restores the choice from the settings; selectService() changes it,
 * announces it by signal and stores it. setAvailableServices() only alters how the buttons look,
 * so the choice survives languages that the chosen engine does not offer. Labels, IDs and buttons
 * are parallel lists: one index means the same engine in all three.
 */
#include "translation/ui/machinetranslationtitlebar.h"

#include "shell/globalsettings.h"
#include "shell/themecolors.h"
#include "translation/ui/translationuiresources.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

MachineTranslationTitleBar::MachineTranslationTitleBar(QWidget* parent)
    : QFrame(parent)
    , serviceLabels{QStringLiteral("Google"), QStringLiteral("DeepL"), QStringLiteral("Microsoft"),
                    QStringLiteral("OpenAI")}
    , serviceIds{QStringLiteral("google"), QStringLiteral("deepl"), QStringLiteral("microsoft"),
                 QStringLiteral("openai")}
{
    initTranslationUiResources();
    auto* label = new QLabel(tr("Machine Translation"), this);
    setThemeAwareStyleSheet(label, [] { return QStringLiteral("QLabel { padding:4px }"); });

    buttonBox = new QWidget(this);
    buttonBox->setMinimumWidth(10);
    setThemeAwareStyleSheet(
        buttonBox,
        [] {
            return QStringLiteral("QPushButton { text-align:left; border: 0; margin:0px; padding: 1px 4px 1px 5px; "
                                  "border-left: 1px solid %1 }QPushButton#first { border: 0 }"
                                  "QPushButton:checked { text-decoration:underline }"
                                  "QPushButton:hover { background:palette(light) }")
                .arg(hintColor().name());
        },
        true);
    auto* boxLayout = new QHBoxLayout(buttonBox);
    boxLayout->setSpacing(0);
    boxLayout->setContentsMargins(0, 0, 0, 0);

    m_configureButton = new QPushButton(this);
    m_configureButton->setObjectName(QStringLiteral("configureButton"));
    m_configureButton->setFocusPolicy(Qt::NoFocus);
    m_configureButton->setIcon(createSvgIcon(IconPaths::SmallSettingsGrey));
    setThemeAwareStyleSheet(m_configureButton, flatHoverButtonStyleSheet);
    connect(m_configureButton, &QPushButton::clicked, this, &MachineTranslationTitleBar::configureButtonClicked);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(3);
    layout->setContentsMargins(0, 0, 3, 0);
    layout->addWidget(label);
    layout->addStretch(100);
    layout->addWidget(buttonBox);
    layout->addWidget(m_configureButton);

    // The style sheet below selects by this object name, which keeps the border and background off
    // the child widgets. Renaming one without the other loses the style.
    setObjectName(QStringLiteral("title"));
    setThemeAwareStyleSheet(
        this,
        [] {
            return QStringLiteral("QWidget#title { border-width: 0px 0px 1px 0px; border-color: %1; "
                                  "border-style: solid; background-color: %2 }")
                .arg(hintColor().name(), themePanelColor());
        },
        true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_currentService = GlobalSettings().lastTranslationSuggestionService();
    // Buttons are appended in the order of serviceIds, and each click handler captures its index,
    // so a new engine needs its label and its ID at the same position.
    for (int i = 0; i < serviceIds.size(); ++i) {
        auto* button = new QPushButton(serviceLabels.at(i), buttonBox);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCheckable(true);
        button->setChecked(serviceIds.at(i) == m_currentService);
        // The name matches the #first rule in the style sheet of buttonBox, which drops the
        // separator line to the left of the first button.
        if (i == 0)
            button->setObjectName(QStringLiteral("first"));
        boxLayout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, i] { selectService(i); });
        serviceButtons.append(button);
    }
}

MachineTranslationTitleBar::~MachineTranslationTitleBar() = default;

void MachineTranslationTitleBar::selectService(int index)
{
    if (index < 0 || index >= serviceIds.size())
        return;
    // A click has already toggled the checkable button. Setting all of them again keeps exactly
    // one checked, even when the user clicks the engine that was checked before. setChecked() does
    // not emit clicked, so this does not call itself.
    for (int i = 0; i < serviceButtons.size(); ++i)
        serviceButtons.at(i)->setChecked(i == index);
    // The member changes before the signal goes out, so a slot that asks currentService() gets the
    // new engine.
    m_currentService = serviceIds.at(index);
    emit translationServiceChanged(m_currentService);
    GlobalSettings().setLastTranslationSuggestionService(m_currentService);
}

void MachineTranslationTitleBar::setAvailableServices(const QStringList& services)
{
    for (int i = 0; i < serviceIds.size(); ++i) {
        serviceButtons.at(i)->setEnabled(services.contains(serviceIds.at(i)));
        serviceButtons.at(i)->setChecked(false);
    }
    if (services.isEmpty())
        return;
    // With "deepl" chosen and only "google" and "microsoft" offered, "google" is marked while
    // m_currentService stays "deepl"; once "deepl" is offered again, it is marked again.
    // MachineTranslationWidget picks the engine for its request by the same rule, so the two must
    // change together.
    const QString marked = services.contains(m_currentService) && serviceIds.contains(m_currentService)
        ? m_currentService
        : services.first();
    // An offered engine that has no button gives -1, and then no button is checked.
    const int index = int(serviceIds.indexOf(marked));
    if (index >= 0)
        serviceButtons.at(index)->setChecked(true);
}
