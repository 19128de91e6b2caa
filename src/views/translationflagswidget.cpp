/*
 * Keeps two checkable buttons and two flags of one translation in step, in both directions. A
 * click toggles a button, whose handler swaps the icon and writes the flag to the translation. A
 * flag changed elsewhere arrives in observableChanged, which sets the buttons' checked state and
 * so runs the same handlers. These compare button and flag before writing, which ends the loop.
 * setTranslation moves the observers from the old translation to the new one; until its first call
 * a click has nothing to write to.
 */
#include "views/translationflagswidget.h"

#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "model/translation.h"
#include "properties/propertybool.h"
#include "properties/propertystring.h"
#include "shell/themestylesheets.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>

namespace {

struct FlagIcons
{
    QIcon approved;
    QIcon draft;
    QIcon changed;
    QIcon unchanged;
};

// Shared by every flags widget; made on the first construction and kept until the end.
FlagIcons* icons = nullptr;

} // namespace

void TranslationFlagsWidget::loadIcons()
{
    if (icons)
        return;
    icons = new FlagIcons{createSvgIcon(QStringLiteral(":fnb_icons/small/approved.svg")),
                          createSvgIcon(QStringLiteral(":fnb_icons/small/draft.svg")),
                          createSvgIcon(QStringLiteral(":fnb_icons/small/changed.svg")),
                          createSvgIcon(QStringLiteral(":fnb_icons/small/unchanged.svg"))};
}

TranslationFlagsWidget::TranslationFlagsWidget(QWidget* parent, const QSharedPointer<Project>& project)
    : QWidget(parent)
    , m_project(project)
{
    // Has to come before the createFlagButton calls below, which dereference icons without a null
    // test.
    loadIcons();
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(0, 2, 2, 0);

    const IFrameworkInfo* info = m_project->frameworkInfo();
    // Without framework info the project counts as not tracking source changes, and setTranslation
    // then keeps the source-changed button hidden.
    m_tracksSourceChanges = info && info->tracksSourceChanges();

    // Just the tooltips differ between the two branches; the button and its handler are the same.
    if (m_tracksSourceChanges && m_project->idsAreSourceTexts()) {
        m_sourceChangedButton = createFlagButton(icons->unchanged, QWidget::tr("'fuzzy' flag cleared."),
                                                 QWidget::tr("<b>'msgid' changed</b><br>Click to clear flag."));
    } else {
        m_sourceChangedButton = createFlagButton(icons->unchanged, QWidget::tr("Item in sync with source text."),
                                                 QWidget::tr("<b>Source text changed</b><br>Click to clear flag."));
    }
    m_approveButton = createFlagButton(icons->draft, QWidget::tr("<b>Draft</b><br>Click to approve."),
                                       QWidget::tr("<b>Approved</b><br>Click to unapprove."));

    connect(m_sourceChangedButton, &QPushButton::toggled, this,
            [this](bool checked) { onSourceChangedToggled(checked); });
    connect(m_approveButton, &QPushButton::toggled, this, [this](bool checked) { onApprovedToggled(checked); });

    // A change of this property also lands in observableChanged, which re-reads both flags
    // whatever its argument is.
    m_project->embeddedSourceTextsProperty()->addObserver(this);
}

TranslationFlagsWidget::~TranslationFlagsWidget()
{
    m_project.clear();
}

QPushButton* TranslationFlagsWidget::createFlagButton(const QIcon& icon, const QString& uncheckedText,
                                                      const QString& checkedText)
{
    auto* button = new QPushButton(this);
    button->setCheckable(true);
    button->setIcon(icon);
    button->setFixedSize(20, 20);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(uncheckedText);
    setThemeAwareStyleSheet(button, plainButtonStyleSheet);
    // toggled fires for setChecked as well as for clicks, so the tooltip also follows flags
    // changed elsewhere. The lambda keeps its own copies of the texts, since it outlives this
    // call.
    connect(button, &QPushButton::toggled, this, [button, uncheckedText, checkedText](bool checked) {
        button->setToolTip(checked ? checkedText : uncheckedText);
    });
    layout()->addWidget(button);
    return button;
}

void TranslationFlagsWidget::onApprovedToggled(bool checked)
{
    m_approveButton->setIcon(checked ? icons->approved : icons->draft);
    // After a click the button and the flag differ, so the flag is written. After a setChecked
    // from observableChanged they already agree, and no second change is recorded.
    if (m_translation && checked != m_translation->isApproved())
        m_translation->setApproved(checked,
                                   checked ? QWidget::tr("approved flag set") : QWidget::tr("approved flag reset"));
}

void TranslationFlagsWidget::onSourceChangedToggled(bool checked)
{
    m_sourceChangedButton->setIcon(checked ? icons->changed : icons->unchanged);
    if (m_translation && checked != m_translation->isSourceChanged())
        m_translation->setSourceChanged(checked,
                                        checked ? QWidget::tr("change flag set") : QWidget::tr("change flag reset"));
}

void TranslationFlagsWidget::setTranslation(Translation* translation)
{
    if (translation == m_translation)
        return;
    if (m_translation) {
        m_translation->sourceChangedProperty()->removeObserver(this);
        m_translation->approvedProperty()->removeObserver(this);
    }
    m_translation = translation;
    // With null the buttons keep their last state; a click then changes icon and tooltip but no
    // translation.
    if (!m_translation)
        return;
    m_translation->sourceChangedProperty()->addObserver(this);
    m_translation->approvedProperty()->addObserver(this);
    // Loads the new flags into the buttons. m_translation must already point to the new
    // translation, because setChecked runs the toggle handlers, which would otherwise write these
    // values to the old one.
    observableChanged(nullptr);
    // A translation with a plural form shows its approved state but cannot be toggled here.
    m_approveButton->setEnabled(m_translation->pluralForm().isEmpty());
    // Decided when the translation is set: a click that clears the flag leaves the button in
    // place, so it can be set again.
    m_sourceChangedButton->setVisible(m_tracksSourceChanges && m_translation->isSourceChanged());
}

void TranslationFlagsWidget::observableChanged(Observable*)
{
    if (!m_translation)
        return;
    m_approveButton->setChecked(m_translation->isApproved());
    m_sourceChangedButton->setChecked(m_translation->isSourceChanged());
}

void TranslationFlagsWidget::observableDestroyed(Observable* observable)
{
    // Either property going away is taken as the end of the translation; the destruction of
    // another observed object leaves the pointer alone.
    if (m_translation
        && (observable == m_translation->approvedProperty() || observable == m_translation->sourceChangedProperty()))
        m_translation = nullptr;
}
