/*
 * Stores validation findings in shared records, decides whether a finding is ignored and carries
 * out the requests to ignore it. The ignore buttons write the warning id to the global list or to
 * an owner's property, and isIgnored() reads both places. Since a record keeps its first answer,
 * the buttons then emit revalidate(), and only states made afresh can show the change. The list
 * tests and the ready-made lists at the end build on these states.
 */
#include "widgets/gvalidationstate.h"

#include "widgets/gglobalignorelist.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVariant>

namespace {

// isIgnored() reads this property and the "Ignore in file" button writes it, so both must use the
// same name.
const char kIgnoredWarnings[] = "ignoredWarnings";

// NotKnown means that the lists have not been asked yet; the other two are final for the record.
enum IgnoreAnswer { NotKnown = 0, Ignored = 1, NotIgnored = 2 };

// Registered as early as possible, so string-based connections can name the types.
const bool metaTypesRegistered = [] {
    registerValidationMetaTypes();
    return true;
}();

} // namespace

struct GValidationState::Record : public QSharedData
{
    ~Record()
    {
        for (GValidateButton* button : std::as_const(buttons))
            button->deleteLater();
    }

    int level = GValidationState::Ok;
    QString message;
    QString warningId;
    QList<GValidateButton*> buttons;
    QPointer<QObject> owner;
    int ignoreAnswer = NotKnown;
};

void registerValidationMetaTypes()
{
    qRegisterMetaType<GValidationState>("GValidationState");
    qRegisterMetaType<GValidationStateList>("GValidationStateList");
}

// Even an empty state gets a record, so the accessors can use d without a null test.
GValidationState::GValidationState()
    : d(new Record)
{
}

GValidationState::GValidationState(int level, const QString& warningId, QObject* ignoreListOwner,
                                   const QString& message)
    : d(new Record)
{
    d->level = level;
    d->warningId = warningId;
    d->owner = ignoreListOwner;
    d->message = message;
}

// Defaulted here because Record is complete only in this file. No move operations are declared, so
// a move copies and the source keeps its record.
GValidationState::GValidationState(const GValidationState& other) = default;
GValidationState& GValidationState::operator=(const GValidationState& other) = default;
GValidationState::~GValidationState() = default;

QString GValidationState::message() const
{
    return d->message;
}

int GValidationState::level() const
{
    return d->level;
}

QString GValidationState::warningId() const
{
    return d->warningId;
}

QObject* GValidationState::ignoreListOwner() const
{
    return d->owner;
}

QList<GValidateButton*> GValidationState::buttons() const
{
    return d->buttons;
}

bool GValidationState::hasButtons() const
{
    return !d->buttons.isEmpty();
}

bool GValidationState::isIgnored() const
{
    // Tested before the cache and the lists, so an error stays unignored even if its id is listed.
    if (d->level == Error)
        return false;
    if (d->ignoreAnswer != NotKnown)
        return d->ignoreAnswer == Ignored;
    // The owner is asked first, and a hit there spares the global lookup. A missing owner, or one
    // without the id, leaves the decision to the global list.
    if (QObject* owner = d->owner.data()) {
        if (owner->property(kIgnoredWarnings).toStringList().contains(d->warningId)) {
            d->ignoreAnswer = Ignored;
            return true;
        }
    }
    const bool ignored = GGlobalIgnoreList::instance()->isIgnored(d->warningId);
    d->ignoreAnswer = ignored ? Ignored : NotIgnored;
    return ignored;
}

// Const does not protect the record: the explicitly shared pointer never detaches, so the button
// appears in every copy. A null button is skipped, and the returned copy allows chained calls.
GValidationState GValidationState::addButton(GValidateButton* button) const
{
    if (button)
        d->buttons.append(button);
    return *this;
}

GValidationState GValidationState::withIgnoreGlobalButton() const
{
    return addButton(new GValidateButtonIgnoreGlobal(d->warningId));
}

GValidationState GValidationState::withIgnoreFileButton(QObject* owner) const
{
    if (!owner)
        return *this;
    return addButton(new GValidateButtonIgnoreFile(owner, d->warningId));
}

QIcon validationLevelIcon(int level)
{
    switch (level) {
    case GValidationState::Info:
        return createSvgIcon(IconPaths::SmallColoredInfo);
    case GValidationState::Warning:
        return createSvgIcon(IconPaths::SmallColoredWarning);
    case GValidationState::Error:
        return createSvgIcon(IconPaths::SmallColoredError);
    default:
        return QIcon();
    }
}

GValidateButtonIgnoreGlobal::GValidateButtonIgnoreGlobal(const QString& warningId)
    : GValidateButton(QCoreApplication::translate("GValidateButtonIgnoreGlobal", "Ignore always"))
    , m_warningId(warningId)
{
}

void GValidateButtonIgnoreGlobal::exec()
{
    // Recorded before the signal, so that a validation it starts directly already finds the id on
    // the list.
    GGlobalIgnoreList::instance()->ignorePermanently(m_warningId);
    emit revalidate();
}

GValidateButtonIgnoreFile::GValidateButtonIgnoreFile(QObject* owner, const QString& warningId)
    : GValidateButton(QCoreApplication::translate("GValidateButtonIgnoreFile", "Ignore in file"))
    , m_owner(owner)
    , m_warningId(warningId)
{
}

void GValidateButtonIgnoreFile::exec()
{
    QObject* owner = m_owner.data();
    if (!owner)
        return;
    // Appended without looking: the list is the owner's, and it decides what it keeps.
    QStringList ids = owner->property(kIgnoredWarnings).toStringList();
    ids.append(m_warningId);
    // The property was read as a copy, so the extended list has to be written back.
    owner->setProperty(kIgnoredWarnings, ids);
    emit revalidate();
}

bool isValidationListValid(const GValidationStateList& states)
{
    // Ignoring plays no part here, because errors cannot be ignored: a list of warnings alone is
    // valid, and one error among them makes it invalid.
    for (const GValidationState& state : states) {
        if (state.level() == GValidationState::Error)
            return false;
    }
    return true;
}

bool hasUnignoredWarnings(const GValidationStateList& states)
{
    for (const GValidationState& state : states) {
        const int level = state.level();
        // Ok and Error states do not count: an error together with an ignored warning gives false.
        if ((level == GValidationState::Info || level == GValidationState::Warning) && !state.isIgnored())
            return true;
    }
    return false;
}

bool hasUnignoredButtons(const GValidationStateList& states)
{
    for (const GValidationState& state : states) {
        // The level is not looked at, so an error that carries a button always counts.
        if (state.hasButtons() && !state.isIgnored())
            return true;
    }
    return false;
}

bool hasNoIgnoredStates(const GValidationStateList& states)
{
    // Without this test an empty list would pass the loop and give true.
    if (states.isEmpty())
        return false;
    for (const GValidationState& state : states) {
        if (state.isIgnored())
            return false;
    }
    return true;
}

GValidationStateList makeErrorStateList(const QString& message)
{
    return {GValidationState(GValidationState::Error, QString(), nullptr, message)};
}

GValidationStateList makeInfoStateList(const QString& warningId, const QString& message)
{
    // The state is a temporary, but the copy put in the list shares its record and so keeps the
    // button alive. With no owner, only the global list can ignore it.
    return {GValidationState(GValidationState::Info, warningId, nullptr, message).withIgnoreGlobalButton()};
}

GValidationStateList makeWarningStateList(const QString& warningId, const QString& message)
{
    return {GValidationState(GValidationState::Warning, warningId, nullptr, message).withIgnoreGlobalButton()};
}
