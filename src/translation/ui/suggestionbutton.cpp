/*
 * Builds a flat push button whose face is a horizontal layout: a shortcut label, then the text
 * fields, then an attribution picture where one applies. Both factories run the constructor, which
 * fills in the label and the first text through initButton(), and then append what they need to
 * the same layout. The order of these calls is therefore the order on screen, and texts() reports
 * the fields in that order too.
 */
#include "translation/ui/suggestionbutton.h"

#include "shell/themecolors.h"
#include "translation/ui/translationuiresources.h"
#include "widgets/gresizingtextedit.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"
#include "widgets/theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>

namespace {
const char* const AttributionName = "attribution";
} // namespace

SuggestionButton::SuggestionButton(QWidget* parent, int index, const QString& text)
    : QPushButton(parent)
{
    initButton(index, text);
}

SuggestionButton* SuggestionButton::suggestion(QWidget* parent, int index, const QString& text, const QString& service)
{
    // Later suggestions get -1, which initButton() takes as "no shortcut", so they do not claim
    // Ctrl+2 and up, which belong to the phrases.
    auto* button = new SuggestionButton(parent, index == 0 ? 0 : -1, text);
    if (service == QLatin1String("google")) {
        // The picture is one of the compiled-in files, so they have to be registered before it is
        // loaded.
        initTranslationUiResources();
        auto* attribution = new QLabel(button);
        attribution->setObjectName(QLatin1String(AttributionName));
        attribution->setPixmap(GSvgPixmap(IconPaths::TranslatedByGoogle, QSize(100, 14)));
        attribution->setContentsMargins(8, 7, 4, 0);
        button->buttonLayout->addWidget(attribution, 0, Qt::AlignTop);
    }
    return button;
}

SuggestionButton* SuggestionButton::phrase(QWidget* parent, int index, const QString& text, const QString& sourceText)
{
    auto* button = new SuggestionButton(parent, index, text);
    button->addText(sourceText, QPalette::Mid);
    return button;
}

SuggestionButton::~SuggestionButton() = default;

QStringList SuggestionButton::texts() const
{
    QStringList list;
    // Direct children come back in creation order; the shortcut and attribution are labels and so
    // are not collected.
    for (const GResizingTextEdit* edit : findChildren<GResizingTextEdit*>(QString(), Qt::FindDirectChildrenOnly))
        list << edit->toPlainText();
    return list;
}

bool SuggestionButton::hasAttribution() const
{
    return findChild<QLabel*>(QLatin1String(AttributionName)) != nullptr;
}

void SuggestionButton::initButton(int index, const QString& text)
{
    setFocusPolicy(Qt::NoFocus);
    setFlat(true);
    setThemeAwareStyleSheet(this, [] {
        return QStringLiteral(
            "QPushButton { border: 0; padding: 2px }QPushButton:hover { background:palette(midlight) }"
            "QPushButton:pressed { background:palette(dark) }"
            "QTextEdit { border: 0; background:transparent }");
    });
    buttonLayout = new QHBoxLayout(this);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    // A push button does not size itself by its layout; this constraint makes the layout's minimum
    // size the button's minimum.
    buttonLayout->setSizeConstraint(QLayout::SetMinimumSize);
    buttonLayout->addSpacing(8);

    auto* shortcutLabel = new QLabel(this);
    setThemeAwareStyleSheet(
        shortcutLabel, [] { return QStringLiteral("QWidget { color: %1; }").arg(hintColor().name()); }, true);
    QFont font = shortcutLabel->font();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    shortcutLabel->setFont(font);
    shortcutLabel->setContentsMargins(0, 6, 0, 0);
    // As wide as the widest shortcut, so that the texts of all buttons line up.
    const QString widest = QKeySequence(Qt::CTRL | Qt::Key_M).toString(QKeySequence::NativeText);
    shortcutLabel->setMinimumWidth(QFontMetrics(font).boundingRect(widest).width());
    // The cast turns -1 into a huge value, so one comparison rejects it together with everything
    // above 8. Index 0 gives Ctrl+1 and index 8 gives Ctrl+9; otherwise the label stays empty but
    // keeps its width.
    if (unsigned(index) <= 8u) {
        const QKeySequence sequence(Qt::CTRL | Qt::Key(Qt::Key_1 + index));
        setShortcut(sequence);
        shortcutLabel->setText(sequence.toString(QKeySequence::NativeText));
    }
    buttonLayout->addWidget(shortcutLabel, 0, Qt::AlignTop);
    addText(text, QPalette::Text);
}

void SuggestionButton::addText(const QString& text, QPalette::ColorRole role)
{
    auto* edit = new GResizingTextEdit(this);
    QPalette colours = edit->palette();
    // The edit paints its text with the Text role, so the colour of the requested role is copied
    // into that one.
    colours.setColor(QPalette::Text, palette().color(palette().currentColorGroup(), role));
    edit->setPalette(colours);
    // Plain text: suggestions come from the server and other IDs.
    edit->setPlainText(text);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setContentsMargins(0, 0, 0, 0);
    edit->setTextInteractionFlags(Qt::NoTextInteraction);
    // Clicks go to the button.
    edit->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A text edit receives its mouse events through the viewport, so that is made transparent as
    // well.
    edit->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    buttonLayout->addWidget(edit, 100);
}
